/*
 * Logs each switch in order; the current state is the last switch, or not disabled before any
 * call.
 */
#include "support/RecordingScreenDimming.h"

namespace platform {

void RecordingScreenDimming::setIdleTimerDisabled(bool disabled)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(disabled);
}

bool RecordingScreenDimming::isIdleTimerDisabled() const
{
    QMutexLocker lock(&m_mutex);
    return !m_calls.isEmpty() && m_calls.last();
}

QList<bool> RecordingScreenDimming::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

} // namespace platform
