/*
 * Drives a class screen's download through its sync button against the fixture's scripted test
 * server, then checks what is left on disk, which notices are posted and in what order, which
 * alerts and analytics calls appear, and how the screen and the navigation stack end up. Each test
 * opens a class with openClass, clicks the sync button and polls with waitFor until the run
 * completes, fails or halts. Server scripts, a free-space override, the network status or a
 * virtual clock are set before the click to steer the run down one path. The last pair runs this
 * same test binary as a child process, kills it mid-track and inspects the folder it leaves
 * behind.
 */
#include "support/ClassScreenFixture.h"

#include "support/VirtualTime.h"
#include "library/TrackFiles.h"
#include "platform/net/DownloadBar.h"

#include <QProcess>
#include <QTextStream>
#include <csignal>
#include <unistd.h>

using namespace classtest;

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ClassDownloadTest : public ClassScreenFixture {};

// The message the failure path shows, shared by every case of the faulty-answer loop below.
const QString kFailureText =
    QStringLiteral("We're sorry, but we were unable to download the class. Check your connection and try again.");

TEST_F(ClassDownloadTest, StoresEveryTrackByteForByteAndReportsCompletion)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // At least two tracks are needed so the per-track started notices can be counted apart from
    // the completion.
    ASSERT_GE(tracks.size(), 2);
    QPointer<QVClassViewController> screen = openClass(classId);
    // isVisibleTo checks the widget's own hidden flags up to the view, so this holds even if no
    // window is shown.
    ASSERT_TRUE(screen->syncButton()->isVisibleTo(screen->view()));

    screen->syncButton()->click();
    // The run is asynchronous, so the test polls until every track is reported stored; the ASSERT
    // ends the test if that never happens.
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));

    EXPECT_EQ(folderEntries(classId), names(tracks)); // no stray partial or temporary files
    for (int trackId : tracks) {
        QFile file(folder(classId) + QLatin1Char('/') + QString::number(trackId));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each stored file must equal what the server serves for the same path, fetched again
        // here, so a truncated or padded write fails; the track id goes into the failure message.
        EXPECT_EQ(file.readAll(), fetch(audioPath(trackId))) << trackId;
    }

    // One "DOWNLOAD-STARTED" per track, then the completion.
    QStringList expected(tracks.size(), QStringLiteral("DOWNLOAD-STARTED"));
    expected << QStringLiteral("DOWNLOAD-COMPLETED");
    EXPECT_EQ(seenNames(), expected);
    // The first notice carries its data in object rather than userInfo: status 1, cell 0 and the
    // class id, all as strings.
    EXPECT_EQ(seen.first().object,
              (QVariantMap{{"Class_Download_Status", "1"}, {"CELL-ID", "0"}, {"Current_ClassId", QString::number(classId)}}));
    // The completion carries its data in userInfo instead, with status 2 and STATUS SUCCESS; the
    // map comparison is exact, so any extra key fails.
    EXPECT_EQ(seen.last().userInfo, (QVariantMap{{"Class_Download_Status", "2"},
                                                 {"Current_ClassId", QString::number(classId)},
                                                 {"CELL-ID", "0"},
                                                 {"STATUS", "SUCCESS"}}));
    ASSERT_FALSE(analytics->calls().isEmpty());
    EXPECT_EQ(analytics->calls().last().name, QStringLiteral("CLASS_SYNC_COMPLETED"));
    // A missing duration converts to 0.0 and would still pass; this only rules out a negative
    // value.
    EXPECT_GE(analytics->calls().last().properties.value("duration").toDouble(), 0.0);

    // The header offers playing and the video; every row is unveiled.
    EXPECT_FALSE(screen->isDownLoading());
    EXPECT_TRUE(screen->videoButton()->isVisibleTo(screen->view()));
    // The downloader border is hidden once nothing is downloading.
    EXPECT_FALSE(screen->vwBorderForDownloader()->isVisibleTo(screen->view()));
    // Only the rows the table currently shows are checked; each must have lost its overlay and its
    // download indicator.
    for (int row : screen->tblTrackListingTable()->visibleRows()) {
        auto *cell = screen->visibleCell(row);
        EXPECT_FALSE(cell->vw_OverLayView()->isVisibleTo(cell)) << row;
        EXPECT_FALSE(cell->indicator(QVCustomClassCell::kTagDownloadIndicator)) << row;
    }
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(ClassDownloadTest, FetchesOnlyTheTracksThatAreMissing)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // The first track's file exists before the screen opens, with contents no server sends, so any
    // overwrite would show.
    ASSERT_TRUE(platform::Files::writeAtomically(folder(classId) + "/" + QString::number(tracks.first()), "kept"));
    QPointer<QVClassViewController> screen = openClass(classId);
    // Requests made while opening the screen are dropped, so the count below covers the sync run
    // only.
    server->clearRequests();

    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    // Example: with three tracks, two audio requests are expected, because the kept file is not
    // fetched again.
    EXPECT_EQ(audioRequests(), tracks.size() - 1);
    QFile kept(folder(classId) + "/" + QString::number(tracks.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

// A class is complete when every track has its file, whatever else its folder holds.
TEST_F(ClassDownloadTest, CompletenessFollowsTheTrackFilesNotTheFolderCount)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    for (int i = 0; i < tracks.size(); ++i) // as many entries as tracks, none of them a track
        ASSERT_TRUE(platform::Files::writeAtomically(folder(classId) + QStringLiteral("/junk%1").arg(i), "x"));
    QPointer<QVClassViewController> screen = openClass(classId);
    // With N junk entries and N tracks, counting folder entries would call the class complete;
    // these checks require each track's own file to be looked up.
    EXPECT_FALSE(screen->isClassComplete());
    EXPECT_FALSE(screen->isAllTracksDownLoaded());
    EXPECT_FALSE(screen->videoButton()->isVisibleTo(screen->view()));

    for (int trackId : tracks)
        ASSERT_TRUE(platform::Files::writeAtomically(folder(classId) + "/" + QString::number(trackId), "a"));
    // Once every track file exists the class reports complete at once, without a reload.
    EXPECT_TRUE(screen->isClassComplete());
    // The table is reloaded before the per-track state is checked again.
    screen->tblTrackListingTable()->reloadData();
    EXPECT_TRUE(screen->isAllTracksDownLoaded());
}

// Answers that are not a whole track take the failure path: nothing of the class stays.
TEST_F(ClassDownloadTest, FaultyTrackAnswersFailTheDownloadAndRemoveTheClass)
{
    struct Case {
        const char *name;
        sample::Script script;
        int advanceMs; // virtual time moved on at each turn once the transfer has started (the time-out)
    };
    // Each case scripts the second track's answer: a wrong status, an empty or non-audio body, a
    // connection cut after 2000 bytes, or a stall that needs virtual time moved on.
    const Case cases[] = {
        {"404 with a body", sample::Script{.status = 404, .body = "<html>Not Found</html>", .contentType = "text/html"}, 0},
        {"200 with an empty body", sample::Script{.status = 200, .body = "", .contentType = "audio/wav"}, 0},
        {"200 with an error page", sample::Script{.status = 200, .body = "<html/>", .contentType = "text/html"}, 0},
        {"dropped mid-track", sample::Script{.dropAfterBytes = 2000}, 0},
        {"stalled past the time-out", sample::Script{.stallAfterBytesMs = 20000}, 1000},
    };
    // The same class is reused in every pass; each pass resets the server scripts, the request
    // log, the seen notices, the alert record and the clock.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int classId = classIds().at(0);
        const QList<int> tracks = trackIds(classId);
        server->clearScripts();
        server->clearRequests();
        server->script(audioPath(tracks.at(1)), c.script); // the second track fails
        seen.clear();
        platform::AlertView::resetRecord();
        // A fresh clock is made before the screen opens and released at the end of the pass, so
        // each case runs on its own clock.
        auto time = std::make_unique<platform::VirtualTime>();

        QPointer<QVClassViewController> screen = openClass(classId);
        screen->syncButton()->click();
        // Only the stall case moves time; the other cases fail from the server's answer alone.
        if (c.advanceMs > 0) {
            // Time is moved only once the second track's request has been made, so the clock runs
            // on that transfer.
            ASSERT_TRUE(waitFor([&] { return audioRequests() >= 2; }));
            // The transfer's clock starts again when its headers come, whenever that is: time
            // runs on at every turn until it gives up.
            ASSERT_TRUE(waitFor([&] {
                time->advance(c.advanceMs);
                return seenNames().contains("CLASS-REMOVED");
            }));
        }
        // For the non-stall cases this is the wait; for the stall case it holds at once.
        ASSERT_TRUE(waitFor([&] { return seenNames().contains("CLASS-REMOVED"); }));

        EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
        // Two starts because the first track is stored before the second fails, then the
        // completion, the removal and the releases data for the deleted class.
        QStringList expected(2, QStringLiteral("DOWNLOAD-STARTED"));
        expected << "DOWNLOAD-COMPLETED" << "CLASS-REMOVED" << "RELEASE-DATA-RECEIVED-FOR-DELETE-CLASS";
        EXPECT_EQ(seenNames(), expected);
        const QString id = QString::number(classId);
        // The indexes follow the expected list: the completion at 2 reports FAILURE, and the
        // removal at 3 reports SUCCESS although the download failed.
        EXPECT_EQ(seen.at(2).userInfo, (QVariantMap{{"Current_ClassId", id}, {"STATUS", "FAILURE"}}));
        EXPECT_EQ(seen.at(3).userInfo, (QVariantMap{{"Current_ClassId", id}, {"STATUS", "SUCCESS"}}));
        // Exactly one alert per pass, since the record was reset at its start.
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().title, QStringLiteral("Problem Downloading"));
        EXPECT_EQ(alerts().first().message, kFailureText);
        EXPECT_EQ(analytics->calls().last().name, QStringLiteral("CLASS_SYNC_FAILED"));

        // The screen left the cache and the page tree, and goes away.
        EXPECT_EQ(delegate->findClassScreen(classId), nullptr);
        // The screen is gone from the stack and the releases list is on top.
        EXPECT_EQ(navigation->topViewController(), releases.data());
        // Deferred deletes are run here so the guarded pointer can be seen going null.
        flushDeletes();
        EXPECT_TRUE(screen.isNull());
        // Released before the next pass makes its own clock.
        time.reset();
    }
}

