/*
 * Supplies the Qt Network implementations through a NetModule. Each factory call builds a new
 * object: the HTTP client and download bar are owned by the given parent, and the reader and
 * status source are handed back as unique pointers.
 */
#include "platform/net/QtNetModule.h"

#include "platform/net/NetworkUrlDataReader.h"
#include "platform/net/QtDownloadBar.h"
#include "platform/net/QtHttpClient.h"
#include "platform/net/SystemNetworkStatusSource.h"

namespace platform {

namespace {
class QtNetModule : public NetModule {
public:
    HttpClient *makeHttpClient(const QUrl &baseUrl, QObject *parent) const override
    {
        return new QtHttpClient(baseUrl, parent);
    }
    DownloadBar *makeDownloadBar(const QUrl &url, int timeoutSeconds, DownloadBarDelegate *delegate,
                                 QObject *parent) const override
    {
        return new QtDownloadBar(url, timeoutSeconds, delegate, parent);
    }
    std::unique_ptr<NetworkStatusSource> makeNetworkStatusSource() const override
    {
        return std::make_unique<SystemNetworkStatusSource>();
    }
    std::unique_ptr<UrlDataReader> makeUrlDataReader() const override
    {
        return std::make_unique<NetworkUrlDataReader>();
    }
};
} // namespace

const NetModule &qtNetModule()
{
    // A function-local static is built once, on the first call, and is thread-safe to initialise,
    // so every caller gets the same module.
    static const QtNetModule module;
    return module;
}

} // namespace platform
