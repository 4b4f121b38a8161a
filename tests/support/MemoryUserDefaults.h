#pragma once

#include "platform/foundation/UserDefaults.h"

#include <QMutex>
#include <QVariantMap>

namespace platform {

// Test double: user defaults held in memory; counts synchronize() calls.
class MemoryUserDefaults : public UserDefaults {
public:
    MemoryUserDefaults() = default;
    explicit MemoryUserDefaults(QVariantMap initial) : m_values(std::move(initial)) {}

    QVariant valueForKey(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeValueForKey(const QString &key) override;
    void synchronize() override;

    QVariantMap values() const;
    int synchronizeCount() const;

private:
    mutable QMutex m_mutex;
    QVariantMap m_values;
    int m_synchronizeCount = 0;
};

} // namespace platform
