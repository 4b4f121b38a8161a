// Sign-out from the settings screen while a class downloads and another plays in the footer, and
// a new sign-in after it, against the sample server: nothing of the old session goes on.
#include "support/PlaybackFixture.h"

#include "account/QVSettingsViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/api/QVAPIMapper.h"
#include "library/QVReleasesViewController.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"
#include "signin/QVLoginViewController.h"
#include "support/MemoryKeychain.h"
#include "support/Wait.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace playbacktest;

namespace {

class SignOutTest : public PlaybackFixture {
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto memory = std::make_unique<platform::MemoryKeychain>();
        keychain = memory.get();
        platform::Keychain::install(std::move(memory));
        account = server->instructor();
        token = server->tokenFor(account.email);
        keychain->setString(QStringLiteral("token"), token);
        keychain->setString(QStringLiteral("email"), account.email);
        keychain->setString(QStringLiteral("fname"), account.firstName);
        api = std::make_shared<QVAPIMapper>(server->baseUrl().chopped(1));
        delegate->setApiMapper(api);
    }

    void TearDown() override
    {
        PlaybackFixture::TearDown();
        platform::Keychain::install(nullptr);
    }

    // The "token" header of the requests to `pathPart` the server received.
    QStringList tokensSentTo(const QString &pathPart) const
    {
        QStringList tokens;
        for (const sample::ReceivedRequest &request : server->requests())
            if (request.path.contains(pathPart))
                tokens << request.headers.value(QStringLiteral("token"), QStringLiteral("(none)"));
        return tokens;
    }

    template <class T> T *top() const { return qobject_cast<T *>(navigation->topViewController()); }

    platform::MemoryKeychain *keychain = nullptr;
    std::shared_ptr<QVAPIMapper> api;
    sample::Account account;
    QString token;
};

} // namespace

TEST_F(SignOutTest, SignOutDuringADownloadAndPlaybackThenSignInAgain)
{
    const int playing = classIds().at(0);
    const int downloading = classIds().at(1);
    const QList<Excersises> tracks = downloadTracks(playing);
    players->setDefaultDuration(100);

    // A class downloads slowly, another plays in the footer; a request of the session went out.
    const QList<int> downloadIds = trackIds(downloading);
    server->script(audioPath(downloadIds.at(0)), sample::Script{.bytesPerSecond = 20000});
    QPointer<QVClassViewController> downloadScreen = openClass(downloading);
    downloadScreen->syncButton()->click();
    const QString partial = QFileInfo(TrackFiles::temporaryTrackFilePath(downloading, downloadIds.at(0))).fileName();
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo(folder(downloading) + "/" + partial).size() > 0; }));
    navigation->pop(false);

    QPointer<QVClassViewController> playScreen = openClass(playing);
    delegate->showAudioPlayer(playing, 0, tracks);
    QPointer<QVAudioController> player = controller();
    ASSERT_TRUE(player);
    QPointer<testsupport::FakeAudioPlayer> sound = players->lastPlayer();
    advance(3000);
    player->closeButton()->click();
    ASSERT_TRUE(window->viewWithTag(QVSettingsViewController::kTagMiniPlayer));
    ASSERT_TRUE(sound && sound->isPlaying());
    api->getReleasesData(token);
    ASSERT_TRUE(testsupport::waitFor([&] { return !tokensSentTo("m/qz/releases").isEmpty(); }));
    EXPECT_EQ(tokensSentTo("m/qz/releases"), QStringList{token});

    // The settings screen from the menu, and "Sign Out".
    QPointer<QVSettingsViewController> settings = new QVSettingsViewController;
    navigation->push(settings, false);
    takeTimeline();
    const int eventsBefore = int(analytics->calls().size());
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);

    EXPECT_FALSE(downloadScreen && downloadScreen->isTransferring());
    EXPECT_TRUE(delegate->arrayOfTrackingObjects().isEmpty());
    EXPECT_EQ(delegate->obj_QVAudioController(), player.data()) << "the player object stays";
    EXPECT_FALSE(sound && sound->isPlaying());
    EXPECT_EQ(player->audioPlayer(), nullptr);
    EXPECT_EQ(window->viewWithTag(QVSettingsViewController::kTagMiniPlayer), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVWelcomeViewController>() != nullptr; }));
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("email")), account.email);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("fname")), account.firstName);
    ASSERT_EQ(analytics->calls().size(), eventsBefore + 1);
    EXPECT_EQ(analytics->calls().last().name, QStringLiteral("SIGNOUT"));

    // Nothing of the old session goes on: no timer of the player, no transfer, no screen.
    testsupport::flushDeletes();
    EXPECT_FALSE(settings);
    EXPECT_FALSE(downloadScreen);
    EXPECT_FALSE(playScreen);
    const int audioBefore = audioRequests();
    advance(10 * 60 * 1000);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(takeTimeline(), QStringList{});
    EXPECT_EQ(analytics->calls().size(), eventsBefore + 1);
    EXPECT_EQ(audioRequests(), audioBefore);
    EXPECT_FALSE(QFileInfo::exists(folder(downloading) + "/" + partial));

    // A request after sign-out carries no token, even one that does not set it.
    server->clearRequests();
    api->reset_password(account.email);
    // Requests of the session before may still be arriving: wait for this one by its path.
    ASSERT_TRUE(testsupport::waitFor([&] { return !tokensSentTo("password_reset").isEmpty(); }));
    EXPECT_EQ(tokensSentTo("password_reset"), QStringList{QStringLiteral("(none)")});

    // A new sign-in from the new welcome screen reaches the releases with the new session only.
    server->clearRequests();
    top<QVWelcomeViewController>()->goToLoginPage();
    auto *login = top<QVLoginViewController>();
    ASSERT_TRUE(login);
    QTest::keyClicks(login->txt_email_address(), account.email);
    QTest::keyClicks(login->txt_password(), account.password);
    QTest::mouseClick(login->btn_sign_in(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVReleasesViewController>() != nullptr; }));
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), token);
    EXPECT_EQ(tokensSentTo("m/qz/releases"), QStringList{token});
    EXPECT_TRUE(delegate->arrayOfTrackingObjects().isEmpty());
    EXPECT_EQ(window->viewWithTag(QVSettingsViewController::kTagMiniPlayer), nullptr);
    EXPECT_EQ(takeTimeline(), QStringList{});
}

