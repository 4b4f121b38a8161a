/*
 * Turns screen and track calls into SVAnalyticsEvent values and hands them to the analytics
 * router. Each call runs buildEvent, sets the event's type and then calls sendToRouter.
 * sendToRouter adds the event's id and a fixed source to the properties, then picks the router
 * method by type.
 */
#include "core/services/SVAnalyticsService.h"

#include "platform/services/AnalyticsRouter.h"

#include <QUuid>

SVAnalyticsService &SVAnalyticsService::shared()
{
    static SVAnalyticsService instance;
    return instance;
}

void SVAnalyticsService::screen(const QString &name, const std::optional<QVariantMap> &properties)
{
    SVAnalyticsEvent event = buildEvent(name, properties);
    event.type = SVAnalyticsEventType::SCREEN;
    sendToRouter(event);
}

void SVAnalyticsService::track(const QString &name, const std::optional<QVariantMap> &properties)
{
    SVAnalyticsEvent event = buildEvent(name, properties);
    event.type = SVAnalyticsEventType::TRACK;
    sendToRouter(event);
}

SVAnalyticsEvent SVAnalyticsService::buildEvent(const QString &name, const std::optional<QVariantMap> &properties) const
{
    SVAnalyticsEvent event;
    // Example of the form: "3F2504E0-4F89-11D3-9A0C-0305E82C3301", upper case, with no braces.
    event.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    event.name = name;
    event.properties = properties;
    return event;
}

void SVAnalyticsService::sendToRouter(const SVAnalyticsEvent &event) const
{
    QVariantMap properties = event.properties.value_or(QVariantMap());
    // insert overwrites any caller property with the same name, so "correlation_id" and
    // "event_source" always hold these values.
    properties.insert(QStringLiteral("correlation_id"), event.identifier);
    properties.insert(QStringLiteral("event_source"), QStringLiteral("iOS"));
    switch (event.type) {
    case SVAnalyticsEventType::SCREEN:
        platform::AnalyticsRouter::shared().screen(event.name, properties);
        break;
    case SVAnalyticsEventType::TRACK:
    // UNKNOWN has no router method of its own and goes out as a track.
    case SVAnalyticsEventType::UNKNOWN:
        platform::AnalyticsRouter::shared().track(event.name, properties);
        break;
    }
}
