#pragma once

#include "core/store/Excersises.h"
#include "platform/foundation/Timer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace platform {
class AudioPlayer;
} // namespace platform

// The playback of one downloaded class, without a screen: which track plays, pause and resume,
// previous and next, the advance when a track ends and the end of the class, the remaining-time
// rhythm (the label timer), the listening record and the track notices. The audio player screen
// (QVAudioController) owns one and renders what it signals; tests drive it alone.
//
// It holds at most one platform audio player, for the current track's file; a replaced or dropped
// player is destroyed at once, which silences it, and its callbacks can no longer arrive. A player
// loads its file in the background: a start (first play or change of track) makes the player at
// once and does what needs the loaded file when the load answers (Starting meanwhile). A request
// made while a load is pending wins over it: play or pause decides whether the track starts once
// loaded, previous and next drop the pending player for the one of their track. Main thread only.
//
// The index may stand one past the last track once the class has ended; every operation that
// needs the current track then logs the request and ignores it.
class ClassPlayback : public QObject {
    Q_OBJECT
public:
    enum class State { Empty, Starting, Playing, Paused, ClassEnded };
    // While a track plays its last seconds, the next track's file is loaded, so that the change
    // does not wait for it.
    static constexpr double kPreloadLeadSeconds = 5;
    // What the remaining-time labels show while the current track's time is not known yet.
    static inline const QString kTimeNotKnown = QStringLiteral("0:00");

    explicit ClassPlayback(QObject *parent = nullptr);
    ~ClassPlayback() override;

    // --- what is played
    QString currentClassId() const { return m_classId; }
    void setCurrentClassId(const QString &classId) { m_classId = classId; }
    // The class id as the number it is written as (ids go beyond 32 bits); nothing when the text
    // is not a number.
    std::optional<qint64> classIdNumber() const;
    int current_index() const { return m_index; }
    void setCurrent_index(int index) { m_index = index; }
    const QList<Excersises> &arrayTracks() const { return m_tracks; }
    // Replaces the list; nothing else changes.
    void setArrayTracks(const QList<Excersises> &tracks) { m_tracks = tracks; }

    State state() const;
    // The player of the current track, loaded or still loading.
    platform::AudioPlayer *audioPlayer() const { return m_player.get(); }
    // Playing, or loading a track that starts once loaded.
    bool isPlaying() const;
    double startPosForAnalytics() const { return m_startPos; }
    // The label timer runs (from each start of playback until a pause, a drop or the end).
    bool isLabelTimerRunning() const { return m_labelTimer.isActive(); }

    // --- the member's requests
    // Pauses a playing track, resumes a paused one, or makes the player and plays once it has
    // loaded (first play). While a load is pending it toggles whether the track starts then.
    void playOrPause();
    // Next (swipeRight) and previous (swipeLeft), with their analytics and notices.
    void swipeRight();
    void swipeLeft();
    // The pie turned to `fraction` of the track (kept between 0 and 1): moves the position only.
    void seekToFraction(double fraction);
    // The finger lifted from the pie: a paused track resumes (as playOrPause does).
    void seekEnded();
    // Stops the sound and drops the platform player (sign-out, replacement): Empty, timers off.
    void releaseAudioPlayer();

    // --- the steps that the requests are made of
    // Makes `index` current and starts its file once loaded (only the index moves when there is
    // no player yet).
    void play(int index);
    void playNextTrack();
    void playPrevTrack();
    // A track has ended.
    void audioPlayerDidFinishPlaying(platform::AudioPlayer &player, bool successfully);
    // Records "AUDIO_PLAYED" for the current track.
    void sendAnalyticsEventForAudioTermination();

    // The current track; nothing when the index lies outside the list.
    std::optional<Excersises> currentTrackDetails() const;
    // The stopwatch key of a track ("track_<audio asset id>"); empty without an asset id.
    static QString trackIdForDurationTracking(const std::optional<Excersises> &track);
    // "m:ss" of whole seconds (245 -> "4:05").
    static QString minutesAndSeconds(qint64 seconds);
    // "<index + 1>.<name>" of the current track; empty without one.
    QString numberedTrackName() const;

signals:
    // Playback (re)started: the pie turns.
    void playbackStarted();
    // Playback stopped (paused, dropped, ended): the pie stands still.
    void playbackStopped();
    // The play button shows the play image, or the pause image.
    void showPlayImage();
    void showPauseImage();
    // Before another track starts: the pie goes back to 0.
    void trackChanging();
    // The current track's texts are to be shown again (UpdateAudioTrackData).
    void trackTextsChanged();
    // The remaining time, as "m:ss": each second while playing, the track's length at a first
    // play, and at a change of track kTimeNotKnown until the new track has loaded, then its time
    // at once.
    void timeLeftChanged(const QString &text);
    // A first play ran: the background picture is blurred again.
    void firstPlayDone();
    // The current track's file is missing or cannot be played.
    void fileNotFound();
    // A member's previous or next changed the track.
    void trackChangedByMember();
    // The last track ended and its stop was posted: the shell puts the page tree back, then the
    // mini player is rebuilt.
    void classEnded();

private:
    // The downloaded file of a track: Documents/Downloads/<class id>/<track id>; empty when the
    // ids cannot name a file.
    QString trackFile(const Excersises &track) const;
    // Logs and answers false when the index lies outside the track list.
    bool hasCurrentTrack(const char *request) const;
    std::unique_ptr<platform::AudioPlayer> makePlayer(const QString &path);
    void playerLoaded(platform::AudioPlayer &player, bool ready);
    // The current player has loaded and the track is to start: the sound, the stopwatch, the
    // timers; "TRACK-PLAY-STARTED" after a first play.
    void startLoadedTrack();
    void preloadNextTrack();
    // The preloaded player when it is the one for `path`; the preloaded player is let go either way.
    std::unique_ptr<platform::AudioPlayer> takePreloaded(const QString &path);
    // The loaded track could not start: as a first play or as a change of track.
    void failStart(bool firstPlay);
    // A first play's player could not be played: Empty, and the member is told.
    void failFirstPlay();
    // A new player or track could not be played: nothing may go on sounding.
    void failTrackChange();
    // The index has moved to another track: its texts, its time when known, its start.
    void changeToCurrentTrack();
    void startLabelTimer();
    void setValueForTimeLeftLabels();
    void endOfClass(const QString &trackNumber);
    void postIndexNotice(const QLatin1String &name) const;
    void postTrackChanged(int index) const;
    void startStopwatch() const;

    QList<Excersises> m_tracks;
    int m_index = 0;
    QString m_classId;
    std::unique_ptr<platform::AudioPlayer> m_player;
    std::unique_ptr<platform::AudioPlayer> m_nextPlayer; // loaded ahead, not playing
    // While m_player loads: whether the track starts once loaded, and whether that start is a
    // first play (announced with "TRACK-PLAY-STARTED") rather than a change of track.
    bool m_startWhenLoaded = false;
    bool m_firstPlayPending = false;
    // The labels show kTimeNotKnown: the current track's time goes up as soon as it is known.
    bool m_timeLeftPending = false;
    double m_startPos = 0;
    platform::Timer m_labelTimer;
};
