/*
 * Drives one QMediaPlayer for a film address, sending its sound through a QAudioOutput and its
 * frames into the FilmView's sink. The source is set on the first prepareToPlay() or play(), and
 * only for an http or https address. Each play() begins a run. The run's end (ended, failed,
 * stopped or timed out loading) is told once through endReached(), queued, and dropped if a newer
 * run began. watchLoading() keeps the load timer running only while a going run has nothing
 * playable.
 */
#include "platform/media/QtFilmPlayer.h"

#include "platform/foundation/Log.h"
#include "platform/media/FilmView.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoSink>
#include <algorithm>
#include <utility>

namespace platform {

QtFilmPlayer::QtFilmPlayer(const QUrl &url, int loadTimeoutMs)
    : m_url(url), m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>()),
      m_view(new FilmView), m_loadTimeoutMs(loadTimeoutMs)
{
    connect(&m_loadTimer, &Timer::timeout, this, [this] { giveUpLoading(); });
    m_player->setAudioOutput(m_output.get());
    // The view owns this sink; the destructor detaches it before deleting the view.
    m_player->setVideoSink(m_view->sink());
    connect(m_view, &FilmView::pictureReady, this, [this] {
        // Counted before the signal, so receivers reading framesArrived() see this frame.
        ++m_framesArrived;
        emit frameArrived();
    });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this] { mediaStatusChanged(); });
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        // Zero or less means no duration is known yet, so nothing is told.
        if (ms > 0)
            emit durationAvailable(double(ms) / 1000.0);
    });
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this,
            [this] { emit playbackStateChanged(playbackState()); });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        QV_LOG("film player error %d: %s", int(error), qPrintable(text));
        endReached(FinishReason::Error, text.isEmpty() ? QStringLiteral("The film cannot be played.") : text);
    });
}

QtFilmPlayer::~QtFilmPlayer()
{
    // The media player may still signal while it winds down; this object is half gone by then.
    disconnect(m_player.get(), nullptr, this, nullptr);
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    // Stopped and detached from the sink before the view that owns it is deleted; a view already
    // gone leaves a null pointer, and deleting it does nothing.
    m_player->stop();
    m_player->setVideoSink(nullptr);
    delete m_view.data();
}

QWidget *QtFilmPlayer::view() const
{
    return m_view.data();
}

void QtFilmPlayer::setSourceOnce()
{
    if (m_sourceSet)
        return;
    m_sourceSet = true;
    // Any other address ends with an error and leaves the source empty, which play() checks.
    if (!m_url.isValid() || !(m_url.scheme() == QLatin1String("http") || m_url.scheme() == QLatin1String("https"))) {
        QV_LOG("not a film address: %s", qPrintable(m_url.toDisplayString()));
        endReached(FinishReason::Error, QStringLiteral("The film's address is not valid."));
        return;
    }
    m_player->setSource(m_url);
}

void QtFilmPlayer::prepareToPlay()
{
    setSourceOnce();
}

void QtFilmPlayer::startRun()
{
    ++m_run;
    m_endTold = false;
}

void QtFilmPlayer::play()
{
    setSourceOnce();
    if (m_player->source().isEmpty())
        return; // an address that cannot be played: its end was told
    // A film that played to its end starts again from the beginning.
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_player->setPosition(0);
    // A new run: an end still queued from an earlier run no longer matches m_run and is dropped.
    startRun();
    m_runGoing = true;
    m_player->play();
    watchLoading();
}

void QtFilmPlayer::pause()
{
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
}

void QtFilmPlayer::stop()
{
    // Read before stop(), which turns the state to stopped; only a going run that was playing or
    // paused ends as closed by the user.
    const bool going = m_runGoing
        && (m_player->playbackState() == QMediaPlayer::PlayingState || m_player->playbackState() == QMediaPlayer::PausedState);
    m_player->stop();
    if (going)
        endReached(FinishReason::ClosedByUser, {});
    m_loadTimer.stop(); // a stopped film waits for nothing
}

double QtFilmPlayer::currentPlaybackTime() const
{
    return double(m_player->position()) / 1000.0;
}

