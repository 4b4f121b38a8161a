/*
 * Builds the route view and its menu. The route button exists only when a wireless output was
 * offered at construction. The menu lists the current outputs with one marked, and a choice moves
 * the remembered film's sound. m_menu lets the destructor close a menu still open.
 */
#include "platform/media/RouteButtonView.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace platform {

RouteButtonView::RouteButtonView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    if (AudioRouteSource::shared().offersWirelessRoute()) {
        auto *button = new Button(rect(), this);
        button->setObjectName(QStringLiteral("routeButton"));
        connect(button, &Button::clicked, this, [this] { showRouteMenu(); });
        m_routeButton = button;
    }
}

RouteButtonView::~RouteButtonView()
{
    // Disconnected first, so answering the menu with cancel cannot reach this half-destroyed view.
    if (m_menu) {
        disconnect(m_menu, nullptr, this, nullptr);
        m_menu->clickButton(m_menu->cancelButtonIndex());
    }
}

void RouteButtonView::setFilm(FilmPlayer *film)
{
    m_film = film;
}

ActionSheet *RouteButtonView::showRouteMenu()
{
    const QList<AudioRoute> routes = AudioRouteSource::shared().outputs();
    // The film's output when it is still offered, else the default one.
    const QByteArray chosen = m_film ? m_film->audioOutput() : QByteArray();
    // An empty or no-longer-offered film output marks the default route instead; with outputs A
    // (default) and B and the film on B, B is marked.
    const bool chosenOffered =
        std::any_of(routes.begin(), routes.end(), [&](const AudioRoute &r) { return !chosen.isEmpty() && r.id == chosen; });
    QStringList titles;
    for (const AudioRoute &route : routes) {
        const bool current = chosenOffered ? route.id == chosen : route.isDefault;
        titles << (current ? kCurrentMark : QString()) + route.description;
    }
    auto *sheet = new ActionSheet(kMenuTitle, kCancelTitle, QString(), titles);
    connect(sheet, &ActionSheet::clickedButtonAtIndex, this, [this, routes](int index) {
        const int route = index - 1; // the cancel button is 0, the outputs follow
        if (route < 0 || route >= routes.size())
            return;
        // m_film is a QPointer: a film destroyed since then reads as null here.
        if (!m_film) {
            QV_LOG("no film to move to %s", routes.at(route).id.constData());
            return;
        }
        m_film->setAudioOutput(routes.at(route).id);
    });
    sheet->showInView(this);
    m_menu = sheet;
    return sheet;
}

} // namespace platform
