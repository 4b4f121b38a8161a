#pragma once

#include "platform/foundation/Keychain.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QWaitCondition>
#include <deque>

namespace QKeychain {
class Job;
}

namespace platform {

// The keychain on the desktop's Secret Service (through QtKeychain, never its plain-text
// fallback). The managed keys are read once, asked for at construction without waiting for the
// answers (start-up goes on meanwhile); the first stringForKey(), isAvailable() or lastError()
// waits for them (at most 10 s from construction). Reads are then answered from memory. Writes
// go through to the Secret Service in order, one at a time, and never wait for the reads: a
// value set before the reads answer wins over what they bring. A value whose write fails stays
// in memory for this run only; the failure is logged (never the value) and reported.
// Lives on the thread that made it, which must run an event loop (the main thread).
class SecretServiceKeychain : public Keychain {
    Q_OBJECT
public:
    SecretServiceKeychain(const QString &service, const QStringList &keys, QObject *parent = nullptr);
    ~SecretServiceKeychain() override;

    std::optional<QString> stringForKey(const QString &key) const override;
    // True unless a failure of the keychain is known already (the start-up reads may still be out).
    bool setString(const QString &key, const std::optional<QString> &value) override;
    // Answers when the Secret Service has answered this write (writes go in order).
    void storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                     std::function<void(bool stored)> done) override;
    QString lastError() const override;
    bool waitForPendingWrites(int ms) override;

    // False when reading at start-up or the last write failed for a reason other than a
    // missing entry.
    bool isAvailable() const;

    // True once the start-up reads have answered or were given up.
    bool readsSettled() const;

signals:
    void writesDrained();
    void readsFinished();

private:
    struct Write {
        QString key;
        std::optional<QString> value;
        QPointer<QObject> context;
        std::function<void(bool stored)> done;
    };
    bool enqueue(Write write);
    void startReads(const QStringList &keys);
    void readFinished(QKeychain::Job *job);
    void giveUpReads();
    // Waits until the start-up reads have settled; on another thread than this object's it
    // blocks on the mutex's condition, on this object's thread it runs the event loop meanwhile.
    void waitForReads() const;
    void startNextWrite();
    void writeFinished(QKeychain::Job *job, const Write &write);
    void recordFailure(const QString &what, const QString &key, const QString &error);

    const QString m_service;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    QStringList m_keys;
    QSet<QString> m_readsOut; // keys whose start-up read has not answered
    mutable QWaitCondition m_readsSettled;
    QSet<QString> m_setBeforeRead; // keys written while their read was out
    std::deque<Write> m_writes;
    bool m_writing = false;
    bool m_available = true;
    QString m_lastError;
};

} // namespace platform
