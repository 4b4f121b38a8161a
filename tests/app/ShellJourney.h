#pragma once

// The whole application in this process against the sample server, on real time, driven as a
// member would: the screens on top of the page tree, the sign-in, the releases list as shown.
#include "support/AppScreenFixture.h"

#include "SampleServer.h"
#include "app/QVWelcomeViewController.h"
#include "library/QVCustomReleaseCell.h"
#include "library/QVReleasesViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "signin/QVLoginViewController.h"
#include "support/PageTree.h"
#include "support/Wait.h"

#include <QLabel>
#include <QTest>
#include <algorithm>

namespace shelltest {

// The class names of a programme, most recently updated first, as the server holds them.
inline QStringList newestFirst(const sample::SampleServer &server, int programmeId)
{
    const sample::Programme *programme = server.catalogue().findProgramme(programmeId);
    if (!programme)
        return {};
    QList<sample::WorkoutClass> classes = programme->classes;
    std::stable_sort(classes.begin(), classes.end(),
                     [](const sample::WorkoutClass &a, const sample::WorkoutClass &b) { return a.updatedAt > b.updatedAt; });
    QStringList names;
    for (const sample::WorkoutClass &aClass : classes)
        names.append(aClass.name);
    return names;
}

// The class names the releases list shows, row by row.
inline QStringList shownClasses(QVReleasesViewController *releases)
{
    QStringList names;
    platform::TableView *table = releases->tableViewReleases();
    for (int row = 0; row < table->numberOfRows(); ++row) {
        table->scrollToRow(row);
        auto *cell = qobject_cast<QVCustomReleaseCell *>(table->cellAt(row));
        names.append(cell ? cell->_lbl_heading->text() : QString());
    }
    return names;
}

class ShellJourneyFixture : public testsupport::AppScreenFixture {
protected:
    void SetUp() override
    {
        AppScreenFixture::SetUp();
        virtualTime = false;
    }

    // The screen on top of the page tree once it is `T` and no push or pop is under way.
    template <class T> T *waitForTop() { return testsupport::waitForTop<T>(*delegate); }

    // "Sign In" on the welcome screen, then the account's address and password on the form.
    void signIn(QVWelcomeViewController *welcome, const sample::Account &account)
    {
        QTest::mouseClick(welcome->signInButton(), Qt::LeftButton);
        auto *login = waitForTop<QVLoginViewController>();
        ASSERT_NE(login, nullptr);
        QTest::keyClicks(login->txt_email_address(), account.email);
        QTest::keyClicks(login->txt_password(), account.password);
        QTest::mouseClick(login->btn_sign_in(), Qt::LeftButton);
    }
};

} // namespace shelltest
