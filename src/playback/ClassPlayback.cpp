/*
 * Plays one class's track list through one current player and at most one preloaded player. Member
 * requests (playOrPause, swipes, seeks) and the player's load and finish handlers set in
 * makePlayer meet in play, playerLoaded and startLoadedTrack. Because a load answers later,
 * m_startWhenLoaded and m_firstPlayPending carry the latest request across it, and
 * m_timeLeftPending makes the load refresh the time label. The label timer drives
 * setValueForTimeLeftLabels, which also starts the preload of the next track in the last seconds.
 * A duration stopwatch is started per track and read when a pause or a change of track records
 * AUDIO_PLAYED.
 */
#include "playback/ClassPlayback.h"

#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/services/SVAnalyticsService.h"
#include "core/services/SVDurationService.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioSession.h"

#include <QWidget>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

namespace key = qv::notificationKey;
namespace note = qv::notification;

// The label timer's period: the remaining time is refreshed once a second.
constexpr int kLabelTickMs = 1000;

void record(const QString &event, const std::optional<QVariantMap> &properties = std::nullopt)
{
    SVAnalyticsService::shared().track(event, properties);
}

} // namespace

ClassPlayback::ClassPlayback(QObject *parent)
    : QObject(parent)
{
    // Each timeout refreshes the remaining-time labels, which also may start the preload.
    connect(&m_labelTimer, &platform::Timer::timeout, this, [this] { setValueForTimeLeftLabels(); });
}

ClassPlayback::~ClassPlayback() = default;

ClassPlayback::State ClassPlayback::state() const
{
    if (!m_player)
        return State::Empty;
    // Checked before readiness: after the last track the player is kept, so a class that has ended
    // still has a player.
    if (m_index >= m_tracks.size())
        return State::ClassEnded;
    if (!m_player->isReady())
        return State::Starting;
    return m_player->isPlaying() ? State::Playing : State::Paused;
}

bool ClassPlayback::isPlaying() const
{
    if (!m_player)
        return false;
    // While loading, the answer is the intent: whether the track starts once loaded.
    return m_player->isReady() ? m_player->isPlaying() : m_startWhenLoaded;
}

// ---------------------------------------------------------------------------------------------
// The member's requests

void ClassPlayback::playOrPause()
{
    // Set on each call, including pauses and requests that are ignored below.
    if (QVAppShell *shell = QVAppShell::shared())
        shell->setIsAudioPlaying(true);

    if (m_player && !m_player->isReady()) {
        // Nothing sounds yet: the latest request says whether the track starts once loaded.
        m_startWhenLoaded = !m_startWhenLoaded;
        if (m_startWhenLoaded)
            emit showPauseImage();
        else
            emit showPlayImage();
        return;
    }
    if (m_player) {
        // With the index one past the end, a pause or resume is ignored even though a player
        // exists.
        if (!hasCurrentTrack("play or pause"))
            return;
        if (m_player->isPlaying()) {
            record(QStringLiteral("AUDIO_PAUSE"));
            // Recorded before the pause, so end_pos is the position at which the sound stops.
            sendAnalyticsEventForAudioTermination();
            m_labelTimer.stop();
            m_player->pause();
            emit showPlayImage();
            emit playbackStopped();
            emit trackTextsChanged();
            postIndexNotice(note::TrackPlayPaused);
            return;
        }
        startStopwatch();
        if (!m_player->play()) {
            QV_LOG("the player of track %d would not resume", m_index);
            // A resume that fails is handled as a failed change of track: player dropped and
            // CurrentTrackStopped posted.
            failTrackChange();
            return;
        }
        // Read after play(): a track that had played to its end starts again from 0.
        m_startPos = m_player->currentTime();
        emit showPauseImage();
        startLabelTimer();
        emit playbackStarted();
        emit trackTextsChanged();
        postIndexNotice(note::TrackPlayStarted);
        return;
    }

    // First play.
    if (m_tracks.isEmpty()) {
        QV_LOG("ARRAY EMPTY");
        return;
    }
    if (!hasCurrentTrack("first play"))
        return;
    const Excersises &track = m_tracks.at(m_index);
    const QString path = trackFile(track);
    // A missing file reports fileNotFound without making a player, so the state stays Empty.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        emit fileNotFound();
        return;
    }
    m_timeLeftPending = false;
    // The list's track_time is shown now (0:00 when absent), since the player cannot give a
    // duration before loading.
    emit timeLeftChanged(minutesAndSeconds(track.track_time.value_or(0)));
    // The sound, the notice and the timers follow the load's answer (startLoadedTrack).
    m_player = makePlayer(path);
    m_startWhenLoaded = true;
    m_firstPlayPending = true;
    platform::AudioSession &session = platform::AudioSession::sharedInstance();
    session.setCategory(platform::AudioSession::Category::Playback);
    session.setActive(true);
    emit trackTextsChanged();
    emit firstPlayDone();
}

