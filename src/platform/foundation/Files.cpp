#include "platform/foundation/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

namespace platform {

namespace {
QMutex g_mutex;
QString g_documents;
std::optional<qint64> g_freeSpaceOverride;
} // namespace

QString Files::documentsDirectory()
{
    QMutexLocker lock(&g_mutex);
    if (g_documents.isEmpty())
        g_documents = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(g_documents);
    return g_documents;
}

void Files::setDocumentsDirectory(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_documents = QDir::cleanPath(path);
}

QString Files::documentPath(const QString &relative)
{
    return QDir(documentsDirectory()).filePath(relative);
}

qint64 Files::freeSpaceBytes(const QString &path)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_freeSpaceOverride)
            return *g_freeSpaceOverride;
    }
    QStorageInfo info(path.isEmpty() ? documentsDirectory() : path);
    return info.isValid() ? info.bytesAvailable() : 0;
}

void Files::setFreeSpaceOverride(std::optional<qint64> bytes)
{
    QMutexLocker lock(&g_mutex);
    g_freeSpaceOverride = bytes;
}

bool Files::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool Files::isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    return name.toUtf8().size() <= 255;
}

} // namespace platform
