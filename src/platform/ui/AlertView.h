#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace platform {

// What an alert showed, for tests.
struct AlertRecord {
    QString title;
    QString message;
    QStringList buttons;
};

// A titled message with buttons, drawn over the whole window without blocking the event loop.
// Title, message and button titles show as plain text. The box never grows past the window: a
// text taller than the room left above the buttons scrolls, and one past 2,000 characters is cut
// with "…" (message() still answers the whole text).
// A button closes the alert, runs its own action, then emits clickedButtonAtIndex (indexes in
// the order the buttons were added); the alert then deletes itself.
class AlertView : public QWidget {
    Q_OBJECT
public:
    enum class ButtonKind { Default, Cancel };

    AlertView(const QString &title, const QString &message, QWidget *parent = nullptr);
    ~AlertView() override;

    // Returns the button's index.
    int addButton(const QString &title, ButtonKind kind = ButtonKind::Default, std::function<void()> action = {});

    // Shows it on the application window (or on its parent, when it was given one).
    void show();
    // Closes it without answering; it deletes itself later.
    void dismiss(bool animated = true);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const;
    ButtonKind buttonKind(int index) const;
    bool isShowing() const { return m_showing; }

    // Answers the alert as a tap on that button would.
    void clickButton(int index);

    // An alert with one button whose only action is closing it.
    static AlertView *showMessage(const QString &title, const QString &message,
                                  const QString &button = QStringLiteral("OK"));

    // Alerts on screen now, oldest first.
    static QList<AlertView *> visibleAlerts();
    static QList<AlertRecord> shownSinceReset();
    static void resetRecord();

signals:
    void clickedButtonAtIndex(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Entry {
        QString title;
        ButtonKind kind;
        std::function<void()> action;
    };
    void build();
    void layoutBox();

    QString m_title;
    QString m_message;
    QList<Entry> m_buttons;
    bool m_showing = false;
    bool m_answered = false;
    QPointer<QWidget> m_box;
    QScrollArea *m_text = nullptr; // title and message, inside m_box
};

} // namespace platform
