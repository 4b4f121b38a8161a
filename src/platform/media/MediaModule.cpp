#include "platform/media/MediaModule.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <dlfcn.h>

// Defined only where the media side is linked in (tests, benchmarks): see LinkedMediaModule.cpp.
extern "C" const platform::MediaModule *qv_linked_media_module() __attribute__((weak));

namespace platform {

namespace {
const MediaModule *loadModule()
{
    // The executable's folder as the kernel knows it; never a path from the command line or the
    // environment.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        qFatal("The media module cannot be found: the program's own path is unknown");
    const QString path = QFileInfo(program).absolutePath() + QLatin1Char('/') + QLatin1String(MediaModule::kFileName);
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qFatal("The media module cannot be loaded: %s", dlerror());
    using Entry = const MediaModule *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, MediaModule::kEntryName));
    const MediaModule *module = entry ? entry() : nullptr;
    if (!module)
        qFatal("%s is not a media module", qPrintable(path));
    return module;
}
} // namespace

const MediaModule &MediaModule::shared()
{
    static const MediaModule *module = qv_linked_media_module ? qv_linked_media_module() : loadModule();
    return *module;
}

} // namespace platform
