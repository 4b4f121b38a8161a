#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>

namespace platform {

// Elapsed time from a monotonic clock, and the wall-clock time. This class is the real clock;
// tests install a virtual one (VirtualTime).
class Clock {
public:
    Clock();
    virtual ~Clock() = default;

    static Clock &shared();
    // Replaces the shared instance; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<Clock> clock);

    // Seconds from an arbitrary fixed origin; never goes back.
    virtual double monotonicSeconds() const;
    virtual QDateTime now() const;

private:
    QElapsedTimer m_elapsed;
};

} // namespace platform
