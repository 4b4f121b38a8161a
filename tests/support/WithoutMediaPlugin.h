#pragma once

#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/MediaModule.h"
#include "platform/media/QtMediaModule.h"

#include <QTemporaryDir>

namespace testsupport {

// For its lifetime the media side is that of a program whose plugin folder holds no plugin: the
// shared module is what MediaModule::loadFrom() gives for an empty folder, and the players and the
// list of outputs are made from it. The linked-in side comes back at the end.
class WithoutMediaPlugin {
public:
    WithoutMediaPlugin()
    {
        platform::MediaModule::install(&platform::MediaModule::loadFrom(m_emptyFolder.path()));
        useSharedModule();
    }
    ~WithoutMediaPlugin()
    {
        platform::MediaModule::install(&platform::qtMediaModule());
        useSharedModule();
    }
    WithoutMediaPlugin(const WithoutMediaPlugin &) = delete;
    WithoutMediaPlugin &operator=(const WithoutMediaPlugin &) = delete;

private:
    static void useSharedModule()
    {
        platform::AudioPlayerFactory::install(nullptr);
        platform::FilmPlayerFactory::install(nullptr);
        platform::AudioRouteSource::install(nullptr);
    }

    QTemporaryDir m_emptyFolder;
};

} // namespace testsupport
