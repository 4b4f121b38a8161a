#pragma once

#include "app/VideoPage.h"
#include "core/api/ObjectMapper.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "core/store/CoreDataManager.h"
#include "library/ClassPages.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/media/AudioRouteSource.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/net/NetworkStatusSource.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"
#include "playback/QVAudioController.h"
#include "playback/QVVideoPlayerViewController.h"
#include "support/FakeAudioRouteSource.h"
#include "support/FakeFilmPlayer.h"
#include "support/Drawn.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/FixedDeviceProfile.h"
#include "support/FreshDocumentsTest.h"
#include "support/RecordingAnalyticsRouter.h"
#include "support/StoredTracks.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace filmtest {

// The film screen presented from the window's root screen, while it is there.
inline QVVideoPlayerViewController *presentedFilmScreen(const platform::Window *window)
{
    platform::ViewController *root = window ? window->rootViewController() : nullptr;
    return root ? qobject_cast<QVVideoPlayerViewController *>(root->presentedViewController()) : nullptr;
}

// The presented film screen as a test sees it: drawn, so that its film has been made (a screen
// shows at once and makes its player once it has been drawn).
inline QVVideoPlayerViewController *drawnFilmScreen(const platform::Window *window)
{
    QVVideoPlayerViewController *screen = presentedFilmScreen(window);
    if (screen && !screen->moviePlayer())
        testsupport::waitUntilDrawn(screen->view());
    return presentedFilmScreen(window);
}

// The film player of the screen as the double, while it lives; a screen that has none yet is
// waited for until it has been drawn (its player is made then).
inline testsupport::FakeFilmPlayer *fakeFilm(QVVideoPlayerViewController *screen)
{
    if (screen && !screen->moviePlayer())
        testsupport::waitUntilDrawn(screen->view());
    return screen ? qobject_cast<testsupport::FakeFilmPlayer *>(screen->moviePlayer()) : nullptr;
}

inline bool loaderShowing()
{
    platform::LoaderOverlay *loader = UtilityClass::activityIndicatorView();
    return loader && loader->isShowing();
}

// The film screen on its own: a shown window over a plain root screen, a store holding one class
// (kTrackCount tracks, each with a film and three blocks), the film page installed as the
// application installs it, film doubles on virtual time, no wireless output unless the test adds
// one to `routes`, the analytics events recorded and animations that end at once. Films open as
// every opener opens them, through ClassPages::presentVideo.
class FilmScreenFixture : public FreshDocumentsTest {
protected:
    static constexpr qint64 classId = 4001;
    static constexpr int kTrackCount = 3;

