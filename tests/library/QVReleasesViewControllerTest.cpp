/*
 * Drives the app's releases screen through a fixture that starts the app signed out with stored
 * releases, serves class 11's artwork from a local HTTP server and builds the home page with the
 * menu slid away. Tests read the screen's sorted classes and row cells, post download and release
 * notifications, pull to refresh on virtual time, and tap rows to push class screens. Thumbnails
 * are stored in a folder and fetched in the background, so each start clears the thumbnail and
 * track folders. Teardown first waits for background work and the artwork 31 fetch. Parameterised
 * suites reuse the fixture for screens and one-line texts.
 */
#include "core/common/NotificationNames.h"
#include "app/QVMenuController.h"
#include "library/QVArtworkThumbnails.h"
#include "library/QVClassViewController.h"
#include "library/QVCustomReleaseCell.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewHelpers.h"
#include "support/AppScreenFixture.h"
#include "support/CaseNames.h"
#include "support/LocalHttpServer.h"
#include "support/OneLineText.h"
#include "support/Pictures.h"
#include "support/Screenshots.h"
#include "support/Wait.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::LocalHttpServer;
using testsupport::flushDeletes;
using testsupport::pictureBytes;
using testsupport::waitFor;

namespace {

// Programme 4 holds four classes (12 newest, then 11, 13, and 14 without a date), programme 6
// one, programme 5 none. Class 11 has three tracks and artwork 31.
QByteArray releasesAnswer(const QString &thumbAddress)
{
    // The thumb address is inserted by arg so the artwork can point at the fixture's local server.
    // Only class 11 has artwork and routines.
    return QStringLiteral(R"({"releases": [
        {"id": 4, "name": "Resistance", "code": "R", "list": [
            {"id": 11, "name": "Power 60", "total_time": 3725, "tracks_count": 8, "updated_at": "2014-05-06T07:08:09Z",
             "artwork": {"id": 31, "thumb": "%1"},
             "routines": [{"track_id": 101}, {"track_id": 102}, {"track_id": 103}]},
            {"id": 12, "name": "Quick 30", "total_time": 59, "tracks_count": 1, "updated_at": "2014-06-01T00:00:00Z"},
            {"id": 13, "name": "Long Haul", "total_time": 6000, "tracks_count": 12, "updated_at": "2014-01-01T00:00:00Z"},
            {"id": 14, "name": "Undated", "total_time": 0, "tracks_count": 0}]},
        {"id": 6, "name": "Cardio", "code": "C", "list": [
            {"id": 21, "name": "Cardio One", "total_time": 1800, "tracks_count": 6, "updated_at": "2014-02-02T00:00:00Z"}]},
        {"id": 5, "name": "Core", "code": "K", "list": []}]})")
        .arg(thumbAddress)
        .toUtf8();
}