void ClassPlayback::swipeLeft()
{
    if (!hasCurrentTrack("previous"))
        return;
    record(QStringLiteral("AUDIO_PREV"));
    // On the first track there is nothing earlier: the index stays and only the play image is
    // shown.
    if (m_index == 0) {
        emit showPlayImage();
        return;
    }
    postTrackChanged(m_index - 1);
    playPrevTrack();
    emit trackChangedByMember();
}

void ClassPlayback::swipeRight()
{
    if (!hasCurrentTrack("next"))
        return;
    record(QStringLiteral("AUDIO_NEXT"));
    // On the last track, playOrPause toggles the sound and the class ends with the unchanged index
    // as track number, e.g. index 9 of 10 gives "9".
    if (m_index == m_tracks.size() - 1) {
        playOrPause();
        endOfClass(QString::number(m_index));
        return;
    }
    // The notice is posted with the target index before the index moves.
    postTrackChanged(m_index + 1);
    playNextTrack();
    emit trackChangedByMember();
}

void ClassPlayback::seekToFraction(double fraction)
{
    if (!m_player || !m_player->isReady())
        return;
    const double duration = m_player->duration();
    // Example: fraction 1.4 of a 200 s track seeks to 200 s; a negative duration seeks to 0.
    m_player->setCurrentTime(std::clamp(fraction, 0.0, 1.0) * std::max(0.0, duration));
}

void ClassPlayback::seekEnded()
{
    if (!m_player || !m_player->isReady())
        return;
    if (m_player->isPlaying()) {
        emit showPauseImage();
        return;
    }
    // Through the resume, so that the stopwatch, the labels and the notices follow the sound.
    playOrPause();
}

void ClassPlayback::releaseAudioPlayer()
{
    m_labelTimer.stop();
    m_firstPlayPending = false;
    // The preloaded player is dropped as well, so nothing loaded ahead survives a release.
    m_nextPlayer.reset();
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    emit playbackStopped();
}

// ---------------------------------------------------------------------------------------------
// Steps

void ClassPlayback::play(int index)
{
    // The index is stored before the check, so an out-of-range index stays current.
    m_index = index;
    if (!hasCurrentTrack("change of track"))
        return;
    const QString path = trackFile(m_tracks.at(m_index));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // With a player, everything stops and the stop is posted; without one the member is only
        // told.
        if (m_player)
            failTrackChange();
        else
            emit fileNotFound();
        return;
    }
    if (!m_player)
        return; // nothing plays yet: only the index moves
    // A first play still loading is announced when this track starts instead.
    const bool firstPlayPending = m_firstPlayPending && !m_player->isReady();
    m_labelTimer.stop();
    // A preloaded player is reused only when it was made for this file; otherwise a fresh one
    // loads.
    std::unique_ptr<platform::AudioPlayer> next = takePreloaded(path);
    if (!next)
        next = makePlayer(path);
    // The track that is left goes silent with its player; a load still pending is dropped.
    m_player = std::move(next);
    m_startWhenLoaded = true;
    m_firstPlayPending = firstPlayPending;
    // A preloaded player that has already loaded starts now; otherwise playerLoaded starts it when
    // its load answers.
    if (m_player->isReady())
        startLoadedTrack();
}

