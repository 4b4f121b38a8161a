#pragma once

#include "platform/net/NetworkModule.h"

namespace platform {

// The network side over Qt Network: QtHttpClient, QtDownloadBar, NetworkUrlDataReader and
// SystemNetworkStatusSource. The program gets it from the network plugin (QtNetworkPlugin); the
// tests link it in and install qtNetworkModule().
class QtNetworkModule : public NetworkModule {
public:
    HttpClient *makeHttpClient(const QUrl &baseUrl, QObject *parent) const override;
    DownloadBar *startDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                                  QObject *parent) const override;
    std::unique_ptr<UrlDataReader> makeUrlDataReader() const override;
    std::unique_ptr<NetworkStatusSource> makeNetworkStatusSource() const override;
};

const NetworkModule &qtNetworkModule();

} // namespace platform