class ReleasesScreenTest : public testsupport::AppScreenFixture {
protected:
    // Every test starts on a 568-point screen with system version 7.0, unless a subclass starts it
    // another way.
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        start(568, QStringLiteral("7.0"));
    }

    void start(int screenHeight, const QString &systemVersion)
    {
        useScreen(screenHeight, systemVersion);
        // The tutorial flag is set so the tutorial does not cover the screen; the tutorial test
        // clears it again.
        defaults->setBool(QStringLiteral("RELEASES-TUTORIAL-SHOWN"), true);
        // Clearing the thumbnail and Downloads folders keeps files from an earlier test from
        // counting as stored artwork or stored tracks.
        QDir(QVArtworkThumbnails::folderPath()).removeRecursively();
        QDir(platform::Files::documentPath(QStringLiteral("Downloads"))).removeRecursively();
        // /art/31 answers with a 148 x 220 JPEG. That size is how later tests tell a fetched
        // thumbnail from the 30 x 40 stored one and from the placeholder.
        server.server().Get("/art/31", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray body = pictureBytes(QSize(148, 220), QColor(200, 30, 30));
            res.set_content(body.constData(), size_t(body.size()), "image/jpeg");
        });
        // The releases are written to the store before launch, so the screen built later reads
        // them from there.
        storeReleases(releasesAnswer(server.url(QStringLiteral("/art/31")).toString()));
        launchSignedOut();
    }

    // Waits for background work and for any fetch of artwork 31 to end before the base fixture
    // tears down; the wait's result is not checked.
    void TearDown() override
    {
        platform::Dispatch::waitForBackground();
        waitFor([] { return !QVArtworkThumbnails::shared().isFetching(QStringLiteral("31")); });
        AppScreenFixture::TearDown();
    }

    // The home page tree, as after a sign-in with the stored token, with the menu slid away.
    QVReleasesViewController *showReleases()
    {
        delegate->loadHomePage();
        delegate->CloseMenu();
        flushDeletes();
        screen = delegate->viewControllerReleases();
        return screen;
    }

    // Drops the delegate's releases controller first, so the next showReleases reads a controller
    // built anew. The tutorial test uses this for a second screen.
    QVReleasesViewController *showNewReleases()
    {
        delegate->setViewControllerReleases(nullptr);
        flushDeletes();
        return showReleases();
    }

    // Null when the row has no cell of the release cell type.
    QVCustomReleaseCell *cell(int row) const
    {
        return qobject_cast<QVCustomReleaseCell *>(screen->tableViewReleases()->cellAt(row));
    }

    // Names in the screen's sorted order, read from the model rather than from the cells.
    QStringList rowNames() const
    {
        QStringList names;
        for (const Classes &c : screen->sortedReleases())
            names << c.name;
        return names;
    }

    // Waits for background work, then for the artwork 31 fetch. As an ASSERT in a void helper, a
    // timeout ends only this helper: the test is marked failed but goes on.
    void settleThumbnails()
    {
        platform::Dispatch::waitForBackground();
        ASSERT_TRUE(waitFor([] { return !QVArtworkThumbnails::shared().isFetching(QStringLiteral("31")); }));
    }

    // Taps 55 px into the row, the middle of a row 110 px high as the layout test expects, then
    // runs deferred deletions.
    void tapRow(int row)
    {
        QTest::mouseClick(screen->tableViewReleases()->viewport(), Qt::LeftButton, {},
                          QPoint(160, row * QVReleasesViewController::kRowHeight + 55));
        flushDeletes();
    }

    // F5 on the table stands in for the pull gesture and starts the refresh control.
    void pull() { QTest::keyClick(screen->tableViewReleases(), Qt::Key_F5); }

    // Counts the sample API's received requests whose path ends with the releases path.
    int releasesRequests() const
    {
        int count = 0;
        for (const sample::ReceivedRequest &request : api.requests())
            count += request.path.endsWith(QLatin1String("m/qz/releases")) ? 1 : 0;
        return count;
    }

    // Local HTTP server for artwork; its request count is what the thumbnail tests compare.
    LocalHttpServer server; // artwork
    QPointer<QVReleasesViewController> screen;
};

// With programme 0 the screen shows programme 4. Its classes are listed most recently updated
// first, with the undated one last, and viewing the list logs CLASS_LIST_VIEWED once.
TEST_F(ReleasesScreenTest, NewScreenListsProgrammeFourNewestFirst)
{
    showReleases();
    EXPECT_EQ(screen->intProgramId(), 4) << "programme 0 is taken as 4";
    EXPECT_EQ(screen->labelHeading()->text(), QStringLiteral("Resistance"));
    EXPECT_EQ(rowNames(), (QStringList{"Quick 30", "Power 60", "Long Haul", "Undated"}));
    EXPECT_EQ(screen->tableViewReleases()->rowCount(), 4);
    EXPECT_EQ(analyticsNames().count(QStringLiteral("CLASS_LIST_VIEWED")), 1);
    EXPECT_TRUE(delegate->navigationControllerWelcome()->isNavigationBarHidden());

    // The menu button brings the menu controller's view to y 0.
    QTest::mouseClick(screen->menuButton(), Qt::LeftButton);
    ASSERT_NE(delegate->obj_QVMenuController(), nullptr);
    EXPECT_EQ(delegate->obj_QVMenuController()->view()->y(), 0) << "the menu button slides the menu up";
}

