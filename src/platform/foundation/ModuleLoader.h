#pragma once

#include <QtGlobal>

namespace platform {

// Loads a module of the program (a shared library in the executable's folder, as /proc/self/exe
// names it; never a path from the command line or the environment) and calls the function it
// exports under `entryName`, which answers the module's one instance. A module that cannot be
// loaded is an installation fault: the program stops with the loader's reason.
void *loadProgramModule(const char *fileName, const char *entryName);

template <class Module>
const Module &loadProgramModule(const char *fileName, const char *entryName)
{
    using Entry = const Module *(*)();
    const Module *module = reinterpret_cast<Entry>(loadProgramModule(fileName, entryName))();
    if (!module)
        qFatal("The module %s gave no instance", fileName);
    return *module;
}

// The side linked into this program when there is one (`linked`, a weak symbol that only the tests
// and benchmarks define), else the module loaded from the program's folder.
template <class Module>
const Module &linkedOrLoadedModule(const Module *(*linked)(), const char *fileName, const char *entryName)
{
    return linked ? *linked() : loadProgramModule<Module>(fileName, entryName);
}

} // namespace platform
