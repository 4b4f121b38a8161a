/*
 * Runs work on the main thread or on thread pools. mainSync puts a shared MainTask in g_tasks
 * under g_mutex, posts runPendingMainSync to the main loop, and waits on g_taskDone until the task
 * is Done. runPendingMainSync drains the queue on the main thread, marking each task Running, then
 * Done. A watcher on aboutToQuit sets g_quitting and wakes the waiters, so tasks still Pending are
 * dropped rather than waited on.
 */
#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <memory>

namespace platform {

namespace {

// The state changes under g_mutex. Running means the waiter must keep waiting even when quitting,
// because fn is executing.
struct MainTask {
    enum State { Pending, Running, Done };
    std::function<void()> fn;
    State state = Pending;
};

QMutex g_mutex;
QWaitCondition g_taskDone;
std::deque<std::shared_ptr<MainTask>> g_tasks;
std::atomic<bool> g_quitting{false};
std::atomic<bool> g_watchingQuit{false};

// After aboutToQuit the main loop no longer turns; nobody should wait for it any more.
void watchForQuit(QCoreApplication *app)
{
    // exchange makes the connection at most once, although both the startup hook and mainSync call
    // this.
    if (!app || g_watchingQuit.exchange(true))
        return;
    // A direct connection runs the lambda at once in the emitting thread, so waiters wake before
    // the loop stops.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        g_quitting = true;
        g_taskDone.wakeAll();
    }, Qt::DirectConnection);
}

void watchForQuitAtStart()
{
    watchForQuit(QCoreApplication::instance());
}

bool mainThreadGone()
{
    return g_quitting || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

} // namespace

// Watch from the moment the application object exists: a quit may come before any worker waits.
Q_COREAPP_STARTUP_FUNCTION(watchForQuitAtStart)

bool Dispatch::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Dispatch::mainAsync(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !fn) {
        QV_LOG("no application: main-queue work dropped");
        return;
    }
    // Queued even when called on the main thread, so fn never runs inside the caller.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void Dispatch::background(std::function<void()> fn)
{
    if (fn)
        QThreadPool::globalInstance()->start(std::move(fn));
}

namespace {
QThreadPool *blockingPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool; // never destroyed: work may still end during shut-down
        made->setMaxThreadCount(Dispatch::kBlockingThreads);
        return made;
    }();
    return pool;
}
} // namespace

void Dispatch::blocking(std::function<void()> fn)
{
    if (fn)
        blockingPool()->start(std::move(fn));
}

bool Dispatch::mainSync(std::function<void()> fn)
{
    if (!fn)
        return true;
    if (isMainThread()) {
        fn();
        return true;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (mainThreadGone() || !app)
        return false;
    watchForQuit(app);

    auto task = std::make_shared<MainTask>();
    task->fn = std::move(fn);
    QMutexLocker lock(&g_mutex);
    g_tasks.push_back(task);
    // Posted while the lock is held. One drain may serve tasks from several posts, and the later
    // posts then find the queue empty and return.
    QMetaObject::invokeMethod(app, [] { runPendingMainSync(); }, Qt::QueuedConnection);
    while (task->state != MainTask::Done) {
        // Only a Pending task is withdrawn; a Running one is waited out because its fn is live on
        // the main thread.
        if (task->state == MainTask::Pending && mainThreadGone()) {
            std::erase(g_tasks, task);
            return false;
        }
        // Short slices: the application may go away without telling us.
        g_taskDone.wait(&g_mutex, 20);
    }
    return true;
}

void Dispatch::runPendingMainSync()
{
    // Called off the main thread, it would run fn on the wrong thread, so it does nothing.
    if (!isMainThread())
        return;
    for (;;) {
        std::shared_ptr<MainTask> task;
        {
            QMutexLocker lock(&g_mutex);
            if (g_tasks.empty())
                return;
            task = g_tasks.front();
            g_tasks.pop_front();
            task->state = MainTask::Running;
        }
        task->fn();
        // Releases fn's captured state now, rather than when the waiter drops its shared_ptr.
        task->fn = nullptr;
        {
            QMutexLocker lock(&g_mutex);
            task->state = MainTask::Done;
        }
        // wakeAll is used because all waiters share one condition and each checks its own task.
        g_taskDone.wakeAll();
    }
}

void Dispatch::waitForBackground()
{
    // The blocking pool is visited again after the global pool, so blocking work started by global
    // tasks during the wait is waited for too.
    for (QThreadPool *pool : {blockingPool(), QThreadPool::globalInstance(), blockingPool()}) {
        if (!isMainThread()) {
            pool->waitForDone();
            continue;
        }
        // Waits in 2 ms slices and serves mainSync in between, so a worker waiting on the main
        // thread cannot deadlock this loop.
        while (!pool->waitForDone(2))
            runPendingMainSync();
    }
    // Serves any mainSync work queued after the last pool went idle.
    runPendingMainSync();
}

} // namespace platform
