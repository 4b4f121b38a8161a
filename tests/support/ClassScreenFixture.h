#pragma once

#include "support/AppScreenFixture.h"

#include "core/common/NotificationNames.h"
#include "core/common/QVAudioControllerBase.h"
#include "core/services/SVReachability.h"
#include "library/QVClassViewController.h"
#include "library/QVCustomClassCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "support/Fetch.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <algorithm>

// Scripts name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace classtest {

// A notice as an observer saw it.
struct Seen {
    QString name;
    // The notice's object converted to a map; an object that is not a map gives an empty map.
    QVariantMap object;
    QVariantMap userInfo;
};

// An audio player that only says which class it holds and whether it plays.
class FakeAudioPlayer : public QVAudioControllerBase {
public:
    QString currentClassId() const override { return classId; }
    void setCurrentClassId(const QString &id) override { classId = id; }
    int current_index() const override { return index; }
    void setCurrent_index(int i) override { index = i; }
    // Tracks are dropped: only the class id, index and playing flag can be observed.
    void setArrayTracks(const QList<Excersises> &) override {}
    void SetUp() override {}
    // Releasing counts as stopping; the class id and index are kept.
    void releaseAudioPlayer() override { playing = false; }
    bool isPlaying() const override { return playing; }
    void playOrPause() override { playing = !playing; }

    QString classId;
    int index = 0;
    bool playing = false;
};

using testsupport::flushDeletes;
using testsupport::runPostedEvents;
using testsupport::waitFor;

// A class screen on a page tree over a releases stand-in, on the application screens' fixture
// (doubles, fresh data folder and store, sample server), with the sample server's catalogue
// mapped into the store, Wi-Fi and the class tutorial already seen.
class ClassScreenFixture : public testsupport::AppScreenFixture {
protected:
    static constexpr int kClassA = 0; // index into classIds()

