// A new member's walk through the whole application in this process: sign-in, the catalogue and
// a class download over real HTTP against the sample server; the sound and the films on the
// players' doubles, so that nothing depends on the sound card or the decoding speed.
#include "ShellJourney.h"

#include "account/QVSettingsViewController.h"
#include "app/QVMenuController.h"
#include "app/VideoPage.h"
#include "core/common/ImageCache.h"
#include "core/common/ImageLoader.h"
#include "core/common/StorageKeys.h"
#include "library/ClassPages.h"
#include "library/QVClassViewController.h"
#include "library/QVG_M_ShowDetailedViewController.h"
#include "library/QVGripsMovementsViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/media/AudioPlayerFactory.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "playback/QVAudioController.h"
#include "playback/QVRoutineViewController.h"
#include "playback/QVVideoPlayerViewController.h"
#include "support/FakeAudioPlayerFactory.h"
#include "support/FakeAudioRouteSource.h"
#include "support/FakeFilmPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <algorithm>

using namespace shelltest;

// Readable failures for the texts compared.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The application as main() puts it together, on real time, with the players' doubles.
class MemberJourneyTest : public ShellJourneyFixture {
protected:
    void SetUp() override
    {
        ShellJourneyFixture::SetUp();
        // The first-run tutorials are covered by the screens' own tests.
        for (const QLatin1String key : {qv::preferenceKey::ReleasesTutorialShown, qv::preferenceKey::ClassTutorialShown,
                                        qv::preferenceKey::RoutineTutorialShown})
            defaults->setBool(key, true);
        // The thumbnail and image caches are wiped on disk, and the thumbnails in memory, so every
        // picture loads from the sample server and no earlier run's files count.
        QDir(QVGripsMovementsViewController::thumbnails().folderPath()).removeRecursively();
        QDir(ImageLoader::cache().folderPath()).removeRecursively();
        QVGripsMovementsViewController::thumbnails().clearMemory();
        // The factory pointers are kept so the test can reach the players made during the walk and
        // check their paths, URLs and playing state.
        sounds = testsupport::FakeAudioPlayerFactory::installNew();
        films = testsupport::FakeFilmPlayerFactory::installNew();
        testsupport::FakeAudioRouteSource::installNew();
        // The playback screens and the video page are installed here; TearDown clears these
        // factories again with empty values.
        QVAppDelegate::installPlaybackScreens();
        installVideoPage();
    }

    void TearDown() override
    {
        // The delegate goes first, so its screens stop; the waits after it let image loads,
        // background work and file commits end before the factories they use are uninstalled.
        delegate.reset();
        waitFor([] {
            return QVGripsMovementsViewController::thumbnails().loadsInFlight() == 0
                && ImageLoader::cache().loadsInFlight() == 0;
        });
        platform::Dispatch::waitForBackground();
        platform::Files::waitForBackgroundCommits();
        // Deferred deletions are run before the screen factories are cleared, so no deleted screen
        // outlives the factories.
        flushDeletes();
        ClassPages::setVideoFactory({});
        ClassPages::setRoutineFactory({});
        QVAppDelegate::setAudioControllerFactory({});
        ShellJourneyFixture::TearDown();
        // The platform factories are uninstalled only after the base teardown, in the reverse of
        // SetUp's order.
        platform::FilmPlayerFactory::install(nullptr);
        platform::AudioPlayerFactory::install(nullptr);
        platform::AudioRouteSource::install(nullptr);
        QVGripsMovementsViewController::thumbnails().clearMemory();
    }

    // The delegate's welcome navigation controller, which holds every pushed page of the walk.
    platform::NavigationController *pageTree() const { return delegate->navigationControllerWelcome(); }

    // The screen `presenter` shows over itself once it is `T`.
    template <class T> T *waitForPresented(platform::ViewController *presenter)
    {
        // A null presenter yields null on each poll; if the wait gives up, the caller gets null
        // and its ASSERT fails.
        T *shown = nullptr;
        waitFor([&] {
            shown = presenter ? qobject_cast<T *>(presenter->presentedViewController()) : nullptr;
            return shown != nullptr;
        });
        return shown;
    }

    // The mini player at the foot of the window, while it is there.
    QWidget *footer() const { return delegate->window()->viewWithTag(QVAudioController::kTagMiniPlayer); }
    bool footerShown() const
    {
        QWidget *view = footer();
        // Counts as shown only when visible within its window: while the film is up the footer
        // exists but is hidden, and that check depends on this.
        return view && view->isVisibleTo(view->window());
    }

