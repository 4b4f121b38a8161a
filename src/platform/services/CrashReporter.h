#pragma once

#include <QString>
#include <memory>

namespace platform {

// The crash reporter: started once at launch with its key; the API client names the signed-in
// member as the user identifier so that reports can be told apart.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    virtual void start(const QString &key) = 0;
    virtual void setUserIdentifier(const QString &identifier) = 0;
    virtual QString userIdentifier() const = 0;

    static CrashReporter &shared();
    static void install(std::unique_ptr<CrashReporter> reporter);
};

} // namespace platform
