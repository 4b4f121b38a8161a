#pragma once

#include "platform/services/CrashReporter.h"

#include <QMutex>
#include <QStringList>

namespace platform {

// Test double: remembers the keys it was started with and every user identifier it was given;
// installs no signal handlers.
class RecordingCrashReporter : public CrashReporter {
public:
    void start(const QString &key) override;
    void setUserIdentifier(const QString &identifier) override;
    QString userIdentifier() const override;

    QStringList startKeys() const;
    // Every identifier set, oldest first.
    QStringList userIdentifiers() const;

private:
    mutable QMutex m_mutex;
    QStringList m_startKeys;
    QStringList m_userIdentifiers;
};

} // namespace platform
