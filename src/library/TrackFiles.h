#pragma once

#include "core/store/Excersises.h"

#include <QList>
#include <QString>
#include <optional>

// Where downloaded tracks live on the device, and the one place that knows it:
// Documents/Downloads/<class id>/<track id>, the body of the track's audio answer, no extension.
// The releases list, the class screen and its download ask here; nobody else builds these paths.
//
// Ids come from the server, so only positive ones name a file: every path answer is empty for
// any other id, and nothing is read or removed for it.
class TrackFiles {
public:
    static bool isUsableId(qint64 id) { return id > 0; }
    static bool isUsableId(std::optional<qint64> id) { return id && isUsableId(*id); }

    // Documents/Downloads.
    static QString downloadsFolderPath();
    // Documents/Downloads/<class id>; empty for an unusable id.
    static QString classFolderPath(qint64 classId);
    // Documents/Downloads/<class id>/<track id>; empty when either id is unusable.
    static QString trackFilePath(qint64 classId, std::optional<qint64> trackId);
    // Where a track's bytes are written while they arrive, beside its file. The name holds
    // letters, so it never counts as a track; empty when either id is unusable.
    static QString temporaryTrackFilePath(qint64 classId, std::optional<qint64> trackId);

    // The track's file exists (a folder of that name does not count).
    static bool trackFileExists(qint64 classId, std::optional<qint64> trackId);
    // A file exists for every one of `tracks`; stray and temporary files in the folder do not
    // count. A class without tracks is never complete.
    static bool allTracksPresent(qint64 classId, const QList<Excersises> &tracks);

    // Removes every entry of the class's folder, going on past entries that cannot be removed
    // (they are logged); the folder itself stays. False when something was left.
    static bool removeClassFiles(qint64 classId);
};
