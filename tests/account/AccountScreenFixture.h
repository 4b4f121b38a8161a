#pragma once

// The account screens on the application launched signed out against the sample server, with a
// locale that may or may not name a country.
#include "support/AppScreenFixture.h"
#include "support/Wait.h"

#include "account/QVRegisterViewController.h"
#include "app/QVWelcomeViewController.h"
#include "core/common/UtilityClass.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LoaderOverlay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace accounttest {

class AccountScreenFixture : public testsupport::AppScreenFixture {
protected:
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale::c()); // names no country
    }

    void TearDown() override
    {
        QLocale::setDefault(previousLocale);
        AppScreenFixture::TearDown();
    }

    // Launches signed out on that device; the welcome screen is on top.
    void start(int screenHeight = 568, const QString &systemVersion = QStringLiteral("7.0"))
    {
        useScreen(screenHeight, systemVersion);
        launchSignedOut();
        QApplication::setActiveWindow(delegate->window());
        flush();
    }

    // Runs what the last step posted, deferred deletes included.
    static void flush()
    {
        testsupport::flushDeletes();
        EXPECT_TRUE(testsupport::runPostedEvents());
    }

    platform::NavigationController *tree() const { return delegate->navigationControllerWelcome(); }
    template <class T> T *top() const { return qobject_cast<T *>(tree()->topViewController()); }

    // The sign-up form as the welcome screen's register link opens it.
    QVRegisterViewController *openRegisterForm()
    {
        auto *welcome = top<QVWelcomeViewController>();
        EXPECT_TRUE(welcome);
        if (!welcome)
            return nullptr;
        QTest::mouseClick(welcome->registerButton(), Qt::LeftButton);
        flush();
        return top<QVRegisterViewController>();
    }

    static bool loaderShowing()
    {
        platform::LoaderOverlay *overlay = UtilityClass::activityIndicatorView();
        return overlay && overlay->isShowing();
    }

    // The requests to `pathPart` the server received.
    QList<sample::ReceivedRequest> requestsTo(const QString &pathPart) const
    {
        QList<sample::ReceivedRequest> out;
        for (const sample::ReceivedRequest &request : api.requests())
            if (request.path.contains(pathPart))
                out << request;
        return out;
    }

    static QString logText()
    {
        QFile file(platform::Log::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QLocale previousLocale;
};

} // namespace accounttest
