#pragma once

#include <QLabel>

namespace platform {

// A text label as screens use it: clear background, and it takes no touches (what lies under
// it, such as a button, keeps them). Its text is always plain: much of it comes from the
// server, and rich text would render markup and load the images it names.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    Label(const QRect &frame, const QString &text, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const;
    // 1 keeps one line; 0 or more than 1 wraps (at most that many lines fit the frame anyway).
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }

private:
    int m_lines = 1;
};

// Shows `text` on one line of `label`, ended with "…" where it is longer than the label's frame
// ("..." in a font without that character): frames are fixed, and a long text (the server's above
// all) would otherwise be clipped mid-letter. Set the label's font first. A TurnedLabel's line
// runs along its height.
void setElidedText(QLabel *label, const QString &text);

} // namespace platform
