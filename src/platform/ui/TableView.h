#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QMap>
#include <functional>

namespace platform {

class TableCell;

// A plain, one-section list of fixed-height rows. Only the rows on screen have cells; a cell
// that scrolls away is kept and handed to cellForRow again for the next row that comes on screen,
// so hundreds of rows cost no more than a screenful. The content follows the finger (mouse or
// touch drag), the wheel and scrollToRow; it can be pulled past its ends while dragged and
// springs back on release.
//
// Data source and delegate are plain callbacks:
//   numberOfRows        how many rows (asked by reloadData and the first layout)
//   cellForRow          the filled cell of a row; `reuse` is a cell that left the screen (or
//                       null): fill and return it, or return a new cell. The table takes it.
//   willDisplayCell     each time a row comes on screen (after cellForRow)
//   shouldHighlightRow  on touch down (default: yes); didUnhighlightRow when that ends
//   didSelectRow        a tap (touch down and up without dragging)
class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ScrollPosition { Nearest, Top, Middle, Bottom };

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    std::function<int()> numberOfRows;
    std::function<TableCell *(int row, TableCell *reuse)> cellForRow;
    std::function<void(int row, TableCell *cell)> willDisplayCell;
    std::function<bool(int row)> shouldHighlightRow;
    std::function<void(int row)> didHighlightRow;
    std::function<void(int row)> didUnhighlightRow;
    std::function<void(int row)> didSelectRow;

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    // Space above the first row that scrolls with the rows.
    int headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(int height);
    // Room kept above the content when scrolled to the top (the refresh control uses it).
    int contentInsetTop() const { return m_insetTop; }
    void setContentInsetTop(int inset);

    void setSeparatorsVisible(bool visible);
    void setSeparatorColor(const QColor &color);
    void setSeparatorInsetLeft(int inset);

    // Asks the data source again for the row count and every visible row.
    void reloadData();
    int rowCount() const { return m_rowCount; }

    // Rows that have a cell on screen, ascending.
    QList<int> visibleRows() const;
    // The cell of a row on screen, else null.
    TableCell *cellAt(int row) const;
    // The row under a point of the viewport, -1 when none.
    int rowAt(const QPoint &viewportPoint) const;
    void scrollToRow(int row, ScrollPosition position = ScrollPosition::Nearest);

    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);
    void deselectRow(int row);

    // The content's y at the viewport's top; negative when pulled down past the top.
    int contentOffset() const { return m_offset; }
    void setContentOffset(int offset); // clamped to the scrollable range
    int minimumContentOffset() const;
    int maximumContentOffset() const;
    bool isDragging() const { return m_dragging; }

    // Movement of the finger before a press becomes a drag, in points.
    static constexpr int kDragThreshold = 8;

signals:
    void contentOffsetChanged(int offset);
    void draggingEnded(); // the finger lifted after a drag, before the content springs back

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void moveTo(int offset);
    void layoutCells(bool refill);
    void recycle(TableCell *cell);
    void applySeparator(TableCell *cell) const;
    void endPressHighlight();

    int m_rowHeight = 44;
    int m_headerHeight = 0;
    int m_insetTop = 0;
    int m_rowCount = 0;
    bool m_countKnown = false;
    int m_offset = 0;
    bool m_separators = true;
    QColor m_separatorColor = QColor(200, 199, 204);
    int m_separatorInset = 15;

    QMap<int, TableCell *> m_visible; // row -> cell
    QList<TableCell *> m_pool;        // cells waiting for reuse (hidden)

    int m_selectedRow = -1;
    int m_pressRow = -1;
    bool m_pressHighlighted = false;
    bool m_pressing = false;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_pressOffset = 0;
};

} // namespace platform
