#pragma once

#include "platform/net/NetworkStatusSource.h"

namespace testsupport {

// Network status under the test's control: set a status, then fire the change.
class FakeNetworkStatusSource : public platform::NetworkStatusSource {
    Q_OBJECT
public:
    explicit FakeNetworkStatusSource(int status = ReachableViaWiFi) : m_status(status) {}

    int currentStatus() const override { return m_status; }
    void setStatus(int status) { m_status = status; }
    void fireChange() { emit statusChanged(); }
    // Both at once, as a real change arrives.
    void change(int status)
    {
        setStatus(status);
        fireChange();
    }

    // Installs a fake as the shared source and returns it (owned by the shared holder).
    static FakeNetworkStatusSource *installNew(int status = ReachableViaWiFi)
    {
        auto fake = std::make_unique<FakeNetworkStatusSource>(status);
        FakeNetworkStatusSource *raw = fake.get();
        platform::NetworkStatusSource::install(std::move(fake));
        return raw;
    }

private:
    int m_status;
};

} // namespace testsupport
