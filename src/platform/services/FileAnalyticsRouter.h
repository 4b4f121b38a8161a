#pragma once

#include "platform/services/AnalyticsRouter.h"

#include <QMutex>

namespace platform {

// There is no analytics host: events are appended as JSON lines to "Analytics/pending.jsonl"
// under the data folder and, once flushAt of them are pending (or on flush()), moved into the
// next "Analytics/batch-<n>.jsonl". Each line holds the name, the type ("screen" or "track"),
// the properties, a UTC timestamp and a fingerprint of the write key (never the key).
class FileAnalyticsRouter : public AnalyticsRouter {
public:
    FileAnalyticsRouter();

    void configure(const QString &writeKey, int flushAt) override;
    void screen(const QString &name, const QVariantMap &properties) override;
    void track(const QString &name, const QVariantMap &properties) override;
    void flush() override;

    int flushAt() const;
    static QString pendingPath();
    static QString batchPath(int number);

private:
    void record(const QString &type, const QString &name, const QVariantMap &properties);
    void flushLocked();

    mutable QMutex m_mutex;
    QString m_writeKeyId;
    int m_flushAt = DefaultFlushAt;
    int m_pending = -1; // lines in the pending file; -1 until counted
};

} // namespace platform
