/*
 * Places a strip holding a spinner just above a TableView's first row and turns table drags and
 * F5/Ctrl+R into refresh requests. beginRefreshing widens the table's top inset by kHeight so the
 * strip stays in view, and endRefreshing takes that room back. follow() repositions the strip on
 * every offset change.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/Spinner.h"
#include "platform/ui/TableView.h"

#include <QShortcut>

namespace platform {

RefreshControl::RefreshControl(TableView *table)
    : QWidget(table->viewport()), m_table(table), m_spinner(new Spinner(this))
{
    // Mouse events pass through to the viewport, so a drag that starts over the strip still
    // scrolls the table.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->resize(24, 24);
    m_spinner->setHidesWhenStopped(false);
    lower(); // rows lie above it

    connect(table, &TableView::contentOffsetChanged, this, &RefreshControl::follow);
    connect(table, &TableView::draggingEnded, this, [this] {
        // Travel of the finger past the top; the content moved half of it.
        const int pulled = 2 * (m_table->minimumContentOffset() - m_table->contentOffset());
        if (pulled >= kThreshold)
            requestByMember();
    });
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, table);
        // WindowShortcut fires while the table's window is active, even when focus sits on another
        // widget of that window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &RefreshControl::requestByMember);
    }
    follow();
}

void RefreshControl::requestByMember()
{
    if (m_refreshing)
        return;
    beginRefreshing();
    emit valueChanged();
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_spinner->startAnimating();
    const int before = m_table->contentOffset();
    m_table->setContentInsetTop(m_table->contentInsetTop() + kHeight);
    // Scrolled to the top, the spinner comes into view.
    if (before <= 0 && !m_table->isDragging())
        m_table->setContentOffset(m_table->minimumContentOffset());
    follow();
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_spinner->stopAnimating();
    m_table->setContentInsetTop(m_table->contentInsetTop() - kHeight);
    follow();
}

void RefreshControl::follow()
{
    // Just above the first row of the content.
    const int offset = m_table->contentOffset();
    // Example: with no inset at offset 0 the strip sits at y -60, out of view; while refreshing
    // with inset 60 at offset -60 it sits at y 0.
    setGeometry(0, -kHeight - offset, m_table->viewport()->width(), kHeight);
    setVisible(m_refreshing || offset < 0);
}

void RefreshControl::resizeEvent(QResizeEvent *)
{
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

} // namespace platform
