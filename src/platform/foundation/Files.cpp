/*
 * Keeps the data-folder path and a free-space override as globals behind a mutex, both settable by
 * tests. Files are written so that a reader never sees a partial one. writeTemporary puts the
 * bytes in a uniquely named sibling file. commitTemporary fsyncs it, renames it over the target,
 * then fsyncs the folder. commitInBackground runs that commit on one shared SerialQueue, in the
 * order asked, then posts the outcome to the main thread.
 */
#include "platform/foundation/Files.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SerialQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// Guards g_documents and g_freeSpaceOverride.
QMutex g_mutex;
QString g_documents;
std::optional<qint64> g_freeSpaceOverride;

SerialQueue &commitQueue()
{
    // A function-local static, made on first use with initialisation that is synchronised between
    // threads.
    static SerialQueue queue(QStringLiteral("file-commits"));
    return queue;
}

bool makeParentFolder(const QString &path, QString *error)
{
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(QFileInfo(path).absolutePath()))
        return true;
    if (error)
        *error = QStringLiteral("cannot create the folder of %1").arg(path);
    return false;
}

bool syncPath(const QString &path, int flags, QString *error)
{
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (error)
            *error = QStringLiteral("cannot sync %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
} // namespace

QString Files::documentsDirectory()
{
    QMutexLocker lock(&g_mutex);
    // Resolved lazily. After setDocumentsDirectory(""), the default is resolved again.
    if (g_documents.isEmpty())
        g_documents = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Runs on every call, so a folder deleted in the meantime is recreated.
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
        // The override wins even when a real path is given.
        if (g_freeSpaceOverride)
            return *g_freeSpaceOverride;
    }
    QStorageInfo info(path.isEmpty() ? documentsDirectory() : path);
    // An invalid volume reports 0 free bytes, so callers see it as full.
    return info.isValid() ? info.bytesAvailable() : 0;
}

void Files::setFreeSpaceOverride(std::optional<qint64> bytes)
{
    QMutexLocker lock(&g_mutex);
    g_freeSpaceOverride = bytes;
}

bool Files::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    if (!makeParentFolder(path, error))
        return false;
    QSaveFile file(path);
    // QSaveFile writes aside and renames only on commit; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString Files::writeTemporary(const QString &path, const QByteArray &data, QString *error)
{
    if (!makeParentFolder(path, error))
        return {};
    // The suffix holds letters, so it never matches a name the caller stores under.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX.part"));
    // With auto-removal off, the file outlives this object and can be committed later.
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return {};
    }
    if (file.write(data) != data.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        // Removed by hand because auto-removal is off.
        file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}

bool Files::commitTemporary(const QString &temporary, const QString &path, QString *error)
{
    if (!syncPath(temporary, O_RDONLY, error)) {
        // A failed sync discards the temporary file, so no orphan is left behind.
        QFile::remove(temporary);
        return false;
    }
    // On POSIX, std::rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot rename %1: %2").arg(temporary, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(temporary);
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    return syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, error);
}

void Files::commitInBackground(const QString &temporary, const QString &path, CommitDone done)
{
    // The strings and the callback are captured by value, so the queued task owns its own copies.
    commitQueue().async([temporary, path, done = std::move(done)] {
        QString error;
        const bool committed = commitTemporary(temporary, path, &error);
        if (done)
            Dispatch::mainAsync([done, committed, error] { done(committed, error); });
    });
}

void Files::waitForBackgroundCommits()
{
    commitQueue().waitForIdle();
}

bool Files::isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    // The limit is in UTF-8 bytes, not characters: 100 three-byte characters make 300 bytes, which
    // is rejected.
    return name.toUtf8().size() <= 255;
}

} // namespace platform
