/*
 * Keeps a global pointer to the last shell constructed, cleared only when that same shell is
 * destroyed, and builds the shared Device lazily; resetDevice discards it.
 */
#include "core/common/QVAppShell.h"

#include "core/common/Device.h"

#include <memory>

namespace {
QVAppShell *g_shell = nullptr;
std::unique_ptr<Device> g_device;
} // namespace

QVAppShell::QVAppShell()
{
    g_shell = this;
}

QVAppShell::~QVAppShell()
{
    if (g_shell == this)
        g_shell = nullptr;
}

QVAppShell *QVAppShell::shared()
{
    return g_shell;
}

Device &QVAppShell::getDevice()
{
    if (!g_device)
        g_device = std::make_unique<Device>();
    return *g_device;
}

void QVAppShell::resetDevice()
{
    g_device.reset();
}
