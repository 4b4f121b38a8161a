#pragma once

#include <QMutex>
#include <functional>
#include <memory>

namespace platform {

// Holds the one instance of a replaceable service: `get()` makes the real one on first use,
// `install()` swaps in another (a test double), `install(nullptr)` goes back to a lazily made
// real one. Every service's shared()/install() stands on the slot `of<Real>()` (or one made with
// its own factory). Slots are never destroyed, so no service dies after the application object
// in an unknown order during static destruction.
template <class T>
class ServiceSlot {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    explicit ServiceSlot(Factory makeReal) : m_makeReal(std::move(makeReal)) {}

    // The process's slot for T whose real instance is a default-made `Real`.
    template <class Real>
    static ServiceSlot &of()
    {
        static auto *slot = new ServiceSlot([] { return std::make_unique<Real>(); });
        return *slot;
    }

    T &get()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_instance)
            m_instance = m_makeReal();
        return *m_instance;
    }

    // The instance in use, or nullptr when none has been made or installed yet.
    T *current()
    {
        QMutexLocker lock(&m_mutex);
        return m_instance.get();
    }

    void install(std::unique_ptr<T> instance)
    {
        std::unique_ptr<T> old;
        {
            QMutexLocker lock(&m_mutex);
            old = std::exchange(m_instance, std::move(instance));
        }
        // The old instance dies outside the lock: its destructor may reach for the service.
    }

private:
    QMutex m_mutex;
    Factory m_makeReal;
    std::unique_ptr<T> m_instance;
};

} // namespace platform
