// The download run alone, without a window, against the in-process sample server.
#include "library/ClassDownload.h"

#include "SampleServer.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVReachability.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadBar.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/MemoryUserDefaults.h"
#include "support/VirtualTime.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Scripts name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Status = platform::NetworkStatusSource;

// Event lists compared as text, so that a failure prints them readably.
std::string text(const QStringList &events)
{
    return events.join(QStringLiteral(" | ")).toStdString();
}

// What a run said, in order (progress left out: how often it comes depends on the chunks and the
// clock; only the figure each track had reached when it was stored is kept).
class RunLog : public QObject {
public:
    explicit RunLog(ClassDownload *run)
    {
        connect(run, &ClassDownload::cellularConfirmationNeeded, this, [this] { add("cellular?"); });
        connect(run, &ClassDownload::trackAnnounced, this, [this](int i) { add(QStringLiteral("announced %1").arg(i)); });
        connect(run, &ClassDownload::trackStarted, this,
                [this](int i, qint64 id) { add(QStringLiteral("started %1 %2").arg(i).arg(id)); });
        connect(run, &ClassDownload::progress, this, [this](double percent) {
            ++progressCount;
            lastPercent = percent;
        });
        connect(run, &ClassDownload::trackStored, this, [this](int i, qint64 id) {
            add(QStringLiteral("stored %1 %2").arg(i).arg(id));
            percentsWhenStored << lastPercent;
        });
        connect(run, &ClassDownload::storing, this, [this] { add("storing"); });
        connect(run, &ClassDownload::trackNotStored, this, [this](int i) { add(QStringLiteral("not stored %1").arg(i)); });
        connect(run, &ClassDownload::finished, this, [this](double seconds) {
            duration = seconds;
            add("finished");
        });
        connect(run, &ClassDownload::halted, this, [this](const QString &title, const QString &message) {
            add(QStringLiteral("halted %1").arg(title));
            haltMessage = message;
        });
        connect(run, &ClassDownload::failed, this, [this](const QString &reason) {
            add("failed");
            failReason = reason;
        });
    }
    void add(const QString &event) { events << event; }
    bool ended() const
    {
        return !events.isEmpty()
               && (events.last() == "finished" || events.last().startsWith("halted") || events.last() == "failed");
    }

    QStringList events;
    int progressCount = 0;
    double lastPercent = -1;
    QList<double> percentsWhenStored;
    double duration = -1;
    QString haltMessage;
    QString failReason;
};