// Classes 11 and 12 share one update time. Both must be listed after 13, in either order, so they
// are compared as a set.
TEST_F(ReleasesScreenTest, ClassesOfTheSameDateBothAppear)
{
    storeReleases(R"({"releases": [{"id": 4, "name": "Resistance", "list": [
        {"id": 11, "updated_at": "2014-05-06T07:08:09Z"}, {"id": 12, "updated_at": "2014-05-06T07:08:09Z"},
        {"id": 13, "updated_at": "2015-01-01T00:00:00Z"}]}]})");
    showReleases();
    QStringList ids;
    for (const Classes &c : screen->sortedReleases())
        ids << c.id;
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[0], QStringLiteral("13")) << "the class updated last is the first row";
    EXPECT_EQ(QSet<QString>(ids.begin() + 1, ids.end()), (QSet<QString>{"11", "12"}));
}

// detailText gives the track count and the total time as minutes and seconds, without wrapping
// minutes into hours. For example, 3725 s is 62 min 5 s, "62:05"; 6000 s gives "100:00"; 59 s
// gives "00:59"; and one track still reads "1 Songs".
TEST_F(ReleasesScreenTest, RowsTellTrackCountAndTotalTime)
{
    struct Case {
        qint64 tracks;
        qint64 seconds;
        const char *text;
    };
    for (const Case &c : {Case{8, 3725, "8 Songs - 62:05"}, Case{1, 59, "1 Songs - 00:59"},
                          Case{12, 6000, "12 Songs - 100:00"}, Case{0, 0, "0 Songs - 00:00"}}) {
        Classes aClass;
        aClass.tracks_count = c.tracks;
        aClass.total_time = c.seconds;
        EXPECT_EQ(QVReleasesViewController::detailText(aClass), QString::fromLatin1(c.text));
    }

    // Row 1 is Power 60 because Quick 30 is newer.
    showReleases();
    ASSERT_TRUE(cell(1));
    EXPECT_EQ(cell(1)->_lbl_heading->text(), QStringLiteral("Power 60"));
    EXPECT_EQ(cell(1)->_lbl_date->text(), QStringLiteral("8 Songs - 62:05"));
    EXPECT_EQ(cell(1)->_lbl_heading->geometry(), QRect(94, 28, 200, 20));
    EXPECT_EQ(cell(1)->_lbl_date->geometry(), QRect(94, 58, 200, 15));
    EXPECT_EQ(cell(1)->imageViewThumbnail->geometry(), QRect(0, 0, 74, 110));
}

// setIntProgramId only records the programme; resetClassWithNewValueWithID reads the store again.
// That gives Cardio with one class, then Core with none. A token is present, yet no releases
// request is sent.
TEST_F(ReleasesScreenTest, MenuSwitchesProgrammeAtOnceWithoutAskingTheServer)
{
    showReleases();
    keychain->setString(QStringLiteral("token"), QStringLiteral("tok-1"));
    screen->setIntProgramId(6);
    EXPECT_EQ(screen->labelHeading()->text(), QStringLiteral("Resistance")) << "setting the programme reloads nothing";

    screen->resetClassWithNewValueWithID();
    EXPECT_EQ(screen->labelHeading()->text(), QStringLiteral("Cardio"));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Cardio One")});
    EXPECT_EQ(screen->tableViewReleases()->rowCount(), 1);

    screen->setIntProgramId(5);
    screen->resetClassWithNewValueWithID();
    EXPECT_EQ(screen->labelHeading()->text(), QStringLiteral("Core"));
    EXPECT_EQ(screen->tableViewReleases()->rowCount(), 0);
    EXPECT_EQ(releasesRequests(), 0);
}