// A refresh that gives the class another track while it downloads: the class is complete only once
// that track is stored as well, and the screen lists it.
TEST_F(ClassDownloadTest, TrackAddedToTheClassMidRunIsFetchedBeforeTheClassIsComplete)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    int added = 0;
    // The loop stops once added is nonzero; if every catalogue track is already in the class,
    // added stays 0 and the assertion below fails.
    for (auto it = server->catalogue().tracks.cbegin(); it != server->catalogue().tracks.cend() && !added; ++it)
        if (!tracks.contains(it.key()))
            added = it.key();
    ASSERT_NE(added, 0);
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    // The refresh has to land while the transfer is active, so the state is checked right after
    // the click.
    ASSERT_TRUE(screen->isTransferring());

    // A copy of the catalogue, with the extra track appended to this class wherever it appears in
    // any programme.
    sample::Catalogue refreshed = server->catalogue();
    for (sample::Programme &programme : refreshed.programmes)
        for (sample::WorkoutClass &aClass : programme.classes)
            if (aClass.id == classId)
                aClass.trackIds.append(added);
    // The refreshed releases data is stored while the run is still going.
    storeReleases(refreshed.releasesJson(server->baseUrl()));

    // An alert also ends the wait, so a failure does not have to wait out the poll.
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded() || !alerts().isEmpty(); }));
    EXPECT_TRUE(alerts().isEmpty());
    // QList<int>(tracks) copies the const list so the added id can be appended to it.
    EXPECT_EQ(folderEntries(classId), names(QList<int>(tracks) << added));
    EXPECT_EQ(screen->arrayTracks().size(), tracks.size() + 1);
    EXPECT_TRUE(screen->isClassComplete());
    // A single completion, posted last: the run did not finish once before the added track was
    // stored.
    EXPECT_EQ(seenNames().count(QStringLiteral("DOWNLOAD-COMPLETED")), 1);
    EXPECT_EQ(seenNames().last(), QStringLiteral("DOWNLOAD-COMPLETED"));
}

