/*
 * Queues analytics events as one JSON object per line in a pending file and moves the queued lines
 * into numbered batch files. screen() and track() build the event and pass it to record(), which
 * appends it under the mutex and counts it. Once the count reaches flushAt, or on flush(),
 * flushLocked() copies the well-formed lines into the next free batch file and deletes the pending
 * file. The count starts as -1 and is taken from the file on the first record, so events left by
 * an earlier run count toward the threshold.
 */
#include "platform/services/FileAnalyticsRouter.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/services/KeyFingerprint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {
// The complete, well-formed lines of the pending file; a line torn by a crash is dropped.
QList<QByteArray> readCompleteLines(const QString &path)
{
    QList<QByteArray> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Splitting on '\n' leaves an empty piece after the final newline; it is skipped. A partial
    // line such as {"name":"a is not a JSON object, so it is dropped.
    const QList<QByteArray> raw = file.readAll().split('\n');
    for (const QByteArray &line : raw) {
        if (line.isEmpty())
            continue;
        if (QJsonDocument::fromJson(line).isObject())
            lines.append(line);
    }
    return lines;
}
} // namespace

FileAnalyticsRouter::FileAnalyticsRouter() = default;

QString FileAnalyticsRouter::pendingPath()
{
    return Files::documentPath(QStringLiteral("Analytics/pending.jsonl"));
}

QString FileAnalyticsRouter::batchPath(int number)
{
    return Files::documentPath(QStringLiteral("Analytics/batch-%1.jsonl").arg(number));
}

void FileAnalyticsRouter::configure(const QString &writeKey, int flushAt)
{
    QMutexLocker lock(&m_mutex);
    // An empty key gives an empty fingerprint.
    m_writeKeyId = KeyFingerprint::of(writeKey);
    // A zero or negative flushAt falls back to DefaultFlushAt.
    m_flushAt = flushAt > 0 ? flushAt : DefaultFlushAt;
    if (writeKey.isEmpty())
        QV_LOG("analytics router configured without a write key");
}

int FileAnalyticsRouter::flushAt() const
{
    QMutexLocker lock(&m_mutex);
    return m_flushAt;
}

void FileAnalyticsRouter::screen(const QString &name, const QVariantMap &properties)
{
    record(QStringLiteral("screen"), name, properties);
}

void FileAnalyticsRouter::track(const QString &name, const QVariantMap &properties)
{
    record(QStringLiteral("track"), name, properties);
}

void FileAnalyticsRouter::flush()
{
    QMutexLocker lock(&m_mutex);
    flushLocked();
}

void FileAnalyticsRouter::record(const QString &type, const QString &name, const QVariantMap &properties)
{
    QJsonObject event;
    event.insert(QStringLiteral("name"), name);
    event.insert(QStringLiteral("type"), type);
    event.insert(QStringLiteral("properties"), QJsonObject::fromVariantMap(properties));
    // The event is built before the lock is taken; only the key fingerprint, the file and the
    // count need the mutex.
    event.insert(QStringLiteral("timestamp"),
                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));

    QMutexLocker lock(&m_mutex);
    event.insert(QStringLiteral("writeKeyId"), m_writeKeyId);
    const QString path = pendingPath();
    // Example: with 3 lines left in the file and flushAt 5, m_pending becomes 3, and the second
    // event appended here triggers a flush.
    if (m_pending < 0)
        m_pending = int(readCompleteLines(path).size()); // events left by an earlier run count too

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ReadWrite rather than WriteOnly, because the last byte is read back below.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        QV_LOG("cannot queue analytics event %s: %s", qPrintable(name), qPrintable(file.errorString()));
        return;
    }
    // A line torn by an earlier crash must not swallow this event.
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != QByteArray("\n"))
        file.write("\n");
    // If the open fails, the event is lost and the count is left unchanged.
    file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
    file.close();
    if (++m_pending >= m_flushAt)
        flushLocked();
}

void FileAnalyticsRouter::flushLocked()
{
    const QString path = pendingPath();
    const QList<QByteArray> lines = readCompleteLines(path);
    if (lines.isEmpty()) {
        // With nothing readable, the pending file, including any torn remains, is deleted and the
        // count starts again from zero.
        QFile::remove(path);
        m_pending = 0;
        return;
    }
    // Takes the lowest number with no batch file. With batch-1 and batch-2 present this gives 3,
    // and with only batch-2 present it gives 1.
    int number = 1;
    while (QFileInfo::exists(batchPath(number)))
        ++number;
    QString error;
    if (!Files::writeAtomically(batchPath(number), lines.join('\n') + '\n', &error)) {
        // The events stay pending and go with the next flush.
        QV_LOG("analytics batch %d not written: %s", number, qPrintable(error));
        return;
    }
    // The pending file is removed only after the batch has been written, so a failed write leaves
    // every event queued.
    QFile::remove(path);
    m_pending = 0;
}

} // namespace platform