// A row is veiled while any track of its class is missing from its Downloads folder. Class 11
// lists tracks 101 to 103: with two of them and a stray file stored it stays veiled. The third
// lifts the veil once the notification makes the screen look again, and removing one brings it
// back. Undated, with no tracks and no folder, is not veiled.
TEST_F(ReleasesScreenTest, VeilFollowsTheTrackFilesOnTheDevice)
{
    showReleases();
    ASSERT_TRUE(cell(1) && cell(3));
    EXPECT_FALSE(cell(3)->vw_OverLayView->isVisibleTo(cell(3))) << "no tracks and no folder: nothing missing";
    EXPECT_TRUE(cell(1)->vw_OverLayView->isVisibleTo(cell(1)));

    const auto writeTrack = [](const char *name) {
        ASSERT_TRUE(platform::Files::writeAtomically(platform::Files::documentPath(QStringLiteral("Downloads/11/")
                                                                                    + QLatin1String(name)),
                                                     "audio"));
    };
    writeTrack("101");
    writeTrack("102");
    writeTrack("stray.tmp");
    screen->resetClassWithNewValueWithID();
    EXPECT_TRUE(cell(1)->vw_OverLayView->isVisibleTo(cell(1))) << "three tracks, two of them stored";

    writeTrack("103");
    platform::NotificationCenter::defaultCenter().post(qv::notification::ReleaseDataReceivedForDeleteClass);
    EXPECT_FALSE(cell(1)->vw_OverLayView->isVisibleTo(cell(1)));

    QFile::remove(platform::Files::documentPath(QStringLiteral("Downloads/11/102")));
    platform::NotificationCenter::defaultCenter().post(qv::notification::ReleaseDataReceivedForDeleteClass);
    EXPECT_TRUE(cell(1)->vw_OverLayView->isVisibleTo(cell(1))) << "a removed track brings the veil back";
}

// Starting the same class twice keeps one status entry, in state "0". The row is redrawn only by
// the next reload, which shows a turning indicator at (275, 40) in place of the status arrow. A
// completion for class 99 changes nothing. "011" matches class 11 as a number and sets state "1",
// and after deferred deletions the indicator is gone and the arrow is back.
TEST_F(ReleasesScreenTest, DownloadingClassShowsTheTurningIndicatorUntilItsDownloadEnds)
{
    showReleases();
    auto &center = platform::NotificationCenter::defaultCenter();
    const QVariantMap started{{QStringLiteral("Current_ClassId"), QStringLiteral("11")}};
    center.post(qv::notification::DownloadStarted, started);
    center.post(qv::notification::DownloadStarted, started);
    ASSERT_EQ(screen->arrayReleaseDownLoadStatus().size(), 1);
    EXPECT_EQ(screen->arrayReleaseDownLoadStatus()[0].state, QStringLiteral("0"));
    EXPECT_EQ(cell(1)->downloadIndicator(), nullptr) << "the start alone redraws no row";

    screen->resetClassWithNewValueWithID();
    QWidget *indicator = cell(1)->downloadIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(platform::viewTag(indicator), QVCustomReleaseCell::kDownloadIndicatorTag);
    EXPECT_EQ(indicator->pos(), QPoint(275, 40));
    EXPECT_TRUE(platform::Animator::shared().isRotating(indicator));
    EXPECT_FALSE(cell(1)->_imageViewStatus->isVisibleTo(cell(1))) << "the arrow is hidden while it turns";
    EXPECT_EQ(cell(0)->downloadIndicator(), nullptr);

    center.post(qv::notification::DownloadCompleted, {}, {{QStringLiteral("Current_ClassId"), QStringLiteral("99")}});
    EXPECT_EQ(screen->arrayReleaseDownLoadStatus()[0].state, QStringLiteral("0")) << "another class changes nothing";

    center.post(qv::notification::DownloadCompleted, {}, {{QStringLiteral("Current_ClassId"), QStringLiteral("011")}});
    ASSERT_EQ(screen->arrayReleaseDownLoadStatus().size(), 1);
    EXPECT_EQ(screen->arrayReleaseDownLoadStatus()[0].state, QStringLiteral("1")) << "ids compare as numbers";
    flushDeletes();
    EXPECT_EQ(cell(1)->downloadIndicator(), nullptr);
    EXPECT_TRUE(cell(1)->_imageViewStatus->isVisibleTo(cell(1)));
}