// A callback of a transfer that is no longer the screen's is ignored; a body shorter than
// announced is no track.
TEST_F(ClassDownloadTest, OnlyTheCurrentWholeTransferIsStored)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // Throttled to 20000 bytes per second so the first transfer is still live when its bar is
    // found.
    server->script(audioPath(tracks.at(0)), sample::Script{.bytesPerSecond = 20000});
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    // The bar shows up as a child of the screen once the transfer has started.
    ASSERT_TRUE(waitFor([&] { return screen->findChild<platform::DownloadBar *>() != nullptr; }));
    QPointer<platform::DownloadBar> bar = screen->findChild<platform::DownloadBar *>();

    // Called by hand with 10 bytes against 5000 announced and status 200; the screen must treat
    // this as a failed track and remove the class.
    screen->classDownload()->downloadBarFinished(bar, QByteArray(10, 'x'), 200, 5000); // short of its announced length
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    EXPECT_TRUE(seenNames().contains("CLASS-REMOVED"));

    // A bar that is not the screen's current one.
    seen.clear();
    // A second class's screen, which has not started a download.
    QPointer<QVClassViewController> other = openClass(classIds().at(1));
    // A bar made here, pointing at a real track address, is not one the other screen started; its
    // callbacks must post nothing, start nothing and write nothing.
    platform::DownloadBar stray(QUrl(server->url(audioPath(tracks.at(0)))), 15, nullptr);
    other->classDownload()->downloadBarUpdated(&stray, 50);
    other->classDownload()->downloadBarFinished(&stray, QByteArray("body"), 200, 4);
    other->classDownload()->downloadBarFailed(&stray, QStringLiteral("gone"));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(other->isDownLoading());
    EXPECT_TRUE(folderEntries(classIds().at(1)).isEmpty());
    // The bar is stopped before it goes out of scope.
    stray.stop();
}

