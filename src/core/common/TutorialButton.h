#pragma once

#include <functional>

class QObject;
class QWidget;

namespace platform {
class Button;
}

// The "Ok, Got It" button of the screens' tutorial overlays: orange, rounded, paler while held
// (the overlay goes on release, so nothing sets it back). Laid at the foot of the content area,
// where the window's mini-player footer would cover its lower part: the footer asks
// isShownOn() and gives way while one is shown.
class TutorialButton {
public:
    static platform::Button *make(QWidget *parent = nullptr);

    // True while a tutorial button lies shown on `window` (on its screen, however deep).
    static bool isShownOn(const QWidget *window);
    // Calls `changed` each time a tutorial button is shown, hidden or destroyed, while `context`
    // lives.
    static void whenShownChanges(QObject *context, std::function<void()> changed);
};
