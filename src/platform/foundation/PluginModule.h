#pragma once

#include <QString>

namespace platform {

// The program's plugin folder, found from the executable's folder (never from the environment or
// the command line): lib/quorvane/plugins beside its bin/.
QString programPluginFolder();

// The loading of a side of the platform that is a Qt plugin (MediaModule, NetworkModule), for the
// module's interface `Module`: a Qt plugin interface (Q_DECLARE_INTERFACE) that names its file
// (kPluginFileName), its kind for the log (kKind) and what fails without it (kWithoutPlugin).
// `standIn` answers when the plugin does not load. Instantiated once, in the platform's library,
// beside the module (platform/foundation/PluginLoader.h).
template <class Module, const Module &(*standIn)()>
class PluginModule {
public:
    // The module of the plugin in `folder`. A plugin that is missing, is no plugin, is of another
    // version or does not load stops nothing: the log says why ("no <kind> plugin: ...") and
    // the answer is standIn().
    static const Module &loadFrom(const QString &folder);

    // The installed module, else the plugin of programPluginFolder(), loaded on the first call.
    static const Module &shared();
    // Replaces the shared module (the tests' linked-in side); nullptr loads the plugin again on
    // next use. What was already made from the previous one stays.
    static void install(const Module *module);
};

} // namespace platform