// A pull with a token starts the refresh control and a 30 s timer, and sends one GET for the
// releases with the token header. The answer ends the refresh, replaces the rows with the sample
// server's and leaves the timer running. A second pull 10 s later sends another request and puts a
// new timer in place of the first.
TEST_F(ReleasesScreenTest, PullAsksForTheReleasesAndTheAnswerEndsIt)
{
    showReleases();
    const QString token = api.instructor().token;
    keychain->setString(QStringLiteral("token"), token);
    platform::RefreshControl *control = screen->refreshControl();

    pull();
    ASSERT_TRUE(control->isRefreshing());
    ASSERT_TRUE(screen->refreshTimer() && screen->refreshTimer()->isActive());
    EXPECT_EQ(screen->refreshTimer()->interval(), 30000);
    ASSERT_TRUE(waitFor([&] { return releasesRequests() == 1; }));
    const sample::ReceivedRequest request = api.requests().constFirst();
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_TRUE(request.path.endsWith(QLatin1String("m/qz/releases"))) << request.path.toStdString();
    EXPECT_EQ(request.headers.value(QStringLiteral("token")), token);

    ASSERT_TRUE(waitFor([&] { return !control->isRefreshing(); })) << "the answer ends the refresh";
    // The sample server's answer differs from the stored releases, so unchanged rows would mean
    // the answer was not shown.
    EXPECT_NE(rowNames(), (QStringList{"Quick 30", "Power 60", "Long Haul", "Undated"})) << "the list shows the answer";
    EXPECT_EQ(screen->labelHeading()->text(), api.catalogue().findProgramme(4)->name);
    ASSERT_TRUE(screen->refreshTimer() && screen->refreshTimer()->isActive()) << "the answer leaves the timer";

    platform::Timer *first = screen->refreshTimer();
    time->advance(10000);
    pull();
    EXPECT_TRUE(waitFor([&] { return releasesRequests() == 2; })) << "a new pull within 30 s sends a new request";
    EXPECT_NE(screen->refreshTimer(), first) << "and replaces the waiting timer";
    ASSERT_TRUE(waitFor([&] { return !control->isRefreshing(); }));
}

// A 500 answer also ends the refresh; the stored rows stay and no alert is shown.
TEST_F(ReleasesScreenTest, FailedAnswerEndsTheRefreshLikeAGoodOne)
{
    showReleases();
    keychain->setString(QStringLiteral("token"), api.instructor().token);
    api.script(QStringLiteral("m/qz/releases"), sample::Script{.status = 500, .body = R"({"user_msg": "down"})"});
    pull();
    ASSERT_TRUE(waitFor([&] { return !screen->refreshControl()->isRefreshing(); }));
    EXPECT_EQ(rowNames(), (QStringList{"Quick 30", "Power 60", "Long Haul", "Undated"})) << "what the store holds";
    EXPECT_TRUE(alertsShown().isEmpty()) << "nothing is shown to the member";
}

// Without a token nothing is requested, and the spinner stops exactly 30 s after the pull: at
// 29999 ms it still turns, and 1 ms later it stops and the timer is gone. The second round still
// stops 30 s after its first pull. So the pull made 10 s in neither restarted the wait nor sent
// anything.
TEST_F(ReleasesScreenTest, WithoutTokenAPullRequestsNothingAndSpinsThirtySeconds)
{
    showReleases();
    pull();
    time->advance(29999);
    EXPECT_TRUE(screen->refreshControl()->isRefreshing());
    time->advance(1);
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
    EXPECT_EQ(screen->refreshTimer(), nullptr);

    pull();
    time->advance(10000);
    pull(); // a running refresh ignores the key
    time->advance(20000);
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
    flushDeletes();
    EXPECT_EQ(releasesRequests(), 0);
}

// A 30 x 40 green PNG stored for artwork 31 is shown as it is, not the server's 148 x 220 picture,
// and the server gets no request.
TEST_F(ReleasesScreenTest, CachedThumbnailIsShownWithoutAFetch)
{
    ASSERT_TRUE(QVArtworkThumbnails::saveImage(QStringLiteral("31"), pictureBytes(QSize(30, 40), Qt::green, "PNG")));
    showReleases();
    EXPECT_EQ(cell(1)->imageViewThumbnail->image().size(), QSize(30, 40));
    settleThumbnails();
    EXPECT_EQ(server.requestCount(), 0u);
}

