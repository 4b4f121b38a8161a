// The wireless-route detector over a list of outputs the test sets.
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AirPlayDetector.h"
#include "platform/media/SystemAudioRouteSource.h"
#include "support/CaseNames.h"
#include "support/FakeAudioRouteSource.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using platform::AirPlayDetector;
using platform::AudioRoute;
using platform::AudioRouteSource;
using platform::RouteButtonView;
using testsupport::FakeAudioRouteSource;

namespace {

// Describes one output as the route source lists it: its device id, its human-readable
// description, and whether it must be judged wireless.
struct RouteCase {
    const char *id;
    const char *description;
    bool wireless;
};

// Names each parameterised case from its id through testsupport::identifier.
// PrintToStringParamName prints through this PrintTo, so each generated test name comes from the
// device id.
void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << testsupport::identifier(c.id);
}

class WirelessRouteTest : public ::testing::TestWithParam<RouteCase> {
};

// isWireless is given only the id and the description. Some cases can be judged only by the id (an
// empty description), and others only by the description (a generic output.N id).
TEST_P(WirelessRouteTest, IsToldFromTheDeviceNameOrDescription)
{
    const RouteCase &c = GetParam();
    EXPECT_EQ(AudioRouteSource::isWireless({c.id, QString::fromUtf8(c.description)}), c.wireless)
        << c.id << " / " << c.description;
}

// The first three outputs are wired, and each of the others must be judged wireless.
INSTANTIATE_TEST_SUITE_P(
    Outputs, WirelessRouteTest,
    ::testing::Values(
        RouteCase{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", false},
        RouteCase{"alsa_output.pci-0000_01_00.1.hdmi-stereo", "HDMI / DisplayPort", false},
        RouteCase{"alsa_output.usb-Generic_USB_Audio-00.analog-stereo", "USB Audio", false},
        RouteCase{"bluez_output.00_1B_66_AA_BB_CC.1", "Speaker", true},
        RouteCase{"bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink", "", true},
        RouteCase{"output.3", "Bluetooth Headphones", true},
        RouteCase{"raop_sink.Living-Room.local.192.168.1.20.7000", "Living Room", true},
        RouteCase{"output.7", "AirPlay: Kitchen", true},
        RouteCase{"tunnel.studio.local.alsa_output.pci-0000_00_1b.0.analog-stereo", "Studio", true},
        RouteCase{"output.9", "Network speaker", true},
        RouteCase{"upnp-sink-4", "Media renderer", true}),
    ::testing::PrintToStringParamName());

// Each test gets a new detector and window, because both are fixture members. A fresh fake route
// source is installed, and the sender of every availability-change notification is appended to
// notices, in order.
class AirPlayDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // routes keeps a raw pointer to the installed fake, so the tests can change its outputs
        // between probes.
        routes = FakeAudioRouteSource::installNew();
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, AirPlayDetector::kAvailabilityChangedNotification,
            [this](const platform::Notification &n) { notices << n.object.value<AirPlayDetector *>(); });
    }
    // Removes the fake route source that SetUp installed.
    void TearDown() override { AudioRouteSource::install(nullptr); }

    // Always sets a wired-only list first. When offering, it then sets a second list that adds one
    // wireless output. The last list set is what the next probe sees.
    void offerWireless(bool offer)
    {
        routes->setOutputs({{"alsa_output.analog-stereo", "Built-in Audio"}});
        if (offer)
            routes->setOutputs({{"alsa_output.analog-stereo", "Built-in Audio"},
                                {"bluez_output.00_1B_66_AA_BB_CC.1", "Speaker"}});
    }
    // Counts only direct children, because the tests expect the picker to sit directly in the
    // probed view and to be the only one there.
    static QList<RouteButtonView *> pickersIn(QWidget &view)
    {
        return view.findChildren<RouteButtonView *>(Qt::FindDirectChildrenOnly);
    }

    FakeAudioRouteSource *routes = nullptr;
    QObject observer;
    QList<AirPlayDetector *> notices;
    AirPlayDetector detector;
    QWidget window;
};

