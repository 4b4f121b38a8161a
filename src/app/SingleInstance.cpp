#include "app/SingleInstance.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a later start waits to reach the running copy: the kernel accepts the connection
// even while that copy's loop is busy, so this only bounds a copy that is stuck.
constexpr int kConnectTimeoutMs = 2000;

// The socket lies in the user's runtime folder, which no other user may enter, so no one else can
// take its name first. The name comes from the folder's real path, links resolved, so that every
// path to the folder meets there; hashed, since socket paths are short (108 bytes) and data
// folders need not be. Empty when there is no runtime folder.
QString socketPath(const QString &dataFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty()) // not made yet, so no copy runs on it
        folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256);
    return runtime + QStringLiteral("/quorvane-") + QString::fromLatin1(hash.toHex().left(32));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_folder(dataFolder)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first: closing it removes its file, which, once the lock is free, may
    // already be a new copy's.
    delete m_server;
    if (m_lockFd < 0)
        return;
    // Removed while still held, so that a later start finds either this file held or none.
    QFile::remove(lockFilePath(m_folder));
    ::close(m_lockFd);
}

// The lock lies inside the folder: the program writes nowhere else for it, and every path that
// leads to the folder (through links too) leads to the same file.
QString SingleInstance::lockFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Quorvane.lock"));
}

// The lock is the kernel's: an exclusive flock on the lock file, which lasts while the file is
// open, so as long as the process lives, however it ends. A lock file that nobody holds therefore
// names no live owner, whatever it says (a crash or a power loss between making it and writing it
// leaves it empty), and is taken over; a copy between taking the lock and writing its process id
// holds it already. The id in the file is only for people.
bool SingleInstance::tryLock()
{
    if (m_lockFd >= 0)
        return true;
    // A first start may find the folder not yet made.
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(lockFilePath(m_folder));
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A folder where no lock can be made at all (read-only, say) is no sign of another copy.
        if (fd < 0)
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        // A copy that was ending may have removed the file between its opening and its locking
        // here: a lock on a file that nobody else can find any more is none.
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_lockFd = fd;
            break;
        }
        ::close(fd);
    }
    const QByteArray id = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(m_lockFd, 0) != 0 || ::pwrite(m_lockFd, id.constData(), size_t(id.size()), 0) != id.size())
        QV_LOG("could not write this copy's process id into %s", path.constData());
    return true;
}

void SingleInstance::listen()
{
    if (m_server)
        return;
    const QString socket = socketPath(m_folder);
    if (socket.isEmpty()) {
        QV_LOG("later starts cannot reach this one: no runtime folder");
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that ended without closing it; the lock says it is nobody's now.
    QLocalServer::removeServer(socket);
    if (!m_server->listen(socket)) {
        QV_LOG("later starts cannot reach this one: %s", qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            socket->deleteLater();
        emit activationRequested();
    });
}

bool SingleInstance::activateRunning()
{
    const QString path = socketPath(m_folder);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

qint64 SingleInstance::runningProcessId() const
{
    QFile file(lockFilePath(m_folder));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A process id and a line end, no more.
    bool ok = false;
    const qint64 pid = file.read(24).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}