class ClassDownloadRunTest : public ::testing::Test {
protected:
    static constexpr qint64 kLarge = (qint64(1) << 32) + 1; // 4294967297: 1 once cut to 32 bits

    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        previousDocuments = platform::Files::documentsDirectory();
        platform::Files::setDocumentsDirectory(documents.path());
        platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
        network = testsupport::FakeNetworkStatusSource::installNew(Status::ReachableViaWiFi);
        // The reachability holder answers once its monitor has reported.
        ASSERT_TRUE(testsupport::waitFor([] { return SVReachability::shared().reachability() != nullptr; }));
        server = std::make_unique<sample::SampleServer>();
        ASSERT_TRUE(server->start());
        classId = server->catalogue().programmes.first().classes.first().id;
        run = std::make_unique<ClassDownload>();
        log = std::make_unique<RunLog>(run.get());
    }

    void TearDown() override
    {
        log.reset();
        run.reset();
        platform::Files::waitForBackgroundCommits();
        testsupport::flushDeletes();
        EXPECT_TRUE(testsupport::runPostedEvents());
        server.reset();
        platform::Files::setFreeSpaceOverride(std::nullopt);
        platform::Files::setDocumentsDirectory(previousDocuments);
        platform::NetworkStatusSource::install(nullptr);
        platform::UserDefaults::install(nullptr);
    }

    // The class's tracks as the store gives them: ascending ids, the audio on the server.
    QList<Excersises> tracksOf(qint64 id) const
    {
        QList<int> ids = server->catalogue().findClass(int(id))->trackIds;
        std::sort(ids.begin(), ids.end());
        QList<Excersises> tracks;
        for (int trackId : ids)
            tracks << track(trackId, trackId);
        return tracks;
    }
    // A track stored as `id` whose audio is the sample track `sampleTrackId`.
    Excersises track(qint64 id, int sampleTrackId) const
    {
        Excersises t;
        t.track_id = id;
        t.audio = server->url(audioPath(sampleTrackId));
        return t;
    }
    QString audioPath(int sampleTrackId) const { return server->catalogue().findTrack(sampleTrackId)->audioPath(); }
    QString audioPathOf(const Excersises &t) const { return QUrl(t.audio).path().mid(1); }

    QByteArray fetch(const QString &url) const
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
        EXPECT_TRUE(testsupport::waitFor([&] { return reply->isFinished(); }));
        return reply->readAll();
    }
    QStringList folderEntries(qint64 id) const
    {
        QStringList entries =
            QDir(TrackFiles::classFolderPath(id)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    }
    static QStringList names(const QList<Excersises> &tracks)
    {
        QStringList out;
        for (const Excersises &t : tracks)
            out << QString::number(*t.track_id);
        out.sort();
        return out;
    }
    // announced / started / stored for each of `tracks` from `from` on.
    static QStringList trackEvents(const QList<Excersises> &tracks, int from = 0)
    {
        QStringList out;
        for (int i = from; i < tracks.size(); ++i)
            out << QStringLiteral("announced %1").arg(i) << QStringLiteral("started %1 %2").arg(i).arg(*tracks.at(i).track_id)
                << QStringLiteral("stored %1 %2").arg(i).arg(*tracks.at(i).track_id);
        return out;
    }
    void runToEnd(qint64 id, const QList<Excersises> &tracks)
    {
        run->start(id, tracks);
        ASSERT_TRUE(testsupport::waitFor([&] { return log->ended(); })) << qPrintable(log->events.join(", "));
    }
    static void expectIdle(const ClassDownload &download)
    {
        EXPECT_FALSE(download.isRunning());
        EXPECT_FALSE(download.isTransferring());
        EXPECT_FALSE(download.isDownLoading());
        EXPECT_EQ(download.pendingCommits(), 0);
    }

    QTemporaryDir documents;
    QString previousDocuments;
    testsupport::FakeNetworkStatusSource *network = nullptr;
    std::unique_ptr<sample::SampleServer> server;
    qint64 classId = 0;
    std::unique_ptr<ClassDownload> run;
    std::unique_ptr<RunLog> log;
};

TEST_F(ClassDownloadRunTest, StoresAWholeClassByteForByte)
{
    const QList<Excersises> tracks = tracksOf(classId);
    ASSERT_GE(tracks.size(), 2);
    runToEnd(classId, tracks);

    QStringList expected = trackEvents(tracks);
    // The last file may still be syncing when its body is in.
    if (log->events.contains("storing"))
        expected << "storing";
    expected << "finished";
    EXPECT_EQ(text(log->events), text(expected));
    EXPECT_GT(log->progressCount, 0);
    // However seldom progress comes, each track's last figure is its whole size.
    EXPECT_EQ(log->percentsWhenStored, QList<double>(tracks.size(), 100.0));
    EXPECT_GE(log->duration, 0.0);
    EXPECT_EQ(text(folderEntries(classId)), text(names(tracks))); // no partial or temporary file left
    for (const Excersises &t : tracks) {
        QFile file(TrackFiles::trackFilePath(classId, t.track_id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), fetch(t.audio)) << *t.track_id;
    }
    EXPECT_TRUE(TrackFiles::allTracksPresent(classId, tracks));
    EXPECT_EQ(run->currentDownLoadingIndex(), tracks.size());
    EXPECT_EQ(platform::UserDefaults::shared().valueForKey(qv::preferenceKey::DownloadStartingValue).toString(), "0");
    expectIdle(*run);
}

