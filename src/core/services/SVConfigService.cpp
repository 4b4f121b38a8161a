/*
 * Holds the single parsed configuration and answers keys, settings and addresses from it.
 * loadConfigForBuild reads the bundled file and hands its bytes to loadConfigData, which replaces
 * m_model only when the whole parse succeeds. Every getter copes with m_model being empty. A host
 * override set at run time takes precedence over apiHost in both apiEndpoint and previewFilmUrl.
 */
#include "core/services/SVConfigService.h"

#include "core/services/ConfigKeys.h"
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
    // A missing resource leaves any model loaded earlier in place.
    if (bytes)
        loadConfigData(*bytes);
}

bool SVConfigService::loadConfigData(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Bad JSON, or a top-level array, leaves m_model as it was.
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
    // An absent key gives a null string, not the empty text of a key that is present.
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

QString SVConfigService::defaultPreviewFilmUrl()
{
    return QStringLiteral("http://127.0.0.1:8765/media/cdn/Quorvane/Quorvane-Group-Training.mp4");
}

QUrl SVConfigService::previewFilmUrl() const
{
    QString film = settingForKey(qv::configSetting::PreviewFilmUrl).toString();
    const QUrl configured(film, QUrl::StrictMode);
    // A malformed address, a scheme other than http, or an address without a host falls back to
    // the default.
    if (!configured.isValid() || configured.scheme() != QLatin1String("http") || configured.host().isEmpty())
        film = defaultPreviewFilmUrl();
    if (!m_apiHostOverride.isEmpty() && m_model) {
        const QString apiRoot = QStringLiteral("http://") + m_model->apiHost + '/';
        if (film.startsWith(apiRoot))
            film = QStringLiteral("http://") + m_apiHostOverride + '/' + film.mid(apiRoot.size());
    }
    return QUrl(film);
}
