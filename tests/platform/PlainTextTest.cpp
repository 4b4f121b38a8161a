/*
 * Checks that widgets showing server-sent text keep it as literal characters: labels, alert,
 * action sheet, navigation title, button, loader overlay and text field placeholder. For each
 * hostile string, every QLabel in the widget must use PlainText, and the non-empty label texts
 * must match exactly what the case expected. Buttons must carry no mnemonic shortcut, and grabbing
 * the widget must finish within the wait time-out rather than loading a named image. Each case's
 * show builds the widget and lists the texts its labels should hold, and the optional check covers
 * widgets that draw their text themselves.
 */
#include "support/UiTestSupport.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LoaderOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

// Texts a server might send: markup must show as its characters, and an image it names must
// never be loaded (reading /dev/zero would never end).
const char *const kHostileTexts[] = {
    "<img src=file:///dev/zero>",
    "<b>x</b>",
    "Tom & Jerry &amp; <i>co</i><br>",
};

// window is the UiTest fixture's member and is replaced for every case.
class PlainTextTest : public uitest::UiTest {};

TEST_F(PlainTextTest, WidgetsShowServerTextAsItsCharacters)
{
    struct Case {
        const char *name;
        // Shows `text` on `window`; returns the widget to render and the texts its labels hold.
        std::function<QWidget *(platform::Window &window, const QString &text, QStringList &labelTexts)> show;
        // Checks of a widget that draws its text itself.
        std::function<void(QWidget *widget, const QString &text)> check;
    };
    const Case cases[] = {
        {"label",
         [](platform::Window &window, const QString &text, QStringList &labels) {
             labels << text;
             return new platform::Label(QRect(0, 0, 300, 40), text, &window);
         },
         {}},
        {"label on several lines",
         [](platform::Window &window, const QString &text, QStringList &labels) {
             labels << text;
             auto *label = new platform::Label(QRect(0, 0, 300, 80), QString(), &window);
             label->setNumberOfLines(0);
             label->setText(text);
             return label;
         },
         {}},
        {"alert title and message",
         [](platform::Window &, const QString &text, QStringList &labels) {
             // The alert shows its title and message as two labels. The button text is checked
             // separately.
             labels << text << text + " (message)";
             auto *alert = new platform::AlertView(text, text + " (message)");
             alert->addButton(text);
             alert->show();
             return alert;
         },
         [](QWidget *alert, const QString &text) {
             const auto buttons = alert->findChildren<platform::Button *>();
             ASSERT_EQ(buttons.size(), 1);
             EXPECT_EQ(buttons[0]->title(), text);
             // An "&" in the title must not have turned into a keyboard shortcut.
             EXPECT_TRUE(buttons[0]->shortcut().isEmpty());
         }},
        {"action sheet",
         [](platform::Window &window, const QString &text, QStringList &labels) {
             labels << text;
             // Only the title is expected as a label, since the cancel and other entries are push
             // buttons.
             auto *sheet = new platform::ActionSheet(text, "Cancel", QString(), {text});
             sheet->showInView(&window);
             return sheet;
         },
         [](QWidget *sheet, const QString &text) {
             // "&&" is how a push button shows one "&"; none marks a shortcut.
             QStringList shown;
             for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
                 // Undoes the "&&" escape so the shown text can be compared with the original.
                 shown << button->text().replace("&&", "&");
                 EXPECT_TRUE(button->shortcut().isEmpty());
             }
             EXPECT_TRUE(shown.contains(text)) << qPrintable(shown.join('|'));
         }},
        {"navigation bar title",
         [](platform::Window &window, const QString &text, QStringList &labels) {
             labels << text;
             auto *screen = new platform::ViewController;
             screen->setTitle(text);
             window.setRootViewController(new platform::NavigationController(screen));
             // Returns the whole window, so labels in the navigation bar are searched too.
             return &window;
         },
         {}},
        {"button",
         [](platform::Window &window, const QString &text, QStringList &) {
             auto *button = new platform::Button(QRect(0, 0, 300, 44), &window);
             button->setTitle(text);
             return button;
         },
         [](QWidget *button, const QString &text) {
             EXPECT_EQ(static_cast<platform::Button *>(button)->title(), text);
             EXPECT_TRUE(static_cast<platform::Button *>(button)->shortcut().isEmpty());
         }},
        {"loader overlay",
         [](platform::Window &window, const QString &text, QStringList &) {
             auto *overlay = new platform::LoaderOverlay(QRect(0, 0, 320, 400), &window);
             overlay->setText(text);
             overlay->show();
             return overlay;
         },
         [](QWidget *overlay, const QString &text) {
             EXPECT_EQ(static_cast<platform::LoaderOverlay *>(overlay)->text(), text);
         }},
        {"text field placeholder",
         [](platform::Window &window, const QString &text, QStringList &) {
             auto *field = new platform::TextField(QRect(0, 0, 300, 40), &window);
             field->setPlaceholderText(text);
             return field;
         },
         [](QWidget *field, const QString &text) {
             EXPECT_EQ(static_cast<platform::TextField *>(field)->placeholderText(), text);
         }},
    };
    for (const Case &c : cases) {
        for (const char *hostile : kHostileTexts) {
            const QString text = QString::fromUtf8(hostile);
            SCOPED_TRACE(std::string(c.name) + ": " + hostile);
            // A fresh window for every text, so findChildren sees no widgets left from the
            // previous run.
            window = std::make_unique<platform::Window>(568);
            window->makeKeyAndVisible();
            QStringList expected;
            QWidget *widget = c.show(*window, text, expected);
            if (c.check)
                c.check(widget, text);

            QStringList shown;
            // findChildren searches all descendants, and labels without text are ignored.
            for (QLabel *label : widget->findChildren<QLabel *>()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
                if (!label->text().isEmpty())
                    shown << label->text();
            }
            // findChildren does not include the widget itself, so a widget that is a label is
            // checked here.
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                shown << label->text();
            }
            // Sorting makes the comparison ignore the order in which the labels were found.
            expected.sort();
            shown.sort();
            EXPECT_EQ(shown, expected);

            QElapsedTimer rendering;
            rendering.start();
            // Rendering rich text would load the named image, and reading /dev/zero never ends.
            // The timer catches that.
            EXPECT_FALSE(widget->grab().isNull());
            EXPECT_LT(rendering.elapsed(), testsupport::kWaitTimeoutMs) << "no reading without end";
        }
    }
}

} // namespace
