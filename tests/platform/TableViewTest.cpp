/*
 * Checks a table view that recycles its cells. The fixture gives it `rows` rows of 50 points in a
 * 320x480 view. Its callbacks make a cell only when none is offered for reuse, record each made
 * cell in `made`, label the cell with its row, and log displays, highlights and selections.
 * numberOfRows reads `rows` at each call, so a test changes the count by setting `rows` and
 * calling reloadData. Tests then read back visible rows, cell geometry, pixels and the logs after
 * scrolling, reloading, touching and wheeling.
 */
#include "platform/ui/TableCell.h"
#include "platform/ui/TableView.h"

#include "support/Touch.h"

#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using platform::TableCell;
using platform::TableView;

namespace {

// A list of numbered rows that counts how many cells it had to make.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = std::make_unique<TableView>();
        table->resize(320, 480);
        table->setRowHeight(50);
        table->numberOfRows = [this] { return rows; };
        // `reuse` is null when the table has no spare cell, and only then is a cell made with its
        // QLabel child. A reused cell only gets its text reset, so a wrong row number would show
        // in textOf.
        table->cellForRow = [this](int row, TableCell *reuse) {
            TableCell *cell = reuse;
            if (!cell) {
                cell = new TableCell("Row");
                new QLabel(cell);
                made.insert(cell);
            }
            cell->findChild<QLabel *>()->setText(QString::number(row));
            return cell;
        };
        table->willDisplayCell = [this](int row, TableCell *) { displayed << row; };
        table->didHighlightRow = [this](int row) { events << QString("highlight %1").arg(row); };
        table->didUnhighlightRow = [this](int row) { events << QString("unhighlight %1").arg(row); };
        table->didSelectRow = [this](int row) { events << QString("select %1").arg(row); };
        table->show();
        // The table is shown before the first reload, so its first cells are laid out in the
        // 320x480 size.
        table->reloadData();
    }
    QString textOf(int row) const
    {
        TableCell *cell = table->cellAt(row);
        // A row with no cell reads as an empty string.
        return cell ? cell->findChild<QLabel *>()->text() : QString();
    }
    QList<int> range(int from, int to) const
    {
        QList<int> list;
        // Both ends are included, so range(0, 9) holds ten rows.
        for (int i = from; i <= to; ++i)
            list << i;
        return list;
    }
    int rows = 300;
    std::unique_ptr<TableView> table;
    QSet<TableCell *> made;
    QList<int> displayed;
    QStringList events;
};

} // namespace

TEST_F(TableViewTest, MakesCellsOnlyForVisibleRowsAndReusesThem)
{
    EXPECT_EQ(table->visibleRows(), range(0, 9)); // 480 / 50, the tenth partly
    EXPECT_EQ(made.size(), 10);
    // Row 3 starts at 3 * 50 = 150 and spans the full width.
    EXPECT_EQ(table->cellAt(3)->geometry(), QRect(0, 150, 320, 50));
    // Row 10 would start at 500, below the 480-point view, so it has no cell.
    EXPECT_EQ(table->cellAt(10), nullptr);

    // A step of 37 does not divide 50, so the offsets land part-way into rows, and every visible
    // row's label must match its number at each one.
    for (int offset = 0; offset <= table->maximumContentOffset(); offset += 37) {
        table->setContentOffset(offset);
        for (int row : table->visibleRows())
            ASSERT_EQ(textOf(row), QString::number(row));
    }
    table->setContentOffset(table->maximumContentOffset());
    // 300 rows of 50 make 15000 points; less one 480-point screen this is 14520.
    EXPECT_EQ(table->maximumContentOffset(), 300 * 50 - 480);
    // At 14520, row 290 starts 20 points above the top and row 299 ends at 15000, exactly the
    // bottom.
    EXPECT_EQ(table->visibleRows(), range(290, 299));
    EXPECT_LE(made.size(), 11); // a screenful, plus one while a row straddles each edge
    // QRect::bottom is y + height - 1, so 479 puts the last row's edge on the view's.
    EXPECT_EQ(table->cellAt(299)->geometry().bottom(), 479);
}