TEST_F(ClassDownloadTest, OutOfSpaceHaltsOnTheTrackAndTheSyncButtonResumes)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // Free space reads as zero until the override is dropped below.
    platform::Files::setFreeSpaceOverride(0);
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));

    EXPECT_EQ(alerts().first().title, QStringLiteral("Out of space"));
    // The message shows 0mb left, following the override.
    EXPECT_EQ(alerts().first().message,
              QStringLiteral("There is only 0mb space left on your storage. Please free up at least 0mb and try again"));
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    // The run halts on the first track, at index 0, so the next click starts there.
    EXPECT_EQ(screen->currentDownLoadingIndex(), 0);
    expectUsable(screen);
    // The releases list stops showing the class as downloading; nothing is removed.
    EXPECT_EQ(seenNames(), (QStringList{"DOWNLOAD-STARTED", "DOWNLOAD-COMPLETED"}));
    EXPECT_EQ(seen.last().userInfo.value("STATUS"), QStringLiteral("FAILURE"));
    // Unlike the failure path, the screen stays cached.
    EXPECT_EQ(delegate->findClassScreen(classId), screen.data());

    // std::nullopt drops the override, so the real free space is used again.
    platform::Files::setFreeSpaceOverride(std::nullopt);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    // The resumed run stores every track.
    EXPECT_EQ(folderEntries(classId), names(tracks));
}

