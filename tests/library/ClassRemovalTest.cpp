/*
 * Checks the removal of a stored class: from the screen's menu, through a removal notice, through
 * a direct deleteCurrentClassFromServer call, and when removal is refused. Tests prepare a class
 * with openStoredClass, which writes a file for each track and sets the stored downloaded flag
 * before the screen opens. They then check the class folder, the flag, the delegate's screen
 * cache, the posted notices and the navigation stack. One test points the delegate at an API
 * mapper on the test server to see the status request a removal sends, and clears it afterwards.
 */
#include "support/ClassScreenFixture.h"

#include "core/api/QVAPIMapper.h"
#include "core/common/UtilityClass.h"
#include "platform/ui/LoaderOverlay.h"

using namespace classtest;

namespace {

class ClassRemovalTest : public ClassScreenFixture {
protected:
    // A class whose tracks are all stored, its screen on top and marked downloaded in the store.
    QVClassViewController *openStoredClass(int classId)
    {
        // Every track gets a file with the same small body, and the store's record is set to
        // downloaded 1, so the screen opens as fully downloaded.
        for (int trackId : trackIds(classId))
            EXPECT_TRUE(platform::Files::writeAtomically(folder(classId) + "/" + QString::number(trackId), "track"));
        CoreDataManager &store = CoreDataManager::instance();
        // Expects the class id to be in the store.
        Classes aClass = store.findWhere<Classes>(StoreFilter::equals("id", QString::number(classId))).first();
        aClass.downloaded = 1;
        EXPECT_TRUE(store.save(aClass));
        return openClass(classId);
    }
    // Reads the downloaded field back from the store; an empty optional means the field holds no
    // value.
    std::optional<qint64> storedDownloadedFlag(int classId)
    {
        return CoreDataManager::instance()
            .findWhere<Classes>(StoreFilter::equals("id", QString::number(classId)))
            .first()
            .downloaded;
    }
    void chooseRemoveFromMenu(QVClassViewController *screen)
    {
        // Opens the menu, checks that it is the only sheet and has its two buttons, then picks
        // index 1, the removal.
        screen->menuButton()->click();
        const QList<platform::ActionSheet *> sheets = platform::ActionSheet::visibleSheets();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->title(), QStringLiteral("Class Menu"));
        EXPECT_EQ(sheets.first()->buttonTitles(), (QStringList{"Cancel", "Remove class from mobile"}));
        sheets.first()->clickButton(1);
    }
    void post(const QLatin1String &name, const QVariantMap &object)
    {
        platform::NotificationCenter::defaultCenter().post(name, object);
    }
};

TEST_F(ClassRemovalTest, MenuRemovalClearsFilesFlagAndCacheAndGoesBack)
{
    const int classId = classIds().at(0);
    const int kept = classIds().at(1);
    // A second stored class is opened and popped first, so its screen stays cached.
    QPointer<QVClassViewController> other = openStoredClass(kept);
    navigation->pop(false);
    QPointer<QVClassViewController> screen = openStoredClass(classId);
    ASSERT_TRUE(screen->isAllTracksDownLoaded());

    chooseRemoveFromMenu(screen);

    EXPECT_TRUE(folderEntries(classId).isEmpty());
    EXPECT_TRUE(QDir(folder(classId)).exists()); // the folder stays, empty
    // Removal leaves the flag with no value at all, not 0.
    EXPECT_FALSE(storedDownloadedFlag(classId).has_value());
    EXPECT_EQ(delegate->findClassScreen(classId), nullptr);
    // The only notice is the releases data for the deleted class.
    EXPECT_EQ(seenNames(), QStringList{"RELEASE-DATA-RECEIVED-FOR-DELETE-CLASS"});
    EXPECT_EQ(navigation->topViewController(), releases.data());
    // The other class is untouched.
    EXPECT_EQ(folderEntries(kept), names(trackIds(kept)));
    EXPECT_EQ(delegate->findClassScreen(kept), other.data());
    EXPECT_EQ(storedDownloadedFlag(kept), 1);
    flushDeletes();
    EXPECT_TRUE(screen.isNull());
}

// The server hears of the removal after the local removal, which stands whatever it answers.
TEST_F(ClassRemovalTest, MenuRemovalTellsTheServerAndHidesTheLoaderOnItsAnswer)
{
    // The API mapper needs the instructor's token, which must arrive in the token header.
    storeToken(server->instructor().token);
    delegate->setApiMapper(std::make_shared<QVAPIMapper>(server->baseUrl().chopped(1)));
    const int classId = classIds().at(0);
    // The status endpoint answers 500 after 200 ms, so the loader is visible in between and the
    // local removal must not depend on the answer.
    server->script(QStringLiteral("m/qz/releases/%1/status").arg(classId),
                   sample::Script{.status = 500, .body = R"({"user_msg":"Down"})", .delayMs = 200});
    QPointer<QVClassViewController> screen = openStoredClass(classId);
    server->clearRequests();

    chooseRemoveFromMenu(screen);
    // The files go before the server is asked.
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    ASSERT_TRUE(UtilityClass::activityIndicatorView());
    EXPECT_EQ(UtilityClass::activityIndicatorView()->text(), QStringLiteral("Please Wait.."));
    ASSERT_TRUE(waitFor([&] { return !server->requests().isEmpty(); }));
    const sample::ReceivedRequest request = server->requests().first();
    EXPECT_EQ(request.method, QStringLiteral("PUT"));
    EXPECT_EQ(request.path, QStringLiteral("/m/qz/releases/%1/status").arg(classId));
    // downloaded is sent as the string false.
    EXPECT_EQ(request.fields.value("downloaded"), QStringLiteral("false"));
    EXPECT_EQ(request.headers.value("token"), server->instructor().token);
    // Once the answer comes, the loader is gone or hidden, whatever the status was.
    ASSERT_TRUE(waitFor([] {
        return !UtilityClass::activityIndicatorView() || !UtilityClass::activityIndicatorView()->isShowing();
    }));
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    // The 500 answer raises no alert.
    EXPECT_TRUE(alerts().isEmpty());
    // Cleared so later tests use no mapper.
    delegate->setApiMapper(nullptr);
}

