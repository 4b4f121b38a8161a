/*
 * Makes the process's detector and runs each probe: it removes the previous picker, reads
 * availability from the new picker's direct button children or from the audio outputs, and posts
 * the change notification only when the answer differs from the one before.
 */
#include "platform/media/AirPlayDetector.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioRouteSource.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace platform {

AirPlayDetector *AirPlayDetector::defaultDetector()
{
    // Made once under the static's own lock, whichever thread asks first; a failed creation
    // leaves it unmade for the next caller.
    static AirPlayDetector *const detector = [] {
        auto *made = new AirPlayDetector;
        // Moved to the application's thread so it belongs there whichever thread asked first.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return detector;
}

void AirPlayDetector::startMonitoring(QWidget *view)
{
    const bool before = m_airPlayAvailable;
    delete m_volumeButton.data();
    m_airPlayAvailable = false;
    if (view) {
        m_volumeButton = new RouteButtonView(QRect(-1000, -1000, 100, 100), view);
        const auto children = m_volumeButton->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
        // Available only when the fresh picker has at least one direct button child at this
        // moment.
        m_airPlayAvailable = !children.isEmpty();
    } else {
        QV_LOG("probe without a view: asking the outputs directly");
        m_airPlayAvailable = AudioRouteSource::shared().offersWirelessRoute();
    }
    if (m_airPlayAvailable != before)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kAvailabilityChangedNotification),
                                                 QVariant::fromValue(this));
}

} // namespace platform
