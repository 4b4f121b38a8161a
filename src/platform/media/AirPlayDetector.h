#pragma once

#include "platform/media/RouteButtonView.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Tells the film players whether the desktop offers a wireless output route. One detector per
// process. Each probe (startMonitoring) lays a new route picker out of sight in the view it is
// given, replacing the previous probe's, and takes the answer from it at that moment; later
// changes are seen only by the next probe. When a probe's answer differs from the one before,
// it posts kAvailabilityChangedNotification with the detector as object. Probing and reading
// run on the main thread.
class AirPlayDetector : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kAvailabilityChangedNotification = "AirPlayAvailabilityChanged";

    // The process's detector, made on first use from any thread and kept until the end.
    static AirPlayDetector *defaultDetector();
    // The application uses defaultDetector(); tests make fresh ones.
    AirPlayDetector() = default;

    // Probes in `view`. Without a view there is no picker: the desktop's outputs are asked
    // directly and the previous picker is still removed.
    void startMonitoring(QWidget *view);
    // The last probe's answer; false before the first.
    bool isAirPlayAvailable() const { return m_airPlayAvailable; }
    // The last probe's picker while it lives.
    RouteButtonView *volumeButton() const { return m_volumeButton; }

private:
    QPointer<RouteButtonView> m_volumeButton;
    bool m_airPlayAvailable = false;
};

} // namespace platform