void ClassPlayback::playNextTrack()
{
    // Recorded before the index moves, so the record belongs to the track being left.
    sendAnalyticsEventForAudioTermination();
    ++m_index;
    if (m_index >= 0 && m_index < m_tracks.size()) {
        changeToCurrentTrack();
        return;
    }
    // One past the last track: the class has ended and nothing plays any more.
    m_labelTimer.stop();
    m_nextPlayer.reset();
    emit playbackStopped();
}

void ClassPlayback::playPrevTrack()
{
    sendAnalyticsEventForAudioTermination();
    --m_index;
    // Below 0 nothing changes but the index; later requests are then ignored by hasCurrentTrack.
    if (m_index >= 0 && m_index < m_tracks.size())
        changeToCurrentTrack();
}

void ClassPlayback::changeToCurrentTrack()
{
    emit trackChanging();
    // The time shown is the track's that was left; the new one's is known once its file loads.
    m_timeLeftPending = true;
    // The labels read kTimeNotKnown until the new track's load fills in its time.
    emit timeLeftChanged(kTimeNotKnown);
    play(m_index);
    emit trackTextsChanged();
    // Started after play(), so the stopwatch is keyed to the new track.
    startStopwatch();
}

void ClassPlayback::audioPlayerDidFinishPlaying(platform::AudioPlayer &player, bool successfully)
{
    // Compared by address with the current player, so a finish from a replaced player is ignored.
    if (&player != m_player.get())
        return; // a player that was replaced or dropped meanwhile
    if (!hasCurrentTrack("end of track"))
        return;
    if (!successfully)
        QV_LOG("track %d of class %s ended with a decoding error", m_index, qPrintable(m_classId));
    const int next = m_index + 1;
    // Past the last track the class ends with the track count, e.g. index 9 of 10 gives "10".
    if (next < m_tracks.size())
        postTrackChanged(next);
    else
        endOfClass(QString::number(next));
    if (m_index == 0)
        emit showPlayImage();
    playNextTrack();
}

void ClassPlayback::sendAnalyticsEventForAudioTermination()
{
    const std::optional<Excersises> track = currentTrackDetails();
    if (!track) {
        QV_LOG("no track at index %d of %d: no listening record", m_index, int(m_tracks.size()));
        return;
    }
    // Without a loaded player nothing was heard, so the stopwatch is not read.
    if (!m_player || !m_player->isReady()) {
        QV_LOG("nothing was played of track %d: no listening record", m_index);
        return;
    }
    const QString key = trackIdForDurationTracking(track);
    if (key.isEmpty()) {
        QV_LOG("track %lld has no audio asset id: no listening record", track->track_id.value_or(-1));
        return;
    }
    // Stopping the stopwatch yields the seconds listened; the asset id is read below because a
    // non-empty key implies one.
    const double seconds = SVDurationService::shared().stop(key);
    record(QStringLiteral("AUDIO_PLAYED"), QVariantMap{
                                               {QStringLiteral("id"), QString::number(*track->track_audio_asset_id)},
                                               {QStringLiteral("duration"), seconds},
                                               {QStringLiteral("start_pos"), m_startPos},
                                               {QStringLiteral("end_pos"), m_player->currentTime()},
                                           });
}

// ---------------------------------------------------------------------------------------------
// Texts

std::optional<Excersises> ClassPlayback::currentTrackDetails() const
{
    if (m_index < 0 || m_index >= m_tracks.size())
        return std::nullopt;
    return m_tracks.at(m_index);
}

