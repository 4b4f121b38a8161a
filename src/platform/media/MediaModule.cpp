#include "platform/media/MediaModule.h"

#include "platform/foundation/ModuleLoader.h"

// Defined only where the media side is linked in (tests, benchmarks): see LinkedMediaModule.cpp.
extern "C" const platform::MediaModule *qv_linked_media_module() __attribute__((weak));

namespace platform {

const MediaModule &MediaModule::shared()
{
    static const MediaModule &module = linkedOrLoadedModule(qv_linked_media_module, kFileName, kEntryName);
    return module;
}

} // namespace platform
