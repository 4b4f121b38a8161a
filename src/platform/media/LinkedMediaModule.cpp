// The media side linked into a test or benchmark program: MediaModule::shared() takes it instead
// of loading the module (the build makes the linker keep this definition).
#include "platform/media/QtMediaModule.h"

extern "C" const platform::MediaModule *qv_linked_media_module()
{
    return &platform::qtMediaModule();
}
