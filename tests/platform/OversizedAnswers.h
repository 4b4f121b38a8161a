#pragma once

#include "support/LocalHttpServer.h"
#include "support/Wait.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

// Answers far longer than any bound, served on `server`:
//   /announced  a Content-Length of a terabyte, then data;
//   /endless    chunked data with no length and no end;
//   /exact/<n>  exactly n bytes with a Content-Length, /exact-chunked/<n> the same chunked.
// The first two write 64 KiB pieces until the client goes, the server stops, 20 seconds have
// passed or 512 MiB were sent, whichever comes first, and count what they sent.
class OversizedAnswers {
public:
    static constexpr qint64 kAnnouncedLength = qint64(1) << 40;
    // What the loopback connection may hold between the two ends (socket buffers on both
    // sides, Qt's read buffer) beyond what the client keeps: the server may get that far after
    // the client has stopped reading.
    static constexpr qint64 kInFlightSlack = qint64(32) * 1024 * 1024;

    explicit OversizedAnswers(testsupport::LocalHttpServer &server)
        : m_sent(std::make_shared<std::atomic<qint64>>(0))
        , m_ended(std::make_shared<std::atomic<int>>(0))
    {
        auto sent = m_sent;
        auto ended = m_ended;
        auto *owner = &server;
        auto writePiece = [sent, ended, owner](httplib::DataSink &sink, std::chrono::steady_clock::time_point start) {
            static const std::string piece(64 * 1024, 'x');
            const bool more = !owner->stopping() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)
                && sent->load() < qint64(512) * 1024 * 1024 && sink.write(piece.data(), piece.size());
            if (!more) {
                ++*ended;
                return false;
            }
            *sent += qint64(piece.size());
            return true;
        };
        server.server().Get("/announced", [writePiece](const httplib::Request &, httplib::Response &res) {
            const auto start = std::chrono::steady_clock::now();
            res.set_content_provider(size_t(kAnnouncedLength), "application/octet-stream",
                                     [writePiece, start](size_t, size_t, httplib::DataSink &sink) {
                                         return writePiece(sink, start);
                                     });
        });
        server.server().Get("/endless", [writePiece](const httplib::Request &, httplib::Response &res) {
            const auto start = std::chrono::steady_clock::now();
            res.set_chunked_content_provider("application/octet-stream",
                                             [writePiece, start](size_t, httplib::DataSink &sink) {
                                                 return writePiece(sink, start);
                                             });
        });
        server.server().Get(R"(/exact/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'e'), "application/octet-stream");
        });
        server.server().Get(R"(/exact-chunked/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            const std::string body(std::stoul(req.matches[1]), 'e');
            res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink &sink) {
                if (offset < body.size())
                    sink.write(body.data() + offset, std::min<size_t>(body.size() - offset, 4096));
                else
                    sink.done();
                return true;
            });
        });
    }

    // Bytes the endless answers managed to send so far.
    qint64 sent() const { return m_sent->load(); }
    // Endless answers that have stopped sending.
    int ended() const { return m_ended->load(); }

    // After the client gave up on `path` with `bound` bytes allowed: the answer stops, having
    // sent no more than the client could keep (nothing for an announced length) and what the
    // connection buffers. Nothing to check for the /exact answers.
    ::testing::AssertionResult stoppedSoonAfter(const QString &path, qint64 bound) const
    {
        if (path.startsWith(QStringLiteral("/exact")))
            return ::testing::AssertionSuccess();
        if (!testsupport::waitFor([&] { return ended() == 1; }))
            return ::testing::AssertionFailure() << "the server is still sending, " << sent() << " bytes so far";
        const qint64 kept = path == QStringLiteral("/announced") ? 0 : bound;
        if (sent() >= kept + kInFlightSlack)
            return ::testing::AssertionFailure() << "the server could send " << sent() << " bytes";
        return ::testing::AssertionSuccess();
    }

    struct Case {
        const char *name;
        QString path;
        qint64 bound;
        bool fits;
    };
    // What every bound is tried with: a lying length against the default bound, no length and
    // no end against a small one (streaming up to the default would only load the machine), and
    // answers right at a bound and one byte over it.
    static std::vector<Case> cases(qint64 defaultBound)
    {
        return {
            {"a terabyte announced, default bound", QStringLiteral("/announced"), defaultBound, false},
            {"no length and no end, small bound", QStringLiteral("/endless"), 1024 * 1024, false},
            {"exactly the bound", exact(1000, false), 1000, true},
            {"one byte over the bound", exact(1001, false), 1000, false},
            {"exactly the bound, no length", exact(1000, true), 1000, true},
            {"one byte over the bound, no length", exact(1001, true), 1000, false},
        };
    }

    static QString exact(qint64 bytes, bool chunked)
    {
        return QStringLiteral("/%1/%2").arg(chunked ? QStringLiteral("exact-chunked") : QStringLiteral("exact")).arg(bytes);
    }

private:
    std::shared_ptr<std::atomic<qint64>> m_sent;
    std::shared_ptr<std::atomic<int>> m_ended;
};

} // namespace nettest