// Ids above 32 bits name their own files: track 4294967297 is never track 1, and a class of such an
// id has its own folder.
TEST_F(ClassDownloadRunTest, LargeIdsAreStoredUnderTheirOwnNames)
{
    const QList<int> sample = server->catalogue().findClass(int(classId))->trackIds;
    const qint64 largeClass = kLarge + 1;
    const QList<Excersises> tracks{track(1, sample.at(0)), track(kLarge, sample.at(1))};
    runToEnd(largeClass, tracks);

    EXPECT_EQ(log->events.last().toStdString(), "finished");
    EXPECT_EQ(text(folderEntries(largeClass)), text(QStringList{"1", "4294967297"}));
    EXPECT_FALSE(QDir(TrackFiles::classFolderPath(2)).exists());
    QFile small(TrackFiles::trackFilePath(largeClass, 1));
    QFile large(TrackFiles::trackFilePath(largeClass, kLarge));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    ASSERT_TRUE(large.open(QIODevice::ReadOnly));
    EXPECT_EQ(small.readAll(), fetch(tracks.at(0).audio));
    EXPECT_EQ(large.readAll(), fetch(tracks.at(1).audio));
}

TEST_F(ClassDownloadRunTest, FetchesOnlyMissingTracksAndPassesTheStoredOnes)
{
    const QList<Excersises> tracks = tracksOf(classId);
    ASSERT_TRUE(platform::Files::writeAtomically(TrackFiles::trackFilePath(classId, tracks.at(0).track_id), "kept"));
    runToEnd(classId, tracks);
    EXPECT_EQ(log->events.first().toStdString(), "announced 0");
    EXPECT_EQ(log->events.at(1).toStdString(), QStringLiteral("started 1 %1").arg(*tracks.at(1).track_id).toStdString());
    EXPECT_EQ(log->events.last().toStdString(), "finished");

    // Every track stored: the next run announces and finishes without fetching anything.
    log->events.clear();
    server->clearRequests();
    ClassDownload again;
    RunLog second(&again);
    again.start(classId, tracks);
    ASSERT_TRUE(testsupport::waitFor([&] { return second.ended(); }));
    EXPECT_EQ(text(second.events), text(QStringList{"announced 0", "finished"}));
    EXPECT_TRUE(server->requests().isEmpty());
}

// An answer that is not a whole track ends the class's download; nothing of it is stored.
TEST_F(ClassDownloadRunTest, FaultyAnswersFailTheRun)
{
    struct Case {
        const char *name;
        sample::Script script;
        int advanceMs; // virtual time moved on once the second transfer has started
    };
    const Case cases[] = {
        {"404 with a body", sample::Script{.status = 404, .body = "<html>Not Found</html>", .contentType = "text/html"}, 0},
        {"200 with an empty body", sample::Script{.status = 200, .body = "", .contentType = "audio/wav"}, 0},
        {"200 with an error page",
         sample::Script{.status = 200, .body = "<html>Try later</html>", .contentType = "text/html; charset=UTF-8"}, 0},
        {"200 with plain text", sample::Script{.status = 200, .body = "try later", .contentType = "Text/Plain"}, 0},
        {"dropped mid-track", sample::Script{.dropAfterBytes = 2000}, 0},
        {"stalled past the time-out", sample::Script{.stallAfterBytesMs = 20000}, 16000},
    };
    const QList<Excersises> tracks = tracksOf(classId);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TrackFiles::downloadsFolderPath()).removeRecursively();
        server->clearScripts();
        server->script(audioPathOf(tracks.at(1)), c.script);
        auto time = std::make_unique<platform::VirtualTime>();
        run = std::make_unique<ClassDownload>();
        log = std::make_unique<RunLog>(run.get());

        run->start(classId, tracks);
        if (c.advanceMs > 0) {
            ASSERT_TRUE(testsupport::waitFor([&] { return run->currentDownLoadingIndex() == 1 && run->hasTransfer(); }));
            time->advance(c.advanceMs);
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return log->ended(); })) << qPrintable(log->events.join(", "));

        QStringList expected = trackEvents(tracks.mid(0, 1));
        expected << "announced 1" << QStringLiteral("started 1 %1").arg(*tracks.at(1).track_id) << "failed";
        EXPECT_EQ(text(log->events), text(expected));
        EXPECT_FALSE(log->failReason.isEmpty());
        // The failed track left nothing, not even its partial file; the earlier one is the
        // remover's to take.
        EXPECT_EQ(text(folderEntries(classId)), text(names(tracks.mid(0, 1))));
        expectIdle(*run);
        run.reset();
        time.reset();
    }
}