// A track that cannot be written, or whose file cannot be put in place once written, stops the
// run with an alert; nothing counts it as stored and the next run starts on it again.
TEST_F(ClassDownloadTest, FailedWriteStopsTheDownloadWithAnAlert)
{
    struct Case {
        const char *name;
        // Makes an obstacle on disk before the screen opens.
        std::function<void(int classId, int firstTrack)> block;
        bool fetchesNoMore; // the failure is known before the next track starts
    };
    // A file in place of the class folder fails the first write, so no second track is fetched; a
    // folder under the first track's name does not stop that track's transfer, so the request
    // count is not checked for it.
    const Case cases[] = {
        {"a file where the class folder should be",
         [this](int classId, int) { ASSERT_TRUE(platform::Files::writeAtomically(folder(classId), "in the way")); },
         true},
        {"a folder under the first track's name",
         [this](int classId, int firstTrack) {
             ASSERT_TRUE(QDir().mkpath(folder(classId) + "/" + QString::number(firstTrack) + "/inside"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own documents directory so the previous obstacle does not carry over;
        // the fixture's directory is restored after the loop.
        QTemporaryDir fresh;
        platform::Files::setDocumentsDirectory(fresh.path());
        // Alerts left over from the previous case are dismissed so that the wait below sees only
        // this case's alert.
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        platform::AlertView::resetRecord();
        server->clearRequests();
        seen.clear();
        const int classId = classIds().at(0);
        c.block(classId, trackIds(classId).first());
        QPointer<QVClassViewController> screen = openClass(classId);
        screen->syncButton()->click();
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));

        EXPECT_EQ(alerts().first().title, QStringLiteral("Problem Downloading"));
        EXPECT_EQ(alerts().first().message,
                  QStringLiteral("We're sorry, but the track could not be stored on this device. Please free up some "
                                 "space and try again."));
        if (c.fetchesNoMore) {
            // One request: the first track's, before the failure ends the run.
            EXPECT_EQ(audioRequests(), 1);
        }
        EXPECT_FALSE(screen->isAllTracksDownLoaded());
        // The blocked track does not count as stored, even though something sits under its name.
        EXPECT_FALSE(screen->fileExists(trackIds(classId).first()));
        EXPECT_EQ(screen->currentDownLoadingIndex(), 0);
        // No track is left waiting to be put in place.
        EXPECT_EQ(screen->pendingCommits(), 0);
        // Unlike a faulty server answer, a write failure does not remove the class.
        EXPECT_FALSE(seenNames().contains("CLASS-REMOVED"));
        expectUsable(screen);
        auto *cell = screen->visibleCell(0);
        ASSERT_TRUE(cell);
        // The first row still shows its overlay, as an unstored track does.
        EXPECT_TRUE(cell->vw_OverLayView()->isVisibleTo(cell));
        // The screen is popped, dropped from the delegate's cache and deleted, so the next case
        // opens a new one.
        navigation->pop(false);
        delegate->dropClassScreen(screen);
        flushDeletes();
    }
    // Back to the fixture's documents directory.
    platform::Files::setDocumentsDirectory(documents.path());
}

TEST_F(ClassDownloadTest, TrackWithoutAudioAddressEndsTheRunWithAnAlert)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    CoreDataManager &store = CoreDataManager::instance();
    // The second track's stored record, found by track_id, has its audio address cleared and is
    // saved back.
    Excersises second = store.findWhere<Excersises>(StoreFilter::equals("track_id", tracks.at(1))).first();
    second.audio.clear();
    ASSERT_TRUE(store.save(second));

    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts().first().title, QStringLiteral("Sorry.."));
    // The first track was stored before the run reached the second.
    EXPECT_EQ(folderEntries(classId), names({tracks.at(0)}));
    // Index 1: the run stopped on the track without audio.
    EXPECT_EQ(screen->currentDownLoadingIndex(), 1);
    expectUsable(screen);
    // Two starts, then a completion with FAILURE; no removal follows.
    EXPECT_EQ(seenNames(), (QStringList{"DOWNLOAD-STARTED", "DOWNLOAD-STARTED", "DOWNLOAD-COMPLETED"}));
    EXPECT_EQ(seen.last().userInfo.value("STATUS"), QStringLiteral("FAILURE"));
}

