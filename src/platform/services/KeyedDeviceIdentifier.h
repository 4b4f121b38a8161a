#pragma once

#include "platform/services/DeviceIdentifier.h"

#include <QByteArray>
#include <QMutex>
#include <QSysInfo>

namespace platform {

// HMAC-SHA256, keyed with `key`, over the domain and the machine id; the first 128 bits of the
// result are formatted as the identifier. Without a machine id (some containers have none) a
// random id is made once and kept in "Device/machine-id" under the data folder.
class KeyedDeviceIdentifier : public DeviceIdentifier {
public:
    explicit KeyedDeviceIdentifier(QByteArray machineId = QSysInfo::machineUniqueId());

    QString identifierForDomain(const QString &domain, const QString &key) override;

    static QString fallbackIdPath();

private:
    QByteArray machineIdLocked();

    QMutex m_mutex;
    QByteArray m_machineId;
};

} // namespace platform