QString ClassPlayback::trackIdForDurationTracking(const std::optional<Excersises> &track)
{
    if (!track || !track->track_audio_asset_id)
        return {};
    return QStringLiteral("track_%1").arg(*track->track_audio_asset_id);
}

QString ClassPlayback::minutesAndSeconds(qint64 seconds)
{
    // Negative input shows 0:00; 3725 gives "62:05", minutes not wrapped into hours.
    const qint64 whole = std::max<qint64>(0, seconds);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString ClassPlayback::numberedTrackName() const
{
    const std::optional<Excersises> track = currentTrackDetails();
    // Example: index 2 named "Warm up" gives "3.Warm up".
    return track ? QStringLiteral("%1.%2").arg(m_index + 1).arg(track->name) : QString();
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::optional<qint64> ClassPlayback::classIdNumber() const
{
    bool isNumber = false;
    // Text that is not a number, including an empty id, gives nothing.
    const qint64 classId = m_classId.toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(classId) : std::nullopt;
}

QString ClassPlayback::trackFile(const Excersises &track) const
{
    const std::optional<qint64> classId = classIdNumber();
    // Without either id the path is empty, which callers treat as a missing file.
    return classId && track.track_id ? TrackFiles::trackFilePath(*classId, *track.track_id) : QString();
}

bool ClassPlayback::hasCurrentTrack(const char *request) const
{
    if (m_index >= 0 && m_index < m_tracks.size())
        return true;
    QV_LOG("%s ignored: no track at index %d of %d", request, m_index, int(m_tracks.size()));
    return false;
}

std::unique_ptr<platform::AudioPlayer> ClassPlayback::makePlayer(const QString &path)
{
    std::unique_ptr<platform::AudioPlayer> player = platform::AudioPlayerFactory::shared().playerWithContentsOfFile(path);
    // The handlers capture this; each player is owned by m_player or m_nextPlayer.
    player->setLoadHandler([this](platform::AudioPlayer &loaded, bool ready) { playerLoaded(loaded, ready); });
    player->setFinishHandler(
        [this](platform::AudioPlayer &finished, bool successfully) { audioPlayerDidFinishPlaying(finished, successfully); });
    return player;
}

void ClassPlayback::playerLoaded(platform::AudioPlayer &player, bool ready)
{
    if (&player == m_nextPlayer.get()) {
        if (!ready) {
            QV_LOG("the next track's file cannot be played; the change will try it again");
            // Dropping it lets the next tick try a preload again, and a change then makes a fresh
            // player.
            m_nextPlayer.reset();
        }
        return;
    }
    if (&player != m_player.get())
        return; // let go meanwhile: its callbacks no longer arrive, but be sure
    if (!ready) {
        // The first-play flag is read and cleared in one step, picking the failure path.
        failStart(std::exchange(m_firstPlayPending, false));
        return;
    }
    if (!m_startWhenLoaded) {
        m_firstPlayPending = false; // paused before it was heard: its resume announces it
        // Paused during the load: the track stays silent, but its now known time replaces
        // kTimeNotKnown.
        if (m_timeLeftPending)
            setValueForTimeLeftLabels();
        return;
    }
    startLoadedTrack();
}

void ClassPlayback::startLoadedTrack()
{
    // Cleared before play(), so a failure path sees the first-play flag already consumed.
    const bool announce = std::exchange(m_firstPlayPending, false);
    startStopwatch();
    m_player->prepareToPlay();
    if (!m_player->play()) {
        failStart(announce);
        return;
    }
    m_startPos = m_player->currentTime();
    if (announce)
        postIndexNotice(note::TrackPlayStarted);
    emit showPauseImage();
    emit playbackStarted();
    startLabelTimer();
    if (m_timeLeftPending)
        setValueForTimeLeftLabels();
}

void ClassPlayback::failStart(bool firstPlay)
{
    if (firstPlay)
        failFirstPlay();
    else
        failTrackChange();
}

void ClassPlayback::failFirstPlay()
{
    QV_LOG("track %d of class %s cannot be played", m_index, qPrintable(m_classId));
    m_player.reset();
    emit showPlayImage();
    emit fileNotFound();
}

void ClassPlayback::failTrackChange()
{
    QV_LOG("track %d of class %s cannot be played; the player stops", m_index, qPrintable(m_classId));
    m_labelTimer.stop();
    m_player.reset();
    m_nextPlayer.reset();
    m_firstPlayPending = false;
    emit playbackStopped();
    emit showPlayImage();
    platform::NotificationCenter::defaultCenter().post(
        note::CurrentTrackStopped,
        QVariantMap{{key::ClassId, m_classId}, {key::CurrentTrackId, QString::number(m_index)}});
    emit fileNotFound();
}

void ClassPlayback::startLabelTimer()
{
    m_labelTimer.start(kLabelTickMs, true);
}

void ClassPlayback::setValueForTimeLeftLabels()
{
    if (!m_player || !m_player->isReady() || !hasCurrentTrack("remaining time")) {
        m_labelTimer.stop();
        return;
    }
    // Example: a 200 s track at 134.2 s leaves 65.8, truncated to 65, shown as "1:05".
    const double left = m_player->duration() - m_player->currentTime();
    m_timeLeftPending = false;
    emit timeLeftChanged(minutesAndSeconds(qint64(std::trunc(std::max(0.0, left)))));
    // Each tick within the lead asks again; preloadNextTrack returns early once a preload exists.
    if (left <= kPreloadLeadSeconds)
        preloadNextTrack();
}

void ClassPlayback::preloadNextTrack()
{
    const int next = m_index + 1;
    // No preload while one exists, without a current player, or on the last track.
    if (m_nextPlayer || !m_player || next >= m_tracks.size())
        return;
    const QString path = trackFile(m_tracks.at(next));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return; // the change will say so
    // Loads meanwhile; a change before it has loaded waits for the rest of its load.
    m_nextPlayer = makePlayer(path);
}

std::unique_ptr<platform::AudioPlayer> ClassPlayback::takePreloaded(const QString &path)
{
    // Moved out unconditionally, so a preload for another file is destroyed here.
    std::unique_ptr<platform::AudioPlayer> preloaded = std::move(m_nextPlayer);
    // Absolute paths are compared, so two spellings of one file still match.
    if (preloaded && QFileInfo(preloaded->path()).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return preloaded;
    return nullptr;
}

void ClassPlayback::endOfClass(const QString &trackNumber)
{
    // Notices class id, current index and the given track number under their keys.
    platform::NotificationCenter::defaultCenter().post(note::CurrentTrackStopped,
                                                       QVariantMap{{key::ClassId, m_classId},
                                                                   {key::CurrentTrackId, QString::number(m_index)},
                                                                   {key::CurrentTrackNumber, trackNumber}});
    emit classEnded();
}

void ClassPlayback::postIndexNotice(const QLatin1String &name) const
{
    // Uses the lower-case key family, unlike CurrentTrackStopped.
    platform::NotificationCenter::defaultCenter().post(
        name, QVariantMap{{key::ClassIdLower, m_classId}, {key::CurrentIndex, QString::number(m_index)}});
}

void ClassPlayback::postTrackChanged(int index) const
{
    // The index must lie inside the list; callers check it first. A missing track id is posted as
    // an empty QVariant.
    const std::optional<qint64> trackId = m_tracks.at(index).track_id;
    platform::NotificationCenter::defaultCenter().post(
        note::CurrentTrackChanged,
        QVariantMap{{key::ClassIdLower, m_classId},
                    {key::TrackIdLower, trackId ? QVariant::fromValue(*trackId) : QVariant()},
                    {key::CurrentIndex, QString::number(index)}});
}

void ClassPlayback::startStopwatch() const
{
    // A track without an audio asset id starts the stopwatch under an empty key.
    SVDurationService::shared().start(trackIdForDurationTracking(currentTrackDetails()));
}
