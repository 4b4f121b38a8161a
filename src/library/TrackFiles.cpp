/*
 * Builds the on-device paths for downloaded tracks and checks or clears the files behind them.
 * Each path extends the one before it: the class folder adds the class id to the downloads folder,
 * and the track path adds the track id to that. An unusable id at any step gives an empty string,
 * and every later function treats empty as "no file".
 */
#include "library/TrackFiles.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

QString TrackFiles::downloadsFolderPath()
{
    return platform::Files::documentPath(QStringLiteral("Downloads"));
}

QString TrackFiles::classFolderPath(qint64 classId)
{
    // Example: class 42 gives "<downloads>/42"; class 0 or -3 gives an empty string.
    if (!isUsableId(classId))
        return {};
    return downloadsFolderPath() + QLatin1Char('/') + QString::number(classId);
}

QString TrackFiles::trackFilePath(qint64 classId, std::optional<qint64> trackId)
{
    const QString folder = classFolderPath(classId);
    // The class id is checked first, so a bad class id wins. A track id of std::nullopt also gives
    // an empty string.
    if (folder.isEmpty() || !isUsableId(trackId))
        return {};
    return folder + QLatin1Char('/') + QString::number(*trackId);
}

QString TrackFiles::temporaryTrackFilePath(qint64 classId, std::optional<qint64> trackId)
{
    const QString path = trackFilePath(classId, trackId);
    // The suffix keeps the partial file beside the final one: class 42, track 7 gives
    // ".../42/7.download.part".
    return path.isEmpty() ? QString() : path + QStringLiteral(".download.part");
}

bool TrackFiles::trackFileExists(qint64 classId, std::optional<qint64> trackId)
{
    const QString path = trackFilePath(classId, trackId);
    // isFile rejects a folder with the track's name and a missing path.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TrackFiles::allTracksPresent(qint64 classId, const QList<Excersises> &tracks)
{
    // The emptiness test comes first because std::all_of is true on an empty range.
    return !tracks.isEmpty() && std::all_of(tracks.begin(), tracks.end(), [classId](const Excersises &track) {
               return trackFileExists(classId, track.track_id);
           });
}

bool TrackFiles::removeClassFiles(qint64 classId)
{
    const QString folder = classFolderPath(classId);
    // An unusable id names no folder, so there is nothing to remove and this counts as success.
    if (folder.isEmpty())
        return true;
    QDir dir(folder);
    bool all = true;
    // Hidden and System are listed so that dot-files and special files are removed too.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString path = dir.filePath(entry);
        const QFileInfo info(path);
        // A symlink to a folder is removed as a link by QFile::remove, so the recursion never
        // follows it out of the class folder.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!removed) {
            QV_LOG("could not remove %s", qPrintable(path));
            all = false;
        }
    }
    return all;
}