TEST_F(TableViewTest, ReloadAsksAgainAndFollowsTheNewCount)
{
    // After reloading with 3 rows, the content is only 150 points high, so the offset of 5000
    // falls back to 0.
    table->setContentOffset(5000);
    displayed.clear();
    rows = 3;
    table->reloadData();
    EXPECT_EQ(table->contentOffset(), 0);
    EXPECT_EQ(table->visibleRows(), range(0, 2));
    // `displayed` was cleared first, so it holds only the rows that this reload showed.
    EXPECT_EQ(displayed, range(0, 2));
    EXPECT_EQ(textOf(2), "2");
    EXPECT_EQ(table->cellAt(3), nullptr);

    rows = 0;
    table->reloadData();
    EXPECT_TRUE(table->visibleRows().isEmpty());
    rows = 12;
    table->reloadData();
    EXPECT_EQ(table->visibleRows(), range(0, 9));
    // `made` has counted over the whole test, so at most 10 means the reloads reused their cells
    // rather than making more.
    EXPECT_LE(made.size(), 10);
}

TEST_F(TableViewTest, TapHighlightsAndSelectsButDragScrollsOnly)
{
    // y 125 lies in row 2, which covers 100 to 150.
    Touch::tap(table->viewport(), {100, 125});
    EXPECT_EQ(events, (QStringList{"highlight 2", "unhighlight 2", "select 2"}));
    EXPECT_EQ(table->selectedRow(), 2);
    EXPECT_TRUE(table->cellAt(2)->isSelected());
    table->deselectRow(2);
    EXPECT_EQ(table->selectedRow(), -1);

    events.clear();
    // The finger moves 300 points up, so the content follows to offset 300.
    Touch finger(table->viewport(), {100, 400});
    finger.dragTo({100, 100});
    EXPECT_TRUE(table->isDragging());
    EXPECT_EQ(table->contentOffset(), 300);
    finger.lift();
    // The press at y 400 highlights row 8, but a drag only unhighlights it and never selects it.
    EXPECT_EQ(events, (QStringList{"highlight 8", "unhighlight 8"}));
    EXPECT_EQ(table->selectedRow(), -1);
    // At offset 300 the first row is 300 / 50 = 6.
    EXPECT_EQ(table->visibleRows().first(), 6);

    // A row that refuses its highlight is not selected.
    events.clear();
    // With the offset at 300, y 10 is content 310 (row 6) and y 60 is content 360 (row 7). Row 7
    // refuses the highlight, so it logs nothing.
    table->shouldHighlightRow = [](int row) { return row != 7; };
    Touch::tap(table->viewport(), {100, 10}); // row 6
    Touch::tap(table->viewport(), {100, 60}); // row 7
    EXPECT_EQ(events, (QStringList{"highlight 6", "unhighlight 6", "select 6"}));
}

TEST_F(TableViewTest, PulledPastEitherEndSpringsBack)
{
    Touch finger(table->viewport(), {100, 100});
    finger.dragTo({100, 300});
    EXPECT_LT(table->contentOffset(), -50); // follows at half speed past the top
    // Cell 0 sits at -offset, so the cells move with the content while it is pulled past the top.
    EXPECT_EQ(table->cellAt(0)->y(), -table->contentOffset());
    finger.lift();
    // The check runs right after the lift, so the offset must already be back at 0 when lift
    // returns.
    EXPECT_EQ(table->contentOffset(), 0);

    table->setContentOffset(table->maximumContentOffset());
    Touch up(table->viewport(), {100, 400});
    up.dragTo({100, 100});
    EXPECT_GT(table->contentOffset(), table->maximumContentOffset());
    up.lift();
    EXPECT_EQ(table->contentOffset(), table->maximumContentOffset());
}

