/*
 * Only the parent is passed on; the media side is QtMediaModule's.
 */
#include "platform/media/QtMediaPlugin.h"

namespace platform {

QtMediaPlugin::QtMediaPlugin(QObject *parent)
    : QObject(parent)
{
}

} // namespace platform