    void SetUp() override
    {
        FreshDocumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(568, QStringLiteral("7.0")));
        QVAppShell::resetDevice();
        auto router = std::make_unique<platform::RecordingAnalyticsRouter>();
        analytics = router.get();
        platform::AnalyticsRouter::install(std::move(router));
        network = testsupport::FakeNetworkStatusSource::installNew();
        routes = testsupport::FakeAudioRouteSource::installNew();
        films = testsupport::FakeFilmPlayerFactory::installNew();
        platform::Animator::shared().setInstant(true);
        platform::AlertView::resetRecord();
        CoreDataManager::install(std::make_unique<CoreDataManager>(path(QStringLiteral("Quorvane.sqlite"))));
        storeClass();
        if (HasFatalFailure())
            return;
        installVideoPage();
        time = std::make_unique<platform::VirtualTime>();
        window = std::make_unique<platform::Window>(568);
        window->setRootViewController(new platform::ViewController);
        window->makeKeyAndVisible();
        // Shown, and the network source's first change told, before any film screen listens.
        ASSERT_TRUE(testsupport::waitFor([this] { return window->hasShownFirstFrame(); }));
        ASSERT_TRUE(testsupport::runPostedEvents());
    }

    void TearDown() override
    {
        // The film screen goes first: its timers and its film run on the fixture's clock.
        delete filmScreen();
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->deleteLater();
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        if (window)
            window->setRootViewController(nullptr);
        window.reset();
        testsupport::flushDeletes();
        ClassPages::setVideoFactory({});
        time.reset();
        CoreDataManager::install(nullptr);
        platform::Animator::shared().setInstant(false);
        platform::FilmPlayerFactory::install(nullptr);
        platform::AudioRouteSource::install(nullptr);
        platform::NetworkStatusSource::install(nullptr);
        platform::AnalyticsRouter::install(nullptr);
        platform::DeviceProfile::install(nullptr);
        QVAppShell::resetDevice();
        FreshDocumentsTest::TearDown();
    }

    // Stores the class as a releases answer lists it: tracks classId * 100 + 1, + 2, ..., each with
    // its film and blocks "<blockName> 1" to 3 at 0, 7 and 14 s, listed by start or, with
    // `blocksLastFirst`, last first.
    void storeClass(bool blocksLastFirst = false, const QString &blockName = QStringLiteral("Block"))
    {
        QJsonArray routines;
        for (int i = 1; i <= kTrackCount; ++i) {
            const qint64 trackId = classId * 100 + i;
            QJsonArray blocks;
            for (int b = 0; b < 3; ++b) {
                const QJsonObject block{{"name", QStringLiteral("%1 %2").arg(blockName).arg(b + 1)}, {"time", b * 7}};
                if (blocksLastFirst)
                    blocks.prepend(block);
                else
                    blocks.append(block);
            }
            routines.append(QJsonObject{{"track_id", trackId},
                                        {"name", QStringLiteral("Track %1").arg(i)},
                                        {"track_title", QStringLiteral("Song %1").arg(i)},
                                        {"track_video_asset_id", 800000 + trackId % 100000},
                                        {"video", QStringLiteral("http://127.0.0.1:9/media/video/%1.avi").arg(trackId)},
                                        {"blocks", blocks}});
        }
        const QJsonObject answer{{"releases", QJsonArray{QJsonObject{
                                                  {"id", 4}, {"list", QJsonArray{QJsonObject{{"id", classId}, {"routines", routines}}}}}}}};
        const MappingResult mapped = ObjectMapper(CoreDataManager::sharedInstance())
                                         .mapReleases(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(mapped.success) << qPrintable(mapped.error);
    }

    QList<Excersises> tracks() const { return testsupport::storedTracks(classId); }

    // What every opener does for track `index` of the class: the film page, presented.
    QVVideoPlayerViewController *openFilm(int index = 0)
    {
        const Excersises track = tracks().value(index);
        ClassPages::presentVideo({QUrl(track.video), classId, index, QStringLiteral("%1.%2").arg(index + 1).arg(track.name)});
        return filmScreen();
    }
    // The film of the first track, opened and loaded.
    QVVideoPlayerViewController *openPlaying()
    {
        QVVideoPlayerViewController *screen = openFilm();
        EXPECT_TRUE(screen);
        load();
        return screen;
    }

    // A stand-in for the audio player's footer on the window.
    QWidget *addFooter()
    {
        auto *footer = new QWidget;
        footer->setGeometry(0, 500, 320, 68);
        platform::setViewTag(footer, QVAudioController::kTagMiniPlayer);
        window->addSubview(footer);
        return footer;
    }

    QVVideoPlayerViewController *filmScreen() const { return drawnFilmScreen(window.get()); }
    static testsupport::FakeFilmPlayer *film(QVVideoPlayerViewController *screen) { return fakeFilm(screen); }
    // Lets the double load: the duration is known and the film playable.
    void load() { time->advance(0); }
    void advance(int ms) { time->advance(ms); }
    QList<QVariantMap> eventsNamed(const QString &name) const { return analytics->propertiesOf(name); }
    int videoEvents() const { return int(eventsNamed(QStringLiteral("VIDEO_PLAYED")).size()); }
    static QList<platform::AlertRecord> alerts() { return platform::AlertView::shownSinceReset(); }

    platform::RecordingAnalyticsRouter *analytics = nullptr;
    testsupport::FakeNetworkStatusSource *network = nullptr;
    testsupport::FakeAudioRouteSource *routes = nullptr;
    testsupport::FakeFilmPlayerFactory *films = nullptr;
    std::unique_ptr<platform::VirtualTime> time;
    std::unique_ptr<platform::Window> window;
};

} // namespace filmtest
