#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace platform {

class ActionSheet;
class FilmPlayer;

// The output-route picker: it holds a route button as a direct child exactly when the desktop
// offers a wireless output (AudioRouteSource), taken when the view is made. It has no volume
// slider. The button opens the route menu: the desktop's audio outputs, the one the film's sound
// goes to marked, and moves the film's sound to the one chosen.
class RouteButtonView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kMenuTitle = QStringLiteral("Play Sound On");
    static inline const QString kCancelTitle = QStringLiteral("Cancel");
    static inline const QString kCurrentMark = QStringLiteral("\u2713 ");

    RouteButtonView(const QRect &frame, QWidget *parent = nullptr);
    // Takes its menu down: the menu of a button that is gone moves nothing.
    ~RouteButtonView() override;

    // The route button, or nullptr when no wireless output was offered.
    QAbstractButton *routeButton() const { return m_routeButton; }

    // The film whose sound the menu moves (none: the menu lists the outputs and moves nothing).
    void setFilm(FilmPlayer *film);
    // Opens the route menu over the window, as the route button does; answers the sheet shown.
    ActionSheet *showRouteMenu();

private:
    QAbstractButton *m_routeButton = nullptr;
    QPointer<FilmPlayer> m_film;
    QPointer<ActionSheet> m_menu;
};

} // namespace platform
