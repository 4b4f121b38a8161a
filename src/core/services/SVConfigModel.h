#pragma once

#include "platform/foundation/JsonModelMapper.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// The parsed configuration file. Entries the file lacks stay empty (or false).
struct SVConfigModel {
    QString applicationId;
    QString applicationName;
    QString customerName;
    bool appStoreBuild = false;
    QVariantMap keys;      // service name -> key text
    QString apiHost;       // host with any path prefix, no scheme
    bool shouldUseSSL = false;
    QVariantMap settings;  // setting name -> any JSON value
    QVariantMap features;

    // Property names and the JSON key paths they come from.
    static QList<platform::JsonModelMapper::Property> JSONKeyPathsByPropertyKey();
    // The model, or std::nullopt when a value has the wrong type.
    static std::optional<SVConfigModel> fromJson(const QJsonObject &json, QString *error = nullptr);
};
