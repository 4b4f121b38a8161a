/*
 * Maps a JSON object to a QVariantMap through a list of properties. Each property names a dotted
 * key path, a target type and a result key. Missing or null values are skipped and left out of the
 * result. A value of the wrong type, or a path that runs through a non-object, fails the whole
 * mapping and reports that key path.
 */
#include "platform/foundation/JsonModelMapper.h"

#include <QJsonValue>

namespace platform {

namespace {

// The value at a dotted path; undefined when a step is missing or null, std::nullopt when a
// step that must hold an object holds something else.
std::optional<QJsonValue> valueAtKeyPath(const QJsonObject &json, const QString &keyPath)
{
    QJsonValue current(json);
    // For "a.b": {"a":{"b":1}} gives 1, {"a":null} gives undefined, and {"a":3} gives
    // std::nullopt.
    for (const QString &key : keyPath.split(QLatin1Char('.'))) {
        if (current.isUndefined() || current.isNull())
            return QJsonValue(QJsonValue::Undefined);
        if (!current.isObject())
            return std::nullopt;
        // A missing key gives Undefined, which the next step or the caller treats like null.
        current = current.toObject().value(key);
    }
    return current;
}

std::optional<QVariant> convert(const QJsonValue &value, JsonModelMapper::Type type)
{
    switch (type) {
    case JsonModelMapper::Type::String:
        if (value.isString())
            return QVariant(value.toString());
        return std::nullopt;
    case JsonModelMapper::Type::Bool:
        // Booleans often arrive as 0/1.
        if (value.isBool())
            return QVariant(value.toBool());
        if (value.isDouble())
            return QVariant(value.toDouble() != 0.0);
        return std::nullopt;
    case JsonModelMapper::Type::StringDictionary: {
        if (!value.isObject())
            return std::nullopt;
        QVariantMap result;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A single non-string value rejects the whole dictionary; {"x":1} fails.
            if (!it.value().isString())
                return std::nullopt;
            result.insert(it.key(), it.value().toString());
        }
        return QVariant(result);
    }
    case JsonModelMapper::Type::Dictionary:
        if (value.isObject())
            return QVariant(value.toObject().toVariantMap());
        return std::nullopt;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

} // namespace

std::optional<QVariantMap> JsonModelMapper::map(const QJsonObject &json, const QList<Property> &properties,
                                                QString *error)
{
    QVariantMap result;
    for (const Property &property : properties) {
        const std::optional<QJsonValue> value = valueAtKeyPath(json, property.keyPath);
        // No default is inserted; the key is simply absent from the result.
        if (value && (value->isUndefined() || value->isNull()))
            continue;
        std::optional<QVariant> converted = value ? convert(*value, property.type) : std::nullopt;
        if (!converted) {
            if (error)
                *error = QStringLiteral("wrong type at %1").arg(property.keyPath);
            return std::nullopt;
        }
        // A later property with the same name overwrites an earlier one.
        result.insert(property.name, *converted);
    }
    return result;
}

} // namespace platform