TEST_F(AirPlayDetectorTest, EachProbeReplacesThePickerAndTakesItsAnswer)
{
    EXPECT_FALSE(detector.isAirPlayAvailable()) << "no answer before the first probe";

    offerWireless(true);
    // startMonitoring probes at once, so the answer is already updated when the call returns.
    detector.startMonitoring(&window);
    EXPECT_TRUE(detector.isAirPlayAvailable());
    ASSERT_EQ(pickersIn(window).size(), 1);
    RouteButtonView *picker = pickersIn(window).first();
    EXPECT_EQ(picker, detector.volumeButton());
    // The picker sits at -1000,-1000 with a size of 100 by 100: it is a child of the view but lies
    // outside its visible area.
    EXPECT_EQ(picker->geometry(), QRect(-1000, -1000, 100, 100));
    EXPECT_TRUE(picker->routeButton());

    // A change of route is seen by the next probe only.
    offerWireless(false);
    EXPECT_TRUE(detector.isAirPlayAvailable());
    // The second probe replaces the picker rather than adding one. Exactly one picker remains in
    // the window, and it has no route button now that no wireless output is listed.
    detector.startMonitoring(&window);
    EXPECT_FALSE(detector.isAirPlayAvailable());
    ASSERT_EQ(pickersIn(window).size(), 1);
    EXPECT_FALSE(pickersIn(window).first()->routeButton());

    // A probe in another view moves the picker there.
    QWidget other;
    offerWireless(true);
    detector.startMonitoring(&other);
    EXPECT_TRUE(detector.isAirPlayAvailable());
    // After the move the first window holds no picker at all.
    EXPECT_TRUE(pickersIn(window).isEmpty());
    EXPECT_EQ(pickersIn(other).size(), 1);
}

TEST_F(AirPlayDetectorTest, PostsTheChangeOnlyWhenTheAnswerFlips)
{
    offerWireless(false);
    detector.startMonitoring(&window);
    // The first probe answers false, which equals the answer before any probe, so nothing is
    // posted.
    EXPECT_TRUE(notices.isEmpty());

    offerWireless(true);
    detector.startMonitoring(&window);
    // Probing again with the same outputs posts nothing more. There is one notice, and its object
    // is the detector itself.
    detector.startMonitoring(&window);
    EXPECT_EQ(notices, QList<AirPlayDetector *>{&detector});

    offerWireless(false);
    detector.startMonitoring(&window);
    // Flipping back to wired-only posts a second notice.
    EXPECT_EQ(notices, (QList<AirPlayDetector *>{&detector, &detector}));
}

TEST_F(AirPlayDetectorTest, AViewThatDiesTakesThePickerAlongAndProbingGoesOn)
{
    offerWireless(true);
    auto view = std::make_unique<QWidget>();
    detector.startMonitoring(view.get());
    view.reset();
    // The picker was a child of the destroyed view, so it died with it and volumeButton reads
    // null. The last answer is kept.
    EXPECT_FALSE(detector.volumeButton());
    EXPECT_TRUE(detector.isAirPlayAvailable());

    // Without a view the outputs are asked directly.
    offerWireless(false);
    // A null view is allowed: the probe still runs and updates the answer to false.
    detector.startMonitoring(nullptr);
    EXPECT_FALSE(detector.isAirPlayAvailable());
    detector.startMonitoring(&window);
    // Probing a live view again creates a new picker there.
    EXPECT_EQ(pickersIn(window).size(), 1);
}

// defaultDetector is called at the same time from a worker thread and the main thread. Whichever
// call runs first, both must get one instance, and that instance must belong to the main thread.
TEST(AirPlayDefaultDetector, FirstCallsFromTwoThreadsGetTheSameDetectorOnTheMainThread)
{
    AirPlayDetector *fromWorker = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = AirPlayDetector::defaultDetector(); }));
    worker->start();
    AirPlayDetector *fromMain = AirPlayDetector::defaultDetector();
    ASSERT_TRUE(worker->wait(testsupport::kWaitTimeoutMs));
    EXPECT_EQ(fromWorker, fromMain);
    EXPECT_EQ(fromMain->thread(), QCoreApplication::instance()->thread());
}

TEST(SystemAudioRoutes, ListsWithoutASoundServer)
{
    // The test machines have no sound server: the list may be empty but the call answers.
    const QList<AudioRoute> routes = platform::SystemAudioRouteSource().outputs();
    // Only requires each listed output to have a non-empty id, so an empty list passes.
    for (const AudioRoute &r : routes)
        EXPECT_FALSE(r.id.isEmpty());
}

} // namespace
