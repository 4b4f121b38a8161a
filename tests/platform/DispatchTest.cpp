#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SerialQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using platform::Dispatch;
using platform::SerialQueue;

TEST(Dispatch, MainAsyncRunsOnTheMainThreadOnALaterTurn)
{
    std::atomic<int> ranOnMain{0};
    Dispatch::mainAsync([&] { ranOnMain += Dispatch::isMainThread() ? 1 : 100; });
    EXPECT_EQ(ranOnMain.load(), 0) << "must not run before the caller returns to the loop";
    std::thread worker([&] { Dispatch::mainAsync([&] { ranOnMain += Dispatch::isMainThread() ? 1 : 100; }); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOnMain.load() >= 2; }, 2000));
    EXPECT_EQ(ranOnMain.load(), 2);
}

TEST(Dispatch, BackgroundRunsOffTheMainThreadAndCanWaitForTheMainThread)
{
    std::atomic<bool> offMain{false};
    std::atomic<bool> syncOnMain{false};
    Dispatch::background([&] {
        offMain = !Dispatch::isMainThread();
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
    for (int i = 0; i < globalThreads; ++i)
        platform::Dispatch::background([&] { ++globalRunning; globalGate.acquire(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return globalRunning.load() == globalThreads; }));

    QSemaphore gate;
    std::atomic<int> running{0}, most{0}, done{0};
    const int tasks = platform::Dispatch::kBlockingThreads + 3;
    for (int i = 0; i < tasks; ++i) {
        platform::Dispatch::blocking([&] {
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            gate.acquire();
            --running;
            ++done;
        });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.load() == platform::Dispatch::kBlockingThreads; }));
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
            maxRunning = std::max(maxRunning.load(), now);
            anyOnMain = anyOnMain || Dispatch::isMainThread();
            QThread::usleep(200);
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
    {
        SerialQueue queue("q");
        queue.async([&] {
            QThread::msleep(20);
            ++done;
        });
        queue.async([&] {
            queue.waitForIdle(); // from inside: logged and returns
            ++done;
        });
    }
    EXPECT_EQ(done.load(), 2);
}

TEST(SerialQueue, MayBeDestroyedByItsOwnWork)
{
    auto queue = std::make_unique<SerialQueue>("q");
    std::atomic<bool> destroyed{false};
    queue->async([&] {
        QThread::msleep(10); // let the test hand the queue over first
        queue.reset();
        destroyed = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return destroyed.load(); }, 2000));
}
