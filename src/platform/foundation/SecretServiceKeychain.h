#pragma once

#include "platform/foundation/Keychain.h"

#include <QHash>
#include <QMutex>
#include <deque>

namespace QKeychain {
class Job;
}

namespace platform {

// The keychain on the desktop's Secret Service (through QtKeychain, never its plain-text
// fallback). The managed keys are read once at construction; reads are answered from memory and
// writes go through to the Secret Service in order, one at a time. A value whose write fails
// stays in memory for this run only; the failure is logged (never the value) and reported.
// Lives on the thread that made it, which must run an event loop (the main thread).
class SecretServiceKeychain : public Keychain {
    Q_OBJECT
public:
    SecretServiceKeychain(const QString &service, const QStringList &keys, QObject *parent = nullptr);
    ~SecretServiceKeychain() override;

    std::optional<QString> stringForKey(const QString &key) const override;
    bool setString(const QString &key, const std::optional<QString> &value) override;
    QString lastError() const override;
    bool waitForPendingWrites(int ms) override;

    // False when reading at start-up or the last write failed for a reason other than a
    // missing entry.
    bool isAvailable() const;

signals:
    void writesDrained();

private:
    struct Write {
        QString key;
        std::optional<QString> value;
    };
    void readAll(const QStringList &keys);
    void startNextWrite();
    void writeFinished(QKeychain::Job *job);
    void recordFailure(const QString &what, const QString &key, const QString &error);

    const QString m_service;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    QStringList m_keys;
    std::deque<Write> m_writes;
    bool m_writing = false;
    bool m_available = true;
    QString m_lastError;
};

} // namespace platform
