#pragma once

#include "platform/net/UrlDataReader.h"

namespace platform {

// The real reader, on Qt Network with a manager of the calling thread's own.
class NetworkUrlDataReader : public UrlDataReader {
public:
    explicit NetworkUrlDataReader(int timeoutMs = kDefaultTimeoutMs) : m_timeoutMs(timeoutMs) {}
    std::optional<QByteArray> read(const QUrl &url) override;

private:
    int m_timeoutMs;
};

} // namespace platform
