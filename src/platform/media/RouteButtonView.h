#pragma once

#include <QWidget>

class QAbstractButton;

namespace platform {

// The output-route picker: it holds a route button as a direct child exactly when the desktop
// offers a wireless output (AudioRouteSource), taken when the view is made. It has no volume
// slider. Nothing opens a route menu yet: the button only tells that there is a choice.
class RouteButtonView : public QWidget {
    Q_OBJECT
public:
    RouteButtonView(const QRect &frame, QWidget *parent = nullptr);

    // The route button, or nullptr when no wireless output was offered.
    QAbstractButton *routeButton() const { return m_routeButton; }

private:
    QAbstractButton *m_routeButton = nullptr;
};

} // namespace platform
