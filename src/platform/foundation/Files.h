#pragma once

#include <QByteArray>
#include <QString>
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

    // True when `name` coming from outside may be used as one path component: not empty, not
    // "." or "..", no separators, no NUL, at most 255 bytes.
    static bool isSafeFileName(const QString &name);
};

} // namespace platform
