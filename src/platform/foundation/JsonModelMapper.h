#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace platform {

// Fills a model's properties from dotted key paths of a JSON object ("endpoints.secure").
// A missing path or a JSON null leaves the property out; a value of the wrong type is an error,
// so that a damaged file never yields a half-filled model.
class JsonModelMapper {
public:
    enum class Type { String, Bool, StringDictionary, Dictionary };
    struct Property {
        QString name;
        QString keyPath;
        Type type;
    };

    // The property values by name, or std::nullopt with `error` set.
    static std::optional<QVariantMap> map(const QJsonObject &json, const QList<Property> &properties,
                                          QString *error = nullptr);
};

} // namespace platform
