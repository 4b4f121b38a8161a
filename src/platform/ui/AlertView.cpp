/*
 * Draws a dimmed overlay across the window with a centred box of title, message and buttons, and
 * turns a button press into a dismissal, the button's action and a signal, in that order. Buttons
 * are stored as entries until show() builds their widgets once. show() then attaches the alert to
 * its parent or to the main window, adds it to a process-wide list of visible alerts and to a
 * record of what was shown, and fades it in. On every resize, layoutBox sizes the text so that the
 * box stays inside the window. dismiss fades the alert out, hides it and deletes it later.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
constexpr int kFadeMs = 200;
// The box keeps this far from the window's edges; its text scrolls rather than push the buttons
// off the window.
constexpr int kEdgeMargin = 20;
// A longer text is cut here with "…": a server's message may be of any length, nobody reads more
// in an alert, and laying out hundreds of kilobytes would stall the screen.
constexpr int kMaxShownCharacters = 2000;

// Example: a 2,500-character text becomes its first 2,000 characters plus "…". When the 2,000th
// character is the first half of a surrogate pair, the cut moves back one so the pair is never
// split.
QString shownText(const QString &text)
{
    if (text.size() <= kMaxShownCharacters)
        return text;
    qsizetype cut = kMaxShownCharacters;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

// Guarded pointers; the destructor removes both this alert and any null entries.
QList<QPointer<AlertView>> &visible()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// Holds copies, so entries outlive their alerts until resetRecord clears them.
QList<AlertRecord> &record()
{
    static QList<AlertRecord> shown;
    return shown;
}
} // namespace

AlertView::AlertView(const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_message(message)
{
    setObjectName(QStringLiteral("alertView"));
    // Presses on the overlay are not passed on to the parent widgets.
    setAttribute(Qt::WA_NoMousePropagation);
    QWidget::hide();
}

AlertView::~AlertView()
{
    visible().removeAll(this);
    visible().removeAll(nullptr);
}

int AlertView::addButton(const QString &title, ButtonKind kind, std::function<void()> action)
{
    // The returned index is the button's position in m_buttons. build() runs only once, so a
    // button added after show() never appears.
    m_buttons.append(Entry{title, kind, std::move(action)});
    return int(m_buttons.size()) - 1;
}

QStringList AlertView::buttonTitles() const
{
    QStringList titles;
    for (const Entry &entry : m_buttons)
        titles.append(entry.title);
    return titles;
}

AlertView::ButtonKind AlertView::buttonKind(int index) const
{
    // An index out of range answers Default.
    return (index >= 0 && index < m_buttons.size()) ? m_buttons[index].kind : ButtonKind::Default;
}

void AlertView::show()
{
    // A second show, or a show after the alert was answered, does nothing, so an alert appears at
    // most once.
    if (m_showing || m_answered)
        return;
    // Without a parent or a main window, the alert is only sized to Window::kWidth by the screen
    // height and is not attached to anything.
    QWidget *host = parentWidget() ? parentWidget() : Window::main();
    if (host)
        platform::addSubview(host, this);
    // The geometry is set before build() so that layoutBox, called at the end of build(), works
    // with the real height.
    if (host)
        setGeometry(host->rect());
    else
        resize(Window::kWidth, Window::screenHeight());
    build();
    m_showing = true;
    visible().append(this);
    // Recorded at show time, so shownSinceReset lists alerts that were never answered too.
    record().append(AlertRecord{m_title, m_message, buttonTitles()});
    QWidget::show();
    raise();
    // Opacity is set to 0 first so that the fade starts from invisible.
    Animator::setOpacity(this, 0.0);
    Animator::shared().animateOpacity(this, 1.0, kFadeMs);
}

void AlertView::dismiss(bool animated)
{
    // Calling it before show() or a second time does nothing.
    if (!m_showing)
        return;
    m_showing = false;
    // m_answered also blocks any later show().
    m_answered = true;
    visible().removeAll(this);
    // The guard makes `gone` do nothing when the alert is destroyed before the fade ends.
    QPointer<AlertView> self(this);
    auto gone = [self] {
        if (self) {
            self->QWidget::hide();
            self->deleteLater();
        }
    };
    if (animated)
        Animator::shared().animateOpacity(this, 0.0, kFadeMs, gone);
    else
        gone();
}

void AlertView::clickButton(int index)
{
    if (!m_showing || index < 0 || index >= m_buttons.size())
        return;
    // The action is copied out of m_buttons before dismissing. The self guard below covers an
    // action that destroys the alert; in that case no signal is emitted.
    const auto action = m_buttons[index].action;
    QPointer<AlertView> self(this);
    // Dismissing first means the action already sees the alert gone from visibleAlerts, so it may
    // show another one.
    dismiss(true);
    if (action)
        action();
    if (self)
        emit clickedButtonAtIndex(index);
}

AlertView *AlertView::showMessage(const QString &title, const QString &message, const QString &button)
{
    // With no parent, show() places the alert on Window::main().
    auto *alert = new AlertView(title, message);
    alert->addButton(button);
    alert->show();
    return alert;
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> alerts;
    for (const auto &alert : visible()) {
        if (alert)
            alerts.append(alert);
    }
    return alerts;
}

QList<AlertRecord> AlertView::shownSinceReset()
{
    return record();
}

void AlertView::resetRecord()
{
    record().clear();
}

void AlertView::build()
{
    // m_box is a QPointer, so this check keeps build() to a single run for as long as the box
    // exists.
    if (m_box)
        return;
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("alertBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#alertBox { background: rgba(248, 248, 248, 240); border-radius: 12px; }"));
    auto *column = new QVBoxLayout(m_box);
    // There is an 18-pixel top margin and none at the sides or bottom, so the buttons reach the
    // box's edges.
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(6);

    // Title and message scroll together in what room the window leaves above the buttons.
    m_text = new QScrollArea(m_box);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setWidgetResizable(true);
    // The viewport does not paint its own background, so the box's background shows through.
    m_text->viewport()->setAutoFillBackground(false);
    auto *texts = new QWidget;
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(6);
    // An empty text adds no label. The `pointSize` value is applied as a pixel size.
    auto addLabel = [&](const QString &text, int pointSize, bool bold) {
        if (text.isEmpty())
            return;
        auto *label = new QLabel(texts);
        // Titles and messages often carry the server's words: never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(shownText(text));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont font = label->font();
        font.setPixelSize(pointSize);
        font.setBold(bold);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        textColumn->addWidget(label);
    };
    addLabel(m_title, 17, true);
    addLabel(m_message, 13, false);
    m_text->setWidget(texts);
    texts->setAutoFillBackground(false); // the box shows through
    // With both texts empty, the scroll area is hidden and the box holds only buttons.
    m_text->setVisible(!m_title.isEmpty() || !m_message.isEmpty());
    column->addWidget(m_text);
    column->addSpacing(12);

    // Two buttons sit side by side, the cancel one on the left; more are stacked.
    QList<int> order;
    for (int i = 0; i < m_buttons.size(); ++i)
        order.append(i);
    const bool sideBySide = m_buttons.size() == 2;
    // Example: buttons [OK (Default), Cancel (Cancel)] give order [1, 0], so Cancel sits on the
    // left, yet it still reports index 1. This applies only to exactly two buttons.
    if (sideBySide && m_buttons[1].kind == ButtonKind::Cancel && m_buttons[0].kind != ButtonKind::Cancel)
        std::swap(order[0], order[1]);
    // One button, or three and more, are stacked in a column.
    QBoxLayout *row = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    row->setSpacing(1);
    for (int index : order) {
        auto *button = new Button(m_box);
        button->setTitle(m_buttons[index].title);
        button->setTitleColor(QColor(0, 122, 255));
        button->setBackgroundColor(Qt::transparent); // the box's rounded corners show
        button->setMinimumHeight(kButtonHeight);
        QFont font = button->font();
        font.setPixelSize(17);
        font.setBold(m_buttons[index].kind == ButtonKind::Cancel);
        button->setFont(font);
        connect(button, &QAbstractButton::clicked, this, [this, index] { clickButton(index); });
        row->addWidget(button);
    }
    column->addLayout(row);
    layoutBox();
}

void AlertView::layoutBox()
{
    if (!m_box)
        return;
    m_box->setFixedWidth(kBoxWidth);
    // The whole text when it fits; otherwise as much as leaves the box inside the window.
    const int wanted = qMax(0, m_text->widget()->heightForWidth(kBoxWidth));
    m_text->setFixedHeight(wanted);
    // Example: a window 600 tall leaves 560. A box hint of 700 with text wanting 500 trims the
    // text by 140, to 360, and it scrolls.
    const int room = height() - 2 * kEdgeMargin;
    const int boxHeight = m_box->sizeHint().height();
    const bool scrolls = boxHeight > room;
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (scrolls)
        m_text->setFixedHeight(qMax(0, wanted - (boxHeight - room)));
    m_box->adjustSize();
    m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
}

bool AlertView::event(QEvent *event)
{
    // Relayout on every resize; layoutBox returns early until build() has made the box.
    if (event->type() == QEvent::Resize)
        layoutBox();
    return QWidget::event(event);
}

void AlertView::mousePressEvent(QMouseEvent *event)
{
    // The dimmed backdrop takes the touches meant for what lies under it.
    event->accept();
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An alpha of 102 out of 255 darkens what lies below by about 40 percent.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

} // namespace platform