TEST_F(ClassRemovalTest, CancelKeepsTheClass)
{
    const int classId = classIds().at(0);
    QPointer<QVClassViewController> screen = openStoredClass(classId);
    screen->menuButton()->click();
    // Button 0 is Cancel.
    platform::ActionSheet::visibleSheets().first()->clickButton(0);
    EXPECT_EQ(folderEntries(classId), names(trackIds(classId)));
    EXPECT_EQ(delegate->findClassScreen(classId), screen.data());
}

TEST_F(ClassRemovalTest, RefusedWhileDownloadingOrPlaying)
{
    const int classId = classIds().at(0);
    QPointer<QVClassViewController> screen = openClass(classId);
    // Throttled so the transfer is still live when the removal is tried.
    server->script(audioPath(trackIds(classId).first()), sample::Script{.bytesPerSecond = 20000});
    screen->syncButton()->click();
    ASSERT_TRUE(screen->isTransferring());
    // Refused while transferring: the screen stays cached and on top.
    screen->deleteCurrentClassFromServer();
    EXPECT_EQ(delegate->findClassScreen(classId), screen.data());
    EXPECT_EQ(navigation->topViewController(), screen.data());
    screen->stopDownLoading();

    // A track of this class playing: refused; paused: allowed.
    auto *fake = new FakeAudioPlayer;
    fake->classId = QString::number(classId);
    fake->playing = true;
    player = fake;
    delegate->setObj_QVAudioController(fake);
    // The play-started notice names this class and track 0.
    post(qv::notification::TrackPlayStarted, {{"classid", QString::number(classId)}, {"currentindex", "0"}});
    screen->deleteCurrentClassFromServer();
    EXPECT_EQ(delegate->findClassScreen(classId), screen.data());

    post(qv::notification::TrackPlayPaused, {{"classid", QString::number(classId)}, {"currentindex", "0"}});
    screen->deleteCurrentClassFromServer();
    // After the pause notice, the same call takes the screen out of the cache.
    EXPECT_EQ(delegate->findClassScreen(classId), nullptr);
}

TEST_F(ClassRemovalTest, ClassRemovedNoticeActsOnlyOnItsClass)
{
    const int classId = classIds().at(0);
    const int other = classIds().at(1);
    QPointer<QVClassViewController> b = openStoredClass(other);
    navigation->pop(false);
    QPointer<QVClassViewController> a = openStoredClass(classId);

    // Not "SUCCESS": the class's screen says so and removes nothing.
    platform::NotificationCenter::defaultCenter().post(qv::notification::ClassRemoved, {},
                                                       {{"Current_ClassId", QString::number(classId)}, {"STATUS", "FAILURE"}});
    // A FAILURE notice raises one alert and leaves the files in place.
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Sorry"));
    EXPECT_EQ(alerts().first().message, QStringLiteral("Error while deleting"));
    EXPECT_EQ(folderEntries(classId), names(trackIds(classId)));

    platform::NotificationCenter::defaultCenter().post(qv::notification::ClassRemoved, {},
                                                       {{"Current_ClassId", QString::number(classId)}, {"STATUS", "SUCCESS"}});
    // With SUCCESS, only the named class loses its files and its cache entry.
    EXPECT_TRUE(folderEntries(classId).isEmpty());
    EXPECT_EQ(folderEntries(other), names(trackIds(other)));
    EXPECT_EQ(delegate->findClassScreen(other), b.data());
    EXPECT_EQ(delegate->findClassScreen(classId), nullptr);
}

// The class has left the store while its screen is cached: the files and the cache entry still go.
TEST_F(ClassRemovalTest, WorksWithoutTheStoredClass)
{
    // 999999 is an id with no stored class.
    QPointer<QVClassViewController> screen = openClass(999999);
    // A file for the removal to clear.
    ASSERT_TRUE(platform::Files::writeAtomically(folder(999999) + "/5", "x"));
    screen->deleteCurrentClassFromServer();
    EXPECT_TRUE(folderEntries(999999).isEmpty());
    EXPECT_EQ(delegate->findClassScreen(999999), nullptr);
}

} // namespace
