#pragma once

#include "platform/net/DownloadBarDelegate.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace platform {

// Fetches one http(s) address, bypassing every cache, and tells its delegate about progress, the
// whole answer, or a failure. It starts as soon as it is made. stop() cancels with no callback
// after it. The HTTP status is handed over, not judged.
//
// Progress is told for the first piece of the body at once, then at most once per
// kProgressIntervalMs (bytes that come in between are told when the interval ends), for the piece
// that completes the announced size at once, and for any bytes not yet told before the answer is
// handed over: the delegate always hears the final figure.
//
// The body is kept in memory unless setDestinationFile() names a file: then each chunk is
// appended to that file as it arrives, and the delegate gets the file instead of the body.
// Until it is handed over the file is the bar's: a failure, stop() or the bar's end removes it.
//
// An answer longer than maximumLength() (announced, or growing past it while it arrives) is
// aborted at once and reported as a failure, and so is one the delegate refuses when its
// headers arrive (DownloadBarDelegate::downloadBarShouldAccept).
//
// The real bar is QtDownloadBar, in the network plugin; start() makes one (NetworkModule).
class DownloadBar : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaximumLength = qint64(500) * 1024 * 1024;
    // About two frames: progress more often than this would only be drawn over.
    static constexpr int kProgressIntervalMs = 40;

    // A bar owned by `parent`; it starts at once.
    static DownloadBar *start(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                              QObject *parent);

    ~DownloadBar() override = default;

    virtual void stop() = 0;

    // Call right after construction, before the event loop runs again. The file (and its
    // folders) is made when the answer arrives, and anything already there is overwritten.
    virtual void setDestinationFile(const QString &path) = 0;
    virtual QString destinationFile() const = 0;
    // The bar failed because its destination file could not be written.
    virtual bool writeFailed() const = 0;

    // Call right after construction, like setDestinationFile(); bytes of the whole answer.
    virtual void setMaximumLength(qint64 bytes) = 0;
    virtual qint64 maximumLength() const = 0;
    // The bar failed because the answer announced, or brought, more than maximumLength().
    virtual bool tooLarge() const = 0;
    // The bar failed because its delegate refused the answer when its headers arrived.
    virtual bool refusedByDelegate() const = 0;

    virtual QUrl url() const = 0;
    virtual bool isRunning() const = 0;
    // The answer's Content-Type as sent ("text/html; charset=utf-8"); empty until its headers
    // arrive, or when it has none.
    virtual QString contentType() const = 0;
    // -1 until the answer announces a size.
    virtual qint64 expectedLength() const = 0;
    virtual qint64 receivedLength() const = 0;
    virtual double percentComplete() const = 0;

protected:
    explicit DownloadBar(QObject *parent) : QObject(parent) {}
    // Expires with the delegate.
    static std::weak_ptr<const char> lifetimeOf(const DownloadBarDelegate *delegate);
};

} // namespace platform
