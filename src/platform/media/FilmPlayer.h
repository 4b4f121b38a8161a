#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

namespace platform {

// Streams one film from an http(s) address into a view of its own, shown turned a quarter turn
// (the film's top along the view's right edge) so that a portrait screen shows it in landscape.
// Made only through FilmPlayerFactory::shared(). Main thread only; times are in seconds.
//
// What the player tells, as signals (queued from the media pipeline, never from inside one of
// the player's own calls):
//   durationAvailable  the film's length is known (duration() answers it from then on)
//   loadStateChanged   how far loading stands: playable, able to play through, stalled
//   playbackStateChanged
//   finished           once per end of a run: the end of the film, an error (with its
//                      description; a film that has nothing to show for too long is one), or
//                      stop() while it played or was paused. The receiver may destroy the
//                      player; a destroyed player tells nothing more.
class FilmPlayer : public QObject {
    Q_OBJECT
public:
    enum LoadStateFlag {
        LoadStateUnknown = 0,
        LoadStatePlayable = 1,
        LoadStatePlaythroughOK = 2,
        LoadStateStalled = 4,
    };
    Q_DECLARE_FLAGS(LoadState, LoadStateFlag)
    enum class PlaybackState { Stopped, Playing, Paused, Interrupted, Seeking };
    enum class FinishReason { Ended, Error, ClosedByUser };

    using QObject::QObject;
    ~FilmPlayer() override = default;

    virtual QUrl url() const = 0;
    // The film's view, owned by the player: the screen lays it where it wants (setParent and a
    // frame); it goes with the player.
    virtual QWidget *view() const = 0;

    virtual void prepareToPlay() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Ends the run: the film stops and goes back to its start; a run that was going (playing or
    // paused) is told as finished with ClosedByUser.
    virtual void stop() = 0;
    virtual double currentPlaybackTime() const = 0;
    // Seeks, kept between 0 and the duration (when known); also while paused.
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    // 0 until known.
    virtual double duration() const = 0;
    virtual LoadState loadState() const = 0;
    virtual PlaybackState playbackState() const = 0;
    // The audio output the film's sound goes to (an AudioRoute id); empty for the default one.
    virtual QByteArray audioOutput() const = 0;
    // Moves the film's sound to the output of that id (empty: the default output); an id no
    // longer offered leaves it where it is.
    virtual void setAudioOutput(const QByteArray &id) = 0;

signals:
    void durationAvailable(double seconds);
    void loadStateChanged(platform::FilmPlayer::LoadState state);
    void playbackStateChanged(platform::FilmPlayer::PlaybackState state);
    void finished(platform::FilmPlayer::FinishReason reason, const QString &errorDescription);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FilmPlayer::LoadState)

} // namespace platform
