#include "platform/media/QtAudioPlayer.h"

#include "platform/foundation/Log.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Media players with their outputs, kept from players let go for the next files: making one
// holds the main thread for milliseconds (its output's sink is made and opened), giving one a new
// file does not. Main thread only; freed with the application.
struct Engine {
    std::unique_ptr<QAudioOutput> output; // before the player: the player goes first
    std::unique_ptr<QMediaPlayer> player;
};
constexpr std::size_t kSpareEngines = 2;

std::vector<Engine> &spareEngines()
{
    static std::vector<Engine> *spares = [] {
        qAddPostRoutine([] { spareEngines().clear(); });
        return new std::vector<Engine>;
    }();
    return *spares;
}

} // namespace

std::unique_ptr<QtAudioPlayer> QtAudioPlayer::load(const QString &path, int timeoutMs)
{
    const QFileInfo file(path);
    std::unique_ptr<QtAudioPlayer> player(new QtAudioPlayer(file.absoluteFilePath()));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QV_LOG("audio player made off the main thread: refused");
        player->settleLoad(false);
    } else if (!file.isFile() || !file.isReadable()) {
        QV_LOG("no readable audio file at %s", qPrintable(path));
        player->settleLoad(false);
    } else {
        player->startLoading(timeoutMs);
    }
    return player;
}

QtAudioPlayer::QtAudioPlayer(const QString &path)
    : m_path(path)
{
    m_loadDeadline.setSingleShot(true);
    connect(&m_loadDeadline, &QTimer::timeout, this, [this] {
        QV_LOG("%s did not load within %d ms", qPrintable(m_path), m_loadDeadline.interval());
        settleLoad(false);
    });
}

void QtAudioPlayer::startLoading(int timeoutMs)
{
    m_loadDeadline.start(std::max(timeoutMs, 0));
    // Making the media player and opening the file each hold the main thread for some
    // milliseconds: each gets a turn of the event loop of its own, so that together they do not
    // stall it for a frame.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_loadSettled)
                return;
            makeMediaPlayer();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_loadSettled)
                        m_player->setSource(QUrl::fromLocalFile(m_path));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void QtAudioPlayer::makeMediaPlayer()
{
    std::vector<Engine> &spares = spareEngines();
    if (spares.empty()) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    } else {
        m_output = std::move(spares.back().output);
        m_player = std::move(spares.back().player);
        spares.pop_back();
        m_output->setMuted(false);
    }
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia && m_player->error() == QMediaPlayer::NoError)
            settleLoad(true);
        else if (status == QMediaPlayer::InvalidMedia)
            settleLoad(false);
        else if (status == QMediaPlayer::EndOfMedia)
            endReached(true);
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        QV_LOG("audio player error on %s: %s", qPrintable(m_path), qPrintable(text));
        if (!m_loadSettled)
            settleLoad(false);
        // A file that breaks while it plays ends its playback; one that is paused waits.
        else if (m_playRequested)
            endReached(false);
    });
}

QtAudioPlayer::~QtAudioPlayer()
{
    if (!m_player)
        return;
    // The media player may still signal while it winds down; this object is half gone by then.
    disconnect(m_player.get(), nullptr, this, nullptr);
    // Silent at once; the file is let go, and a sound media player is kept for the next one.
    m_output->setMuted(true);
    m_player->setSource(QUrl());
    std::vector<Engine> &spares = spareEngines();
    if (m_player->error() == QMediaPlayer::NoError && spares.size() < kSpareEngines)
        spares.push_back({std::move(m_output), std::move(m_player)});
}

void QtAudioPlayer::settleLoad(bool ready)
{
    if (m_loadSettled)
        return;
    m_loadSettled = true;
    m_loadDeadline.stop();
    // From the event loop in any case: the media player may signal inside setSource(), and the
    // handler may destroy this player, and with it the media player whose signal is being
    // delivered now.
    notifyLoadedLater(ready);
}

void QtAudioPlayer::startRun()
{
    ++m_run;
    m_endNoticed = false;
}

void QtAudioPlayer::endReached(bool successfully)
{
    m_playRequested = false;
    if (m_endNoticed)
        return;
    m_endNoticed = true;
    // Later, from the event loop: the handler may destroy this player, and with it the media
    // player whose signal is being delivered now. Dropped when this player dies first, or when
    // it was played or moved again meanwhile.
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, successfully] {
            if (run == m_run)
                notifyFinished(successfully);
        },
        Qt::QueuedConnection);
}

bool QtAudioPlayer::prepareToPlay()
{
    // Ready means the decoder has the file open.
    return isReady() && m_player->mediaStatus() != QMediaPlayer::InvalidMedia;
}

bool QtAudioPlayer::play()
{
    if (!isReady())
        return false;
    startRun();
    m_playRequested = true;
    m_player->play();
    return isPlaying();
}

void QtAudioPlayer::pause()
{
    m_playRequested = false;
    // Pausing a stopped media player would move it to the start.
    if (isReady() && isPlaying())
        m_player->pause();
}

void QtAudioPlayer::stop()
{
    // The media player's own stop() would also rewind; this keeps the position.
    pause();
}

bool QtAudioPlayer::isPlaying() const
{
    return isReady() && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double QtAudioPlayer::currentTime() const
{
    return isReady() ? double(m_player->position()) / 1000.0 : 0.0;
}

void QtAudioPlayer::setCurrentTime(double seconds)
{
    if (!isReady())
        return;
    startRun();
    const double clamped = std::clamp(seconds, 0.0, duration());
    m_player->setPosition(qint64(clamped * 1000.0 + 0.5));
}

double QtAudioPlayer::duration() const
{
    return isReady() ? double(m_player->duration()) / 1000.0 : 0.0;
}

} // namespace platform
