#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Plays one local audio file. Made only through AudioPlayerFactory::shared(), which answers at
// once with a player that is still loading its file; the load's answer comes later, once, to the
// load handler: ready (the duration is known and it can play) or failed (the file is missing,
// unreadable, not audio it can decode, or took too long). So making a player never holds the main
// thread while the file is read. Main thread only.
//
// Times are in seconds. After the end, the player is not playing and currentTime() is the
// duration; play() then starts again from the beginning.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    enum class LoadState { Loading, Ready, Failed };

    // Told once, with `ready` true when the file loaded and false when it cannot be played.
    // Called on the main thread from the event loop, never from inside the factory's call or one
    // of the player's own calls, and never after the player is destroyed. The handler may destroy
    // the player.
    using LoadHandler = std::function<void(AudioPlayer &player, bool ready)>;
    // Told once at each end of playback, with `successfully` false when decoding failed
    // on the way. Called on the main thread from the event loop, never from inside one of the
    // player's own calls and never after the player is destroyed. The handler may destroy the
    // player.
    using FinishHandler = std::function<void(AudioPlayer &player, bool successfully)>;

    using QObject::QObject;
    ~AudioPlayer() override = default;

    // The file it plays.
    virtual QString path() const = 0;
    LoadState loadState() const { return m_loadState; }
    bool isReady() const { return m_loadState == LoadState::Ready; }

    // Until the player is ready these do nothing: play() and prepareToPlay() answer false,
    // the position and the duration are 0.
    //
    // Readies the file for a prompt start; true when it is ready.
    virtual bool prepareToPlay() = 0;
    // Starts or resumes; true when it plays.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops the sound; the position stays where it was.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0;
    // Moves the position, kept between 0 and the duration; a playing player plays on from there.
    virtual void setCurrentTime(double seconds) = 0;
    virtual double duration() const = 0;

    void setLoadHandler(LoadHandler handler) { m_loadHandler = std::move(handler); }
    void setFinishHandler(FinishHandler handler) { m_finishHandler = std::move(handler); }

protected:
    // For implementations, from the event loop: settles the load and tells its handler; a second
    // answer is ignored. Nothing of the player may be touched after this returns, since the
    // handler may have destroyed it.
    void notifyLoaded(bool ready);
    // Posts notifyLoaded(ready) to the event loop; dropped if the player dies first.
    void notifyLoadedLater(bool ready);
    // For implementations, from the event loop: tells the handler of an end. Nothing of the
    // player may be touched after this returns, since the handler may have destroyed it.
    void notifyFinished(bool successfully);

private:
    LoadState m_loadState = LoadState::Loading;
    LoadHandler m_loadHandler;
    FinishHandler m_finishHandler;
};

} // namespace platform
