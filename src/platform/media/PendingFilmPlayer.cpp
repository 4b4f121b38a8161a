/*
 * Stands in for a film player until the media module is prepared. It shows a black holder view at
 * once and records what is asked of it: preparing, play, pause or stop, a seek and the audio
 * output. When the module is ready, makeFilm() builds the real player with m_make, puts its view
 * inside the holder, forwards its signals and replays the recorded calls. From then on, each call
 * goes straight to the real film. If the holder is shown but not painted yet, making waits for its
 * first paint or kDrawnWaitMs, so the screen's frame goes out first.
 */
#include "platform/media/PendingFilmPlayer.h"

#include "platform/media/MediaModule.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {
// Black, as the film's own view is before its first frame; the real view fills it.
class HolderView : public QWidget {
public:
    explicit HolderView(std::function<void()> painted) : m_painted(std::move(painted))
    {
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Keeps the film's view covering the whole holder.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
    void paintEvent(QPaintEvent *) override
    {
        // The exchange makes the callback fire on the first paint only.
        if (m_painted)
            std::exchange(m_painted, nullptr)();
    }

private:
    std::function<void()> m_painted;
};
} // namespace

PendingFilmPlayer::PendingFilmPlayer(const QUrl &url, Make make)
    : m_url(url), m_make(std::move(make)), m_view(new HolderView([this] { viewPainted(); }))
{
    // With this object as context, the callback is dropped if the pending player goes first.
    MediaModule::whenPrepared(this, [this] {
        m_prepared = true;
        // Shown and not drawn yet: the screen is drawn first, then the film made.
        if (m_view && m_view->isVisible() && !m_painted)
            QTimer::singleShot(kDrawnWaitMs, this, [this] { makeFilm(); });
        else
            makeFilm();
    });
}

void PendingFilmPlayer::viewPainted()
{
    m_painted = true;
    // After the frame has gone out: the making of the film holds the main thread.
    if (m_prepared)
        QMetaObject::invokeMethod(this, [this] { makeFilm(); }, Qt::QueuedConnection);
}

PendingFilmPlayer::~PendingFilmPlayer()
{
    m_film.reset(); // with its view, which lies in ours
    delete m_view.data();
}

void PendingFilmPlayer::makeFilm()
{
    // Guards against both the timer and viewPainted() calling this.
    if (m_film)
        return;
    m_film = m_make(m_url);
    FilmPlayer *film = m_film.get();
    // Receivers connected to the pending player hear the real player's signals.
    connect(film, &FilmPlayer::durationAvailable, this, &FilmPlayer::durationAvailable);
    connect(film, &FilmPlayer::loadStateChanged, this, &FilmPlayer::loadStateChanged);
    connect(film, &FilmPlayer::playbackStateChanged, this, &FilmPlayer::playbackStateChanged);
    connect(film, &FilmPlayer::finished, this, &FilmPlayer::finished);
    if (m_view) {
        QWidget *filmView = film->view();
        filmView->setParent(m_view);
        filmView->setGeometry(m_view->rect());
        filmView->show();
    }
    // The output and the seek are replayed before play() so that the sound starts at the recorded
    // place and output. A recorded Paused is replayed as play() and then pause().
    if (m_output)
        film->setAudioOutput(*m_output);
    if (m_prepare)
        film->prepareToPlay();
    if (m_seekTo)
        film->setCurrentPlaybackTime(*m_seekTo);
    if (m_state != PlaybackState::Stopped)
        film->play();
    if (m_state == PlaybackState::Paused)
        film->pause();
}

QWidget *PendingFilmPlayer::view() const
{
    return m_view.data();
}

void PendingFilmPlayer::prepareToPlay()
{
    if (m_film)
        return m_film->prepareToPlay();
    m_prepare = true;
}

void PendingFilmPlayer::play()
{
    if (m_film)
        return m_film->play();
    m_state = PlaybackState::Playing;
}

void PendingFilmPlayer::pause()
{
    if (m_film)
        return m_film->pause();
    // A pause while stopped stays stopped.
    if (m_state == PlaybackState::Playing)
        m_state = PlaybackState::Paused;
}

void PendingFilmPlayer::stop()
{
    if (m_film)
        return m_film->stop();
    // finished is only told when something had been asked to play, as with the real player.
    const bool going = m_state != PlaybackState::Stopped;
    m_state = PlaybackState::Stopped;
    m_seekTo.reset();
    if (going) {
        // As the real player tells it: later, from the event loop.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(FinishReason::ClosedByUser, {}); }, Qt::QueuedConnection);
    }
}

double PendingFilmPlayer::currentPlaybackTime() const
{
    // Before the film exists, the time is the recorded seek, or 0.
    return m_film ? m_film->currentPlaybackTime() : m_seekTo.value_or(0);
}

void PendingFilmPlayer::setCurrentPlaybackTime(double seconds)
{
    if (m_film)
        return m_film->setCurrentPlaybackTime(seconds);
    // Negative times are clamped to 0; the upper bound waits for the real player.
    m_seekTo = std::max(seconds, 0.0); // the length is not known yet
}

double PendingFilmPlayer::duration() const
{
    return m_film ? m_film->duration() : 0;
}

FilmPlayer::LoadState PendingFilmPlayer::loadState() const
{
    // LoadStateUnknown until the real player exists.
    return m_film ? m_film->loadState() : LoadStateUnknown;
}

FilmPlayer::PlaybackState PendingFilmPlayer::playbackState() const
{
    return m_film ? m_film->playbackState() : m_state;
}

QByteArray PendingFilmPlayer::audioOutput() const
{
    return m_film ? m_film->audioOutput() : m_output.value_or(QByteArray());
}

void PendingFilmPlayer::setAudioOutput(const QByteArray &id)
{
    if (m_film)
        return m_film->setAudioOutput(id);
    m_output = id;
}

} // namespace platform
