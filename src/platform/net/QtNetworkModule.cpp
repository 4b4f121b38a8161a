/*
 * Implements the NetworkModule factories over Qt Network. Each call makes a fresh object: the
 * client and download bar are parented to the caller's object, and the reader and status source
 * are owned by the caller.
 */
#include "platform/net/QtNetworkModule.h"

#include "platform/net/NetworkUrlDataReader.h"
#include "platform/net/QtDownloadBar.h"
#include "platform/net/QtHttpClient.h"
#include "platform/net/SystemNetworkStatusSource.h"

namespace platform {

HttpClient *QtNetworkModule::makeHttpClient(const QUrl &baseUrl, QObject *parent) const
{
    return new QtHttpClient(baseUrl, parent);
}

DownloadBar *QtNetworkModule::startDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                                               QObject *parent) const
{
    return new QtDownloadBar(url, timeoutSeconds, delegate, parent);
}

std::unique_ptr<UrlDataReader> QtNetworkModule::makeUrlDataReader() const
{
    return std::make_unique<NetworkUrlDataReader>();
}

std::unique_ptr<NetworkStatusSource> QtNetworkModule::makeNetworkStatusSource() const
{
    return std::make_unique<SystemNetworkStatusSource>();
}

const NetworkModule &qtNetworkModule()
{
    // Built once on the first call and shared by every caller.
    static const QtNetworkModule module;
    return module;
}

} // namespace platform
