#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// The application's data folder (what the phone calls the Documents directory) and the few
// file operations the application needs on it. Tests point it at a folder of their own.
class Files {
public:
    // The data folder, created on first use. QStandardPaths::AppDataLocation unless overridden.
    static QString documentsDirectory();
    static void setDocumentsDirectory(const QString &path);

    // `relative` joined under the data folder (no checks: callers validate outside names first).
    static QString documentPath(const QString &relative);

    // Bytes free on the volume that holds `path` (the data folder when empty).
    static qint64 freeSpaceBytes(const QString &path = QString());
    // Tests simulate a full disk with this; std::nullopt restores the real figure.
    static void setFreeSpaceOverride(std::optional<qint64> bytes);

    // Writes `data` whole or not at all (write to a temporary file, then rename), creating the
    // parent folders. Returns false and fills `error` on any failure.
    static bool writeAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

    // The same write split in two, so the slow part (the sync to disk) can leave the caller's
    // thread. First `data` goes to a new temporary file beside `path` (folders created, nothing
    // synced yet); its name never equals `path`. Returns that file's path, or an empty string
    // and fills `error`.
    static QString writeTemporary(const QString &path, const QByteArray &data, QString *error = nullptr);
    // Then the temporary file is synced, renamed over `path` and the folder synced: a file at
    // `path` is always whole and on disk. On failure the temporary file is removed.
    static bool commitTemporary(const QString &temporary, const QString &path, QString *error = nullptr);
    // commitTemporary on a background queue shared by every caller, in the order asked; `done`
    // then runs on the main thread with the outcome.
    using CommitDone = std::function<void(bool committed, const QString &error)>;
    static void commitInBackground(const QString &temporary, const QString &path, CommitDone done);
    // Blocks until every commit asked so far has ended (their `done` still comes later).
    static void waitForBackgroundCommits();

    // True when `name` coming from outside may be used as one path component: not empty, not
    // "." or "..", no separators, no NUL, at most 255 bytes.
    static bool isSafeFileName(const QString &name);
};

} // namespace platform
