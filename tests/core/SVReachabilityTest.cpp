#include "core/services/SVReachability.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/net/ReachabilityMonitor.h"
#include "support/FakeNetworkStatusSource.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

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

    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.reachability() != nullptr; }, 2000));
    platform::ReachabilityMonitor *kept = holder.reachability();
    EXPECT_EQ(holder.currentStatus(), 2);
    EXPECT_TRUE(holder.isOnWiFi());

    // Later readings are the monitor's live status; the held monitor never changes.
    network->change(platform::NetworkStatusSource::ReachableViaCellular);
    QCoreApplication::processEvents();
    EXPECT_EQ(holder.currentStatus(), 1);
    network->change(platform::NetworkStatusSource::NotReachable);
    QCoreApplication::processEvents();
    EXPECT_EQ(holder.currentStatus(), 0);
    EXPECT_EQ(holder.reachability(), kept);
}

TEST_F(SVReachabilityTest, CallbackAfterTheHolderIsGoneIsHarmless)
{
    testsupport::FakeNetworkStatusSource::installNew(platform::NetworkStatusSource::ReachableViaWiFi);
    {
        SVReachability holder(SVReachability::probeHost());
    }
    // The first callback's hand-off runs after the holder was destroyed.
    QTest::qWait(50);
    SUCCEED();
}
