#include "core/services/SVReachability.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <cstddef>
#include <new>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class SVReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override { platform::NetworkStatusSource::install(nullptr); }
};

} // namespace

TEST_F(SVReachabilityTest, ReadsNoNetworkUntilTheFirstCallbackThenFollowsTheLiveStatus)
{
    testsupport::FakeNetworkStatusSource *network = testsupport::FakeNetworkStatusSource::installNew(platform::NetworkStatusSource::ReachableViaWiFi);
    SVReachability holder(SVReachability::probeHost());

    // Before the monitor has reported, the holder holds nothing, even on Wi-Fi.
    EXPECT_EQ(holder.reachability(), nullptr);
    EXPECT_EQ(holder.currentStatus(), 0);

    ASSERT_TRUE(waitFor([&] { return holder.reachability() != nullptr; }));
    platform::ReachabilityMonitor *kept = holder.reachability();
    EXPECT_EQ(holder.currentStatus(), 2);
    EXPECT_TRUE(holder.isOnWiFi());

    // Later readings are the monitor's live status; the held monitor never changes.
    network->change(platform::NetworkStatusSource::ReachableViaCellular);
    EXPECT_TRUE(waitFor([&] { return holder.currentStatus() == 1; }));
    network->change(platform::NetworkStatusSource::NotReachable);
    EXPECT_TRUE(waitFor([&] { return holder.currentStatus() == 0; }));
    EXPECT_EQ(holder.reachability(), kept);
}

// The monitor's hand-off is posted behind its report; the holder may be gone by the time it runs.
// A new holder made in the very same place meanwhile must not receive the dead monitor.
TEST_F(SVReachabilityTest, HandOffAfterTheHolderIsGoneLandsNowhere)
{
    testsupport::FakeNetworkStatusSource::installNew(platform::NetworkStatusSource::ReachableViaWiFi);
    alignas(SVReachability) std::byte place[sizeof(SVReachability)];
    auto *gone = new (place) SVReachability(SVReachability::probeHost());
    auto *goneMonitor = gone->findChild<platform::ReachabilityMonitor *>();
    ASSERT_NE(goneMonitor, nullptr);
    QCoreApplication::sendPostedEvents(goneMonitor, QEvent::MetaCall); // reports; the hand-off is posted
    EXPECT_EQ(gone->reachability(), nullptr);
    gone->~SVReachability();

    auto *holder = new (place) SVReachability(SVReachability::probeHost());
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall); // the old hand-off
    EXPECT_EQ(holder->reachability(), nullptr);

    // Its own monitor's report still reaches it.
    auto *monitor = holder->findChild<platform::ReachabilityMonitor *>();
    EXPECT_TRUE(waitFor([&] { return holder->reachability() == monitor; }));
    holder->~SVReachability();
}
