/*
 * Drives a RefreshControl attached to a 20-row TableView through finger drags, keys and direct
 * calls. A refresh request shows as a valueChanged emission; while refreshing, the spinner turns
 * and the first row sits kHeight below the table's top, and endRefreshing puts the rows back and
 * hides the control. SetUp shows the window and reloads the table, so cellAt(0) has a cell to
 * measure and touches reach a laid-out viewport.
 */
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TableCell.h"
#include "platform/ui/TableView.h"

#include "support/Touch.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using platform::RefreshControl;
using platform::TableCell;
using platform::TableView;

namespace {

class RefreshControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        table = new TableView(window.get());
        // The table is 447 pixels tall and holds 20 rows of 110, 2200 pixels of content, so it can
        // scroll as far as 2200 - 447 = 1753; the offset 500 used below lies inside that range.
        table->setGeometry(0, 121, 320, 447);
        table->setRowHeight(110);
        table->numberOfRows = [] { return 20; };
        table->cellForRow = [](int, TableCell *reuse) { return reuse ? reuse : new TableCell; };
        control = new RefreshControl(table);
        window->show();
        table->reloadData();
    }
    void pull(int distance)
    {
        // The drag starts 20 pixels down the viewport and moves straight down by distance before
        // lifting.
        Touch finger(table->viewport(), {160, 20});
        finger.dragTo({160, 20 + distance});
        finger.lift();
    }
    int firstRowTop() const { return table->cellAt(0)->y(); }

    std::unique_ptr<QWidget> window;
    TableView *table = nullptr;
    RefreshControl *control = nullptr;
};

} // namespace

TEST_F(RefreshControlTest, PullPastTheThresholdRefreshesOnce)
{
    QSignalSpy requested(control, &RefreshControl::valueChanged);
    // Half the threshold is too short a pull: nothing is requested and the rows stay at the top.
    pull(RefreshControl::kThreshold / 2);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(firstRowTop(), 0);

    pull(RefreshControl::kThreshold + 30);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_TRUE(control->spinner()->isAnimating());
    EXPECT_TRUE(control->spinner()->isVisible());
    EXPECT_EQ(firstRowTop(), RefreshControl::kHeight); // the spinner shows above the rows
    EXPECT_EQ(control->geometry(), QRect(0, 0, 320, RefreshControl::kHeight));

    pull(RefreshControl::kThreshold + 30); // while it runs
    EXPECT_EQ(requested.count(), 1);

    control->endRefreshing();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_FALSE(control->spinner()->isAnimating());
    EXPECT_EQ(firstRowTop(), 0);
    EXPECT_FALSE(control->isVisible());
}

TEST_F(RefreshControlTest, KeysRefreshAndBeginRefreshingIsQuiet)
{
    QSignalSpy requested(control, &RefreshControl::valueChanged);
    // Key clicks reach only the active window, so the test waits for activation before sending F5
    // or Ctrl+R.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return window->isActiveWindow(); }));

    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(control->isRefreshing());
    control->endRefreshing();

    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(requested.count(), 2);
    control->endRefreshing();

    // beginRefreshing enters the refreshing state without emitting valueChanged, and F5 then adds
    // no request either.
    control->beginRefreshing();
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_EQ(requested.count(), 2);
    QTest::keyClick(window.get(), Qt::Key_F5); // already refreshing
    EXPECT_EQ(requested.count(), 2);
    control->endRefreshing();

    // A table that is not on screen (a screen below another) does not answer the keys.
    table->hide();
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(RefreshControlTest, RefreshWhileScrolledDownKeepsThePlace)
{
    // Starting and ending a refresh leave the offset of 500 where it was, and the minimum offset
    // is back to 0 afterwards.
    table->setContentOffset(500);
    control->beginRefreshing();
    EXPECT_EQ(table->contentOffset(), 500);
    control->endRefreshing();
    EXPECT_EQ(table->contentOffset(), 500);
    EXPECT_EQ(table->minimumContentOffset(), 0);
}
