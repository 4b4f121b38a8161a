/*
 * Tests the Dispatch helpers and SerialQueue. mainAsync posts work to run on the main thread on a
 * later event-loop turn. background and blocking run work off the main thread, with blocking work
 * on a bounded pool of its own. mainSync lets background work wait on the main thread, and
 * waitForBackground lets a test wait for all of it. The tests rely on waitFor letting posted
 * main-thread work run while it polls. SerialQueue runs its jobs in order, one at a time, off the
 * main thread, and may be destroyed while work is queued or by its own job.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SerialQueue.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using platform::Dispatch;
using platform::SerialQueue;
using testsupport::waitFor;

TEST(Dispatch, MainAsyncRunsOnTheMainThreadOnALaterTurn)
{
    std::atomic<int> ranOnMain{0};
    // Adds 1 on the main thread and 100 anywhere else, so a final total of exactly 2 shows both
    // posts ran, and ran on the main thread.
    Dispatch::mainAsync([&] { ranOnMain += Dispatch::isMainThread() ? 1 : 100; });
    EXPECT_EQ(ranOnMain.load(), 0) << "must not run before the caller returns to the loop";
    // Posted from a worker thread, so posting from a thread other than the main one is covered
    // too.
    std::thread worker([&] { Dispatch::mainAsync([&] { ranOnMain += Dispatch::isMainThread() ? 1 : 100; }); });
    worker.join();
    EXPECT_TRUE(waitFor([&] { return ranOnMain.load() >= 2; }));
    EXPECT_EQ(ranOnMain.load(), 2);
}

TEST(Dispatch, BackgroundRunsOffTheMainThreadAndCanWaitForTheMainThread)
{
    std::atomic<bool> offMain{false};
    std::atomic<bool> syncOnMain{false};
    Dispatch::background([&] {
        offMain = !Dispatch::isMainThread();
        // This can only return if waitForBackground keeps the main thread serving such requests
        // while it waits; otherwise the two threads would wait on each other.
        EXPECT_TRUE(Dispatch::mainSync([&] { syncOnMain = Dispatch::isMainThread(); }));
    });
    Dispatch::waitForBackground();
    EXPECT_TRUE(offMain.load());
    EXPECT_TRUE(syncOnMain.load());
}

TEST(Dispatch, BlockingWorkRunsOnABoundedPoolOfItsOwn)
{
    // The global pool taken up whole, as by stalled reads: blocking work still runs beside it.
    QSemaphore globalGate;
    const int globalThreads = QThreadPool::globalInstance()->maxThreadCount();
    std::atomic<int> globalRunning{0};
    // Each of these tasks holds a global-pool thread on the semaphore until the end, so the global
    // pool has no free thread left.
    for (int i = 0; i < globalThreads; ++i)
        platform::Dispatch::background([&] { ++globalRunning; globalGate.acquire(); });
    ASSERT_TRUE(waitFor([&] { return globalRunning.load() == globalThreads; }));

    QSemaphore gate;
    std::atomic<int> running{0}, most{0}, done{0};
    // Three more tasks than the blocking pool's bound, so some must queue, and the largest number
    // seen running at once must equal the bound.
    const int tasks = platform::Dispatch::kBlockingThreads + 3;
    for (int i = 0; i < tasks; ++i) {
        platform::Dispatch::blocking([&] {
            const int now = ++running;
            // Raises most to now only when now is larger. A failed exchange reloads seen, and the
            // loop tries again until most is at least now.
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            gate.acquire();
            --running;
            ++done;
        });
    }
    EXPECT_TRUE(waitFor([&] { return running.load() == platform::Dispatch::kBlockingThreads; }));
    // Enough permits are released for every blocking task and then every global task;
    // waitForBackground then waits until both groups have finished.
    gate.release(tasks);
    globalGate.release(globalThreads);
    platform::Dispatch::waitForBackground();
    EXPECT_EQ(done.load(), tasks);
    EXPECT_EQ(most.load(), platform::Dispatch::kBlockingThreads);
}

TEST(SerialQueue, RunsInOrderOneAtATimeOffTheMainThread)
{
    SerialQueue queue("com.lumenfold.quorvane.network");
    EXPECT_EQ(queue.label(), "com.lumenfold.quorvane.network");
    QMutex mutex;
    QList<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<bool> anyOnMain{false};
    for (int i = 0; i < 20; ++i) {
        queue.async([&, i] {
            const int now = ++running;
            // Load then store is not one atomic step, which is enough here because a serial queue
            // never runs two jobs at once to race on it.
            maxRunning = std::max(maxRunning.load(), now);
            anyOnMain = anyOnMain || Dispatch::isMainThread();
            std::this_thread::yield(); // room for another job to start, were the queue not serial
            QMutexLocker lock(&mutex);
            order << i;
            --running;
        });
    }
    queue.waitForIdle();
    QList<int> expected;
    for (int i = 0; i < 20; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_FALSE(anyOnMain.load());
}

TEST(SerialQueue, DestructionRunsWhatIsQueuedAndWaitingOnItselfDoesNotHang)
{
    std::atomic<int> done{0};
    std::atomic<bool> allQueued{false};
    {
        SerialQueue queue("q");
        queue.async([&] {
            // Still running when the rest is queued, so the queue is destroyed with work waiting.
            while (!allQueued.load())
                std::this_thread::yield();
            ++done;
        });
        queue.async([&] {
            queue.waitForIdle(); // from inside: logged and returns
            ++done;
        });
        allQueued = true;
    }
    // Both jobs ran, so destroying the queue finished the queued work instead of dropping it.
    EXPECT_EQ(done.load(), 2);
}

TEST(SerialQueue, MayBeDestroyedByItsOwnWork)
{
    auto queue = std::make_unique<SerialQueue>("q");
    std::atomic<bool> handedOver{false};
    std::atomic<bool> destroyed{false};
    queue->async([&] {
        while (!handedOver.load()) // the test's async() call has returned
            std::this_thread::yield();
        // The queue is destroyed from its own worker thread; the test passes only if this neither
        // deadlocks nor crashes.
        queue.reset();
        destroyed = true;
    });
    handedOver = true;
    EXPECT_TRUE(waitFor([&] { return destroyed.load(); }));
}
