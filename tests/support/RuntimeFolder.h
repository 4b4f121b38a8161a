#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

// Makes `path` a folder only its owner may enter, as a runtime folder must be.
inline bool makeRuntimeFolder(const QString &path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Points this process's runtime folder (XDG_RUNTIME_DIR, where the program makes its sockets) at
// `path`, made as above, while the object lives, so that a test meets only its own sockets. The
// previous setting comes back afterwards.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const QString &path)
        : m_path(path)
    {
        makeRuntimeFolder(path);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder() { m_saved.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", m_saved); }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_saved = qgetenv("XDG_RUNTIME_DIR");
};

} // namespace testsupport
