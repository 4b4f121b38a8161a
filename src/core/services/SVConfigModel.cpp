/*
 * Maps the JSON configuration into SVConfigModel in two steps. JSONKeyPathsByPropertyKey lists,
 * for each property, its JSON key path and expected type. JsonModelMapper::map walks those paths
 * into a map keyed by property name, and fromJson copies that map into the struct's fields. A new
 * field needs an entry in both places, under the same property name.
 */
#include "core/services/SVConfigModel.h"

using platform::JsonModelMapper;

QList<JsonModelMapper::Property> SVConfigModel::JSONKeyPathsByPropertyKey()
{
    using T = JsonModelMapper::Type;
    // Each entry is property name, key path, then type. A dotted path such as
    // "endpoints.mobile_api" names a member nested inside the "endpoints" object.
    return {
        {QStringLiteral("applicationId"), QStringLiteral("application.id"), T::String},
        {QStringLiteral("applicationName"), QStringLiteral("application.name"), T::String},
        {QStringLiteral("customerName"), QStringLiteral("application.customer_name"), T::String},
        {QStringLiteral("appStoreBuild"), QStringLiteral("application.app_store_build"), T::Bool},
        {QStringLiteral("keys"), QStringLiteral("keys"), T::StringDictionary},
        {QStringLiteral("apiHost"), QStringLiteral("endpoints.mobile_api"), T::String},
        {QStringLiteral("shouldUseSSL"), QStringLiteral("endpoints.secure"), T::Bool},
        {QStringLiteral("settings"), QStringLiteral("settings"), T::Dictionary},
        {QStringLiteral("features"), QStringLiteral("features"), T::Dictionary},
    };
}

std::optional<SVConfigModel> SVConfigModel::fromJson(const QJsonObject &json, QString *error)
{
    const std::optional<QVariantMap> values = JsonModelMapper::map(json, JSONKeyPathsByPropertyKey(), error);
    // One failed entry rejects the whole model; the mapper reports the cause through `error`.
    if (!values)
        return std::nullopt;
    SVConfigModel model;
    // An entry missing from the map comes back as an invalid QVariant, whose toString() is empty
    // and toBool() false, which is how absent entries end up empty or false.
    model.applicationId = values->value(QStringLiteral("applicationId")).toString();
    model.applicationName = values->value(QStringLiteral("applicationName")).toString();
    model.customerName = values->value(QStringLiteral("customerName")).toString();
    model.appStoreBuild = values->value(QStringLiteral("appStoreBuild")).toBool();
    model.keys = values->value(QStringLiteral("keys")).toMap();
    model.apiHost = values->value(QStringLiteral("apiHost")).toString();
    model.shouldUseSSL = values->value(QStringLiteral("shouldUseSSL")).toBool();
    model.settings = values->value(QStringLiteral("settings")).toMap();
    model.features = values->value(QStringLiteral("features")).toMap();
    return model;
}
