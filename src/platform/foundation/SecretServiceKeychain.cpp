/*
 * Keeps keychain values cached in memory: the constructor starts one read job per known key, and
 * reads of the cache wait until all of those reads have answered or timed out. Writes update the
 * cache at once and then go through a queue that runs one write or delete job at a time on the
 * object's thread, each finish starting the next. One mutex guards the cache, the queues and the
 * flags, since callers may be on any thread while the jobs and their signals stay on the owner's.
 */
#include "platform/foundation/SecretServiceKeychain.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {
// Start-up must not hang on a Secret Service that never answers.
constexpr int kReadTimeoutMs = Keychain::kAnswerTimeoutMs;
} // namespace

SecretServiceKeychain::SecretServiceKeychain(const QString &service, const QStringList &keys, QObject *parent)
    : m_service(service), m_keys(keys)
{
    setParent(parent);
    startReads(keys);
}

SecretServiceKeychain::~SecretServiceKeychain()
{
    if (QCoreApplication::instance() && !waitForPendingWrites(kQuitWaitMs))
        QV_LOG("keychain closed with writes still pending");
}

void SecretServiceKeychain::startReads(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    // Holds the keys still awaiting an answer; a key set before its read answers goes into
    // m_setBeforeRead, so the late read cannot overwrite the newer value.
    m_readsOut = QSet<QString>(keys.begin(), keys.end());
    for (const QString &key : keys) {
        auto *job = new QKeychain::ReadPasswordJob(m_service, this);
        // Jobs are deleted with deleteLater in the finish handlers, after their key and error have
        // been read.
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        connect(job, &QKeychain::Job::finished, this, &SecretServiceKeychain::readFinished);
        job->start();
    }
    // Start-up must not hang on a Secret Service that never answers.
    QTimer::singleShot(kReadTimeoutMs, this, &SecretServiceKeychain::giveUpReads);
}

void SecretServiceKeychain::readFinished(QKeychain::Job *finished)
{
    auto *job = static_cast<QKeychain::ReadPasswordJob *>(finished);
    job->deleteLater();
    const QString key = job->key();
    bool settled;
    {
        QMutexLocker lock(&m_mutex);
        // A key that is no longer outstanding was given up by giveUpReads, and its late answer is
        // dropped.
        if (!m_readsOut.remove(key))
            return; // given up already
        // A value set while the read was out wins over what storage returned.
        if (job->error() == QKeychain::NoError && !m_setBeforeRead.contains(key))
            m_values.insert(key, job->textData());
        settled = m_readsOut.isEmpty();
    }
    // EntryNotFound only means that the key was never stored, so it is not recorded as a failure.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        recordFailure(QStringLiteral("read"), key, job->errorString());
    if (settled) {
        QMutexLocker lock(&m_mutex);
        // Cleared once all reads have settled, since later sets no longer race a read.
        m_setBeforeRead.clear();
        m_readsSettled.wakeAll();
        lock.unlock();
        emit readsFinished();
    }
}

void SecretServiceKeychain::giveUpReads()
{
    QStringList missing;
    {
        QMutexLocker lock(&m_mutex);
        if (m_readsOut.isEmpty())
            return;
        missing = QStringList(m_readsOut.begin(), m_readsOut.end());
        m_readsOut.clear();
        m_setBeforeRead.clear();
    }
    // Late answers must not count any more.
    for (QKeychain::ReadPasswordJob *job : findChildren<QKeychain::ReadPasswordJob *>())
        job->disconnect(this);
    missing.sort();
    // Example: if token and email are both unanswered, one failure is recorded for "email,token".
    recordFailure(QStringLiteral("read"), missing.join(QLatin1Char(',')), QStringLiteral("no answer in time"));
    QMutexLocker lock(&m_mutex);
    m_readsSettled.wakeAll();
    lock.unlock();
    emit readsFinished();
}

bool SecretServiceKeychain::readsSettled() const
{
    QMutexLocker lock(&m_mutex);
    return m_readsOut.isEmpty();
}

void SecretServiceKeychain::waitForReads() const
{
    if (QThread::currentThread() != thread()) {
        // The owner's thread settles them, at the latest at the time-out; should it be blocked,
        // this gives up on its own after as long.
        QDeadlineTimer deadline(kReadTimeoutMs);
        QMutexLocker lock(&m_mutex);
        // wait returns false at the deadline, which ends the loop even while reads are still out.
        while (!m_readsOut.isEmpty() && m_readsSettled.wait(&m_mutex, deadline)) {
        }
        return;
    }
    if (readsSettled())
        return;
    // On the owner's thread a nested event loop lets the jobs' finished signals arrive; the
    // settled check is repeated after connecting, so a finish that lands in between cannot leave
    // the loop waiting.
    QEventLoop loop;
    connect(this, &SecretServiceKeychain::readsFinished, &loop, &QEventLoop::quit);
    if (!readsSettled())
        loop.exec();
}

