#pragma once

#include "core/services/SVAnalyticsEvent.h"

// The one funnel for usage events: wraps a call in an event and hands it to the router.
class SVAnalyticsService {
public:
    static SVAnalyticsService &shared();

    void screen(const QString &name, const std::optional<QVariantMap> &properties = std::nullopt);
    void track(const QString &name, const std::optional<QVariantMap> &properties = std::nullopt);

    SVAnalyticsEvent buildEvent(const QString &name, const std::optional<QVariantMap> &properties) const;
    void sendToRouter(const SVAnalyticsEvent &event) const;
};
