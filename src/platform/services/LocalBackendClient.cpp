#include "platform/services/LocalBackendClient.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/services/KeyFingerprint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace platform {

LocalBackendClient::LocalBackendClient()
{
    // With one thread, queued writes run one after another, so an older snapshot never overwrites
    // a newer one.
    m_background.setMaxThreadCount(1);
}

LocalBackendClient::~LocalBackendClient()
{
    // Waits for queued writes and token updates, which use this object, before its members are
    // destroyed.
    m_background.waitForDone();
}

QString LocalBackendClient::installationPath()
{
    return Files::documentPath(QStringLiteral("Backend/installation.json"));
}

QString LocalBackendClient::appOpensPath()
{
    return Files::documentPath(QStringLiteral("Backend/app-opens.jsonl"));
}

LocalBackendClient::Installation &LocalBackendClient::installationLocked()
{
    if (m_loaded)
        return m_installation;
    // Set before reading, so a missing or unreadable file is tried only once; later calls return
    // the in-memory record.
    m_loaded = true;
    QFile file(installationPath());
    if (file.open(QIODevice::ReadOnly)) {
        // Text that does not parse as an object gives an empty object, so every field is empty and
        // a new installation id follows.
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        m_installation.installationId = stored.value(QStringLiteral("installationId")).toString();
        m_installation.appId = stored.value(QStringLiteral("appId")).toString();
        m_installation.clientKeyId = stored.value(QStringLiteral("clientKeyId")).toString();
        m_installation.deviceToken = stored.value(QStringLiteral("deviceToken")).toString();
        if (m_installation.installationId.isEmpty())
            QV_LOG("installation record unreadable; starting a new installation");
    }
    if (m_installation.installationId.isEmpty()) {
        m_installation.installationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A freshly made id is saved at once, so the next run keeps it.
        saveLocked();
    }
    return m_installation;
}

void LocalBackendClient::saveLocked()
{
    QJsonObject record;
    record.insert(QStringLiteral("installationId"), m_installation.installationId);
    record.insert(QStringLiteral("appId"), m_installation.appId);
    record.insert(QStringLiteral("clientKeyId"), m_installation.clientKeyId);
    record.insert(QStringLiteral("deviceToken"), m_installation.deviceToken);
    // Written on the one background thread: a durable write may take long, and the launch
    // asks for one before the first frame. Saves land in the order they were asked.
    m_background.start([bytes = QJsonDocument(record).toJson()] {
        QString error;
        if (!Files::writeAtomically(installationPath(), bytes, &error))
            QV_LOG("installation not saved: %s", qPrintable(error));
    });
}

void LocalBackendClient::setApplicationId(const QString &appId, const QString &clientKey)
{
    QMutexLocker lock(&m_mutex);
    Installation &installation = installationLocked();
    const QString keyId = KeyFingerprint::of(clientKey);
    // An unchanged app id and key fingerprint cause no write; only the fingerprint, not the key,
    // is compared and stored.
    if (installation.appId == appId && installation.clientKeyId == keyId)
        return;
    installation.appId = appId;
    installation.clientKeyId = keyId;
    saveLocked();
}

void LocalBackendClient::trackAppOpened(const QVariantMap &launchOptions)
{
    QMutexLocker lock(&m_mutex);
    const Installation &installation = installationLocked();
    QJsonObject entry;
    entry.insert(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    entry.insert(QStringLiteral("installationId"), installation.installationId);
    entry.insert(QStringLiteral("appId"), installation.appId);
    entry.insert(QStringLiteral("launchOptions"), QJsonObject::fromVariantMap(launchOptions));

    const QString path = appOpensPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The openings log only grows; each call adds one compact JSON line.
    if (!file.open(QIODevice::Append)) {
        QV_LOG("app opening not recorded: %s", qPrintable(file.errorString()));
        return;
    }
    file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

void LocalBackendClient::saveInstallationDeviceToken(const QByteArray &token)
{
    // Token bytes become lower-case hex, two digits per byte.
    const QString hex = QString::fromLatin1(token.toHex());
    // The update runs on the pool thread. Its saveLocked() queues the write behind this task, and
    // with one thread that write runs once this task has finished.
    m_background.start([this, hex] {
        QMutexLocker lock(&m_mutex);
        installationLocked().deviceToken = hex;
        saveLocked();
    });
}

void LocalBackendClient::handlePush(const QVariantMap &payload)
{
    // The alert text is what the member would have been shown.
    const QVariant alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"));
    // The alert is either a map, whose body is used, or plain text.
    // {"aps":{"alert":{"body":"Hi"}}} and {"aps":{"alert":"Hi"}} both give "Hi"; a missing alert
    // gives an empty string.
    const QString text = alert.typeId() == QMetaType::QVariantMap
                             ? alert.toMap().value(QStringLiteral("body")).toString()
                             : alert.toString();
    QV_LOG("push received: %s", qPrintable(text));
}

} // namespace platform
