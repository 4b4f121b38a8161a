/*
 * Finds a module beside the running executable and returns its exported entry point, stopping the
 * program on any failure, so callers never get nullptr.
 */
#include "platform/foundation/ModuleLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

namespace platform {

void *loadProgramModule(const char *fileName, const char *entryName)
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        qFatal("The module %s cannot be found: the program's own path is unknown", fileName);
    const QString path = QFileInfo(program).absolutePath() + QLatin1Char('/') + QLatin1String(fileName);
    // RTLD_NOW binds every symbol here rather than at its first call; RTLD_LOCAL keeps the
    // module's symbols out of later lookups by other libraries.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qFatal("The module %s cannot be loaded: %s", fileName, dlerror());
    void *entry = dlsym(handle, entryName);
    if (!entry)
        qFatal("%s is not a module of this program: it has no %s", qPrintable(path), entryName);
    return entry;
}

} // namespace platform
