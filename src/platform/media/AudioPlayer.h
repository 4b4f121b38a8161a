#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Plays one local audio file. Made only through AudioPlayerFactory::shared(), which answers
// nullptr when the file cannot be played (missing, unreadable, not audio it can decode), so a
// player that exists has its duration from the start. Main thread only.
//
// Times are in seconds. After the end, the player is not playing and currentTime() is the
// duration; play() then starts again from the beginning.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    // Told once at each end of playback, with `successfully` false when decoding failed
    // on the way. Called on the main thread from the event loop, never from inside one of the
    // player's own calls and never after the player is destroyed. The handler may destroy the
    // player.
    using FinishHandler = std::function<void(AudioPlayer &player, bool successfully)>;

    using QObject::QObject;
    ~AudioPlayer() override = default;

    // The file it plays.
    virtual QString path() const = 0;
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

    void setFinishHandler(FinishHandler handler) { m_finishHandler = std::move(handler); }

protected:
    // For implementations, from the event loop: tells the handler of an end. Nothing of the
    // player may be touched after this returns, since the handler may have destroyed it.
    void notifyFinished(bool successfully);

private:
    FinishHandler m_finishHandler;
};

} // namespace platform
