#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace platform {

// A menu of choices that slides over the bottom of a screen. It never blocks the event loop:
// showInView() returns at once and the choice arrives later as a signal. Button indices: the cancel
// button (when there is one) is 0, then the destructive button, then the other buttons in order.
// On screen the destructive button comes first and the cancel button last, set apart.
// A shown sheet deletes itself (deleteLater) once answered; tests read and answer it through
// visibleSheets(). Connect to clickedButtonAtIndex with the screen as the context.
class ActionSheet : public QWidget {
    Q_OBJECT
public:
    ActionSheet(const QString &title, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles = {});
    ~ActionSheet() override;

    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_titles; }
    int cancelButtonIndex() const { return m_cancelIndex; }           // -1 when none
    int destructiveButtonIndex() const { return m_destructiveIndex; } // -1 when none

    // Lays the sheet over the window that holds `view` (or over `view` itself when it is a
    // window) and shows it.
    void showInView(QWidget *view);
    // As if the member tapped the button: the sheet goes, then clickedButtonAtIndex is emitted.
    void clickButton(int index);

    // Sheets shown and not yet answered, oldest first.
    static QList<ActionSheet *> visibleSheets();

signals:
    // The chosen button, once, after the sheet has gone (a receiver may show another sheet).
    void clickedButtonAtIndex(int buttonIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanel();

    QString m_title;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    QWidget *m_panel = nullptr;
    bool m_answered = false;
};

} // namespace platform
