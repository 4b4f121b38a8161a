#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

class DownloadBar;

// Told by a DownloadBar how its transfer goes, on the main thread. A delegate may stop the bar,
// deleteLater() it, or be destroyed itself from inside any of these calls: the bar notices a
// destroyed delegate and calls it no more.
class DownloadBarDelegate {
public:
    DownloadBarDelegate() = default;
    DownloadBarDelegate(const DownloadBarDelegate &) {}
    DownloadBarDelegate &operator=(const DownloadBarDelegate &) { return *this; }
    virtual ~DownloadBarDelegate() = default;

    // As the body arrives (see DownloadBar for how often): bytes so far as a percentage of the
    // announced size (unchanged when the answer announces none).
    virtual void downloadBarUpdated(DownloadBar *bar, double percent) = 0;
    // The answer arrived whole, whatever its status; `expectedLength` is -1 when none was
    // announced.
    virtual void downloadBarFinished(DownloadBar *bar, const QByteArray &body, int httpStatus,
                                     qint64 expectedLength) = 0;
    // Once, when the answer's headers arrive and before any of its body is kept: its HTTP
    // status and announced length (-1 when none). Returning false aborts the bar, which then
    // reports downloadBarFailed with DownloadBar::refusedByDelegate(). Accepts unless
    // overridden. Not called for an answer already over the bar's maximum length.
    virtual bool downloadBarShouldAccept(DownloadBar *bar, int httpStatus, qint64 expectedLength);
    // No connection, a dropped connection, or no data for the bar's time-out; an answer longer
    // than the bar's maximum (DownloadBar::tooLarge()) or refused by downloadBarShouldAccept
    // (DownloadBar::refusedByDelegate()); for a bar that writes to a file, also a failed write
    // (DownloadBar::writeFailed()).
    virtual void downloadBarFailed(DownloadBar *bar, const QString &error) = 0;
    // Instead of downloadBarFinished for a bar that writes to a file: the answer arrived whole,
    // whatever its status, and its `receivedLength` bytes are in `file`, which is now the
    // delegate's to keep or remove. Unless overridden the file is removed and
    // downloadBarFinished is told with an empty body.
    virtual void downloadBarFinishedIntoFile(DownloadBar *bar, const QString &file, qint64 receivedLength,
                                             int httpStatus, qint64 expectedLength);

private:
    friend class DownloadBar;
    // Expires with the delegate; bars hold it weakly.
    std::shared_ptr<const char> m_lifetime = std::make_shared<const char>('\0');
};

} // namespace platform
