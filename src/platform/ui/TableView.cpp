/*
 * Scrolls a list of fixed-height rows with its own offset instead of scroll bars. m_offset is the
 * content y at the viewport's top and stays within minimum and maximumContentOffset except while
 * dragging. moveTo stores it, layoutCells places the cells, and contentOffsetChanged follows.
 * layoutCells keeps m_visible for the rows on screen, recycles the others into m_pool and asks
 * cellForRow for new ones. Press, move and release decide between a tap, which highlights and then
 * selects a row, and a drag, which moves the content at half speed past its ends.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/TableCell.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace platform {

TableView::TableView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area gives its viewport the Base role, and every widget without a role of its own
    // inherits it: a row's view that fills itself with its Window colour would paint the opaque Base
    // instead. Back to Window, like any other view, with a white table behind the rows.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

TableView::~TableView() = default;

void TableView::setRowHeight(int height)
{
    // A row height of at least 1 keeps the divisions in layoutCells and rowAt off zero; every cell
    // is refilled because all row positions change.
    m_rowHeight = std::max(height, 1);
    layoutCells(true);
}

void TableView::setHeaderHeight(int height)
{
    m_headerHeight = std::max(height, 0);
    layoutCells(false);
}

void TableView::setContentInsetTop(int inset)
{
    m_insetTop = inset;
    // While dragging, the offset may lie beyond the range on purpose; the release clamps it.
    if (!m_dragging)
        moveTo(std::clamp(m_offset, minimumContentOffset(), maximumContentOffset()));
}

void TableView::setSeparatorsVisible(bool visible)
{
    m_separators = visible;
    for (TableCell *cell : std::as_const(m_visible))
        applySeparator(cell);
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (TableCell *cell : std::as_const(m_visible))
        applySeparator(cell);
}

void TableView::setSeparatorInsetLeft(int inset)
{
    m_separatorInset = inset;
    for (TableCell *cell : std::as_const(m_visible))
        applySeparator(cell);
}

void TableView::applySeparator(TableCell *cell) const
{
    cell->setSeparator(m_separators, m_separatorColor, m_separatorInset);
}

int TableView::minimumContentOffset() const
{
    return -m_insetTop;
}

int TableView::maximumContentOffset() const
{
    const int content = m_headerHeight + m_rowCount * m_rowHeight;
    // Example: no header, 10 rows of 44 and a 300-high viewport give 140. Content shorter than the
    // viewport gives the minimum, so it cannot scroll.
    return std::max(content - viewport()->height(), minimumContentOffset());
}

void TableView::reloadData()
{
    // A missing numberOfRows means zero rows, and a negative count becomes zero.
    m_rowCount = numberOfRows ? std::max(numberOfRows(), 0) : 0;
    m_countKnown = true;
    // A selection beyond the new count is dropped.
    if (m_selectedRow >= m_rowCount)
        m_selectedRow = -1;
    if (!m_dragging)
        m_offset = std::clamp(m_offset, minimumContentOffset(), maximumContentOffset());
    layoutCells(true);
}

void TableView::recycle(TableCell *cell)
{
    cell->hide();
    cell->setRow(-1);
    // The cell is hidden and marked row -1 before the reset, so a pooled cell never reports a row.
    cell->prepareForReuse();
    m_pool.append(cell);
}

void TableView::layoutCells(bool refill)
{
    // The first layout may come before any reloadData, from a resize for example, so the count is
    // fetched here once.
    if (!m_countKnown) {
        m_rowCount = numberOfRows ? std::max(numberOfRows(), 0) : 0;
        m_countKnown = true;
    }
    if (refill) {
        for (TableCell *cell : std::as_const(m_visible))
            recycle(cell);
        m_visible.clear();
    }
    const int top = m_offset - m_headerHeight;
    // Example: offset 100, no header, rows of 44 and a 300 viewport give first 2 and last (100 +
    // 299) / 44 = 9, given at least ten rows.
    const int first = std::max(0, top >= 0 ? top / m_rowHeight : 0);
    const int last = std::min(m_rowCount - 1, (top + viewport()->height() - 1) / m_rowHeight);

    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.key() < first || it.key() > last) {
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        TableCell *cell = m_visible.value(row);
        if (!cell) {
            // Without cellForRow no cell can be made, so filling stops.
            if (!cellForRow)
                break;
            TableCell *reuse = m_pool.isEmpty() ? nullptr : m_pool.takeLast();
            cell = cellForRow(row, reuse);
            // A pooled cell that the data source did not use goes back to the pool.
            if (reuse && cell != reuse)
                m_pool.append(reuse);
            // A row without a cell is logged and skipped, leaving a gap on screen.
            if (!cell) {
                QV_LOG("no cell for row %d", row);
                continue;
            }
            cell->setParent(viewport());
            cell->setRow(row);
            cell->setSelected(row == m_selectedRow);
            applySeparator(cell);
            m_visible.insert(row, cell);
            cell->setGeometry(0, m_headerHeight + row * m_rowHeight - m_offset, viewport()->width(), m_rowHeight);
            cell->show();
            if (willDisplayCell)
                willDisplayCell(row, cell);
            // The callback may have reloaded the table.
            if (m_visible.value(row) != cell)
                return;
        }
        // Cells kept from before are moved to the new offset here.
        cell->setGeometry(0, m_headerHeight + row * m_rowHeight - m_offset, viewport()->width(), m_rowHeight);
    }
}

QList<int> TableView::visibleRows() const
{
    return m_visible.keys();
}

TableCell *TableView::cellAt(int row) const
{
    return m_visible.value(row, nullptr);
}

int TableView::rowAt(const QPoint &point) const
{
    // y is measured from the first row's top in content coordinates; points in the header or
    // beside the viewport give -1.
    const int y = point.y() + m_offset - m_headerHeight;
    if (y < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return -1;
    const int row = y / m_rowHeight;
    return row < m_rowCount ? row : -1;
}

void TableView::scrollToRow(int row, ScrollPosition position)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const int rowTop = m_headerHeight + row * m_rowHeight;
    const int height = viewport()->height();
    int target = m_offset;
    switch (position) {
    case ScrollPosition::Top: target = rowTop; break;
    // Example: a row at 440, rows of 44 and a 300 viewport give 440 - 128 = 312, which centres the
    // row.
    case ScrollPosition::Middle: target = rowTop - (height - m_rowHeight) / 2; break;
    case ScrollPosition::Bottom: target = rowTop + m_rowHeight - height; break;
    // Nearest keeps the offset when the row is already wholly visible.
    case ScrollPosition::Nearest:
        if (rowTop < m_offset)
            target = rowTop;
        else if (rowTop + m_rowHeight > m_offset + height)
            target = rowTop + m_rowHeight - height;
        break;
    }
    setContentOffset(target);
}

void TableView::selectRow(int row)
{
    if (TableCell *old = cellAt(m_selectedRow))
        old->setSelected(false);
    m_selectedRow = row >= 0 && row < m_rowCount ? row : -1;
    if (TableCell *cell = cellAt(m_selectedRow))
        cell->setSelected(true);
}

void TableView::deselectRow(int row)
{
    if (row == m_selectedRow)
        selectRow(-1);
}

void TableView::setContentOffset(int offset)
{
    moveTo(std::clamp(offset, minimumContentOffset(), maximumContentOffset()));
}

void TableView::moveTo(int offset)
{
    // Laying out again when no cells are shown lets a call with an unchanged offset still fill the
    // screen.
    if (offset == m_offset && !m_visible.isEmpty())
        return;
    m_offset = offset;
    layoutCells(false);
    emit contentOffsetChanged(m_offset);
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!m_dragging)
        m_offset = std::clamp(m_offset, minimumContentOffset(), maximumContentOffset());
    layoutCells(false);
    for (TableCell *cell : std::as_const(m_visible))
        cell->resize(viewport()->width(), m_rowHeight);
}

void TableView::scrollContentsBy(int, int)
{
    // Scrolling is ours (no scroll bars); nothing to move here.
}

void TableView::endPressHighlight()
{
    if (!m_pressHighlighted)
        return;
    m_pressHighlighted = false;
    if (TableCell *cell = cellAt(m_pressRow))
        cell->setHighlighted(false);
    if (didUnhighlightRow)
        didUnhighlightRow(m_pressRow);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressing = true;
    m_dragging = false;
    m_pressY = event->position().toPoint().y();
    m_pressOffset = m_offset;
    m_pressRow = rowAt(event->position().toPoint());
    m_pressHighlighted = false;
    if (m_pressRow >= 0 && (!shouldHighlightRow || shouldHighlightRow(m_pressRow))) {
        m_pressHighlighted = true;
        if (TableCell *cell = cellAt(m_pressRow))
            cell->setHighlighted(true);
        if (didHighlightRow)
            didHighlightRow(m_pressRow);
    }
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressing)
        return;
    const int dy = event->position().toPoint().y() - m_pressY;
    if (!m_dragging) {
        // Moves under kDragThreshold keep the press a possible tap. Crossing it turns the press
        // into a drag and drops the highlight.
        if (std::abs(dy) < kDragThreshold)
            return;
        m_dragging = true;
        endPressHighlight();
    }
    // Past either end the content moves at half the finger's speed.
    int target = m_pressOffset - dy;
    const int low = minimumContentOffset(), high = maximumContentOffset();
    // Example: a minimum of 0 and a finger 40 points past it give a target of -20.
    if (target < low)
        target = low - (low - target) / 2;
    else if (target > high)
        target = high + (target - high) / 2;
    moveTo(target);
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressing || event->button() != Qt::LeftButton)
        return;
    m_pressing = false;
    if (m_dragging) {
        m_dragging = false;
        // Emitted before the spring back, so a listener can widen the inset first and the content
        // settles inside the new range.
        emit draggingEnded();
        setContentOffset(m_offset); // spring back into range
        return;
    }
    // A row that refused its highlight is not selected either.
    const int row = m_pressRow;
    const bool tapped = m_pressHighlighted;
    endPressHighlight();
    // A reload during the press may have shrunk the table below the pressed row.
    if (tapped && row < m_rowCount) {
        selectRow(row);
        if (didSelectRow)
            didSelectRow(row);
    }
}

void TableView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // Without pixel deltas, one wheel notch (120 angle units) scrolls one row height.
    const int dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() * m_rowHeight / 120;
    setContentOffset(m_offset - dy);
    event->accept();
}

} // namespace platform
