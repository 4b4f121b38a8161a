#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace testsupport {

namespace {

// How often an idle wait looks again at a condition that no event announces.
constexpr int kPollMs = 2;

void runEventsAndDeletes(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication::processEvents(flags);
    // processEvents leaves the deleteLater calls made outside any event loop (the test body);
    // the event loop of a running application would have run them by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

bool waitFor(std::function<bool()> condition, int timeoutMs)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer poll; // wakes the blocking turn below when no event comes
    poll.setTimerType(Qt::PreciseTimer);
    poll.start(kPollMs);
    for (;;) {
        runEventsAndDeletes(QEventLoop::WaitForMoreEvents);
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

bool runPostedEvents(int timeoutMs)
{
    QObject marker; // a marker left behind by a failed wait is dropped with it
    bool reached = false;
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return waitFor([&reached] { return reached; }, timeoutMs);
}

void flushDeletes()
{
    for (int round = 0; round < 3; ++round)
        runEventsAndDeletes(QEventLoop::AllEvents);
}

} // namespace testsupport
