#pragma once

#include <QString>
#include <memory>

namespace platform {

// Keyed per-domain device identifier: the same text for the same domain and key on one machine,
// different for another domain or key, and never revealing the machine's own id.
class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier() = default;

    // Upper-case text shaped like a UUID (8-4-4-4-12 hex digits).
    virtual QString identifierForDomain(const QString &domain, const QString &key) = 0;

    static DeviceIdentifier &shared();
    static void install(std::unique_ptr<DeviceIdentifier> identifier);
};

} // namespace platform