    void SetUp() override
    {
        AppScreenFixture::SetUp();
        defaults->setBool(QStringLiteral("CLASS-TUTORIAL-SHOWN"), true);
        const ScreenShape shape = screenShape();
        // The virtual screenShape() picks the device, so a derived fixture reruns the same tests
        // on another shape; by default that is height 568, system 7.0.
        useScreen(shape.height, shape.version);
        // The reachability holder answers once its monitor has reported.
        ASSERT_TRUE(waitFor([] { return SVReachability::shared().reachability() != nullptr; }));

        // Mapping happens before any screen exists, so a class opened later finds its data in the
        // store; a failed mapping ends SetUp with a fatal failure and the test body is skipped.
        const MappingResult mapped =
            ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(server->catalogue().releasesJson(server->baseUrl()));
        ASSERT_TRUE(mapped.success) << qPrintable(mapped.error);

        window = std::make_unique<platform::Window>(shape.height);
        window->makeKeyAndVisible();
        delegate = std::make_unique<QVAppDelegate>();
        // Held by QPointer, so a destroyed screen reads as null instead of dangling.
        releases = new platform::ViewController;
        releases->setTitle(QStringLiteral("Releases"));
        navigation = new platform::NavigationController(releases);
        window->setRootViewController(navigation);
        delegate->setNavigationControllerWelcome(navigation);

        // One observer object for all four names, so TearDown drops every subscription with a
        // single removeObserver call.
        for (const QLatin1String name : {qv::notification::DownloadStarted, qv::notification::DownloadCompleted,
                                         qv::notification::ClassRemoved,
                                         qv::notification::ReleaseDataReceivedForDeleteClass}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                &observer, name, [this](const platform::Notification &n) {
                    // Copied on arrival and appended, so `seen` and seenNames() keep arrival
                    // order.
                    seen.append({n.name, n.object.toMap(), n.userInfo});
                });
        }
    }

    void TearDown() override
    {
        // Goes first so the lambda, which captures `this`, never runs while the screens below are
        // taken down.
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        // Deferred: the sheets are destroyed by flushDeletes() below, together with other deferred
        // deletions.
        for (platform::ActionSheet *sheet : platform::ActionSheet::visibleSheets())
            sheet->deleteLater();
        // `delegate` is null if SetUp stopped before making it; the delegate drops its audio
        // controller before `player` is deleted. If `player` was never set, deleting its null data
        // does nothing.
        if (delegate)
            delegate->setObj_QVAudioController(nullptr);
        delete player.data();
        if (window)
            window->setRootViewController(nullptr);
        delegate.reset();
        window.reset();
        // Deferred deletions run first, then background dispatch work and file commits are waited
        // out, so none of this test's work is still running when the base TearDown starts.
        flushDeletes();
        platform::Dispatch::waitForBackground();
        platform::Files::waitForBackgroundCommits();
        // Clears any free-space figure a test set so it does not carry into the next test.
        platform::Files::setFreeSpaceOverride(std::nullopt);
        AppScreenFixture::TearDown();
    }

    // The device: its screen's bounds height and system version.
    struct ScreenShape {
        int height = 568;
        QString version = QStringLiteral("7.0");
    };
    virtual ScreenShape screenShape() const { return {}; }

    // The sample classes of programme 4, in catalogue order.
    QList<int> classIds() const
    {
        QList<int> ids;
        // Gives an empty list when no programme has id 4.
        for (const sample::Programme &programme : server->catalogue().programmes)
            if (programme.id == 4)
                for (const sample::WorkoutClass &aClass : programme.classes)
                    ids.append(aClass.id);
        return ids;
    }
    // Dereferences findClass's result unchecked, so classId must be in the catalogue.
    const sample::WorkoutClass &sampleClass(int classId) const { return *server->catalogue().findClass(classId); }
    // Track ids of a class in the screen's order (ascending).
    QList<int> trackIds(int classId) const
    {
        QList<int> ids = sampleClass(classId).trackIds;
        // A sorted copy: trackIds {12, 5, 9} gives {5, 9, 12}.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QString audioPath(int trackId) const { return server->catalogue().findTrack(trackId)->audioPath(); }

    // What the releases screen does when a class is opened the first time.
    QVClassViewController *openClass(qint64 classId)
    {
        auto *screen = new QVClassViewController;
        // Release cell 0. The screen is registered with the delegate under classId before the
        // unanimated push.
        screen->setCurrentClassId(classId);
        screen->setSelectedReleaseCellID(0);
        delegate->addClassScreen(screen, classId);
        navigation->push(screen, false);
        return screen;
    }

    // Downloads/<classId> under the documents folder, e.g. Downloads/17 for class 17.
    static QString folder(qint64 classId) { return platform::Files::documentPath(QStringLiteral("Downloads/%1").arg(classId)); }
    static QStringList folderEntries(qint64 classId)
    {
        // Hidden entries are included and the list is sorted, so comparisons do not depend on
        // directory order; a missing folder gives an empty list.
        QStringList entries = QDir(folder(classId)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    }
    static QStringList names(const QList<int> &ids)
    {
        // Same form as folderEntries(), sorted as strings: {12, 5} gives ["12", "5"], and {5, 40}
        // gives ["40", "5"].
        QStringList out;
        for (int id : ids)
            out << QString::number(id);
        out.sort();
        return out;
    }

    // The body the server gives for a media path, fetched by a plain client.
    QByteArray fetch(const QString &path) const { return testsupport::fetch(QUrl(server->url(path))); }

    QStringList seenNames() const
    {
        QStringList out;
        for (const Seen &s : seen)
            out << s.name;
        return out;
    }
    QList<platform::AlertRecord> alerts() const { return platform::AlertView::shownSinceReset(); }
    void answerAlert(const QString &button)
    {
        // Works on the topmost visible alert. A failed ASSERT here returns only from this helper,
        // so callers carry on unless they check HasFatalFailure().
        const QList<platform::AlertView *> visible = platform::AlertView::visibleAlerts();
        ASSERT_FALSE(visible.isEmpty());
        platform::AlertView *alert = visible.last();
        const int index = int(alert->buttonTitles().indexOf(button));
        ASSERT_GE(index, 0) << qPrintable(button);
        alert->clickButton(index);
    }
    int audioRequests() const
    {
        int count = 0;
        // Every request whose path contains media/audio/ counts, repeats included, so a retry
        // shows as a larger number.
        for (const sample::ReceivedRequest &request : server->requests())
            count += request.path.contains(QLatin1String("media/audio/")) ? 1 : 0;
        return count;
    }
    bool downloadSettled(QVClassViewController *screen) const
    {
        // True for a null screen, so a wait on a screen that was destroyed ends instead of timing
        // out.
        return !screen || (!screen->isTransferring() && !screen->isDownLoading());
    }
    // The screen is usable again after a halted run.
    static void expectUsable(QVClassViewController *screen)
    {
        EXPECT_FALSE(screen->isDownLoading());
        EXPECT_FALSE(screen->isTransferring());
        // Visibility is relative to the screen's view, so the check does not depend on the window
        // being shown.
        EXPECT_TRUE(screen->syncButton()->isVisibleTo(screen->view()));
        EXPECT_FALSE(screen->vwBorderForDownloader()->isVisibleTo(screen->view()));
    }

    // The base fixture's sample server, behind a pointer that cannot be reseated.
    sample::SampleServer *const server = &api;
    std::unique_ptr<platform::Window> window;
    QPointer<platform::ViewController> releases;
    QPointer<platform::NavigationController> navigation;
    QPointer<FakeAudioPlayer> player;
    // Serves only as the identity of the notification center subscriptions.
    QObject observer;
    QList<Seen> seen;
};

} // namespace classtest
