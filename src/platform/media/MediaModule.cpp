#include "platform/media/MediaModule.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PluginLoader.h"
#include "platform/media/UnavailableMediaModule.h"

#include <QList>
#include <QPointer>
#include <atomic>
#include <utility>

namespace platform {

template class PluginModule<MediaModule, unavailableMediaModule>;

namespace {

// The preparation: started once for each module installed (its generation); its waiters live on
// the main thread only.
std::atomic<bool> g_prepareStarted{false};
std::atomic<bool> g_prepared{false};
std::atomic<int> g_generation{0};
struct Waiter {
    QPointer<QObject> context;
    std::function<void()> fn;
};
QList<Waiter> &waiters()
{
    static QList<Waiter> list;
    return list;
}

void callWaiters()
{
    const QList<Waiter> due = std::exchange(waiters(), {});
    for (const Waiter &waiter : due)
        if (waiter.context)
            waiter.fn();
}

} // namespace

void MediaModule::install(const MediaModule *module)
{
    PluginModule::install(module);
    ++g_generation;
    g_prepared = false;
    g_prepareStarted = false;
}

void MediaModule::prepareInBackground()
{
    if (g_prepareStarted.exchange(true))
        return;
    // The global pool: the application object waits for its work before it goes.
    Dispatch::background([generation = int(g_generation)] {
        shared().warmUp([generation] {
            if (generation != g_generation)
                return;
            g_prepared = true;
            Dispatch::mainAsync(callWaiters);
        });
    });
}

bool MediaModule::isPrepared()
{
    return g_prepared;
}

void MediaModule::whenPrepared(QObject *context, std::function<void()> fn)
{
    waiters().append({context, std::move(fn)});
    if (g_prepared)
        Dispatch::mainAsync(callWaiters);
    else
        prepareInBackground();
}

} // namespace platform
