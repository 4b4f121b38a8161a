#include "platform/net/DownloadBar.h"

#include "platform/net/NetworkModule.h"

#include <QFile>

namespace platform {

DownloadBar *DownloadBar::start(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate, QObject *parent)
{
    return NetworkModule::shared().startDownloadBar(url, timeoutSeconds, delegate, parent);
}

std::weak_ptr<const char> DownloadBar::lifetimeOf(const DownloadBarDelegate *delegate)
{
    if (!delegate)
        return {};
    return delegate->m_lifetime;
}

bool DownloadBarDelegate::downloadBarShouldAccept(DownloadBar *bar, int httpStatus, qint64 expectedLength)
{
    Q_UNUSED(bar);
    Q_UNUSED(httpStatus);
    Q_UNUSED(expectedLength);
    return true;
}

void DownloadBarDelegate::downloadBarFinishedIntoFile(DownloadBar *bar, const QString &file, qint64 receivedLength,
                                                      int httpStatus, qint64 expectedLength)
{
    Q_UNUSED(receivedLength);
    QFile::remove(file);
    downloadBarFinished(bar, QByteArray(), httpStatus, expectedLength);
}

} // namespace platform
