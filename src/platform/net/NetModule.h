#pragma once

#include <memory>

class QObject;
class QUrl;

namespace platform {

class DownloadBar;
class DownloadBarDelegate;
class HttpClient;
class NetworkStatusSource;
class UrlDataReader;

// The network services that work through Qt Network: HTTP requests, downloads, reads of
// addresses and the system's network status. The program does not link Qt Network: it loads
// this side, once, from the module next to its executable when the network is first needed
// (after the window's first frame), so that Qt Network and its Kerberos and proxy libraries are
// not loaded before the window shows. The tests and benchmarks link it in instead.
class NetModule {
public:
    // The module's file, in the executable's folder.
    static constexpr const char *kFileName = "libquorvane-net.so";
    // The function the module exports; it answers the module's one instance.
    static constexpr const char *kEntryName = "qv_net_module";

    virtual ~NetModule() = default;

    virtual HttpClient *makeHttpClient(const QUrl &baseUrl, QObject *parent) const = 0;
    virtual DownloadBar *makeDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                                         QObject *parent) const = 0;
    virtual std::unique_ptr<NetworkStatusSource> makeNetworkStatusSource() const = 0;
    virtual std::unique_ptr<UrlDataReader> makeUrlDataReader() const = 0;

    // The linked-in side if there is one, else the module loaded on the first call.
    static const NetModule &shared();
};

} // namespace platform
