#include "platform/ui/TextField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace platform {

// QLineEdit asks its validator before it commits any edit and rolls the edit back when told
// Invalid; that is where a refused change is stopped.
class TextFieldChangeGate : public QValidator {
public:
    explicit TextFieldChangeGate(TextField *field)
        : QValidator(field)
        , m_field(field)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        return m_field->allowChange(input, pos) ? Acceptable : Invalid;
    }

private:
    TextField *m_field;
};

namespace {
// QLineEdit keeps 2 pixels of its own between the margin and the text.
constexpr int kLineEditOwnMargin = 2;
} // namespace

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(kInset - kLineEditOwnMargin, 0, 0, 0);
    setValidator(new TextFieldChangeGate(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_committed = text; });
}

TextField::TextField(const QRect &frame, QWidget *parent)
    : TextField(parent)
{
    setGeometry(frame);
}

QRect TextField::textRectForBounds(const QRect &bounds)
{
    return QRect(bounds.x() + kInset, bounds.y(), bounds.width() - kInset, bounds.height());
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setText(const QString &text)
{
    m_programmatic = true;
    QLineEdit::setText(text);
    m_programmatic = false;
    m_committed = QLineEdit::text();
}

void TextField::clear()
{
    setText(QString());
}

bool TextField::allowChange(const QString &proposed, int cursor)
{
    if (m_programmatic || !shouldChangeCharacters || proposed == m_committed)
        return true;
    // The edit ends at the new cursor; match the unchanged tail first, then the unchanged head.
    const QString &old = m_committed;
    const int maxTail = qMin<int>(qMin(old.size(), proposed.size()), proposed.size() - cursor);
    int tail = 0;
    while (tail < maxTail && old[old.size() - 1 - tail] == proposed[proposed.size() - 1 - tail])
        ++tail;
    const int maxHead = qMin(old.size(), proposed.size()) - tail;
    int head = 0;
    while (head < maxHead && old[head] == proposed[head])
        ++head;
    const Range range{head, int(old.size()) - tail - head};
    const QString replacement = proposed.mid(head, proposed.size() - tail - head);
    return shouldChangeCharacters(range, replacement);
}

void TextField::focusInEvent(QFocusEvent *event)
{
    // Coming back to an active window while editing is not a new beginning.
    if (!m_editing && shouldBeginEditing && !shouldBeginEditing()) {
        event->ignore();
        clearFocus();
        return;
    }
    QLineEdit::focusInEvent(event);
    if (!m_editing) {
        m_editing = true;
        if (didBeginEditing)
            didBeginEditing();
    }
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the active window keeps the editing state, as switching apps does on the phone.
    if (m_editing && !hasFocus() && event->reason() != Qt::ActiveWindowFocusReason) {
        m_editing = false;
        if (didEndEditing)
            didEndEditing();
    }
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && shouldReturn) {
        shouldReturn();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace platform
