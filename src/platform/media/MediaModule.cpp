#include "platform/media/MediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/media/UnavailableMediaModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <utility>

namespace platform {

namespace {

QMutex g_mutex;
const MediaModule *g_module = nullptr;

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

// The plugin's module, or nullptr with the reason in `why`.
const MediaModule *loadPlugin(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("there is no plugin");
        return nullptr;
    }
    QPluginLoader loader(path);
    // Every symbol is bound at once: a plugin that needs one the program no longer has fails
    // here, not at its first call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // The metadata is read from the file without loading it, so a plugin of another version
    // runs none of its code.
    const QString iid = loader.metaData().value(QLatin1String("IID")).toString();
    if (iid.isEmpty()) {
        *why = QStringLiteral("it is not a plugin (%1)").arg(loader.errorString());
        return nullptr;
    }
    if (iid != QLatin1String(QV_MEDIA_MODULE_IID)) {
        *why = QStringLiteral("it is of another version (%1, this program needs %2)").arg(iid, QLatin1String(QV_MEDIA_MODULE_IID));
        return nullptr;
    }
    QObject *root = loader.instance();
    if (!root) {
        *why = QStringLiteral("it does not load (%1)").arg(loader.errorString());
        return nullptr;
    }
    // Made on a worker when the module is prepared ahead: it belongs with the main thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && root->thread() != app->thread())
        root->moveToThread(app->thread());
    const MediaModule *module = qobject_cast<MediaModule *>(root);
    if (!module)
        *why = QStringLiteral("it gives no media module");
    return module;
}

} // namespace

QString MediaModule::pluginFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(QV_PLUGIN_FOLDER_FROM_BIN));
}

const MediaModule &MediaModule::loadFrom(const QString &folder)
{
    const QString path = QDir(folder).absoluteFilePath(QLatin1String(kPluginFileName));
    QString why;
    if (const MediaModule *module = loadPlugin(path, &why))
        return *module;
    QV_LOG("no media plugin: %s: %s; tracks and films cannot be played", qPrintable(path), qPrintable(why));
    return unavailableMediaModule();
}

const MediaModule &MediaModule::shared()
{
    QMutexLocker lock(&g_mutex);
    if (!g_module)
        g_module = &loadFrom(pluginFolder());
    return *g_module;
}

void MediaModule::install(const MediaModule *module)
{
    QMutexLocker lock(&g_mutex);
    g_module = module;
    // Another module has not been prepared; a preparation still running was for the one before.
    ++g_generation;
    g_prepared = false;
    g_prepareStarted = false;
}

void MediaModule::prepareInBackground()
{
    if (g_prepareStarted.exchange(true))
        return;
    // The global pool: the application object waits for its work before it goes.
    QThreadPool::globalInstance()->start([generation = int(g_generation)] {
        shared().warmUp([generation] {
            if (generation != g_generation)
                return;
            g_prepared = true;
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] { callWaiters(); }, Qt::QueuedConnection);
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
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { callWaiters(); }, Qt::QueuedConnection);
    else
        prepareInBackground();
}

} // namespace platform