std::optional<QString> SecretServiceKeychain::stringForKey(const QString &key) const
{
    waitForReads();
    QMutexLocker lock(&m_mutex);
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    // A key outside the start-up set is logged, because it is never loaded from storage and
    // answers nullopt until it is set.
    if (!m_keys.contains(key))
        QV_LOG("keychain key %s is not read at start-up", qPrintable(key));
    return std::nullopt;
}

bool SecretServiceKeychain::setString(const QString &key, const std::optional<QString> &value)
{
    return enqueue({key, value, nullptr, {}});
}

void SecretServiceKeychain::storeString(const QString &key, const std::optional<QString> &value, QObject *context,
                                        std::function<void(bool stored)> done)
{
    enqueue({key, value, context, std::move(done)});
}

bool SecretServiceKeychain::enqueue(Write write)
{
    bool available;
    {
        QMutexLocker lock(&m_mutex);
        const QString &key = write.key;
        if (write.value)
            m_values.insert(key, *write.value);
        else
            m_values.remove(key);
        // Written keys join m_keys, so a later stringForKey does not log them as unread.
        if (!m_keys.contains(key))
            m_keys.append(key);
        if (m_readsOut.contains(key))
            m_setBeforeRead.insert(key);
        m_writes.push_back(std::move(write));
        // The answer reflects the last known state, not this write, which has not started yet.
        available = m_available;
    }
    // Jobs live on this object's thread.
    QMetaObject::invokeMethod(this, &SecretServiceKeychain::startNextWrite,
                              QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    return available;
}

void SecretServiceKeychain::startNextWrite()
{
    Write write;
    {
        QMutexLocker lock(&m_mutex);
        // Only one job runs at a time; writeFinished clears m_writing and calls back here.
        if (m_writing)
            return;
        if (m_writes.empty()) {
            lock.unlock();
            // Emitted when the queue is empty, which ends the local loop of waitForPendingWrites.
            emit writesDrained();
            return;
        }
        write = std::move(m_writes.front());
        m_writes.pop_front();
        m_writing = true;
    }
    QKeychain::Job *job;
    if (write.value) {
        auto *w = new QKeychain::WritePasswordJob(m_service, this);
        w->setTextData(*write.value);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(m_service, this);
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(write.key);
    connect(job, &QKeychain::Job::finished, this,
            [this, write = std::move(write)](QKeychain::Job *finished) { writeFinished(finished, write); });
    job->start();
}

void SecretServiceKeychain::writeFinished(QKeychain::Job *job, const Write &write)
{
    const bool removal = qobject_cast<QKeychain::DeletePasswordJob *>(job) != nullptr;
    // Removing a key that is not there counts as success.
    const bool ok = job->error() == QKeychain::NoError || (removal && job->error() == QKeychain::EntryNotFound);
    const QString key = job->key();
    if (ok) {
        QMutexLocker lock(&m_mutex);
        m_available = true;
    } else {
        recordFailure(removal ? QStringLiteral("remove") : QStringLiteral("write"), key, job->errorString());
    }
    job->deleteLater();
    {
        QMutexLocker lock(&m_mutex);
        m_writing = false;
    }
    if (!ok)
        emit writeFailed(key);
    // done is queued to its context, so it runs after this handler returns.
    answer(write.context, write.done, ok);
    startNextWrite();
}

void SecretServiceKeychain::recordFailure(const QString &what, const QString &key, const QString &error)
{
    QV_LOG("keychain %s of \"%s\" failed: %s", qPrintable(what), qPrintable(key), qPrintable(error));
    QMutexLocker lock(&m_mutex);
    // Any failure marks the keychain unavailable until a later write succeeds.
    m_available = false;
    m_lastError = QStringLiteral("%1 of %2 failed: %3").arg(what, key, error);
}

QString SecretServiceKeychain::lastError() const
{
    waitForReads();
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

bool SecretServiceKeychain::isAvailable() const
{
    waitForReads();
    QMutexLocker lock(&m_mutex);
    return m_available;
}

bool SecretServiceKeychain::waitForPendingWrites(int ms)
{
    auto idle = [this] {
        QMutexLocker lock(&m_mutex);
        return !m_writing && m_writes.empty();
    };
    if (idle())
        return true;
    if (QThread::currentThread() != thread()) {
        QDeadlineTimer deadline(ms);
        // Off the owner's thread this polls every 2 ms until idle or the deadline, while the jobs
        // progress on the owner's loop.
        while (!idle() && !deadline.hasExpired())
            QThread::msleep(2);
        return idle();
    }
    QEventLoop loop;
    connect(this, &SecretServiceKeychain::writesDrained, &loop, &QEventLoop::quit);
    // Whichever comes first, the drained signal or the time-out, ends the loop.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A write queued from another thread may not have been started yet.
    QMetaObject::invokeMethod(this, &SecretServiceKeychain::startNextWrite, Qt::QueuedConnection);
    loop.exec();
    return idle();
}

} // namespace platform
