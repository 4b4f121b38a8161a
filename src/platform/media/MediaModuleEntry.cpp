// The entry of the media module (libquorvane-media.so), which the program loads on first use.
#include "platform/media/QtMediaModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const platform::MediaModule *qv_media_module()
{
    return &platform::qtMediaModule();
}
