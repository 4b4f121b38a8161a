#pragma once

#include "platform/media/AudioRouteSource.h"

namespace testsupport {

// The desktop's audio outputs as the test sets them.
class FakeAudioRouteSource : public platform::AudioRouteSource {
public:
    explicit FakeAudioRouteSource(QList<platform::AudioRoute> routes = {}) : m_routes(std::move(routes)) {}

    QList<platform::AudioRoute> outputs() const override { return m_routes; }
    void setOutputs(QList<platform::AudioRoute> routes) { m_routes = std::move(routes); }

    // Installs a fake as the shared source and returns it (owned by the shared slot).
    static FakeAudioRouteSource *installNew(QList<platform::AudioRoute> routes = {})
    {
        auto fake = std::make_unique<FakeAudioRouteSource>(std::move(routes));
        FakeAudioRouteSource *raw = fake.get();
        platform::AudioRouteSource::install(std::move(fake));
        return raw;
    }

private:
    QList<platform::AudioRoute> m_routes;
};

} // namespace testsupport
