#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace platform {

// Delayed calls. This class is the real scheduler (QTimer on the caller's event loop); tests
// install a virtual one (VirtualTime) and move time on by hand.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    static Scheduler &shared();
    // Replaces the shared instance; nullptr goes back to the real one (made on next use).
    static void install(std::unique_ptr<Scheduler> scheduler);

    // Calls `fn` once, `ms` milliseconds from now, on the thread of `context`; dropped when
    // `context` is destroyed first. Without a context it runs on the calling thread's loop.
    virtual void after(int ms, QObject *context, std::function<void()> fn);
};

} // namespace platform
