#include "platform/media/RouteButtonView.h"

#include "platform/media/AudioRouteSource.h"
#include "platform/ui/Button.h"

namespace platform {

RouteButtonView::RouteButtonView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    if (AudioRouteSource::shared().offersWirelessRoute()) {
        auto *button = new Button(rect(), this);
        button->setObjectName(QStringLiteral("routeButton"));
        m_routeButton = button;
    }
}

} // namespace platform
