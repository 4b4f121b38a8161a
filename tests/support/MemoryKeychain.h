#pragma once

#include "platform/foundation/Keychain.h"

#include <QHash>
#include <QMutex>

namespace platform {

// Test double: keychain in memory. setFailing(true) makes writes behave as when the Secret
// Service refuses them: the value is kept for this run, setString answers false and
// writeFailed() is emitted.
class MemoryKeychain : public Keychain {
    Q_OBJECT
public:
    MemoryKeychain() = default;
    explicit MemoryKeychain(QHash<QString, QString> initial) : m_values(std::move(initial)) {}

    std::optional<QString> stringForKey(const QString &key) const override;
    bool setString(const QString &key, const std::optional<QString> &value) override;
    QString lastError() const override;

    void setFailing(bool failing);
    QHash<QString, QString> values() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    bool m_failing = false;
    QString m_lastError;
};

} // namespace platform
