#include "support/MemoryKeychain.h"

namespace platform {

std::optional<QString> MemoryKeychain::stringForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

bool MemoryKeychain::setString(const QString &key, const std::optional<QString> &value)
{
    bool failing;
    {
        QMutexLocker lock(&m_mutex);
        failing = m_failing;
        auto apply = [&](QHash<QString, QString> &values) {
            if (value)
                values.insert(key, *value);
            else
                values.remove(key);
        };
        apply(m_values);
        if (!failing)
            apply(m_stored);
        if (failing)
            m_lastError = QStringLiteral("write of %1 failed: keychain unavailable").arg(key);
    }
    if (failing)
        emit writeFailed(key);
    return !failing;
}

void MemoryKeychain::storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                                 std::function<void(bool stored)> done)
{
    const bool stored = setString(key, value);
    QMutexLocker lock(&m_mutex);
    if (m_answersHeld) {
        m_heldAnswers.append({context, std::move(done), stored});
        return;
    }
    lock.unlock();
    answer(context, std::move(done), stored);
}

QString MemoryKeychain::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void MemoryKeychain::setFailing(bool failing)
{
    QMutexLocker lock(&m_mutex);
    m_failing = failing;
}

void MemoryKeychain::setAnswersHeld(bool held)
{
    QList<Answer> answers;
    {
        QMutexLocker lock(&m_mutex);
        m_answersHeld = held;
        if (!held)
            answers = std::exchange(m_heldAnswers, {});
    }
    for (Answer &waiting : answers)
        answer(waiting.context, std::move(waiting.done), waiting.stored);
}

int MemoryKeychain::heldAnswerCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_heldAnswers.size());
}

void MemoryKeychain::letHeldAnswerGo(int index)
{
    QMutexLocker lock(&m_mutex);
    Q_ASSERT(index >= 0 && index < m_heldAnswers.size());
    Answer waiting = m_heldAnswers.takeAt(index);
    lock.unlock();
    answer(waiting.context, std::move(waiting.done), waiting.stored);
}

QHash<QString, QString> MemoryKeychain::values() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

void MemoryKeychain::reopen()
{
    QMutexLocker lock(&m_mutex);
    m_values = m_stored;
}

} // namespace platform
