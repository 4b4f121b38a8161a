#pragma once

#include <functional>

namespace platform {

// The main queue and the global background pool.
class Dispatch {
public:
    // Runs `fn` on the main thread on the next turn of its event loop; callable from any thread.
    static void mainAsync(std::function<void()> fn);
    // Runs `fn` on the global thread pool.
    static void background(std::function<void()> fn);
    // Runs `fn` on a bounded pool of its own, kept for work that blocks on the outside world
    // (network reads): Qt paints large images with tasks on the global pool and waits for them,
    // so a global pool full of stalled reads would freeze the screens.
    static void blocking(std::function<void()> fn);
    static constexpr int kBlockingThreads = 4;
    static bool isMainThread();

    // Runs `fn` on the main thread and returns once it has run: at once on the main thread,
    // otherwise the caller blocks. Returns false without running `fn` when the main thread is
    // shutting down (the application is quitting or gone), so a worker never waits forever.
    static bool mainSync(std::function<void()> fn);
    // Main thread only: runs the mainSync work that waits right now. Blocking waits on the main
    // thread call it so that a worker waiting for the main thread cannot deadlock them.
    static void runPendingMainSync();
    // Blocks until both background pools are idle (tests, shutdown), serving mainSync meanwhile.
    static void waitForBackground();
};

} // namespace platform
