/*
 * Tests NotificationCenter, where observers keyed by owner and name receive posts with their
 * object and userInfo in registration order. Observers go away when their owner is destroyed or on
 * removal by owner, or by owner and name. Delivery tolerates observers being added, removed or
 * destroyed, and nested posts, during its own run. postOnMainThread delivers at once on the main
 * thread and blocks a worker until the main observers finish. It also must not deadlock when the
 * main thread waits on a queue, and it returns after the application has quit. The fixture's
 * observe() registers "N" observers that append a tag to calls.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using testsupport::waitFor;

namespace {

class NotificationCenterTest : public ::testing::Test {
public:
    NotificationCenter center;
    QStringList calls;

    // An observer of "N" that records `tag` and then runs `then`.
    void observe(QObject *owner, const QString &tag, std::function<void()> then = {})
    {
        // The tag and follow-up action are captured by value, so the observer keeps them after
        // observe() returns.
        center.addObserver(owner, "N", [this, tag, then](const Notification &) {
            calls << tag;
            if (then)
                then();
        });
    }
};

} // namespace

TEST_F(NotificationCenterTest, DeliversPayloadToObserversOfTheNameInOrder)
{
    QObject owner;
    QList<Notification> seen;
    // An observer of another name sits between the two "N" observers and must not show up in the
    // delivery order.
    center.addObserver(&owner, "N", [&](const Notification &n) { seen << n; calls << "first"; });
    center.addObserver(&owner, "Other", [&](const Notification &) { calls << "other"; });
    observe(&owner, "second");

    // The object is an arbitrary QVariant, here a map, and userInfo is a separate map of strings.
    center.post("N", QVariantMap{{"classid", "12"}}, {{"STATUS", "SUCCESS"}});

    EXPECT_EQ(calls, (QStringList{"first", "second"}));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, "N");
    EXPECT_EQ(seen[0].object.toMap().value("classid"), "12");
    EXPECT_EQ(seen[0].userInfo.value("STATUS"), "SUCCESS");
}

TEST_F(NotificationCenterTest, ObserversGoAwayWithTheirOwnerOrOnRemoval)
{
    QObject keeper, other;
    auto dying = std::make_unique<QObject>();
    observe(&keeper, "keeper");
    center.addObserver(&keeper, "Other", [&](const Notification &) { calls << "keeper-other"; });
    observe(dying.get(), "dying");
    observe(&other, "other");

    // Destroying the owner drops its observer without any removal call.
    dying.reset();
    // Removal with a name drops only that name, so keeper's "Other" observer still runs.
    center.removeObserver(&keeper, "N");
    center.post("N");
    center.post("Other");
    EXPECT_EQ(calls, (QStringList{"other", "keeper-other"}));

    // Removal without a name drops every observer of that owner.
    center.removeObserver(&keeper);
    center.removeObserver(&other);
    calls.clear();
    center.post("N");
    center.post("Other");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(center.observerCount("N"), 0);
}

TEST_F(NotificationCenterTest, ChangesDuringADeliveryAreSafe)
{
    // firstRound is what the post that runs act delivers, and secondRound is what the next post
    // delivers. Removing or destroying B's owner stops B in the same round. A may remove or
    // destroy itself and B still runs, an added observer first runs on the next post, and a nested
    // post is delivered in full before B.
    struct Case {
        const char *what;
        // What the first observer does to the owner of the second and to the centre.
        std::function<void(NotificationCenterTest &, std::unique_ptr<QObject> &first, std::unique_ptr<QObject> &second)> act;
        QStringList firstRound;
        QStringList secondRound;
    };
    QObject late;
    const std::vector<Case> cases = {
        {"removes a later observer",
         [](auto &t, auto &, auto &second) { t.center.removeObserver(second.get()); },
         {"A"}, {"A"}},
        {"destroys a later observer's owner",
         [](auto &, auto &, auto &second) { second.reset(); },
         {"A"}, {"A"}},
        {"destroys its own owner",
         [](auto &, auto &first, auto &) { first.reset(); },
         {"A", "B"}, {"B"}},
        {"removes itself",
         [](auto &t, auto &first, auto &) { t.center.removeObserver(first.get(), "N"); },
         {"A", "B"}, {"B"}},
        {"adds an observer",
         [&late](auto &t, auto &, auto &) { t.observe(&late, "C"); },
         {"A", "B"}, {"A", "B", "C"}},
        {"posts again inside the delivery",
         [](auto &t, auto &, auto &) { t.center.post("Nested"); },
         {"A", "nested", "B"}, {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // late is shared by all cases, so its C and Nested observers from the previous case are
        // dropped first.
        center.removeObserver(&late);
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        // act runs only during the first delivery, so the second round shows the lasting effect.
        bool acted = false;
        observe(first.get(), "A", [&] {
            if (!acted) {
                acted = true;
                c.act(*this, first, second);
            }
        });
        observe(second.get(), "B");
        // The Nested observer is added after A and B, so it is not part of the "N" deliveries.
        center.addObserver(&late, "Nested", [&](const Notification &) { calls << "nested"; });

        center.post("N");
        EXPECT_EQ(calls, c.firstRound);
        calls.clear();
        center.post("N");
        EXPECT_EQ(calls, c.secondRound);

        // Unique pointers may already be empty if act destroyed them, so only surviving owners are
        // removed.
        if (first)
            center.removeObserver(first.get());
        if (second)
            center.removeObserver(second.get());
    }
}

TEST_F(NotificationCenterTest, PostOnMainThreadFromTheMainThreadIsImmediate)
{
    QObject owner;
    observe(&owner, "A");
    center.postOnMainThread("N");
    // Delivery happened before the call returned, with no event loop turn.
    EXPECT_EQ(calls, QStringList{"A"});
}

TEST_F(NotificationCenterTest, PostOnMainThreadFromAWorkerWaitsForTheMainObservers)
{
    QObject owner;
    // Atomics because the observer runs on the main thread while the worker reads and writes the
    // flags.
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> observerDone{false};
    std::atomic<bool> workerReturned{false};
    center.addObserver(&owner, "N", [&](const Notification &n) {
        ranOnMain = platform::Dispatch::isMainThread();
        // The worker must still be blocked inside postOnMainThread while the observer runs.
        EXPECT_FALSE(workerReturned.load());
        EXPECT_EQ(n.userInfo.value("STATUS"), "FAILURE");
        observerDone = true;
    });
    bool observerDoneWhenReturned = false;
    std::thread worker([&] {
        center.postOnMainThread("N", {}, {{"STATUS", "FAILURE"}});
        observerDoneWhenReturned = observerDone.load();
        workerReturned = true;
    });
    // waitFor turns the main event loop, which is where the worker's post is delivered.
    EXPECT_TRUE(waitFor([&] { return workerReturned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_TRUE(observerDoneWhenReturned) << "the worker returned before the observer had finished";
}

TEST_F(NotificationCenterTest, MainThreadWaitingForAQueueThatPostsToItDoesNotDeadlock)
{
    QObject owner;
    observe(&owner, "A");
    platform::SerialQueue queue("com.lumenfold.quorvane.tests");
    for (int i = 0; i < 3; ++i)
        queue.async([this] { center.postOnMainThread("N"); });
    // The main thread blocks here without an event loop. Each queued post must still reach the
    // main observers, or the queue would wait on the main thread while the main thread waits on
    // the queue. The three "A" entries show all three posts were delivered by the time the wait
    // ended.
    queue.waitForIdle(); // no event loop turns here
    EXPECT_EQ(calls, (QStringList{"A", "A", "A"}));
}

TEST_F(NotificationCenterTest, RegistrationFromManyThreadsWhilePosting)
{
    // Incremented from the main thread and all four workers at once.
    std::atomic<int> delivered{0};
    QObject mainOwner;
    center.addObserver(&mainOwner, "N", [&](const Notification &) { ++delivered; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            while (!stop) {
                // Owners made and destroyed on this thread, observers added and removed.
                QObject a, b;
                // Each loop adds two observers, removes a by owner and name, and lets b go when
                // the owner leaves scope at the end of the loop.
                center.addObserver(&a, "N", [&](const Notification &) { ++delivered; });
                center.addObserver(&b, "N", [&](const Notification &) { ++delivered; });
                center.post("N");
                center.removeObserver(&a, "N");
            }
        });
    }
    // Each of these 300 posts reaches at least mainOwner's observer, hence at least 300
    // deliveries.
    for (int i = 0; i < 300; ++i)
        center.post("N");
    stop = true;
    for (std::thread &w : workers)
        w.join();
    EXPECT_GE(delivered.load(), 300);
    // Only mainOwner's observer is left once the workers have stopped.
    EXPECT_EQ(center.observerCount("N"), 1);
}

TEST(NotificationCenterShutdown, PostFromAWorkerAfterTheApplicationQuitReturns)
{
    // The threadsafe style re-executes the test binary for the child process, which suits a body
    // that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the worker's post returned after the main loop had quit and
    // the observer had not run by then.
    EXPECT_EXIT(
        {
            // Leave the main loop the way the application does at exit.
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
            QObject owner;
            bool delivered = false;
            NotificationCenter::defaultCenter().addObserver(&owner, "N", [&](const Notification &) { delivered = true; });
            std::thread worker([] { NotificationCenter::defaultCenter().postOnMainThread("N"); });
            worker.join(); // would hang if the worker waited for the main loop
            std::exit(delivered ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
