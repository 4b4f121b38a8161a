#pragma once

// A fixture for the application's screens: the shell's doubles (keychain, user defaults,
// analytics, device, network, virtual time, instant animations), a fresh data folder with a
// fresh store, and the sample server's member API; launchSignedOut() brings the application up
// signed out against it.
#include "support/ShellFixture.h"
#include "core/api/ObjectMapper.h"
#include "core/store/CoreDataManager.h"
#include "platform/foundation/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "SampleServer.h"

#include <QTemporaryDir>

namespace testsupport {

class AppScreenFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(documents.isValid());
        previousDocuments = platform::Files::documentsDirectory();
        platform::Files::setDocumentsDirectory(documents.path());
        ASSERT_TRUE(api.start());
        CoreDataManager::install(std::make_unique<CoreDataManager>(documents.filePath(QStringLiteral("Quorvane.sqlite"))));
        platform::AlertView::resetRecord();
    }

    void TearDown() override
    {
        for (platform::AlertView *alert : platform::AlertView::visibleAlerts())
            alert->dismiss(false);
        ShellFixture::TearDown();
        api.stop();
        CoreDataManager::install(nullptr);
        platform::Files::setDocumentsDirectory(previousDocuments);
    }

    // Launches the application without a session: the welcome page tree is up.
    QVAppDelegate *launchSignedOut()
    {
        launchedBefore();
        return launch(api.apiHost());
    }

    // Stores a releases answer as the server would send it.
    void storeReleases(const QByteArray &json)
    {
        ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(json).success) << json.constData();
    }

    QStringList analyticsNames() const
    {
        QStringList names;
        for (const auto &call : analytics->calls())
            names << call.name;
        return names;
    }

    QStringList alertsShown() const
    {
        QStringList shown;
        for (const platform::AlertRecord &record : platform::AlertView::shownSinceReset())
            shown << record.title + QLatin1Char('|') + record.message + QLatin1Char('|') + record.buttons.join(QLatin1Char(','));
        return shown;
    }

    QTemporaryDir documents; // the data folder, the store within
    QString previousDocuments;
    sample::SampleServer api; // the member API
};

} // namespace testsupport
