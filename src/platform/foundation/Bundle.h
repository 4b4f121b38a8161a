#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The application's own resources (compiled in as Qt resources) and its version.
class Bundle {
public:
    // Path of resource `name`.`type` (just `name` when `type` is empty): first in the override
    // folder when one is set, then ":/name.type". Empty when there is none.
    static QString pathForResource(const QString &name, const QString &type);
    static std::optional<QByteArray> readResource(const QString &name, const QString &type);
    // Tests put resources of their own here; an empty path turns the override off.
    static void setOverrideDirectory(const QString &dir);
    static QString overrideDirectory();

    // Name of the configuration resource of `build` ("config_%@": "config_release"); type "json".
    static QString configResourceName(const QString &build);

    static QString version();
    static QString buildNumber();
};

} // namespace platform