TEST_F(ClassDownloadTest, CellularWarningComesOnceAndCancelLeavesTheScreenUsable)
{
    const int classId = classIds().at(0);
    // With cellular status, the sync button asks before downloading.
    network->setStatus(platform::NetworkStatusSource::ReachableViaCellular);
    QPointer<QVClassViewController> screen = openClass(classId);

    screen->syncButton()->click();
    // The warning shows straight after the click, before any request is made.
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Network"));
    EXPECT_EQ(alerts().first().buttons, (QStringList{"Cancel", "Continue"}));
    screen->syncButton()->click(); // a second tap while the warning is up starts nothing
    // Selecting a row does not add a second alert either.
    screen->didSelectRowAtIndexPath(0);
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1);

    answerAlert("Cancel");
    // A later request answered shows that the loop and the server went on past the answer.
    fetch(QStringLiteral("after-the-answer"));
    ASSERT_TRUE(runPostedEvents());
    // Nothing was fetched and nothing was posted.
    EXPECT_EQ(audioRequests(), 0);
    EXPECT_TRUE(seen.isEmpty());
    expectUsable(screen);

    // No second warning from this screen; the cancelled run fetched nothing.
    screen->syncButton()->click();
    // The second click downloads without asking again: the record still holds only the one
    // warning, and every track is fetched once.
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(audioRequests(), trackIds(classId).size());
}

TEST_F(ClassDownloadTest, CellularWarningContinueDownloads)
{
    network->setStatus(platform::NetworkStatusSource::ReachableViaCellular);
    QPointer<QVClassViewController> screen = openClass(classIds().at(0));
    screen->syncButton()->click();
    // Continue lets the run go on to the end, with the warning as its only alert.
    answerAlert("Continue");
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    EXPECT_EQ(alerts().size(), 1);
}

TEST_F(ClassDownloadTest, NoNetworkBetweenTracksHaltsAndKeepsWhatIsStored)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // The first track's answer is held back 300 ms so the network can be cut while it is in
    // flight.
    server->script(audioPath(tracks.at(0)), sample::Script{.delayMs = 300});
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return !server->requests().isEmpty(); }));
    // The network drops after the first request is seen; the first track still finishes, and the
    // halt comes before the second.
    network->setStatus(platform::NetworkStatusSource::NotReachable);
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));

    EXPECT_EQ(alerts().first().title, QStringLiteral("Network"));
    EXPECT_EQ(alerts().first().message, QStringLiteral("WiFi and Cellular network not available"));
    EXPECT_EQ(alerts().first().buttons, QStringList{"Ok"});
    EXPECT_EQ(folderEntries(classId), names({tracks.at(0)}));
    // Index 1: the next run resumes at the second track.
    EXPECT_EQ(screen->currentDownLoadingIndex(), 1);
    expectUsable(screen);
    // One start only, then the completion; no removal.
    EXPECT_EQ(seenNames(), (QStringList{"DOWNLOAD-STARTED", "DOWNLOAD-COMPLETED"}));

    // Nothing refuses the removal of a halted class now.
    network->setStatus(platform::NetworkStatusSource::ReachableViaWiFi);
    // With WiFi back, the sync button fetches the remaining tracks.
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->isAllTracksDownLoaded(); }));
    EXPECT_EQ(folderEntries(classId), names(tracks));
}

