#include "platform/media/MediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/media/UnavailableMediaModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>

namespace platform {

namespace {

QMutex g_mutex;
const MediaModule *g_module = nullptr;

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
}

} // namespace platform
