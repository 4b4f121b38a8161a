#pragma once

#include "platform/services/DeviceIdentifier.h"

#include <QList>
#include <QPair>

namespace platform {

// Test double: answers a fixed identifier and remembers each (domain, key) asked for.
class RecordingDeviceIdentifier : public DeviceIdentifier {
public:
    explicit RecordingDeviceIdentifier(QString answer = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));

    QString identifierForDomain(const QString &domain, const QString &key) override;

    QString answer() const { return m_answer; }
    const QList<QPair<QString, QString>> &requests() const { return m_requests; }

private:
    QString m_answer;
    QList<QPair<QString, QString>> m_requests;
};

} // namespace platform
