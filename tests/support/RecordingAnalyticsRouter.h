/*
 * An analytics router double whose state sits in plain fields with no lock, read back by tests
 * through the accessors.
 */
#pragma once

#include "platform/services/AnalyticsRouter.h"

#include <QList>

namespace platform {

// Test double: remembers every call in order.
class RecordingAnalyticsRouter : public AnalyticsRouter {
public:
    // Records which override made a Call.
    enum class Kind { Screen, Track };
    struct Call {
        Kind kind;
        QString name;
        QVariantMap properties;
    };

    void configure(const QString &writeKey, int flushAt) override;
    void screen(const QString &name, const QVariantMap &properties) override;
    void track(const QString &name, const QVariantMap &properties) override;
    void flush() override;

    const QList<Call> &calls() const { return m_calls; }
    // The properties of the calls with that name, in order.
    QList<QVariantMap> propertiesOf(const QString &name) const;
    // Empties only the call list; the write key, the flush threshold and the flush count stay.
    void clear() { m_calls.clear(); }
    QString writeKey() const { return m_writeKey; }
    int flushAt() const { return m_flushAt; }
    int flushCount() const { return m_flushCount; }

private:
    QList<Call> m_calls;
    QString m_writeKey;
    // Zero until configure() is called.
    int m_flushAt = 0;
    int m_flushCount = 0;
};

} // namespace platform
