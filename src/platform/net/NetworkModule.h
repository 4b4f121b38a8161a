#pragma once

#include "platform/foundation/PluginModule.h"

#include <QObject>
#include <QString>
#include <memory>

// The interface id of the network plugin. It names the program's version and build: a plugin left
// from another build is refused before it is loaded, since it was built against other classes.
#define QV_NETWORK_MODULE_IID "com.lumenfold.quorvane.NetworkModule/" QV_VERSION "+" QV_BUILD_NUMBER

class QUrl;

namespace platform {

class DownloadBar;
class DownloadBarDelegate;
class HttpClient;
class NetworkModule;
class NetworkStatusSource;
class UrlDataReader;

// The network side when the plugin did not load (UnavailableNetworkModule.h).
const NetworkModule &unavailableNetworkModule();

// The network services that work through Qt Network: the HTTP client, the download bar, the
// blocking reader and the system's network status. The program does not link Qt Network: it
// loads this side, once, as a Qt plugin from its plugin folder when the network is first needed
// (after the window's first frame), so that Qt Network, Kerberos and libproxy are not loaded
// before the window shows (NetworkModule::shared(); without the plugin,
// unavailableNetworkModule(), whose requests fail as without a connection).
class NetworkModule : public PluginModule<NetworkModule, unavailableNetworkModule> {
public:
    // The plugin's file in the plugin folder, and what the log says without it.
    static constexpr const char *kPluginFileName = "libquorvane-net.so";
    static constexpr const char *kKind = "network";
    static constexpr const char *kWithoutPlugin = "every request fails as without a connection";

    virtual ~NetworkModule() = default;

    // What HttpClient::create(), DownloadBar::start(), UrlDataReader::shared() and
    // NetworkStatusSource::shared() give.
    virtual HttpClient *makeHttpClient(const QUrl &baseUrl, QObject *parent) const = 0;
    virtual DownloadBar *startDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                                          QObject *parent) const = 0;
    virtual std::unique_ptr<UrlDataReader> makeUrlDataReader() const = 0;
    virtual std::unique_ptr<NetworkStatusSource> makeNetworkStatusSource() const = 0;
};

} // namespace platform

Q_DECLARE_INTERFACE(platform::NetworkModule, QV_NETWORK_MODULE_IID)