// Without the stop, the dropped connection would fail the run about 300 ms after the first bytes.
TEST_F(ClassDownloadRunTest, StopEndsTheRunWithNoCallbackAfterIt)
{
    const QList<Excersises> tracks = tracksOf(classId);
    server->script(audioPathOf(tracks.at(0)), sample::Script{.dropAfterBytes = 4000, .stallAfterBytesMs = 300});
    run->start(classId, tracks);
    ASSERT_TRUE(testsupport::waitFor([&] { return run->isDownLoading(); }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return QFileInfo(TrackFiles::temporaryTrackFilePath(classId, tracks.at(0).track_id)).size() > 0;
    }));
    run->stop();
    expectIdle(*run);
    EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
    const QStringList before = log->events;
    const int progressBefore = log->progressCount;

    // Another class's run whose every answer waits longer than the drop ends well after it.
    const qint64 other = server->catalogue().programmes.first().classes.at(1).id;
    for (const Excersises &t : tracksOf(other))
        server->script(audioPathOf(t), sample::Script{.delayMs = 400});
    ClassDownload second;
    RunLog secondLog(&second);
    second.start(other, tracksOf(other));
    ASSERT_TRUE(testsupport::waitFor([&] { return secondLog.ended(); }));
    EXPECT_EQ(secondLog.events.last().toStdString(), "finished");

    EXPECT_EQ(text(log->events), text(before));
    EXPECT_EQ(log->progressCount, progressBefore);
    EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
    EXPECT_EQ(run->currentDownLoadingIndex(), 0);
}

