#include "platform/foundation/PluginLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StartupTrace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace platform {

QString programPluginFolder()
{
    // QV_PLUGIN_FOLDER_FROM_BIN is a string literal macro, resolved relative to the executable's
    // folder.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(QV_PLUGIN_FOLDER_FROM_BIN));
}

QObject *loadPluginRoot(const QString &path, const char *iid, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("there is no plugin");
        return nullptr;
    }
    QPluginLoader loader(path);
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // metaData reads the embedded JSON without loading the library; an empty IID covers both an
    // unreadable file and a file that is not a Qt plugin.
    const QString found = loader.metaData().value(QLatin1String("IID")).toString();
    if (found.isEmpty()) {
        *why = QStringLiteral("it is not a plugin (%1)").arg(loader.errorString());
        return nullptr;
    }
    if (found != QLatin1String(iid)) {
        *why = QStringLiteral("it is of another version (%1, this program needs %2)").arg(found, QLatin1String(iid));
        return nullptr;
    }
    QObject *root = loader.instance();
    if (!root) {
        *why = QStringLiteral("it does not load (%1)").arg(loader.errorString());
        return nullptr;
    }
    // Made on a worker when a module is prepared ahead: it belongs with the main thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && root->thread() != app->thread())
        root->moveToThread(app->thread());
    StartupTrace::mark(qPrintable(QFileInfo(path).fileName() + QLatin1String(" loaded")));
    return root;
}

void logNoPlugin(const char *kind, const QString &path, const QString &why, const char *withoutIt)
{
    QV_LOG("no %s plugin: %s: %s; %s", kind, qPrintable(path), qPrintable(why), withoutIt);
}

} // namespace platform