// Runs once with no file and once with a truncated PNG. loadHomePage is called without processing
// events, so row 1 must still show the grey placeholder. After the fetch there is exactly one new
// request, the row shows the 148 x 220 picture and the stored file decodes.
TEST_F(ReleasesScreenTest, MissingOrUndecodableThumbnailIsFetchedAndShown)
{
    for (bool corrupt : {false, true}) {
        QDir(QVArtworkThumbnails::folderPath()).removeRecursively();
        if (corrupt) {
            ASSERT_TRUE(QVArtworkThumbnails::saveImage(QStringLiteral("31"), QByteArray("\x89PNG truncated")));
        }
        // Requests are counted from here, because the server's count carries over from the first
        // round.
        const size_t before = server.requestCount();
        delegate->setViewControllerReleases(nullptr);
        delegate->loadHomePage(); // no events yet: the fetch cannot have come back
        screen = delegate->viewControllerReleases();
        const QImage placeholder = cell(1)->imageViewThumbnail->image();
        EXPECT_EQ(placeholder.pixelColor(0, 0), QColor(232, 232, 232)) << "grey placeholder while it comes";
        EXPECT_EQ(cell(0)->imageViewThumbnail->image().pixelColor(0, 0), QColor(232, 232, 232)) << "no artwork";

        settleThumbnails();
        // The server records a request only once it has answered, so the count is waited for
        // before it is compared.
        ASSERT_TRUE(server.waitForRequests(before + 1)); // recorded once answered
        EXPECT_EQ(server.requestCount() - before, 1u) << (corrupt ? "corrupt file" : "missing file");
        EXPECT_EQ(cell(1)->imageViewThumbnail->image().size(), QSize(148, 220));
        EXPECT_FALSE(QVArtworkThumbnails::imageFromFile(QStringLiteral("31")).isNull()) << "the file is whole now";
    }
}

// Two classes share artwork 31, and a second fill runs while the fetch may still be going. The
// server must see one request, and both rows get its 148 x 220 picture.
TEST_F(ReleasesScreenTest, RowsOfOneArtworkShareOneFetch)
{
    storeReleases(QStringLiteral(R"({"releases": [{"id": 4, "name": "Resistance", "list": [
        {"id": 11, "artwork": {"id": 31, "thumb": "%1"}}, {"id": 15, "artwork": {"id": 31, "thumb": "%1"}}]}]})")
                      .arg(server.url(QStringLiteral("/art/31")).toString())
                      .toUtf8());
    showReleases();
    screen->resetClassWithNewValueWithID();
    settleThumbnails();
    ASSERT_TRUE(server.waitForRequests(1)); // recorded once answered
    EXPECT_EQ(server.requestCount(), 1u);
    for (int row : {0, 1})
        EXPECT_EQ(cell(row)->imageViewThumbnail->image().size(), QSize(148, 220)) << row;
}

// Artwork 77 always answers 404. One fill makes three tries, keeps the placeholder and stores no
// file. The next fill makes three more, six in all, so the failure is not remembered between
// fills.
TEST_F(ReleasesScreenTest, ThumbnailThatCannotBeFetchedKeepsThePlaceholderAndIsTriedAgainOnReload)
{
    server.server().Get("/art/gone", [](const httplib::Request &, httplib::Response &res) { res.status = 404; });
    storeReleases(QStringLiteral(R"({"releases": [{"id": 4, "name": "Resistance", "list": [
        {"id": 11, "artwork": {"id": 77, "thumb": "%1"}}]}]})")
                      .arg(server.url(QStringLiteral("/art/gone")).toString())
                      .toUtf8());
    showReleases();
    const auto settle77 = [] {
        platform::Dispatch::waitForBackground();
        return waitFor([] { return !QVArtworkThumbnails::shared().isFetching(QStringLiteral("77")); });
    };
    ASSERT_TRUE(settle77());
    ASSERT_TRUE(server.waitForRequests(3)); // recorded once answered
    EXPECT_EQ(server.requestCount(), 3u) << "three tries";
    EXPECT_EQ(cell(0)->imageViewThumbnail->image().pixelColor(0, 0), QColor(232, 232, 232));
    EXPECT_FALSE(QVArtworkThumbnails::fileExists(QStringLiteral("77")));

    screen->resetClassWithNewValueWithID();
    ASSERT_TRUE(settle77());
    ASSERT_TRUE(server.waitForRequests(6));
    EXPECT_EQ(server.requestCount(), 6u) << "the next fill tries three times again";
}

