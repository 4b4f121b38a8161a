/*
 * Stands in when the media plugin did not load: a run logs its URL and emits a queued error, and
 * the view is a black widget made on first use.
 */
#include "platform/media/UnavailableFilmPlayer.h"

#include "platform/foundation/Log.h"

#include <QMetaObject>
#include <QWidget>

namespace platform {

const char *const UnavailableFilmPlayer::kErrorDescription = "Films cannot be played: the media player is missing.";

UnavailableFilmPlayer::UnavailableFilmPlayer(const QUrl &url)
    : m_url(url)
{
}

UnavailableFilmPlayer::~UnavailableFilmPlayer()
{
    delete m_view.data();
}

QWidget *UnavailableFilmPlayer::view() const
{
    if (!m_view) {
        m_view = new QWidget;
        m_view->setStyleSheet(QStringLiteral("background: black"));
        m_view->setAttribute(Qt::WA_StyledBackground);
    }
    return m_view;
}

void UnavailableFilmPlayer::startRun()
{
    // A second call while the error is still queued adds no second report.
    if (m_runGoing)
        return;
    m_runGoing = true;
    QV_LOG("film %s cannot be played: the media plugin did not load", qPrintable(m_url.toDisplayString()));
    // Told from the event loop, as a player tells a failed stream: the receiver may destroy it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so a receiver may start a new run from its slot.
            m_runGoing = false;
            emit finished(FinishReason::Error, QString::fromUtf8(kErrorDescription));
        },
        Qt::QueuedConnection);
}

} // namespace platform
