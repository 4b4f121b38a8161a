#pragma once

#include "platform/net/UrlDataReader.h"

namespace platform {

// The real reader, on Qt Network through the calling thread's NetworkAccess. A body longer
// than `maximumBytes` (announced, or growing past it) is aborted at once and counts as none.
class NetworkUrlDataReader : public UrlDataReader {
public:
    static constexpr qint64 kDefaultMaximumBytes = qint64(20) * 1024 * 1024;

    explicit NetworkUrlDataReader(int timeoutMs = kDefaultTimeoutMs, qint64 maximumBytes = kDefaultMaximumBytes)
        : m_timeoutMs(timeoutMs)
        , m_maximumBytes(maximumBytes)
    {
    }
    std::optional<QByteArray> read(const QUrl &url) override;

private:
    int m_timeoutMs;
    qint64 m_maximumBytes;
};

} // namespace platform
