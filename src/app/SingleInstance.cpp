#include "app/SingleInstance.h"

#include "platform/foundation/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// How long a later start waits to reach the running copy: the kernel accepts the connection
// even while that copy's loop is busy, so this only bounds a copy that is stuck.
constexpr int kConnectTimeoutMs = 2000;

QString lockPath(const QString &dataFolder)
{
    return QDir::cleanPath(QDir(dataFolder).absolutePath()) + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_lock(lockPath(dataFolder))
    // Socket paths are short (108 bytes) and data folders need not be: a name made from the
    // folder's path, in Qt's folder for local sockets.
    , m_socketName(QStringLiteral("quorvane-")
                   + QString::fromLatin1(
                       QCryptographicHash::hash(QFile::encodeName(lockPath(dataFolder)), QCryptographicHash::Sha256)
                           .toHex()
                           .left(32)))
{
    // A lock is stale only when the copy that took it is gone, however long it has run.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    if (m_lock.tryLock(0))
        return true;
    // A folder where no lock can be made at all (read-only, say) is no sign of another copy.
    return m_lock.error() != QLockFile::LockFailedError;
}

void SingleInstance::listen()
{
    if (m_server)
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that ended without closing it; the lock says it is nobody's now.
    QLocalServer::removeServer(m_socketName);
    if (!m_server->listen(m_socketName)) {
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
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}