// A slot may stop the run; what the run still had under way (the commit of the track just
// received) then reports to a run that is over and is ignored. The next start resumes after it.
TEST_F(ClassDownloadRunTest, StaleCommitOutcomesAreIgnoredAndTheNextRunResumes)
{
    const QList<Excersises> tracks = tracksOf(classId);
    QObject::connect(run.get(), &ClassDownload::trackStored, log.get(), [this](int index) {
        if (index == 0)
            run->stop();
    });
    run->start(classId, tracks);
    ASSERT_TRUE(testsupport::waitFor([&] { return log->events.contains(QStringLiteral("stored 0 %1").arg(*tracks.at(0).track_id)); }));
    expectIdle(*run);
    // The stopped run's commit has reported by the time this queued call runs.
    platform::Files::waitForBackgroundCommits();
    bool turned = false;
    QMetaObject::invokeMethod(qApp, [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(testsupport::waitFor([&] { return turned; }));
    EXPECT_EQ(text(log->events), text(trackEvents(tracks.mid(0, 1))));
    EXPECT_EQ(text(folderEntries(classId)), text(names(tracks.mid(0, 1))));

    log->events.clear();
    QObject::disconnect(run.get(), &ClassDownload::trackStored, log.get(), nullptr);
    QObject::connect(run.get(), &ClassDownload::trackStored, log.get(),
            [this](int i, qint64 id) { log->add(QStringLiteral("stored %1 %2").arg(i).arg(id)); });
    runToEnd(classId, tracks);
    EXPECT_EQ(log->events.first().toStdString(), "announced 0");
    EXPECT_EQ(log->events.at(1).toStdString(), QStringLiteral("started 1 %1").arg(*tracks.at(1).track_id).toStdString());
    EXPECT_EQ(log->events.last().toStdString(), "finished");
    EXPECT_EQ(text(folderEntries(classId)), text(names(tracks)));
}

// Callbacks of a bar that is not the run's transfer change nothing.
TEST_F(ClassDownloadRunTest, CallbacksOfAnotherBarAreIgnored)
{
    const QList<Excersises> tracks = tracksOf(classId);
    server->script(QStringLiteral("media/audio/"), sample::Script{.bytesPerSecond = 20000});
    run->start(classId, tracks);
    ASSERT_TRUE(testsupport::waitFor([&] { return run->hasTransfer(); }));
    const QStringList before = log->events;

    platform::DownloadBar stray(QUrl(tracks.at(0).audio), 15, nullptr);
    const QString strayFile = documents.filePath(QStringLiteral("stray.part"));
    ASSERT_TRUE(platform::Files::writeAtomically(strayFile, "stray"));
    run->downloadBarUpdated(&stray, 50);
    run->downloadBarFinished(&stray, QByteArray("body"), 200, 4);
    run->downloadBarFinishedIntoFile(&stray, strayFile, 5, 200, 5);
    run->downloadBarFailed(&stray, QStringLiteral("gone"));
    run->downloadBarFinished(nullptr, QByteArray("body"), 200, 4);
    stray.stop();

    EXPECT_EQ(text(log->events), text(before));
    EXPECT_EQ(log->progressCount, 0);
    EXPECT_FALSE(run->isDownLoading());
    EXPECT_TRUE(run->hasTransfer());
    EXPECT_FALSE(QFile::exists(strayFile)); // handed over, so it was the run's to remove
    EXPECT_FALSE(TrackFiles::trackFileExists(classId, tracks.at(0).track_id));
}

// The free space the class screen shows, in MiB times the safety factor 1.05; no run needed.
TEST(ClassDownloadFreeSpace, FiguresKeepTheSafetyFactor)
{
    platform::Files::setFreeSpaceOverride(100 * 1024 * 1024 + 5000);
    EXPECT_FLOAT_EQ(ClassDownload::getFreeDiskspace(), 105.0f);
    platform::Files::setFreeSpaceOverride(3 * 1024 * 1024);
    EXPECT_FLOAT_EQ(ClassDownload::getFreeDiskspace(), 3.15f);
    platform::Files::setFreeSpaceOverride(std::nullopt);
}

// The free-space test: strict, in whole MiB times 1.05. A track whose announced length does not fit
// is refused as soon as its answer starts (its body, sent slowly here, is never waited for); after
// the body the track's own bytes (already on disk) count as free.
TEST_F(ClassDownloadRunTest, TrackThatDoesNotFitHaltsOnItAndTheRunResumes)
{
    const QByteArray big(int(3.4 * 1024 * 1024), 'a');
    struct Case {
        const char *name;
        qint64 freeNow;  // after the body is written; 0 reads as unknown
        bool bigTrack;   // the first track's body is 3.4 MiB, sent over about 30 s
        QString message; // empty: stored
    };
    const Case cases[] = {
        {"free space unreadable", 0, false,
         "There is only 0mb space left on your storage. Please free up at least 0mb and try again"},
        {"3.4 MiB with nothing free", 1, true,
         "There is only 0mb space left on your storage. Please free up at least 3mb and try again"},
        {"3.4 MiB with 100 MiB free", 100 * 1024 * 1024, true, {}},
    };
    const QList<Excersises> tracks = tracksOf(classId);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TrackFiles::downloadsFolderPath()).removeRecursively();
        server->clearScripts();
        if (c.bigTrack)
            server->script(audioPathOf(tracks.at(0)),
                           sample::Script{.body = big, .contentType = "audio/wav",
                                          .bytesPerSecond = c.message.isEmpty() ? 0 : 120 * 1024});
        platform::Files::setFreeSpaceOverride(c.freeNow);
        run = std::make_unique<ClassDownload>();
        log = std::make_unique<RunLog>(run.get());
        runToEnd(classId, tracks);

        if (c.message.isEmpty()) {
            EXPECT_EQ(log->events.last().toStdString(), "finished");
            EXPECT_EQ(text(folderEntries(classId)), text(names(tracks)));
            continue;
        }
        EXPECT_EQ(text(log->events), text(QStringList{"announced 0", QStringLiteral("started 0 %1").arg(*tracks.at(0).track_id),
                                            "not stored 0", "halted Out of space"}));
        EXPECT_EQ(log->haltMessage.toStdString(), c.message.toStdString());
        EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
        EXPECT_EQ(run->currentDownLoadingIndex(), 0);
        expectIdle(*run);

        // With room again the same run starts on the same track.
        platform::Files::setFreeSpaceOverride(std::nullopt);
        server->clearScripts();
        log->events.clear();
        runToEnd(classId, tracks);
        EXPECT_EQ(log->events.at(1).toStdString(), QStringLiteral("started 0 %1").arg(*tracks.at(0).track_id).toStdString());
        EXPECT_EQ(log->events.last().toStdString(), "finished");
        EXPECT_EQ(text(folderEntries(classId)), text(names(tracks)));
    }
}

