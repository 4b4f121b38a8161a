#include "platform/media/MediaModule.h"

#include "platform/foundation/PluginLoader.h"
#include "platform/media/UnavailableMediaModule.h"

namespace platform {

template class PluginModule<MediaModule, unavailableMediaModule>;

} // namespace platform
