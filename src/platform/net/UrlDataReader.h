#pragma once

#include <QByteArray>
#include <QUrl>
#include <memory>
#include <optional>

namespace platform {

// Reads the whole content of an address, blocking the calling thread: meant for work that runs
// on the background pool (never call it on the main thread). Only http and https addresses are
// read, TLS is verified, and an answer outside 200-299 counts as no content.
class UrlDataReader {
public:
    static constexpr int kDefaultTimeoutMs = 15000;

    virtual ~UrlDataReader() = default;

    static UrlDataReader &shared();
    // Replaces the shared reader; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<UrlDataReader> reader);

    // The body, or std::nullopt when nothing could be read. Safe to call from several threads.
    virtual std::optional<QByteArray> read(const QUrl &url) = 0;
};

} // namespace platform
