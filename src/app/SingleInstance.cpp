#include "app/SingleInstance.h"

#include "platform/foundation/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// How long a later start waits to reach the running copy: the kernel accepts the connection
// even while that copy's loop is busy, so this only bounds a copy that is stuck.
constexpr int kConnectTimeoutMs = 2000;

// The lock lies inside the folder: the program writes nowhere else for it, and every path that
// leads to the folder (through links too) leads to the same file.
QString lockPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Quorvane.lock"));
}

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
    , m_lock(lockPath(dataFolder))
{
    // A lock is stale only when the copy that took it is gone, however long it has run.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    // A first start may find the folder not yet made.
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0))
        return true;
    // A folder where no lock can be made at all (read-only, say) is no sign of another copy.
    return m_lock.error() != QLockFile::LockFailedError;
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
