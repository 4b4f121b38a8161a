#pragma once

#include <functional>

class QObject;
class QWidget;

// The class screen's tutorial, two overlays over the screen's view: the first shows where the
// sync button lies, the second explains the track list; each ends with "Ok, Got It". The screen
// decides when (once per installation) and what each button does.
class ClassTutorial {
public:
    static constexpr int kTagStepOne = 100001;
    static constexpr int kTagStepTwo = 100002;

    // `done` runs when the step's button is released, while `context` lives.
    static void showStepOne(QWidget *view, QObject *context, std::function<void()> done);
    static void showStepTwo(QWidget *view, QObject *context, std::function<void()> done);
    // Takes the overlay of a step away; it goes once the event loop turns, since the button that
    // asks may lie on it.
    static void removeStep(QWidget *view, int tag);
};
