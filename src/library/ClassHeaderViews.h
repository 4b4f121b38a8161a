#pragma once

#include <QPointer>

class QLabel;
class QWidget;

namespace platform {
class Button;
class CircularProgressView;
class ImageView;
} // namespace platform

// The top of a class screen, built in code: the class's blurred picture holding a dark strip, the
// class's artwork, name and figures, the sync and video buttons and the progress ring's frame
// (the ring and its turning image inside); over it the dark header bar with the back and menu
// buttons and the title. The screen fills the texts and pictures and connects the buttons.
struct ClassHeaderViews {
    static constexpr int kTagRingImage = 1001;

    // Lays them on `root` (the picture first, the bar last), in the frames of the device's system
    // version; the ring shows `progress` (0 to 1).
    static ClassHeaderViews build(QWidget *root, double progress);

    // The ring's frame shown and raised, its image turning, the sync and video buttons hidden.
    void showRing(int turnMs) const;
    // The ring's frame hidden and its image still.
    void hideRing() const;

    QPointer<platform::ImageView> background;
    QPointer<platform::ImageView> classImage;
    QPointer<QLabel> classType;
    QPointer<QLabel> titleName;
    QPointer<platform::Button> sync;
    QPointer<platform::Button> video;
    QPointer<QWidget> ringFrame;
    QPointer<platform::CircularProgressView> ring;
    QPointer<platform::ImageView> ringImage;
    QPointer<QWidget> bar;
    QPointer<platform::Button> back;
    QPointer<platform::Button> menu;
    QPointer<QLabel> title;
};