    QVAudioController *audioPlayer() const { return qobject_cast<QVAudioController *>(delegate->obj_QVAudioController()); }

    // A tap on a row of a table, as a finger would give it.
    static void tapRow(platform::TableView *table, int row)
    {
        // Scrolling first makes the row's cell exist; cellAt can give null for a row that is not
        // laid out.
        table->scrollToRow(row);
        platform::TableCell *cell = table->cellAt(row);
        // An ASSERT in this void helper returns only from tapRow, so the test goes on after a
        // failed tap and fails on its next wait.
        ASSERT_NE(cell, nullptr) << "row " << row;
        // The click lands at x = 160 and at the cell's vertical centre in viewport coordinates,
        // where a finger on the row would be.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(160, cell->geometry().center().y()));
    }

    testsupport::FakeAudioPlayerFactory *sounds = nullptr;
    testsupport::FakeFilmPlayerFactory *films = nullptr;
};

} // namespace

TEST_F(MemberJourneyTest, FromTheWelcomeScreenThroughAClassAndBackToTheWelcomeScreen)
{
    const sample::Account account = api.instructor();
    // The programme id that menu button 2 leads to, as the check on intProgramId below confirms.
    constexpr int kCardio = 6;

    // Welcome, then "Sign In" with the sample account.
    launch(api.apiHost());
    auto *welcome = waitForTop<QVWelcomeViewController>();
    ASSERT_NE(welcome, nullptr);
    signIn(welcome, account);

    // The releases of the member's programme.
    QPointer<QVReleasesViewController> releases = waitForTop<QVReleasesViewController>();
    ASSERT_TRUE(releases);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), api.tokenFor(account.email));
    // After sign-in the heading is programme 4's name and the rows are its classes, newest first.
    EXPECT_EQ(releases->labelHeading()->text(), api.catalogue().findProgramme(4)->name);
    EXPECT_EQ(shownClasses(releases), newestFirst(api, 4));
    EXPECT_FALSE(footer());

    // Another programme from the menu (the menu is up after the sign-in).
    QVMenuController *menu = delegate->obj_QVMenuController();
    ASSERT_NE(menu, nullptr);
    delegate->ViewMenu();
    // The menu was opened by ViewMenu just before; button index 2 selects the programme with id
    // kCardio.
    QTest::mouseClick(menu->buttons().at(2), Qt::LeftButton); // Cardio
    EXPECT_EQ(releases->intProgramId(), kCardio);
    EXPECT_EQ(releases->labelHeading()->text(), api.catalogue().findProgramme(kCardio)->name);
    const QStringList cardio = newestFirst(api, kCardio);
    ASSERT_FALSE(cardio.isEmpty());
    EXPECT_EQ(shownClasses(releases), cardio);

    // The newest class of it.
    tapRow(releases->tableViewReleases(), 0);
    QPointer<QVClassViewController> classScreen = waitForTop<QVClassViewController>();
    ASSERT_TRUE(classScreen);
    const sample::WorkoutClass *chosen = nullptr;
    // The class is found by the name in the first row; with no break, the last class of that name
    // wins if two share it.
    for (const sample::WorkoutClass &aClass : api.catalogue().findProgramme(kCardio)->classes)
        if (aClass.name == cardio.first())
            chosen = &aClass;
    ASSERT_NE(chosen, nullptr);
    const qint64 classId = chosen->id;
    EXPECT_EQ(classScreen->currentClassId(), classId);
    EXPECT_EQ(classScreen->lblClassType()->text(), chosen->name);
    QList<int> trackIds = chosen->trackIds;
    // The ids are sorted because the files and the track labels are checked in ascending id order:
    // the first id is the track that plays first.
    std::sort(trackIds.begin(), trackIds.end());
    // At least two tracks are needed, since the walk opens the second track's routine later.
    ASSERT_GE(trackIds.size(), 2);
    ASSERT_EQ(classScreen->arrayTracks().size(), trackIds.size());

    // Download: on Wi-Fi the sync button fetches every track.
    EXPECT_FALSE(classScreen->isAllTracksDownLoaded());
    QTest::mouseClick(classScreen->syncButton(), Qt::LeftButton);
    // Both conditions are needed: all tracks stored, and the transfer finished.
    ASSERT_TRUE(waitFor([&] { return classScreen->isAllTracksDownLoaded() && !classScreen->isDownLoading(); }));
    // Each track is stored under Downloads/<classId> in the documents folder, in a file named by
    // its track id.
    const QString folder = platform::Files::documentPath(QStringLiteral("Downloads/%1").arg(classId));
    for (int trackId : trackIds) {
        const QFileInfo file(folder + QLatin1Char('/') + QString::number(trackId));
        EXPECT_TRUE(file.isFile() && file.size() > 0) << qPrintable(file.filePath());
    }
    EXPECT_TRUE(platform::AlertView::visibleAlerts().isEmpty());
    EXPECT_FALSE(footer());

    // Play: the same button now plays the class from its first track, over the first track's routine.
    QTest::mouseClick(classScreen->syncButton(), Qt::LeftButton);
    // Waits until the delegate holds an audio controller and the newest fake player plays; either
    // can appear first.
    ASSERT_TRUE(waitFor([&] { return audioPlayer() && sounds->lastPlayer() && sounds->lastPlayer()->isPlaying(); }));
    QPointer<QVAudioController> player = audioPlayer();
    QPointer<testsupport::FakeAudioPlayer> sound = sounds->lastPlayer();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->path(), folder + QLatin1Char('/') + QString::number(trackIds.first()));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(player->view()->isVisible());
    const sample::Track *first = api.catalogue().findTrack(trackIds.first());
    EXPECT_EQ(player->classnameLabel()->text(), first->title);
    // The track label is the track's number, a dot, and its name.
    EXPECT_EQ(player->TracknameLabel()->text(), QStringLiteral("1.%1").arg(first->name));
    ASSERT_TRUE(waitForTop<QVRoutineViewController>());

    // Closed to the footer, which stays when the member goes back to the class screen.
    QTest::mouseClick(player->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return footerShown(); }));
    EXPECT_TRUE(sound && sound->isPlaying());
    auto *firstRoutine = waitForTop<QVRoutineViewController>();
    ASSERT_NE(firstRoutine, nullptr);
    // Back from the routine returns to the same class screen object, and the footer and sound
    // carry on.
    QTest::mouseClick(firstRoutine->backButton(), Qt::LeftButton);
    ASSERT_EQ(waitForTop<QVClassViewController>(), classScreen.data());
    EXPECT_TRUE(footerShown());
    EXPECT_TRUE(sound && sound->isPlaying());

    // The second track's routine from its row, and its film.
    const sample::Track *second = api.catalogue().findTrack(trackIds.at(1));
    // The title check below ties row 1 to the second track in sorted id order.
    tapRow(classScreen->tblTrackListingTable(), 1);
    QPointer<QVRoutineViewController> routine = waitForTop<QVRoutineViewController>();
    ASSERT_TRUE(routine);
    EXPECT_EQ(routine->lbl_TrackName()->text(), second->title);
    EXPECT_TRUE(footerShown());

    // The film is presented over the window's root, so the root is kept to find it and to see it
    // dismissed.
    platform::ViewController *root = delegate->window()->rootViewController();
    QTest::mouseClick(routine->videoButton(), Qt::LeftButton);
    QPointer<QVVideoPlayerViewController> filmScreen = waitForPresented<QVVideoPlayerViewController>(root);
    ASSERT_TRUE(filmScreen);
    ASSERT_TRUE(waitFor([&] { return films->lastPlayer() && films->lastPlayer()->isPlaying(); }));
    // The film streams from the sample server at the second track's video path, not from the
    // downloaded folder.
    EXPECT_EQ(films->lastPlayer()->url(), QUrl(api.url(second->videoPath())));
    EXPECT_EQ(filmScreen->captionLabel()->text(), QStringLiteral("2.%1").arg(second->name));
    EXPECT_FALSE(footerShown()) << "the film covers the footer";
    EXPECT_FALSE(sound && sound->isPlaying()) << "the film pauses the class";

    QTest::mouseClick(filmScreen->closeButton(), Qt::LeftButton);
    // Waits until the film screen is destroyed and the root presents nothing.
    ASSERT_TRUE(waitFor([&] { return !filmScreen && !root->presentedViewController(); }));
    EXPECT_TRUE(footerShown());
    EXPECT_EQ(waitForTop<QVRoutineViewController>(), routine.data());

    // The footer opens the player again on the same track; play resumes it, close leaves the footer.
    QTest::mouseClick(player->btn_audiofooter(), Qt::LeftButton);
    // A top of 0 means the player view has slid fully back into place.
    ASSERT_TRUE(waitFor([&] { return player->view()->geometry().top() == 0; }));
    EXPECT_EQ(audioPlayer(), player.data());
    EXPECT_EQ(player->TracknameLabel()->text(), QStringLiteral("1.%1").arg(first->name));
    // The film paused the class and closing it did not resume it; the player also stays on track 1
    // although track 2's routine is shown.
    EXPECT_FALSE(player->isPlaying());
    QTest::mouseClick(player->btn_pause_play(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sound && sound->isPlaying(); }));
    QTest::mouseClick(player->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return footerShown(); }));
    EXPECT_TRUE(sound && sound->isPlaying());

    // The quick reference from the menu: the grips list and one grip's detail.
    delegate->ViewMenu();
    QTest::mouseClick(menu->buttons().at(0), Qt::LeftButton);
    // Menu button 0 shows the quick reference, presented over the menu rather than pushed.
    QPointer<QVGripsMovementsViewController> reference = waitForPresented<QVGripsMovementsViewController>(menu);
    ASSERT_TRUE(reference);
    QStringList grips;
    for (const sample::ReferenceItem &grip : api.catalogue().grips)
        grips << grip.name;
    ASSERT_FALSE(grips.isEmpty());
    // The list fills after its data loads, so the test waits for the row count before reading the
    // items.
    ASSERT_TRUE(waitFor([&] { return reference->tbl_grips_movements()->numberOfRows() == grips.size(); }));
    QStringList listed;
    for (const QVGripsMovementsViewController::Item &item : reference->arrayDataGripsMovements())
        listed << item.name;
    // Both lists are sorted, so only the set of grip names is compared, not their order.
    std::sort(listed.begin(), listed.end());
    std::sort(grips.begin(), grips.end());
    EXPECT_EQ(listed, grips);

    // The first item's name is taken before the tap, so it is the detail expected for row 0.
    const QString firstName = reference->arrayDataGripsMovements().first().name;
    tapRow(reference->tbl_grips_movements(), 0);
    QPointer<QVG_M_ShowDetailedViewController> detail = waitForPresented<QVG_M_ShowDetailedViewController>(reference);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->lbl_titleName()->text(), firstName);
    QTest::mouseClick(detail->btn_close(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !reference->presentedViewController(); }));
    // The reference's menu button dismisses it from the menu; the wait checks that nothing is
    // presented there.
    QTest::mouseClick(reference->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !menu->presentedViewController(); }));

    // The settings from the menu show the member.
    delegate->ViewMenu();
    // Menu button 4 pushes the settings screen; the footer is still up and the sound still plays
    // here.
    QTest::mouseClick(menu->buttons().at(4), Qt::LeftButton);
    auto *settings = waitForTop<QVSettingsViewController>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->firstNameLabel()->text(), account.firstName);
    EXPECT_EQ(settings->emailLabel()->text(), account.email);
    EXPECT_TRUE(footerShown());
    ASSERT_TRUE(sound && sound->isPlaying());

    // Sign out: the welcome screen alone, no session, no footer, no sound.
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);
    auto *fresh = waitForTop<QVWelcomeViewController>();
    ASSERT_NE(fresh, nullptr);
    // After sign-out the page tree holds only the new welcome screen.
    EXPECT_EQ(pageTree()->viewControllers(), QList<platform::ViewController *>{fresh});
    EXPECT_TRUE(fresh->view()->isVisible());
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
    EXPECT_EQ(footer(), nullptr);
    EXPECT_FALSE(delegate->obj_QVAudioController() && delegate->obj_QVAudioController()->isPlaying());
    // The player may already be deleted; either way it holds no audio player.
    EXPECT_EQ(player ? player->audioPlayer() : nullptr, nullptr);
    EXPECT_FALSE(player && player->pietimer().isActive());
    EXPECT_TRUE(delegate->arrayOfTrackingObjects().isEmpty()) << "no class screen is kept";
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(menu->presentedViewController(), nullptr);
    // Deferred deletions must run before the QPointer checks, or the objects let go at sign-out
    // would still look alive.
    flushDeletes();
    EXPECT_FALSE(sound) << "the class's sound is let go";
    EXPECT_FALSE(classScreen);
    EXPECT_FALSE(routine);
    // Every fake player made during the walk is gone or stopped, not just the last one.
    for (const QPointer<testsupport::FakeAudioPlayer> &made : sounds->players())
        EXPECT_FALSE(made && made->isPlaying());
}
