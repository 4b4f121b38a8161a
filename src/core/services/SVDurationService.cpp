/*
 * Per-key stopwatch on the monotonic clock. start() records the current time under a key,
 * duration() subtracts that time from now, and stop() reads the duration and then drops the key.
 */
#include "core/services/SVDurationService.h"

#include "platform/foundation/Clock.h"

SVDurationService &SVDurationService::shared()
{
    static SVDurationService instance;
    return instance;
}

void SVDurationService::start(const QString &key)
{
    if (key.isEmpty())
        return;
    // insert overwrites an existing entry, so starting a running key restarts it.
    m_startingTimes.insert(key, platform::Clock::shared().monotonicSeconds());
}

double SVDurationService::duration(const QString &key) const
{
    const auto it = m_startingTimes.constFind(key);
    if (key.isEmpty() || it == m_startingTimes.constEnd())
        return 0.0;
    return platform::Clock::shared().monotonicSeconds() - it.value();
}

double SVDurationService::stop(const QString &key)
{
    // Example: a key started at 100.0 and stopped at 112.5 gives 12.5. An unknown key gives 0.
    const double seconds = duration(key);
    m_startingTimes.remove(key);
    return seconds;
}
