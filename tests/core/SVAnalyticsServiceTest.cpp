/*
 * Sends events through the service to a recording router that each test installs in SetUp and
 * removes in TearDown, then reads back the calls the router received. The tests check that track
 * and screen events reach the matching router call, and that each call carries a fresh
 * 36-character correlation id and a fixed event_source. That fixed source replaces any value the
 * caller passes, while the caller's other properties are kept. An event whose type is UNKNOWN
 * falls back to a track call.
 */
#include "core/services/SVAnalyticsService.h"
#include "support/RecordingAnalyticsRouter.h"

#include <gtest/gtest.h>

namespace {

class SVAnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The router goes to install() as a unique_ptr, so the test keeps only a raw pointer; it
        // stays usable until TearDown installs nullptr in its place.
        auto router = std::make_unique<platform::RecordingAnalyticsRouter>();
        m_router = router.get();
        platform::AnalyticsRouter::install(std::move(router));
    }
    void TearDown() override { platform::AnalyticsRouter::install(nullptr); }

    platform::RecordingAnalyticsRouter *m_router = nullptr;
};

} // namespace

TEST_F(SVAnalyticsServiceTest, TrackWithoutPropertiesCarriesOnlyTheTwoOwnProperties)
{
    SVAnalyticsService::shared().track("LOGIN_SUCCESS");
    ASSERT_EQ(m_router->calls().size(), 1);
    const auto &call = m_router->calls().first();
    EXPECT_EQ(call.kind, platform::RecordingAnalyticsRouter::Kind::Track);
    EXPECT_EQ(call.name, "LOGIN_SUCCESS");
    // QVariantMap keeps its keys sorted, so an event tracked with no properties of its own holds
    // exactly these two, in this order.
    EXPECT_EQ(call.properties.keys(), (QStringList{"correlation_id", "event_source"}));
    EXPECT_EQ(call.properties.value("event_source"), "iOS");
    EXPECT_EQ(call.properties.value("correlation_id").toString().size(), 36);
}

TEST_F(SVAnalyticsServiceTest, ScreenEventsReachTheScreenCallOnly)
{
    SVAnalyticsService::shared().screen("CLASS_LIST_VIEWED");
    ASSERT_EQ(m_router->calls().size(), 1);
    EXPECT_EQ(m_router->calls().first().kind, platform::RecordingAnalyticsRouter::Kind::Screen);
}

TEST_F(SVAnalyticsServiceTest, OwnPropertiesOverwriteCallerPropertiesAndCorrelationIsFresh)
{
    // The caller's event_source of "web" must be overwritten, while "id" and "duration" must pass
    // through unchanged.
    const QVariantMap properties{{"id", "12"}, {"event_source", "web"}, {"duration", 2.5}};
    SVAnalyticsService::shared().track("AUDIO_PLAYED", properties);
    SVAnalyticsService::shared().track("AUDIO_PLAYED", properties);
    ASSERT_EQ(m_router->calls().size(), 2);
    const QVariantMap first = m_router->calls().at(0).properties;
    const QVariantMap second = m_router->calls().at(1).properties;
    EXPECT_EQ(first.value("event_source"), "iOS");
    EXPECT_EQ(first.value("id"), "12");
    EXPECT_EQ(first.value("duration").toDouble(), 2.5);
    // The same event tracked twice with the same properties still gets a new correlation id each
    // time.
    EXPECT_NE(first.value("correlation_id"), second.value("correlation_id"));
}

TEST_F(SVAnalyticsServiceTest, UnknownTypeGoesToTrack)
{
    // With no properties, buildEvent makes a TRACK event; the test then forces UNKNOWN and hands
    // the event straight to sendToRouter.
    SVAnalyticsEvent event = SVAnalyticsService::shared().buildEvent("X", std::nullopt);
    EXPECT_EQ(event.type, SVAnalyticsEventType::TRACK);
    event.type = SVAnalyticsEventType::UNKNOWN;
    SVAnalyticsService::shared().sendToRouter(event);
    ASSERT_EQ(m_router->calls().size(), 1);
    EXPECT_EQ(m_router->calls().first().kind, platform::RecordingAnalyticsRouter::Kind::Track);
    // The event's identifier is what reaches the router as correlation_id.
    EXPECT_EQ(m_router->calls().first().properties.value("correlation_id"), event.identifier);
}