// Pressing row 0 greys it at once. Moving 40 px before release makes the touch a drag, and on
// release both colours return to white.
TEST_F(ReleasesScreenTest, TouchedRowTurnsGreyUntilTheTouchEnds)
{
    showReleases();
    QWidget *viewport = screen->tableViewReleases()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(160, 55));
    ASSERT_TRUE(cell(0));
    EXPECT_EQ(cell(0)->backgroundColor(), QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
    EXPECT_EQ(cell(0)->contentBackgroundColor(), QColor(238, 238, 238, 204));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 95), viewport->mapToGlobal(QPointF(160, 95)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move); // a drag, not a tap
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(160, 95));
    EXPECT_EQ(cell(0)->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(cell(0)->contentBackgroundColor(), QColor(Qt::white));
}

// Tapping class 12 pushes its class screen, records the pushed id, puts the grey placeholder
// behind the player and adds one tracking entry. After popping and clearing the pushed id, a
// second tap brings back the same screen object without a new tracking entry. Tapping class 11
// then uses its 148 x 220 thumbnail and adds a second entry.
TEST_F(ReleasesScreenTest, TappingAClassTwicePushesTheSameClassScreen)
{
    showReleases();
    settleThumbnails();
    tapRow(0); // class 12: no artwork, its row shows the placeholder
    auto *first = qobject_cast<QVClassViewController *>(delegate->navigationControllerWelcome()->topViewController());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentClassId(), 12);
    EXPECT_EQ(delegate->currentPushedClassID(), 12);
    EXPECT_EQ(delegate->img_bgAudioPlayer().pixelColor(0, 0), QColor(232, 232, 232))
        << "the placeholder, not the launch image, goes behind the class";
    ASSERT_EQ(delegate->arrayOfTrackingObjects().size(), 1);
    EXPECT_EQ(delegate->arrayOfTrackingObjects()[0].classId, QStringLiteral("12"));

    delegate->navigationControllerWelcome()->pop(false);
    flushDeletes();
    delegate->setCurrentPushedClassID(0);
    tapRow(0);
    EXPECT_EQ(delegate->navigationControllerWelcome()->topViewController(), first);
    EXPECT_EQ(delegate->currentPushedClassID(), 12);
    EXPECT_EQ(delegate->arrayOfTrackingObjects().size(), 1);

    delegate->navigationControllerWelcome()->pop(false);
    flushDeletes();
    tapRow(1);
    EXPECT_EQ(delegate->currentPushedClassID(), 11);
    EXPECT_EQ(delegate->img_bgAudioPlayer().size(), QSize(148, 220)) << "the row's thumbnail";
    EXPECT_EQ(delegate->arrayOfTrackingObjects().size(), 2);
}

