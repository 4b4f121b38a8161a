#pragma once

#include <QLineEdit>
#include <functional>

namespace platform {

// A one-line text field whose text (and placeholder) starts 10 points in from its left edge, also
// while editing, with delegate-style callbacks. Every callback is optional.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kInset = 10;

    // A change the member makes: the characters of the current text at [location, location +
    // length) become `replacement`.
    struct Range {
        int location = 0;
        int length = 0;
    };

    explicit TextField(QWidget *parent = nullptr);
    TextField(const QRect &frame, QWidget *parent = nullptr);

    // The rectangles text is laid in for given bounds: x + 10, width − 10, same y and height.
    static QRect textRectForBounds(const QRect &bounds);
    static QRect editingRectForBounds(const QRect &bounds) { return textRectForBounds(bounds); }
    QRect textRect() const { return textRectForBounds(rect()); }

    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }

    // Programmatic changes never ask shouldChangeCharacters.
    void setText(const QString &text);
    void clear();

    std::function<bool()> shouldBeginEditing;
    std::function<void()> didBeginEditing;
    // Return pressed; the field does not give up the focus by itself (call clearFocus()).
    std::function<bool()> shouldReturn;
    // Answer false to refuse the change: the text stays as it was.
    std::function<bool(Range range, const QString &replacement)> shouldChangeCharacters;
    std::function<void()> didEndEditing;

    bool isEditing() const { return m_editing; }
    // The text as it was before the change shouldChangeCharacters is asked about (text() may
    // already show the change while it is asked).
    QString committedText() const { return m_committed; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TextFieldChangeGate;
    bool allowChange(const QString &proposed, int cursor);

    QString m_committed;
    bool m_programmatic = false;
    bool m_editing = false;
};

} // namespace platform
