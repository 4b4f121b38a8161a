/*
 * Checks how a ReachabilityMonitor turns status changes of the shared NetworkStatusSource into
 * calls of its reachable and unreachable blocks and into kReachabilityChangedNotification posts,
 * with a fake source installed for each test. The first report after startNotifier is posted, so
 * tests settle or wait before checking it; a change of the fake after that shows in the recorded
 * calls as soon as change returns. The statuses seen are 0 for NotReachable, 1 for
 * ReachableViaCellular and 2 for ReachableViaWiFi. The last two tests check how
 * SystemNetworkStatusSource maps what the backend reports to such a status, and that it is the
 * shared source when none is installed.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/net/SystemNetworkStatusSource.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/Wait.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using platform::NetworkStatusSource;
using platform::ReachabilityMonitor;
using platform::SystemNetworkStatusSource;
using testsupport::FakeNetworkStatusSource;
using testsupport::waitFor;

namespace {

// Reports are posted: once what is posted now has run, every report due has come.
void settle()
{
    // An ASSERT in a void helper returns only from settle, not from the calling test; the failure
    // is still recorded for that test.
    ASSERT_TRUE(testsupport::runPostedEvents());
}

class ReachabilityMonitorTest : public ::testing::Test {
protected:
    // Every test starts from a fake reporting WiFi, so a started monitor's first report is "+2"
    // unless the test changes the status first.
    void SetUp() override { network = FakeNetworkStatusSource::installNew(NetworkStatusSource::ReachableViaWiFi); }
    // Installing null puts the shared source back to the system one, as the last test checks, so
    // no fake is left for the tests that follow.
    void TearDown() override { NetworkStatusSource::install(nullptr); }

    // Records each block call as "+<status>" or "-<status>" (a char, not a literal string, before
    // the number: the latter makes GCC 12 at -O3 warn of a copy overlap that cannot happen).
    std::unique_ptr<ReachabilityMonitor> recorded(ReachabilityMonitor *monitor)
    {
        monitor->reachableBlock = [this](ReachabilityMonitor *m) {
            calls.push_back('+' + std::to_string(m->currentStatus()));
            seen = m;
        };
        monitor->unreachableBlock = [this](ReachabilityMonitor *m) {
            calls.push_back('-' + std::to_string(m->currentStatus()));
            seen = m;
        };
        // The factories hand back a raw pointer; wrapping it here makes the test own the monitor
        // and delete it when the pointer goes out of scope.
        return std::unique_ptr<ReachabilityMonitor>(monitor);
    }

    FakeNetworkStatusSource *network = nullptr;
    std::vector<std::string> calls;
    ReachabilityMonitor *seen = nullptr;
};

TEST_F(ReachabilityMonitorTest, ReportsSoonAfterStartThenOnEveryChange)
{
    QObject observer;
    std::vector<std::pair<QObject *, int>> notices; // object, status when posted
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, platform::kReachabilityChangedNotification, [&](const platform::Notification &n) {
            auto *m = n.object.value<ReachabilityMonitor *>();
            notices.emplace_back(m, m ? m->currentStatus() : -1);
        });
    // quiet is deleted only at the end, so it lives through every change below; that the notices
    // hold only the started monitor shows it posted nothing.
    auto quiet = ReachabilityMonitor::forInternet(); // never started: never posts
    auto monitor = recorded(ReachabilityMonitor::forHost("probe.example.org"));
    EXPECT_EQ(monitor->host(), "probe.example.org");
    EXPECT_TRUE(monitor->startNotifier());
    // A second start also returns true and, as the single "+2" below shows, does not add a second
    // first report.
    EXPECT_TRUE(monitor->startNotifier());
    EXPECT_TRUE(calls.empty()); // not from inside startNotifier
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"+2"});
    EXPECT_EQ(seen, monitor.get());

    network->change(NetworkStatusSource::ReachableViaCellular);
    network->change(NetworkStatusSource::ReachableViaCellular); // no change, no report
    network->change(NetworkStatusSource::NotReachable);
    network->change(NetworkStatusSource::ReachableViaWiFi);
    // "+2" is the first report from the start; each of the three real changes adds one call at
    // once, while the repeated cellular status adds none.
    EXPECT_EQ(calls, (std::vector<std::string>{"+2", "+1", "-0", "+2"}));

    // Every notice carries the started monitor as its object and the status it read while the
    // observer ran, matching the block calls one for one.
    const std::vector<std::pair<QObject *, int>> expected{
        {monitor.get(), 2}, {monitor.get(), 1}, {monitor.get(), 0}, {monitor.get(), 2}};
    EXPECT_EQ(notices, expected);
    delete quiet;
}

TEST_F(ReachabilityMonitorTest, UnstartedMonitorReadsLiveStatusAndReportsNothing)
{
    auto monitor = recorded(ReachabilityMonitor::forInternet());
    EXPECT_TRUE(monitor->host().isEmpty());
    network->change(NetworkStatusSource::ReachableViaCellular);
    settle();
    // currentStatus reads the source live even without startNotifier: 1 after the cellular change,
    // and 0 at once after setStatus.
    EXPECT_EQ(monitor->currentStatus(), 1);
    network->setStatus(NetworkStatusSource::NotReachable);
    EXPECT_EQ(monitor->currentStatus(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ReachabilityMonitorTest, FirstReportOfAnUnreachableNetworkCallsTheUnreachableBlock)
{
    // Set before the monitor exists, so the first report after start reads NotReachable and goes
    // to the unreachable block as "-0".
    network->setStatus(NetworkStatusSource::NotReachable);
    auto monitor = recorded(ReachabilityMonitor::forInternet());
    monitor->startNotifier();
    settle();
    EXPECT_EQ(calls, std::vector<std::string>{"-0"});
}

TEST_F(ReachabilityMonitorTest, StartedMonitorFollowsASourceInstalledLater)
{
    // Process-wide monitors outlive the doubles tests install one after another.
    auto monitor = recorded(ReachabilityMonitor::forHost("probe.example.org"));
    monitor->startNotifier();
    settle();
    // installNew replaces the shared source; the started monitor follows it, but its cellular
    // status shows as "+1" only after the posted events have run.
    FakeNetworkStatusSource *next = FakeNetworkStatusSource::installNew(NetworkStatusSource::ReachableViaCellular);
    EXPECT_EQ(calls, std::vector<std::string>{"+2"}) << "not from inside install";
    settle();
    // The new fake, not the one from SetUp, now drives the monitor.
    next->change(NetworkStatusSource::NotReachable);
    EXPECT_EQ(calls, (std::vector<std::string>{"+2", "+1", "-0"}));
}

TEST_F(ReachabilityMonitorTest, MonitorGoneBeforeOrDuringAReportIsSafe)
{
    {
        auto monitor = recorded(ReachabilityMonitor::forInternet());
        // The monitor is destroyed at the closing brace with its first report still posted; settle
        // then runs that report and nothing is recorded.
        monitor->startNotifier();
    } // deleted with its first report pending
    settle();
    EXPECT_TRUE(calls.empty());

    QObject observer;
    int notices = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, platform::kReachabilityChangedNotification, [&](const platform::Notification &) { ++notices; });
    QPointer<ReachabilityMonitor> monitor = ReachabilityMonitor::forHost("probe.example.org");
    int reports = 0;
    // The block deletes its own monitor: waitFor ends once the QPointer turns null, and the later
    // change must neither call the block again nor post a notice.
    monitor->reachableBlock = [&](ReachabilityMonitor *m) {
        ++reports;
        delete m;
    };
    monitor->startNotifier();
    ASSERT_TRUE(waitFor([&] { return monitor.isNull(); }));
    network->change(NetworkStatusSource::ReachableViaCellular);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(notices, 0); // gone inside its block: nothing posted for it
}

// In the table, Online on a medium other than cellular gives 2 unless metered, cellular or metered
// gives 1, Disconnected, Local and Site give 0 even with interfaces up, and Unknown falls back to
// whether interfaces are up, giving 2 or 0.
TEST(SystemNetworkStatusSource, StatusForWhatTheBackendReports)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    struct Case { R reachability; M medium; bool metered; bool interfacesUp; int status; };
    const Case cases[] = {
        {R::Online, M::WiFi, false, false, 2},
        {R::Online, M::Ethernet, false, false, 2},
        {R::Online, M::Unknown, false, false, 2},
        {R::Online, M::Bluetooth, false, false, 2},
        {R::Online, M::Cellular, false, false, 1},
        {R::Online, M::WiFi, true, false, 1},
        {R::Disconnected, M::WiFi, false, true, 0},
        {R::Local, M::Ethernet, false, true, 0},
        {R::Site, M::WiFi, false, true, 0},
        {R::Unknown, M::Unknown, false, true, 2},
        {R::Unknown, M::Unknown, false, false, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SystemNetworkStatusSource::statusFor(c.reachability, c.medium, c.metered, c.interfacesUp),
                  c.status)
            << int(c.reachability) << " " << int(c.medium) << " " << c.metered << " " << c.interfacesUp;
    }
}

TEST(SystemNetworkStatusSource, IsTheSharedSourceUnlessOneIsInstalled)
{
    // With null installed, shared gives a SystemNetworkStatusSource; its status depends on the
    // machine, so only the range 0 to 2 is checked.
    NetworkStatusSource::install(nullptr);
    NetworkStatusSource &real = NetworkStatusSource::shared();
    EXPECT_NE(dynamic_cast<SystemNetworkStatusSource *>(&real), nullptr);
    const int status = real.currentStatus();
    EXPECT_GE(status, 0);
    EXPECT_LE(status, 2);

    FakeNetworkStatusSource *fake = FakeNetworkStatusSource::installNew(1);
    EXPECT_EQ(&NetworkStatusSource::shared(), fake);
    NetworkStatusSource::install(nullptr);
    EXPECT_NE(dynamic_cast<SystemNetworkStatusSource *>(&NetworkStatusSource::shared()), nullptr);
    NetworkStatusSource::install(nullptr);
}

} // namespace
