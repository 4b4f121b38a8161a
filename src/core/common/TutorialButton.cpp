/*
 * Makes the orange confirmation buttons of tutorial overlays and keeps a process-wide registry of
 * them. Other code can ask whether one is visible on a window and be called back whenever one is
 * shown, hidden or destroyed. Each button made is registered, and an event filter turns its Show
 * and Hide events, as well as its destruction, into a call of every listener whose context object
 * still exists.
 */
#include "core/common/TutorialButton.h"

#include "core/common/QVAppShell.h"
#include "core/common/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"

#include <QColor>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <algorithm>

namespace {

// The live tutorial buttons, and who wants to hear when one is shown, hidden or destroyed.
class ShownButtons : public QObject {
public:
    static ShownButtons &shared()
    {
        static auto *buttons = new ShownButtons; // lives as long as the process
        return *buttons;
    }

    void watch(QWidget *button)
    {
        m_buttons.append(button);
        button->installEventFilter(this);
        // Off the list before the listeners hear of it: every entry is a live widget.
        connect(button, &QObject::destroyed, this, [this, button] {
            m_buttons.removeAll(button);
            changed();
        });
    }

    bool isShownOn(const QWidget *window) const
    {
        // isVisibleTo also counts a button that would be visible once its window is shown, so this
        // answers for hidden windows too.
        return window && std::any_of(m_buttons.cbegin(), m_buttons.cend(), [window](const QWidget *button) {
                   return button->window() == window && button->isVisibleTo(window);
               });
    }

    void listen(QObject *context, std::function<void()> fn)
    {
        prune();
        m_listeners.append({context, std::move(fn)});
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            changed();
        // Returning false lets the button still receive every event.
        return false;
    }

private:
    struct Listener {
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    void prune()
    {
        m_listeners.removeIf([](const Listener &listener) { return !listener.context; });
    }

    void changed()
    {
        prune();
        const QList<Listener> listeners = m_listeners; // a listener may add another meanwhile
        for (const Listener &listener : listeners)
            if (listener.context)
                listener.fn();
    }

    QList<QWidget *> m_buttons;
    QList<Listener> m_listeners;
};

} // namespace

platform::Button *TutorialButton::make(QWidget *parent)
{
    const QColor orange(212, 99, 58);
    const Device &device = QVAppShell::getDevice();
    // Sits 20 above the content height: with a height of 480 its top edge is at 460. At x 10 and
    // 300 wide, it leaves 10 on each side of a 320-wide view.
    auto *button = new platform::Button(QRect(10, device.content_view_height() - 20, 300, 40), parent);
    button->setCornerRadius(5);
    button->setTitle(QStringLiteral("Ok, Got It"));
    button->setFont(platform::Fonts::light(18));
    button->setBackgroundColor(orange);
    button->setDimsWhenPressed(false);
    // Dimming is off; a press shows the orange at 70% opacity instead.
    QObject::connect(button, &platform::Button::pressed, button, [button, orange] {
        QColor pressed = orange;
        pressed.setAlphaF(0.7);
        button->setBackgroundColor(pressed);
    });
    ShownButtons::shared().watch(button);
    return button;
}

bool TutorialButton::isShownOn(const QWidget *window)
{
    return ShownButtons::shared().isShownOn(window);
}

void TutorialButton::whenShownChanges(QObject *context, std::function<void()> changed)
{
    if (context && changed)
        ShownButtons::shared().listen(context, std::move(changed));
}
