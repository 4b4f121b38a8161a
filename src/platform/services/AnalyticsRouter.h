#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

namespace platform {

// The analytics event router: screens and actions are handed to it by name with properties; it
// queues them and flushes them in batches.
class AnalyticsRouter {
public:
    static constexpr int DefaultFlushAt = 20;

    virtual ~AnalyticsRouter() = default;

    // flushAt <= 0 means DefaultFlushAt.
    virtual void configure(const QString &writeKey, int flushAt) = 0;
    virtual void screen(const QString &name, const QVariantMap &properties) = 0;
    virtual void track(const QString &name, const QVariantMap &properties) = 0;
    virtual void flush() = 0;

    static AnalyticsRouter &shared();
    static void install(std::unique_ptr<AnalyticsRouter> router);
};

} // namespace platform