TEST_F(ClassDownloadTest, SignOutStopsTheTransferWithoutCallbackFileOrNotice)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // Throttled so the first track is still arriving when the stop is posted.
    server->script(audioPath(tracks.at(0)), sample::Script{.bytesPerSecond = 50000});
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->isDownLoading(); }));
    seen.clear();

    platform::NotificationCenter::defaultCenter().post(qv::notification::TrackStopDownload);
    // The transfer is expected to be over straight after the post, without the event loop having
    // run.
    EXPECT_FALSE(screen->isTransferring());
    // A later request answered shows that the loop and the server went on past the stop.
    fetch(QStringLiteral("after-the-stop"));
    ASSERT_TRUE(runPostedEvents());
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    // Only the stopped request was made; no later track was fetched.
    EXPECT_EQ(audioRequests(), 1);
}

// A track's bytes go to disk while they arrive, under a name that never counts as the track.
TEST_F(ClassDownloadTest, TrackIsWrittenWhileItArrivesUnderANameThatNeverCounts)
{
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // Throttled so the partial file can be seen while it grows.
    server->script(audioPath(tracks.at(0)), sample::Script{.bytesPerSecond = 20000});
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    // The temporary name comes from TrackFiles, so the test follows whatever name it gives.
    const QString partial = QFileInfo(TrackFiles::temporaryTrackFilePath(classId, tracks.at(0))).fileName();
    // Waits until some bytes are on disk under the temporary name.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(folder(classId) + "/" + partial).size() > 0; }));
    // The temporary file is the only entry; nothing exists under the track's own name.
    EXPECT_EQ(folderEntries(classId), QStringList{partial});
    EXPECT_FALSE(screen->fileExists(tracks.at(0)));
    EXPECT_FALSE(screen->isClassComplete());

    // Stopped half-way, nothing of the track is left.
    screen->stopDownLoading();
    // Stopping deletes the partial file as well.
    EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
}

TEST_F(ClassDownloadTest, TwoClassesDownloadAtOnceEachIntoItsOwnFolder)
{
    const int first = classIds().at(0);
    const int second = classIds().at(1);
    // Every track of both classes is delayed 100 ms so the two runs overlap.
    for (int trackId : trackIds(first) + trackIds(second))
        server->script(audioPath(trackId), sample::Script{.delayMs = 100});
    QPointer<QVClassViewController> a = openClass(first);
    a->syncButton()->click();
    // The first screen is popped, but its run goes on.
    navigation->pop(false);
    QPointer<QVClassViewController> b = openClass(second);
    b->syncButton()->click();
    // Both screens are transferring at once.
    EXPECT_TRUE(a->isTransferring());
    EXPECT_TRUE(b->isTransferring());

    ASSERT_TRUE(waitFor([&] { return a->isAllTracksDownLoaded() && b->isAllTracksDownLoaded(); }));
    EXPECT_EQ(folderEntries(first), names(trackIds(first)));
    EXPECT_EQ(folderEntries(second), names(trackIds(second)));
    // The second class's files hold its own tracks' bytes.
    for (int trackId : trackIds(second)) {
        QFile file(folder(second) + "/" + QString::number(trackId));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), fetch(audioPath(trackId)));
    }
}

// A failure pops only its own screen: another class's screen on top stays where it is.
TEST_F(ClassDownloadTest, FailurePopsOnlyItsOwnScreen)
{
    const int failing = classIds().at(0);
    const int other = classIds().at(1);
    // The other class has one stored track, so its folder has an entry to check afterwards.
    ASSERT_TRUE(platform::Files::writeAtomically(folder(other) + "/" + QString::number(trackIds(other).first()), "b"));
    // The failing class's first track answers 500 after 300 ms, long enough to open the other
    // screen first.
    server->script(audioPath(trackIds(failing).first()), sample::Script{.status = 500, .delayMs = 300});
    QPointer<QVClassViewController> a = openClass(failing);
    a->syncButton()->click();
    navigation->pop(false); // back to the releases list while it runs
    QPointer<QVClassViewController> b = openClass(other);

    ASSERT_TRUE(waitFor([&] { return seenNames().contains("CLASS-REMOVED"); }));
    // The other screen stays on top, with the releases list below it: two controllers in all.
    EXPECT_EQ(navigation->topViewController(), b.data());
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(delegate->findClassScreen(other), b.data());
    EXPECT_EQ(delegate->findClassScreen(failing), nullptr);
    // The other class's stored file survives the failure.
    EXPECT_EQ(folderEntries(other), names({trackIds(other).first()}));
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(b.isNull());
}

