#pragma once

// The definitions of PluginModule, for the one file of each module that instantiates it.
#include "platform/foundation/PluginModule.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace platform {

// The root object of the Qt plugin at `path`, or nullptr with the reason in `why`. The interface
// id is read from the file's metadata before anything is loaded, so a plugin of another version
// runs none of its code; every symbol is bound at once, so one that needs what the program does
// not have fails here, not at its first call.
QObject *loadPluginRoot(const QString &path, const char *iid, QString *why);

// Logs "no <kind> plugin: <path>: <why>; <withoutIt>".
void logNoPlugin(const char *kind, const QString &path, const QString &why, const char *withoutIt);

namespace pluginmodule {
template <class Module>
struct Shared {
    QMutex mutex;
    const Module *module = nullptr;
};

template <class Module>
Shared<Module> &shared()
{
    // Never destroyed: the modules are asked for until the end of the process.
    static auto *shared = new Shared<Module>;
    return *shared;
}
} // namespace pluginmodule

template <class Module, const Module &(*standIn)()>
const Module &PluginModule<Module, standIn>::loadFrom(const QString &folder)
{
    const QString path = QDir(folder).absoluteFilePath(QLatin1String(Module::kPluginFileName));
    QString why;
    if (QObject *root = loadPluginRoot(path, qobject_interface_iid<Module *>(), &why)) {
        if (const Module *module = qobject_cast<Module *>(root))
            return *module;
        why = QStringLiteral("it gives no %1 module").arg(QLatin1String(Module::kKind));
    }
    logNoPlugin(Module::kKind, path, why, Module::kWithoutPlugin);
    return standIn();
}

template <class Module, const Module &(*standIn)()>
const Module &PluginModule<Module, standIn>::shared()
{
    auto &shared = pluginmodule::shared<Module>();
    QMutexLocker lock(&shared.mutex);
    if (!shared.module)
        shared.module = &loadFrom(programPluginFolder());
    return *shared.module;
}

template <class Module, const Module &(*standIn)()>
void PluginModule<Module, standIn>::install(const Module *module)
{
    auto &shared = pluginmodule::shared<Module>();
    QMutexLocker lock(&shared.mutex);
    shared.module = module;
}

} // namespace platform
