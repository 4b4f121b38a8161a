#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// A named notice with an optional object and an optional user-info dictionary.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

} // namespace platform