TEST_F(SignOutTest, WithNoClassScreenAndNoPlayerOnlyThePageTreeAndTheTokenChange)
{
    ASSERT_EQ(delegate->obj_QVAudioController(), nullptr);
    auto *settings = new QVSettingsViewController;
    navigation->push(settings, false);
    const qsizetype events = analytics->calls().size();
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVWelcomeViewController>() != nullptr; }));
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(delegate->obj_QVAudioController(), nullptr);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("email")), account.email);
    ASSERT_EQ(analytics->calls().size(), events + 1);
    EXPECT_EQ(analytics->calls().last().name, QStringLiteral("SIGNOUT"));
    QFile log(platform::Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("The user has signed out"));
}

TEST_F(SignOutTest, SignOutEndsWhenTheKeychainAnswersTheTokensRemovalEvenAFailedOne)
{
    crash->setUserIdentifier(account.email);
    QPointer<QVSettingsViewController> settings = new QVSettingsViewController;
    navigation->push(settings, false);
    const qsizetype events = analytics->calls().size();
    keychain->setFailing(true);
    keychain->setAnswersHeld(true);
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);

    // The loop runs on while the keychain has not answered; the member is not signed out yet,
    // but the session is over for the server and the crash reports.
    ASSERT_TRUE(testsupport::runPostedEvents());
    ASSERT_TRUE(settings);
    EXPECT_EQ(navigation->topViewController(), settings.data());
    EXPECT_EQ(analytics->calls().size(), events);
    EXPECT_EQ(crash->userIdentifier(), QString());
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton); // a second tap changes nothing
    server->clearRequests();
    api->reset_password(account.email);
    // Requests of the session before may still be arriving: wait for this one by its path.
    ASSERT_TRUE(testsupport::waitFor([&] { return !tokensSentTo("password_reset").isEmpty(); }));
    EXPECT_EQ(tokensSentTo("password_reset"), QStringList{QStringLiteral("(none)")});

    keychain->setAnswersHeld(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVWelcomeViewController>() != nullptr; }));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(analytics->calls().size(), events + 1);
    EXPECT_EQ(analytics->calls().last().name, QStringLiteral("SIGNOUT"));
    EXPECT_EQ(keychain->stringForKey(QStringLiteral("token")), std::nullopt);
}

// A keychain that never answers the token's removal holds the member on the settings screen only
// for as long as start-up waits for its reads; sign-out then ends as after a failed removal: the
// member stays recorded as signed out. An answer that comes after that changes nothing more.
TEST_F(SignOutTest, SignOutGoesOnWithoutTheKeychainsAnswerAfterABoundedWait)
{
    QPointer<QVSettingsViewController> settings = new QVSettingsViewController;
    navigation->push(settings, false);
    const qsizetype events = analytics->calls().size();
    keychain->setAnswersHeld(true);
    QTest::mouseClick(settings->signOutButton(), Qt::LeftButton);

    advance(platform::Keychain::kAnswerTimeoutMs - 1);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(navigation->topViewController(), settings.data());
    EXPECT_EQ(analytics->calls().size(), events);

    advance(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return top<QVWelcomeViewController>() != nullptr; }));
    QPointer<QVWelcomeViewController> welcome = top<QVWelcomeViewController>();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    ASSERT_TRUE(testsupport::runPostedEvents());
    ASSERT_EQ(analytics->calls().size(), events + 1);
    EXPECT_EQ(analytics->calls().last().name, QStringLiteral("SIGNOUT"));
    EXPECT_TRUE(platform::UserDefaults::shared().boolForKey(qv::preferenceKey::SignedOut));

    // The removal's own answer, late as it is, still ends the record once the token is gone.
    keychain->setAnswersHeld(false);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_FALSE(platform::UserDefaults::shared().boolForKey(qv::preferenceKey::SignedOut));
    advance(platform::Keychain::kAnswerTimeoutMs);
    ASSERT_TRUE(testsupport::runPostedEvents());
    EXPECT_EQ(navigation->viewControllers(), QList<platform::ViewController *>{welcome.data()});
    EXPECT_EQ(analytics->calls().size(), events + 1);
}
