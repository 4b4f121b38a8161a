/*
 * Builds a bottom panel of buttons over a translucent, dimmed layer that covers the host window,
 * slides it up when shown, and turns a tap, a call to clickButton or Escape into one
 * clickedButtonAtIndex emission. Indices come from m_titles: cancel first when given, then
 * destructive, then the others. The constructor lays the buttons out in screen order (destructive,
 * others, cancel) without changing those indices. A process-wide list of guarded pointers holds
 * the shown, unanswered sheets: showInView adds to it, and clickButton and the destructor remove
 * from it.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// A function-local static, built on first use; visibleSheets also skips entries whose QPointer has
// gone null.
QList<QPointer<ActionSheet>> &shownSheets()
{
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}

constexpr int kSlideMs = 250;

const char *kButtonStyle =
    "QPushButton { background: white; border: none; border-radius: 6px; color: %1;"
    " font-size: 18px; font-weight: %2; }"
    "QPushButton:pressed { background: rgb(220, 220, 220); }";

} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title)
{
    if (!cancelButtonTitle.isEmpty()) {
        // Example: with a cancel title, a destructive title and others {"A", "B"}, m_titles is
        // {cancel, destructive, A, B}, the cancel index is 0 and the destructive index is 1.
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = int(m_titles.size());
        m_titles << destructiveButtonTitle;
    }
    // With both special titles empty, the other titles start at 0 and both indices stay -1.
    m_titles << otherButtonTitles;

    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QWidget(this);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    if (!title.isEmpty()) {
        auto *label = new QLabel(m_panel);
        label->setTextFormat(Qt::PlainText);
        label->setText(title);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet("QLabel { background: white; border-radius: 6px; color: rgb(143, 143, 143);"
                             " font-size: 13px; padding: 10px; }");
        layout->addWidget(label);
    }
    // The handler captures the index into m_titles, not the position on screen, so the signal
    // reports the same index whatever the display order.
    auto addButton = [&](int index) {
        // "&" would mark a shortcut letter and vanish: the title shows as it is.
        auto *button = new QPushButton(QString(m_titles[index]).replace(QLatin1Char('&'), QLatin1String("&&")), m_panel);
        const bool destructive = index == m_destructiveIndex;
        const bool cancel = index == m_cancelIndex;
        button->setStyleSheet(QString::fromLatin1(kButtonStyle)
                                  .arg(destructive ? "rgb(255, 59, 48)" : "rgb(0, 122, 255)",
                                       cancel ? "bold" : "normal"));
        button->setMinimumHeight(44);
        // Keyboard focus stays on the sheet itself, so its keyPressEvent receives Escape.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, index] { clickButton(index); });
        // The cancel button is added last, so this 4-pixel gap sits just above it.
        if (cancel)
            layout->addSpacing(4);
        layout->addWidget(button);
    };
    if (m_destructiveIndex >= 0)
        addButton(m_destructiveIndex);
    // Skipping the two special indices gives each title exactly one button.
    for (int i = 0; i < m_titles.size(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            addButton(i);
    if (m_cancelIndex >= 0)
        addButton(m_cancelIndex);
    hide();
}

ActionSheet::~ActionSheet()
{
    shownSheets().removeAll(QPointer<ActionSheet>(this));
}

void ActionSheet::showInView(QWidget *view)
{
    QWidget *host = view ? view->window() : nullptr;
    if (!host) {
        QV_LOG("no view to show the sheet \"%s\" in", qPrintable(m_title));
        return;
    }
    setParent(host);
    setGeometry(host->rect());
    layoutPanel();
    // Removing before appending means a sheet shown again moves to the newest place instead of
    // appearing twice.
    shownSheets().removeAll(QPointer<ActionSheet>(this));
    shownSheets().append(this);
    // Cleared so that clickButton accepts one answer for this showing.
    m_answered = false;
    show();
    raise();
    setFocus();
    // Slides up from the bottom edge.
    const QRect rest = m_panel->geometry();
    // layoutPanel has already set the resting frame; the panel now starts at y = height(), just
    // below the bottom edge, and animates back up to it.
    m_panel->move(rest.x(), height());
    Animator::shared().animate(m_panel, rest, kSlideMs);
}

void ActionSheet::clickButton(int index)
{
    // A second answer is ignored, as is an index outside m_titles; for example, Escape pressed
    // after a tap does nothing.
    if (m_answered || index < 0 || index >= m_titles.size())
        return;
    m_answered = true;
    shownSheets().removeAll(QPointer<ActionSheet>(this));
    // The sheet is hidden and dropped from the list before the emit, so a receiver sees it gone;
    // deleteLater defers the deletion until after this emit has run.
    hide();
    deleteLater();
    emit clickedButtonAtIndex(index);
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> sheets;
    for (const QPointer<ActionSheet> &sheet : std::as_const(shownSheets()))
        if (sheet)
            sheets << sheet.data();
    return sheets;
}

void ActionSheet::layoutPanel()
{
    m_panel->adjustSize();
    // Pins the panel to the bottom at full width: a sheet 800 tall with a panel hint of 300 puts
    // the panel at y = 500.
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry(0, this->height() - height, width(), height);
}

void ActionSheet::resizeEvent(QResizeEvent *)
{
    layoutPanel();
}

void ActionSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102)); // dims the screen below
}

void ActionSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape answers only when there is a cancel button; otherwise the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && m_cancelIndex >= 0) {
        clickButton(m_cancelIndex);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace platform
