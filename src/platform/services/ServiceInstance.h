#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// What stands behind every service's shared()/install(): the installed instance, or the real
// one made on first use. One holder per interface, created once and never destroyed, so no
// service dies after the application object in an unknown order during static destruction.
template <typename Interface>
class ServiceInstance {
public:
    template <typename Real>
    static Interface &shared()
    {
        ServiceInstance &self = holder();
        std::lock_guard<std::mutex> lock(self.m_mutex);
        if (!self.m_instance)
            self.m_instance = std::make_unique<Real>();
        return *self.m_instance;
    }

    // nullptr goes back to the lazily made real instance.
    static void install(std::unique_ptr<Interface> instance)
    {
        ServiceInstance &self = holder();
        std::unique_ptr<Interface> old;
        {
            std::lock_guard<std::mutex> lock(self.m_mutex);
            old = std::exchange(self.m_instance, std::move(instance));
        }
        // `old` goes here, outside the lock: its destructor may wait for its own work.
    }

private:
    static ServiceInstance &holder()
    {
        static auto *instance = new ServiceInstance;
        return *instance;
    }

    std::mutex m_mutex;
    std::unique_ptr<Interface> m_instance;
};

} // namespace platform