void QtFilmPlayer::setCurrentPlaybackTime(double seconds)
{
    double to = std::max(seconds, 0.0);
    // Zero means no duration is known, so only the lower bound holds: with a 60 s film, -3 goes to
    // 0 and 90 to 60; with none known, 90 stays 90.
    if (duration() > 0)
        to = std::min(to, duration());
    if (m_view)
        m_view->dropFramesTaken(); // a picture from before the seek would show after it
    m_player->setPosition(qint64(to * 1000.0));
}

double QtFilmPlayer::duration() const
{
    return double(std::max<qint64>(m_player->duration(), 0)) / 1000.0;
}

FilmPlayer::PlaybackState QtFilmPlayer::playbackState() const
{
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return PlaybackState::Playing;
    case QMediaPlayer::PausedState:
        return PlaybackState::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return PlaybackState::Stopped;
}

void QtFilmPlayer::setAudioOutput(const QByteArray &id)
{
    // An empty id means the default output, and audioOutput() then answers empty.
    if (id.isEmpty()) {
        m_output->setDevice(QMediaDevices::defaultAudioOutput());
        m_outputId.clear();
        return;
    }
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const auto chosen = std::find_if(outputs.begin(), outputs.end(), [&](const QAudioDevice &d) { return d.id() == id; });
    // An id not offered changes neither the device nor the remembered id.
    if (chosen == outputs.end()) {
        QV_LOG("audio output %s is not offered: the sound stays where it is", id.constData());
        return;
    }
    m_output->setDevice(*chosen);
    m_outputId = id;
}

std::optional<FilmPlayer::LoadState> QtFilmPlayer::loadStateFor(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        return LoadStateUnknown;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        return LoadStatePlayable | LoadStatePlaythroughOK;
    case QMediaPlayer::BufferingMedia:
        // Buffering, with enough to go on: the film plays.
        return LoadStatePlayable;
    case QMediaPlayer::StalledMedia:
        return LoadStateStalled;
    case QMediaPlayer::EndOfMedia:
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return std::nullopt;
}

void QtFilmPlayer::mediaStatusChanged()
{
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    const std::optional<LoadState> state = loadStateFor(status);
    // No load state means an end: end of media finishes normally, invalid media as an error.
    if (!state) {
        if (status == QMediaPlayer::EndOfMedia)
            endReached(FinishReason::Ended, {});
        else
            endReached(FinishReason::Error, m_player->errorString().isEmpty()
                                                ? QStringLiteral("The film cannot be played.")
                                                : m_player->errorString());
        return;
    }
    if (*state == m_loadState)
        return;
    m_loadState = *state;
    watchLoading();
    emit loadStateChanged(m_loadState);
}

void QtFilmPlayer::watchLoading()
{
    // A going run whose status turns stalled has no Playable flag, so the timer starts; buffering
    // brings Playable back and stops it. An active timer is not restarted, so the time-out counts
    // from the start of an unbroken wait.
    const bool waiting = m_runGoing && !m_endTold && !m_loadState.testFlag(LoadStatePlayable);
    if (!waiting)
        m_loadTimer.stop();
    else if (!m_loadTimer.isActive())
        m_loadTimer.start(m_loadTimeoutMs, false);
}

void QtFilmPlayer::giveUpLoading()
{
    QV_LOG("no picture to go on for %d ms: the film is given up", m_loadTimeoutMs);
    // endReached() marks the end told first, so any end the stopping pipeline then reports is not
    // told twice.
    endReached(FinishReason::Error, QStringLiteral("The film is taking too long to load."));
    m_player->stop(); // what might still come is not wanted now
}

void QtFilmPlayer::endReached(FinishReason reason, const QString &description)
{
    // Cleared even when an end was already told, so the timer never outlives a run's end.
    m_runGoing = false;
    m_loadTimer.stop();
    if (m_endTold)
        return;
    m_endTold = true;
    // Later, from the event loop: the receiver may destroy this player, and with it the media
    // player whose signal is being delivered now. Dropped when this player dies first or a new
    // run began meanwhile.
    const quint64 run = m_run;
    // Example: play() makes m_run 3 and an error queues an end for run 3; a play() before delivery
    // makes m_run 4, and the end is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, run, reason, description] {
            if (run == m_run)
                emit finished(reason, description);
        },
        Qt::QueuedConnection);
}

} // namespace platform
