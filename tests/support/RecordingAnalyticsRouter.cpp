/*
 * Records analytics calls: screen and track calls go into one list in arrival order, configure
 * keeps only the latest values, and flush only counts.
 */
#include "support/RecordingAnalyticsRouter.h"

namespace platform {

void RecordingAnalyticsRouter::configure(const QString &writeKey, int flushAt)
{
    m_writeKey = writeKey;
    m_flushAt = flushAt;
}

void RecordingAnalyticsRouter::screen(const QString &name, const QVariantMap &properties)
{
    m_calls.append({Kind::Screen, name, properties});
}

void RecordingAnalyticsRouter::track(const QString &name, const QVariantMap &properties)
{
    m_calls.append({Kind::Track, name, properties});
}

// A linear scan that keeps duplicates in order and mixes screen and track calls; it returns an
// empty list when no call has that name.
QList<QVariantMap> RecordingAnalyticsRouter::propertiesOf(const QString &name) const
{
    QList<QVariantMap> out;
    for (const Call &call : m_calls)
        if (call.name == name)
            out << call.properties;
    return out;
}

void RecordingAnalyticsRouter::flush()
{
    ++m_flushCount;
}

} // namespace platform
