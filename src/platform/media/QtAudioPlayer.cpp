#include "platform/media/QtAudioPlayer.h"

#include "platform/foundation/Log.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace platform {

namespace {
bool isSettled(const QMediaPlayer &player)
{
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia
        || player.error() != QMediaPlayer::NoError;
}
} // namespace

std::unique_ptr<QtAudioPlayer> QtAudioPlayer::load(const QString &path, int timeoutMs)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QV_LOG("audio player made off the main thread: refused");
        return nullptr;
    }
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        QV_LOG("no readable audio file at %s", qPrintable(path));
        return nullptr;
    }
    std::unique_ptr<QtAudioPlayer> player(new QtAudioPlayer(file.absoluteFilePath()));
    if (!player->waitUntilLoaded(timeoutMs))
        return nullptr;
    return player;
}

QtAudioPlayer::QtAudioPlayer(const QString &path)
    : m_path(path), m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_output.get());
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            endReached(true);
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        QV_LOG("audio player error: %s", qPrintable(text));
        // A file that breaks while it plays ends its playback; one that is paused waits.
        if (m_playRequested)
            endReached(false);
    });
    m_player->setSource(QUrl::fromLocalFile(path));
}

QtAudioPlayer::~QtAudioPlayer()
{
    // The media player may still signal while it winds down; this object is half gone by then.
    disconnect(m_player.get(), nullptr, this, nullptr);
}

bool QtAudioPlayer::waitUntilLoaded(int timeoutMs)
{
    if (!isSettled(*m_player)) {
        // A real timer, not the platform scheduler: tests on virtual time still load real files.
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&] {
            if (isSettled(*m_player))
                loop.quit();
        });
        connect(m_player.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        deadline.start(std::max(timeoutMs, 0));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_player->mediaStatus() == QMediaPlayer::LoadedMedia && m_player->error() == QMediaPlayer::NoError)
        return true;
    if (m_player->error() != QMediaPlayer::NoError || m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        QV_LOG("cannot play %s: %s", qPrintable(m_path), qPrintable(m_player->errorString()));
    else
        QV_LOG("%s did not load within %d ms", qPrintable(m_path), timeoutMs);
    return false;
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
    // load() already waited for the decoder to be ready.
    return m_player->mediaStatus() != QMediaPlayer::InvalidMedia;
}

bool QtAudioPlayer::play()
{
    startRun();
    m_playRequested = true;
    m_player->play();
    return isPlaying();
}

void QtAudioPlayer::pause()
{
    m_playRequested = false;
    // Pausing a stopped media player would move it to the start.
    if (isPlaying())
        m_player->pause();
}

void QtAudioPlayer::stop()
{
    // The media player's own stop() would also rewind; this keeps the position.
    pause();
}

bool QtAudioPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

double QtAudioPlayer::currentTime() const
{
    return double(m_player->position()) / 1000.0;
}

void QtAudioPlayer::setCurrentTime(double seconds)
{
    startRun();
    const double clamped = std::clamp(seconds, 0.0, duration());
    m_player->setPosition(qint64(clamped * 1000.0 + 0.5));
}

double QtAudioPlayer::duration() const
{
    return double(m_player->duration()) / 1000.0;
}

} // namespace platform
