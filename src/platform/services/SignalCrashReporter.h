#pragma once

#include "platform/services/CrashReporter.h"

#include <QMutex>

namespace platform {

// Writes a report when the process dies of SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL: the
// signal, the time (seconds since the epoch), the user identifier and a backtrace, into
// "CrashReports/crash-<time>-<pid>.txt" under the data folder. The handler uses only
// async-signal-safe calls on data prepared by start() and setUserIdentifier(), then re-raises the
// signal with its default action. At the next start the reports found are sent to the remote log
// and moved to "CrashReports/sent/".
//
// The signal handlers are process-wide: every instance shares them.
class SignalCrashReporter : public CrashReporter {
public:
    void start(const QString &key) override;
    void setUserIdentifier(const QString &identifier) override;
    QString userIdentifier() const override;

    static QString reportsDirectory();
    static QString sentDirectory();

private:
    static void sendPendingReports();

    mutable QMutex m_mutex;
    QString m_userIdentifier;
};

} // namespace platform