// The network is tested before every track; the cellular warning is asked once per run object.
TEST_F(ClassDownloadRunTest, NetworkTestBeforeEveryTrack)
{
    const QList<Excersises> tracks = tracksOf(classId);
    run->setWarnsOnCellular(true);

    network->setStatus(Status::NotReachable);
    runToEnd(classId, tracks);
    EXPECT_EQ(text(log->events), text(QStringList{"halted Network"}));
    EXPECT_EQ(log->haltMessage.toStdString(), QStringLiteral("WiFi and Cellular network not available").toStdString());

    // Cellular: the run waits for an answer; Cancel halts with nothing to show.
    log->events.clear();
    network->setStatus(Status::ReachableViaCellular);
    run->start(classId, tracks);
    EXPECT_EQ(text(log->events), text(QStringList{"cellular?"}));
    EXPECT_TRUE(run->isTransferring());
    run->start(classId, tracks); // a second start while it waits does nothing
    EXPECT_EQ(text(log->events), text(QStringList{"cellular?"}));
    run->cancel();
    EXPECT_EQ(text(log->events), text(QStringList{"cellular?", "halted "}));
    EXPECT_TRUE(log->haltMessage.isEmpty());
    expectIdle(*run);
    EXPECT_FALSE(run->warnsOnCellular());

    // No second warning: the run goes on on the cellular network.
    log->events.clear();
    server->clearRequests();
    runToEnd(classId, tracks);
    EXPECT_EQ(log->events.first().toStdString(), "announced 0");
    EXPECT_EQ(log->events.last().toStdString(), "finished");
    EXPECT_FALSE(platform::UserDefaults::shared().valueForKey(qv::preferenceKey::DownloadStartingValue).isValid());
}

// An answer to the warning that comes after the run was stopped (sign-out) starts nothing.
TEST_F(ClassDownloadRunTest, CellularAnswerAfterStopStartsNothing)
{
    network->setStatus(Status::ReachableViaCellular);
    run->setWarnsOnCellular(true);
    run->start(classId, tracksOf(classId));
    ASSERT_EQ(text(log->events), text(QStringList{"cellular?"}));
    run->stop();
    run->continueOnCellular();
    run->cancel();
    EXPECT_EQ(text(log->events), text(QStringList{"cellular?"}));
    expectIdle(*run);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(ClassDownloadRunTest, TracksThatCannotBeFetchedHaltTheRun)
{
    QList<Excersises> tracks = tracksOf(classId);
    tracks[1].audio.clear();
    runToEnd(classId, tracks);
    QStringList expected = trackEvents(tracks.mid(0, 1));
    expected << "announced 1" << "halted Sorry..";
    EXPECT_EQ(text(log->events), text(expected));
    EXPECT_EQ(log->haltMessage.toStdString(), QStringLiteral("Track 2 of this class cannot be downloaded.").toStdString());
    EXPECT_EQ(run->currentDownLoadingIndex(), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return TrackFiles::trackFileExists(classId, tracks.at(0).track_id); }));

    // An address that is not http(s), a track without an id, a class without an id: nothing is fetched.
    const struct {
        const char *name;
        qint64 classId;
        Excersises track;
    } cases[] = {
        {"file address", classId, [&] { Excersises t = tracks.at(1); t.audio = "file:///etc/passwd"; return t; }()},
        {"no track id", classId, [&] { Excersises t = tracks.at(2); t.track_id.reset(); return t; }()},
        {"class id 0", 0, tracks.at(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        ClassDownload single;
        RunLog singleLog(&single);
        single.start(c.classId, {c.track});
        EXPECT_EQ(text(singleLog.events), text(QStringList{"announced 0", "halted Sorry.."}));
        EXPECT_TRUE(server->requests().isEmpty());
    }

    ClassDownload empty;
    RunLog emptyLog(&empty);
    empty.start(classId, {});
    EXPECT_EQ(text(emptyLog.events), text(QStringList{"halted Sorry.."}));
    EXPECT_EQ(emptyLog.haltMessage.toStdString(), QStringLiteral("No Tracks to Download").toStdString());
}

} // namespace
