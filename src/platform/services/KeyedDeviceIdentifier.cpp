/*
 * Derives a stable per-domain identifier as an HMAC-SHA256 keyed with the caller's key over the
 * domain, a zero byte and a machine id. The machine id comes from the constructor or, when that is
 * empty, from a stored file, or is made at random and stored. It is cached under the mutex after
 * the first call.
 */
#include "platform/services/KeyedDeviceIdentifier.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace platform {

KeyedDeviceIdentifier::KeyedDeviceIdentifier(QByteArray machineId)
    : m_machineId(std::move(machineId))
{
}

QString KeyedDeviceIdentifier::fallbackIdPath()
{
    return Files::documentPath(QStringLiteral("Device/machine-id"));
}

QByteArray KeyedDeviceIdentifier::machineIdLocked()
{
    // Once set, the id is reused, so the file is read at most once per object.
    if (!m_machineId.isEmpty())
        return m_machineId;
    QFile stored(fallbackIdPath());
    // trimmed() drops the newline written below.
    if (stored.open(QIODevice::ReadOnly))
        m_machineId = stored.readAll().trimmed();
    if (m_machineId.isEmpty()) {
        // 16 random bytes become 32 hex digits.
        const QByteArray made = QUuid::createUuid().toRfc4122().toHex();
        QString error;
        if (!Files::writeAtomically(fallbackIdPath(), made + '\n', &error))
            QV_LOG("device id not stored, it will change next time: %s", qPrintable(error));
        // Kept in memory even when storing failed, so identifiers stay the same for the life of
        // this object.
        m_machineId = made;
    }
    return m_machineId;
}

QString KeyedDeviceIdentifier::identifierForDomain(const QString &domain, const QString &key)
{
    QByteArray machineId;
    {
        QMutexLocker lock(&m_mutex);
        // Only fetching the machine id needs the lock; the HMAC is computed outside it.
        machineId = machineIdLocked();
    }
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key.toUtf8());
    code.addData(domain.toUtf8());
    code.addData(QByteArray(1, '\0')); // keeps ("ab", "c…") apart from ("a", "bc…")
    code.addData(machineId);
    // The first 16 bytes of the 32-byte MAC give 32 upper-case hex digits, split 8-4-4-4-12.
    const QByteArray hex = code.result().left(16).toHex().toUpper();
    return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-'
                               + hex.mid(16, 4) + '-' + hex.mid(20, 12));
}

} // namespace platform
