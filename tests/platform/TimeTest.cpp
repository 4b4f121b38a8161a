/*
 * Checks the shared clock, scheduler and timer, first on the real event loop and then under
 * VirtualTime. While a VirtualTime lives, it takes the place of the shared clock and scheduler and
 * moves time only through advance. The real-time checks wait with waitFor. The virtual-time checks
 * log each callback as name@elapsed and compare the order. The last test ends a VirtualTime in its
 * own scope and checks that real time runs again.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Timer.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using testsupport::waitFor;

TEST(RealTime, ClockAndSchedulerFollowTheRealLoop)
{
    const double before = Clock::shared().monotonicSeconds();
    // The shared wall clock must agree with QDateTime to within a second.
    EXPECT_LE(qAbs(Clock::shared().now().msecsTo(QDateTime::currentDateTime())), 1000);

    QStringList fired;
    auto doomed = std::make_unique<QObject>();
    QObject context;
    // The 10 ms call's context is destroyed before that call can run, so only the 20 ms call is
    // expected to fire.
    Scheduler::shared().after(20, &context, [&] { fired << "kept"; });
    Scheduler::shared().after(10, doomed.get(), [&] { fired << "dropped"; });
    doomed.reset();
    EXPECT_TRUE(waitFor([&] { return !fired.isEmpty(); }));
    EXPECT_EQ(fired, QStringList{"kept"});
    // Waiting for the 20 ms call means at least that long has passed; 0.019 leaves room for
    // rounding.
    EXPECT_GE(Clock::shared().monotonicSeconds() - before, 0.019);

    Timer timer;
    QSignalSpy ticks(&timer, &Timer::timeout);
    // The second argument true makes the timer repeat; the timers started with false fire once and
    // go inactive.
    timer.start(10, true);
    EXPECT_TRUE(waitFor([&] { return ticks.count() >= 3; }));
    timer.stop();
    const int stoppedAt = int(ticks.count());
    // A later timer firing shows the loop went past several of the stopped timer's ticks.
    Timer later;
    QSignalSpy laterTicks(&later, &Timer::timeout);
    // A 40 ms one-shot timer gives the stopped 10 ms timer time for several more ticks, had it
    // kept running.
    later.start(40, false);
    ASSERT_TRUE(waitFor([&] { return laterTicks.count() == 1; }));
    EXPECT_EQ(ticks.count(), stoppedAt);
}

namespace {

class VirtualTimeTest : public ::testing::Test {
protected:
    VirtualTime time;
    QStringList events;

    // A log entry looks like "slider@100".
    void log(const QString &what) { events << QStringLiteral("%1@%2").arg(what).arg(time.elapsedMs()); }
};

} // namespace

TEST_F(VirtualTimeTest, DelayedCallsAndTicksRunInTimeOrderAtTheirOwnTime)
{
    const double start = Clock::shared().monotonicSeconds();
    const QDateTime wallStart = Clock::shared().now();
    QObject context;
    Timer labels;   // the player's one-second labels
    Timer slider;   // the video slider's tenth of a second
    Timer once;
    QObject::connect(&labels, &Timer::timeout, [&] { log("labels"); });
    QObject::connect(&slider, &Timer::timeout, [&] {
        log("slider");
        // The slider stops itself on its 300 ms tick, so it fires at 100, 200 and 300 only.
        if (time.elapsedMs() >= 300)
            slider.stop();
    });
    QObject::connect(&once, &Timer::timeout, [&] { log("once"); });
    labels.start(1000, true);
    slider.start(100, true);
    once.start(250, false);
    // The delayed call runs at 150 and plans another for 200. At 200 the expected list puts the
    // slider's tick before the nested call.
    Scheduler::shared().after(150, &context, [&] {
        log("delay");
        // Planned during the advance and due within it: runs at its own time.
        Scheduler::shared().after(50, &context, [&] { log("nested"); });
    });

    // Advancing 999 ms stops just short of the labels' first tick at 1000.
    time.advance(999);
    EXPECT_EQ(events, (QStringList{"slider@100", "delay@150", "slider@200", "nested@200", "once@250", "slider@300"}));
    EXPECT_FALSE(once.isActive());
    EXPECT_FALSE(slider.isActive());
    EXPECT_TRUE(labels.isActive());
    events.clear();

    // Advancing another 1001 ms reaches 2000. The labels tick at 1000 and 2000, and both the
    // monotonic clock and the wall clock moved exactly two seconds.
    time.advance(1001);
    EXPECT_EQ(events, (QStringList{"labels@1000", "labels@2000"}));
    EXPECT_DOUBLE_EQ(Clock::shared().monotonicSeconds() - start, 2.0);
    EXPECT_EQ(wallStart.msecsTo(Clock::shared().now()), 2000);
    EXPECT_EQ(labels.interval(), 1000);
}

TEST_F(VirtualTimeTest, StoppedRestartedAndDeadTimersAndContexts)
{
    Timer restarted;
    QObject::connect(&restarted, &Timer::timeout, [&] { log("restarted"); });
    restarted.start(100, false);
    time.advance(60);
    // Starting again at 60 ms counts from there, so the timer is due at 160, not 100.
    restarted.start(100, false); // starts counting again
    time.advance(60);
    EXPECT_TRUE(events.isEmpty());
    time.advance(40);
    EXPECT_EQ(events, QStringList{"restarted@160"});
    events.clear();

    auto dying = std::make_unique<Timer>();
    QObject::connect(dying.get(), &Timer::timeout, [&] { log("dying"); });
    dying->start(10, true);
    auto context = std::make_unique<QObject>();
    Scheduler::shared().after(10, context.get(), [&] { log("context"); });
    // A call with no context is never dropped for one.
    Scheduler::shared().after(10, nullptr, [&] { log("no context"); });
    Timer stopped;
    QObject::connect(&stopped, &Timer::timeout, [&] { log("stopped"); });
    stopped.start(10, true);
    stopped.stop();
    dying.reset();
    context.reset();
    time.advance(100);
    // Elapsed time was 160, so the context-free call runs at 170. The destroyed timer, the call
    // whose context died and the stopped timer give nothing.
    EXPECT_EQ(events, QStringList{"no context@170"});
    // No timer or call is left waiting, so the dropped ones were also taken out of the queue.
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST(VirtualTimeLifetime, RestoresTheRealClockAndScheduler)
{
    {
        VirtualTime time;
        // Under VirtualTime the clock stands still between advances, so two reads match exactly.
        EXPECT_DOUBLE_EQ(Clock::shared().monotonicSeconds(), Clock::shared().monotonicSeconds());
    }
    const double a = Clock::shared().monotonicSeconds();
    // Once the VirtualTime ends, the real clock moves and the real scheduler runs calls again.
    EXPECT_TRUE(waitFor([&] { return Clock::shared().monotonicSeconds() > a; }));
    bool fired = false;
    QObject context;
    Scheduler::shared().after(1, &context, [&] { fired = true; });
    EXPECT_TRUE(waitFor([&] { return fired; }));
}
