#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/MediaModule.h"
#include "platform/media/QtMediaModule.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/QtNetworkModule.h"
#include "platform/net/UrlDataReader.h"

#include <QTemporaryDir>

namespace testsupport {

// For its lifetime a side of the platform is that of a program whose plugin folder holds no
// plugin: the shared module is what Module::loadFrom() gives for an empty folder, and
// `useSharedModule` has the services made from it again. The linked-in side comes back at the end.
template <class Module, const Module &(*linkedIn)(), void (*useSharedModule)()>
class WithoutPlugin {
public:
    WithoutPlugin()
    {
        Module::install(&Module::loadFrom(m_emptyFolder.path()));
        useSharedModule();
    }
    ~WithoutPlugin()
    {
        Module::install(&linkedIn());
        useSharedModule();
    }
    WithoutPlugin(const WithoutPlugin &) = delete;
    WithoutPlugin &operator=(const WithoutPlugin &) = delete;

private:
    QTemporaryDir m_emptyFolder;
};

inline void useSharedMediaModule()
{
    platform::AudioPlayerFactory::install(nullptr);
    platform::FilmPlayerFactory::install(nullptr);
    platform::AudioRouteSource::install(nullptr);
}

inline void useSharedNetworkModule()
{
    platform::UrlDataReader::install(nullptr);
    platform::NetworkStatusSource::install(nullptr);
}

// The players and the list of outputs fail as without the media plugin.
using WithoutMediaPlugin = WithoutPlugin<platform::MediaModule, platform::qtMediaModule, useSharedMediaModule>;
// Requests, downloads, reads and the network status are those of a program without its network
// plugin. Make it before what it should reach: the API client takes its HTTP client when it is made.
using WithoutNetworkPlugin = WithoutPlugin<platform::NetworkModule, platform::qtNetworkModule, useSharedNetworkModule>;

} // namespace testsupport
