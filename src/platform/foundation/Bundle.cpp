/*
 * Turns resource names into a file path and reads them. A test override folder is tried before the
 * compiled-in Qt resources. The override folder is a global behind a mutex, so
 * setOverrideDirectory and lookups on other threads do not race.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {
// Guards g_overrideDir.
QMutex g_mutex;
// An empty value means no override.
QString g_overrideDir;
} // namespace

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    if (name.isEmpty())
        return {};
    // Example: "config_release" with type "json" gives "config_release.json".
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // Resource names are ours, but keep lookups inside the bundle all the same.
    if (QDir::isAbsolutePath(fileName) || QDir::cleanPath(fileName).startsWith(QLatin1String("..")))
        return {};
    const QString overrideDir = overrideDirectory();
    if (!overrideDir.isEmpty()) {
        const QString path = QDir(overrideDir).filePath(fileName);
        // If the override folder lacks the file, the lookup falls through to the compiled-in
        // resource instead of failing.
        if (QFileInfo(path).isFile())
            return path;
    }
    const QString resource = QStringLiteral(":/") + fileName;
    // The ":/" prefix sends the lookup through Qt's resource system.
    return QFileInfo(resource).isFile() ? resource : QString();
}

std::optional<QByteArray> Bundle::readResource(const QString &name, const QString &type)
{
    const QString path = pathForResource(name, type);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QV_LOG("cannot read resource %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    // An empty file gives an empty array, not std::nullopt, so "missing" and "empty" stay
    // distinct.
    return file.readAll();
}

void Bundle::setOverrideDirectory(const QString &dir)
{
    QMutexLocker lock(&g_mutex);
    g_overrideDir = dir;
}

QString Bundle::overrideDirectory()
{
    QMutexLocker lock(&g_mutex);
    // Returns a copy taken under the lock.
    return g_overrideDir;
}

QString Bundle::configResourceName(const QString &build)
{
    return QStringLiteral("config_%1").arg(build);
}

QString Bundle::version()
{
    return QStringLiteral(QV_VERSION);
}

QString Bundle::buildNumber()
{
    return QStringLiteral(QV_BUILD_NUMBER);
}

} // namespace platform
