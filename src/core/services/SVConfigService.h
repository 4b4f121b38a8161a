#pragma once

#include "core/services/SVConfigModel.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

// The application's configuration file, loaded once at launch.
class SVConfigService {
public:
    static SVConfigService &shared();

    // Loads "config_<build>.json" from the bundle; keeps the model only when the load succeeds.
    void loadConfigForBuild(const QString &build);
    // Parses and keeps a configuration from bytes (the same rules as a file).
    bool loadConfigData(const QByteArray &bytes);

    const std::optional<SVConfigModel> &model() const { return m_model; }
    // keys[name], or a null string.
    QString keyForService(const QString &name) const;
    // settings[key] as parsed, or an invalid QVariant.
    QVariant settingForKey(const QString &key) const;
    // "https://" or "http://" followed by the API host, without a trailing slash.
    QString apiEndpoint() const;
    // The preview film's address: the configuration's "preview_film_url" (a plain HTTP address),
    // or the sample server's film when it names none or something else. A film under the
    // configured API host follows a replaced host.
    QUrl previewFilmUrl() const;
    static QString defaultPreviewFilmUrl();
    // Replaces the configured API host (host[:port][/prefix]) for this run; empty goes back to
    // the configured one.
    void setApiHostOverride(const QString &host) { m_apiHostOverride = host; }

private:
    std::optional<SVConfigModel> m_model;
    QString m_apiHostOverride;
};
