#pragma once

#include "platform/foundation/Keychain.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>

namespace platform {

// Test double: keychain in memory, with a storage behind it that the next start reads
// (reopen()). setFailing(true) makes writes behave as when the Secret Service refuses them: the
// value is kept for this run only, setString and storeString answer false and writeFailed() is
// emitted. While setAnswersHeld(true), storeString's answers wait; they go when it is set back,
// or one by one (letHeldAnswerGo), in any order, as a keychain that answers out of turn would.
class MemoryKeychain : public Keychain {
    Q_OBJECT
public:
    MemoryKeychain() = default;
    explicit MemoryKeychain(QHash<QString, QString> initial) : m_values(initial), m_stored(std::move(initial)) {}

    std::optional<QString> stringForKey(const QString &key) const override;
    bool setString(const QString &key, const std::optional<QString> &value) override;
    void storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                     std::function<void(bool stored)> done) override;
    QString lastError() const override;

    void setFailing(bool failing);
    void setAnswersHeld(bool held);
    // The answers held back so far, in the order of their writes.
    int heldAnswerCount() const;
    // Lets the held answer at `index` go (on a later turn, as any answer); the others stay held.
    void letHeldAnswerGo(int index);
    // The values of this run.
    QHash<QString, QString> values() const;
    // As at the next start: the values become those that reached storage.
    void reopen();

private:
    struct Answer {
        QPointer<QObject> context;
        std::function<void(bool stored)> done;
        bool stored;
    };

    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_stored;
    bool m_failing = false;
    bool m_answersHeld = false;
    QList<Answer> m_heldAnswers;
    QString m_lastError;
};

} // namespace platform
