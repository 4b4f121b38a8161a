#include "core/services/SVConfigService.h"

#include "platform/foundation/Bundle.h"

#include <QJsonDocument>
#include <QJsonObject>

SVConfigService &SVConfigService::shared()
{
    static SVConfigService instance;
    return instance;
}

void SVConfigService::loadConfigForBuild(const QString &build)
{
    const std::optional<QByteArray> bytes =
        platform::Bundle::readResource(platform::Bundle::configResourceName(build), QStringLiteral("json"));
    if (bytes)
        loadConfigData(*bytes);
}

bool SVConfigService::loadConfigData(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    std::optional<SVConfigModel> model = SVConfigModel::fromJson(document.object());
    if (!model)
        return false;
    m_model = std::move(model);
    return true;
}

QString SVConfigService::keyForService(const QString &name) const
{
    if (!m_model || !m_model->keys.contains(name))
        return QString();
    return m_model->keys.value(name).toString();
}

QVariant SVConfigService::settingForKey(const QString &key) const
{
    return m_model ? m_model->settings.value(key) : QVariant();
}

QString SVConfigService::apiEndpoint() const
{
    const bool secure = m_model && m_model->shouldUseSSL;
    const QString host = !m_apiHostOverride.isEmpty() ? m_apiHostOverride : (m_model ? m_model->apiHost : QString());
    return QLatin1String(secure ? "https://" : "http://") + host;
}