// --- a process killed in the middle of a track -------------------------------------------------

const char *const kChildFolderVariable = "QV_CLASS_DOWNLOAD_CHILD_FOLDER";

// A separate suite, so the parent can select the child test by its gtest filter.
class ClassDownloadChild : public ClassScreenFixture {};

// Runs only inside the child process: downloads a class whose second track trickles, says
// READY once the first track is stored and the second under way, and waits to be killed.
TEST_F(ClassDownloadChild, SlowDownloadUntilKilled)
{
    // Set only by the parent test; an ordinary run of the binary skips this test.
    const QString target = qEnvironmentVariable(kChildFolderVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "only run by KilledMidTrackLeavesNoStoredFile";
    // Downloads go into the folder the parent will inspect.
    platform::Files::setDocumentsDirectory(target);
    const int classId = classIds().at(0);
    const QList<int> tracks = trackIds(classId);
    // The second track trickles at 4000 bytes per second so it is still in flight when the kill
    // comes.
    server->script(audioPath(tracks.at(1)), sample::Script{.bytesPerSecond = 4000});
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    // READY is printed only once the index is on the second track, a transfer is live and the
    // first track is stored.
    ASSERT_TRUE(waitFor([&] {
        return screen->currentDownLoadingIndex() == 1 && screen->isDownLoading() && screen->fileExists(tracks.at(0));
    }));
    // The parent's id is read now, so a later change shows that the parent has died.
    const pid_t parent = ::getppid();
    // Line format: READY, class id, stored track id, in-flight track id; Qt::endl flushes, so the
    // parent sees it at once.
    QTextStream(stdout) << "READY " << classId << " " << tracks.at(0) << " " << tracks.at(1) << Qt::endl;
    // The parent kills this process now; should the parent die first, this one ends too.
    waitFor([parent] { return ::getppid() != parent; });
}

TEST_F(ClassDownloadTest, KilledMidTrackLeavesNoStoredFile)
{
    QTemporaryDir target;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the temporary folder through the environment.
    environment.insert(kChildFolderVariable, target.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs this same binary, limited to the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ClassDownloadChild.SlowDownloadUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    // Output is collected until a whole READY line, newline included, has arrived, so all its
    // numbers are present.
    ASSERT_TRUE(waitFor([&] {
        output += child.readAllStandardOutput();
        return output.contains("READY") && output.indexOf('\n', output.indexOf("READY")) >= 0;
    })) << output.constData();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());

    // Example: "READY 7 11 12\n" splits into four words; trimmed removes the newline from the last
    // one.
    const QStringList words = QString::fromLatin1(output.mid(output.indexOf("READY"))).split(' ');
    ASSERT_GE(words.size(), 4);
    const int classId = words.at(1).toInt();
    const QString stored = words.at(2).trimmed();
    const QString inFlight = words.at(3).trimmed();
    QDir classFolder(target.filePath(QStringLiteral("Downloads/%1").arg(classId)));
    EXPECT_TRUE(classFolder.exists(stored));
    // Only the in-flight track's final name is checked; other entries in the folder are printed on
    // failure.
    EXPECT_FALSE(classFolder.exists(inFlight)) << qPrintable(classFolder.entryList().join(','));

    // A screen of the class in this process finds the first track stored and the class incomplete.
    platform::Files::setDocumentsDirectory(target.path());
    QPointer<QVClassViewController> screen = openClass(classId);
    EXPECT_TRUE(screen->fileExists(stored.toInt()));
    EXPECT_FALSE(screen->fileExists(inFlight.toInt()));
    EXPECT_FALSE(screen->isClassComplete());
    platform::Files::setDocumentsDirectory(documents.path());
}

} // namespace
