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

void RecordingAnalyticsRouter::flush()
{
    ++m_flushCount;
}

} // namespace platform
