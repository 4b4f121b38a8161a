/*
 * Hashes the key's UTF-8 bytes with SHA-256 and keeps the first 16 lower-case hex digits, that is
 * 8 bytes; an empty key gives an empty string.
 */
#include "platform/services/KeyFingerprint.h"

#include <QCryptographicHash>

namespace platform {

QString KeyFingerprint::of(const QString &key)
{
    if (key.isEmpty())
        return QString();
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

} // namespace platform
