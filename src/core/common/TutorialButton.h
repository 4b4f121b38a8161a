#pragma once

class QWidget;

namespace platform {
class Button;
}

// The "Ok, Got It" button of the screens' tutorial overlays: orange, rounded, paler while held
// (the overlay goes on release, so nothing sets it back). Laid at the foot of the content area.
class TutorialButton {
public:
    static platform::Button *make(QWidget *parent = nullptr);
};
