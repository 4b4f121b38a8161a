/*
 * Gives the same string to every request and logs each (domain, key) pair, repeats included.
 */
#include "support/RecordingDeviceIdentifier.h"

namespace platform {

RecordingDeviceIdentifier::RecordingDeviceIdentifier(QString answer)
    : m_answer(std::move(answer))
{
}

QString RecordingDeviceIdentifier::identifierForDomain(const QString &domain, const QString &key)
{
    m_requests.append({domain, key});
    return m_answer;
}

} // namespace platform
