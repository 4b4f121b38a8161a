#include "core/services/SVReachability.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/Wait.h"

#include <QCoreApplication>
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

TEST_F(SVReachabilityTest, CallbackAfterTheHolderIsGoneIsHarmless)
{
    testsupport::FakeNetworkStatusSource::installNew(platform::NetworkStatusSource::ReachableViaWiFi);
    {
        SVReachability holder(SVReachability::probeHost());
        // The monitor reports; its hand-off to the holder is posted behind the report.
        auto *monitor = holder.findChild<platform::ReachabilityMonitor *>();
        ASSERT_NE(monitor, nullptr);
        QCoreApplication::sendPostedEvents(monitor, QEvent::MetaCall);
        EXPECT_EQ(holder.reachability(), nullptr);
    }
    // The hand-off runs after the holder was destroyed.
    ASSERT_TRUE(testsupport::runPostedEvents());
    SUCCEED();
}
