#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>

enum class SVAnalyticsEventType : std::uint64_t { TRACK = 0, SCREEN = 1, UNKNOWN = 2 };

// One usage event on its way to the analytics router.
struct SVAnalyticsEvent {
    QString identifier;  // a new UUID (36 characters) per event
    QString name;
    SVAnalyticsEventType type = SVAnalyticsEventType::TRACK;
    std::optional<QVariantMap> properties;
};