// The shown flag is stored before the first step appears. Step one covers the 320 x 568 screen
// with an "Ok, Got It" button near the bottom. Tapping it removes step one and shows step two,
// whose button removes that in turn, and a screen built afterwards shows neither.
TEST_F(ReleasesScreenTest, TutorialShowsOnceInTwoSteps)
{
    defaults->setBool(QStringLiteral("RELEASES-TUTORIAL-SHOWN"), false);
    showReleases();
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("RELEASES-TUTORIAL-SHOWN"))) << "set before it shows";
    QWidget *stepOne = platform::subviewsWithTag(screen->view(), QVReleasesViewController::kTutorialTag).value(0);
    ASSERT_NE(stepOne, nullptr);
    EXPECT_EQ(stepOne->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(stepOne->parentWidget(), screen->view());
    auto *ok = stepOne->findChild<platform::Button *>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->title(), QStringLiteral("Ok, Got It"));
    EXPECT_EQ(ok->geometry(), QRect(10, 504, 300, 40));

    QTest::mouseClick(ok, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(platform::subviewsWithTag(screen->view(), QVReleasesViewController::kTutorialTag).isEmpty());
    QWidget *stepTwo = platform::subviewsWithTag(screen->view(), QVReleasesViewController::kTutorialStepTwoTag).value(0);
    ASSERT_NE(stepTwo, nullptr);
    auto *gotIt = stepTwo->findChild<platform::Button *>();
    ASSERT_NE(gotIt, nullptr);
    QTest::mouseClick(gotIt, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(platform::subviewsWithTag(screen->view(), QVReleasesViewController::kTutorialStepTwoTag).isEmpty());

    showNewReleases();
    EXPECT_TRUE(platform::subviewsWithTag(screen->view(), QVReleasesViewController::kTutorialTag).isEmpty());
}

// A programme's and a class's names from the server keep to their one-line frames.
class ReleaseRowTextTest : public ReleasesScreenTest, public ::testing::WithParamInterface<testsupport::OneLineCase> {};

// The same server text is used as the programme name and as the name of its single class, and both
// labels must keep it on one line.
TEST_P(ReleaseRowTextTest, TheHeadingAndTheRowNameKeepToTheirFrames)
{
    const QString text = GetParam().value();
    storeReleases(QStringLiteral(R"({"releases": [{"id": 4, "name": "%1", "list": [
        {"id": 11, "name": "%1", "total_time": 59, "tracks_count": 1, "updated_at": "2014-05-06T07:08:09Z"}]}]})")
                      .arg(text)
                      .toUtf8());
    showReleases();
    ASSERT_EQ(screen->sortedReleases().size(), 1);
    ASSERT_TRUE(cell(0));
    testsupport::expectOneLine(cell(0)->_lbl_heading, text, GetParam(), "class name");
    // The heading's display face is first set smaller, down to half its size, before it is cut.
    EXPECT_TRUE(testsupport::showsOnOneLine(screen->labelHeading(), text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ReleaseRowTextTest, testsupport::oneLineCases(), ::testing::PrintToStringParamName());

struct LayoutCase {
    int screenHeight;
    const char *systemVersion;
    QRect bar;
    QRect menu;
    QPoint title;
    QRect heading;
    QRect table;
};

// Gives each parameter a readable name, which PrintToStringParamName uses in the test name.
void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << testsupport::screenName(c.screenHeight, c.systemVersion);
}

// Calls AppScreenFixture::SetUp rather than ReleasesScreenTest::SetUp, so start runs once, on the
// parameter's screen, instead of first on the 568-point default.
class ReleasesLayoutTest : public ReleasesScreenTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        start(GetParam().screenHeight, QString::fromLatin1(GetParam().systemVersion));
    }
};

// The bar is found as the menu button's parent, and the title as its first QLabel child. A
// screenshot is taken for every case.
TEST_P(ReleasesLayoutTest, FramesFollowScreenAndSystemVersion)
{
    const LayoutCase &c = GetParam();
    showReleases();
    settleThumbnails();
    ASSERT_TRUE(screen->menuButton());
    EXPECT_EQ(screen->menuButton()->parentWidget()->geometry(), c.bar);
    EXPECT_EQ(screen->menuButton()->geometry(), c.menu);
    auto *title = screen->menuButton()->parentWidget()->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Releases"));
    EXPECT_EQ(title->pos(), c.title);
    EXPECT_EQ(screen->labelHeading()->geometry(), c.heading);
    EXPECT_EQ(screen->tableViewReleases()->geometry(), c.table);
    EXPECT_EQ(screen->tableViewReleases()->rowHeight(), 110);

    testsupport::screenshot(delegate->window(), QStringLiteral("releases-%1-%2").arg(c.screenHeight).arg(QLatin1String(c.systemVersion)));
}

// On 7.0 the bar is 60 px high; on 6.1 it is 44 px and the menu, title and heading sit higher. The
// table always starts at y 121. It is 88 px shorter on the 480 screen than on 568, and 20 px
// shorter again on 6.1.
INSTANTIATE_TEST_SUITE_P(
    Screens, ReleasesLayoutTest,
    ::testing::Values(LayoutCase{568, "7.0", QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(128, 26),
                                 QRect(60, 54, 200, 60), QRect(0, 121, 320, 448)},
                      LayoutCase{480, "7.0", QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QPoint(128, 26),
                                 QRect(60, 54, 200, 60), QRect(0, 121, 320, 360)},
                      LayoutCase{480, "6.1", QRect(0, 0, 320, 44), QRect(0, 2, 40, 40), QPoint(128, 8),
                                 QRect(60, 44, 200, 60), QRect(0, 121, 320, 340)}),
    ::testing::PrintToStringParamName());

} // namespace
