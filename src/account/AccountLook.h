#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <functional>

class QLabel;
class QWidget;

namespace platform {
class Button;
class NavigationController;
class TextField;
class ViewController;
} // namespace platform

// The look the sign-up, password-reset and settings screens share: the dark header bar with its
// back (or menu) button and title, the orange buttons with their pressed look, the labels, the
// alerts, and the page tree they live on.
class AccountLook {
public:
    static const QColor &dark();
    static const QColor &orange();
    static const QColor &iconBackground();

    // The screen's own background, filled (alpha included).
    static void paintBackground(QWidget *root, const QColor &color, qreal alpha);
    // The header bar at the top of `root`: 320 × 60 from 7.0, 320 × 44 before.
    static QWidget *headerBar(QWidget *root, qreal alpha);
    // The 40 × 40 button at the header's left: "arrow.png" (back) or "menu.png" (menu), with its
    // "-pressed" picture while held and when selected.
    static platform::Button *headerButton(QWidget *header, const QString &imageName);
    // The header bar with its back button and title (at `modernOrigin` from 7.0, else at
    // `olderOrigin`); answers the back button.
    static platform::Button *backHeader(QWidget *root, qreal alpha, const QString &title, QPoint modernOrigin,
                                        QPoint olderOrigin, int titleFontSize = 26);
    // A title in white "OSP-DIN" at `origin`, sized to fit its text.
    static QLabel *title(QWidget *header, const QString &text, QPoint origin, int fontSize = 26);
    // A plain-text label in "HelveticaNeue-Light", centred, on a clear background.
    static QLabel *label(QWidget *parent, const QRect &frame, const QString &text, int fontSize,
                         const QColor &color, int lines);
    // The orange button: corner radius 10, white title in "HelveticaNeue-Light" `fontSize`; paler
    // while pressed, back to full orange and `action` on a release inside. A release outside runs
    // nothing and leaves it pale.
    static platform::Button *orangeButton(QWidget *parent, const QRect &frame, const QString &title, int fontSize,
                                          std::function<void()> action);
    static void changeBackgroundColor(platform::Button *button);
    static void resetButtonBackGroundColor(platform::Button *button);

    // A white text field with the form's font, text centred vertically.
    static platform::TextField *field(QWidget *parent, const QRect &frame, const QString &placeholder);
    // The white holder right of a field and its clear button, hidden until the field edits.
    static platform::Button *clearButton(QWidget *parent, const QRect &holderFrame, const QRect &buttonFrame, int tag);
    // The icon left of a field: its picture's size at `origin`, on the teal-grey background.
    static QWidget *icon(QWidget *parent, const QString &imageName, QPoint origin);

    // Where the keyboard focus goes when editing ends: a child of `root` with no size, under no
    // button, so that a tap on a button (a clear button, the keyboard bar) leaves the field that
    // edits as it is, and no field starts editing by itself.
    static QWidget *focusSink(QWidget *root);

    // An alert with one "OK" button that only closes it.
    static void showAlertView(const QString &title, const QString &message);
    // The result of a request the server answered: with "result" in `answer` (whatever its
    // value) the screen `makeNext` builds is pushed; the loader goes in every case.
    static void pushOnResult(const platform::ViewController *from, const QVariantMap &answer,
                             const std::function<platform::ViewController *()> &makeNext);
    // The current page tree (the shell's), or the one `screen` stands on.
    static platform::NavigationController *pageTree(const platform::ViewController *screen);
    // The e-mail pattern both forms test, matched against the whole text.
    static bool validateEmailWithString(const QString &text);
};