TEST_F(TableViewTest, ScrollToRowAndWheel)
{
    table->scrollToRow(150);
    EXPECT_TRUE(table->visibleRows().contains(150));
    // Row 150 spans 7500 to 7550, so showing it at the bottom edge needs offset 7550 - 480 = 7070.
    EXPECT_EQ(table->cellAt(150)->geometry().bottom(), 479); // nearest edge: the bottom
    table->scrollToRow(20, TableView::ScrollPosition::Top);
    EXPECT_EQ(table->visibleRows().first(), 20);
    EXPECT_EQ(table->cellAt(20)->y(), 0);
    // Neither -1 nor 300 names a row, so both calls leave the offset where the previous scroll put
    // row 20, at 20 * 50 = 1000.
    table->scrollToRow(-1);
    table->scrollToRow(300);
    EXPECT_EQ(table->contentOffset(), 1000);

    // The wheel event has an angle delta of 120, one notch upward. The expected offset goes from
    // 1000 to 950, one row height.
    QWheelEvent wheel(QPointF(100, 100), table->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &wheel);
    EXPECT_EQ(table->contentOffset(), 950);
}

TEST_F(TableViewTest, HeaderSeparatorsAndCellColours)
{
    table->setHeaderHeight(1);
    table->setSeparatorColor(QColor(234, 234, 234));
    table->setSeparatorInsetLeft(0);
    // A one-point header pushes row 0 down by one point.
    EXPECT_EQ(table->cellAt(0)->y(), 1);
    TableCell *cell = table->cellAt(0);
    cell->setBackgroundColor(Qt::white);
    cell->setContentBackgroundColor(QColor(238, 238, 238));
    const QImage image = cell->grab().toImage();
    // With no left inset, the separator fills the cell's bottom line, including x 10. The content
    // colour shows above it.
    EXPECT_EQ(image.pixelColor(10, 49), QColor(234, 234, 234));
    EXPECT_EQ(image.pixelColor(300, 10), QColor(238, 238, 238));
    // With separators on, the content view is 49 high and leaves the bottom point to the
    // separator.
    EXPECT_EQ(cell->contentView()->geometry(), QRect(0, 0, 320, 49));

    table->setSeparatorsVisible(false);
    // With separators hidden, the content view takes the full 50 points, and the former separator
    // pixel shows the content colour.
    EXPECT_EQ(cell->contentView()->geometry(), QRect(0, 0, 320, 50));
    EXPECT_EQ(cell->grab().toImage().pixelColor(10, 49), QColor(238, 238, 238));
}

// Views on a row that fill themselves with their palette's Window colour show that colour, and a
// translucent one lets what lies under it through, as anywhere else in the window.
TEST_F(TableViewTest, ViewsOnARowFillWithTheirOwnColour)
{
    TableCell *cell = table->cellAt(0);
    // The helper adds a child of the cell that fills itself with the given Window colour and is
    // shown at once.
    const auto filled = [cell](const QRect &frame, const QColor &color) {
        auto *view = new QWidget(cell);
        view->setGeometry(frame);
        view->setAutoFillBackground(true);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, color);
        view->setPalette(palette);
        view->show();
    };
    filled(QRect(0, 0, 100, 49), Qt::black);
    // An alpha of 204 out of 255 is four-fifths opaque.
    filled(QRect(0, 0, 320, 49), QColor(255, 255, 255, 204)); // a veil over the row
    filled(QRect(0, 49, 320, 1), QColor(234, 234, 234));     // a line of the row's own

    // The grab is of the whole table, so the cell's children are checked as they appear within the
    // window.
    const QImage image = table->grab().toImage();
    EXPECT_NEAR(qGray(image.pixel(50, 20)), 204, 2); // black under four-fifths white
    EXPECT_EQ(image.pixelColor(200, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, 49), QColor(234, 234, 234));
}
