#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// One step of a screen's tutorial: a dark view over the screen's content area, tagged so that
// the screen can take it away, holding a picture that explains and the "Ok, Got It" button.
class TutorialOverlay {
public:
    // Lays the step on top of `view`; `done` runs when its button is released, while `context`
    // lives. Answers the step, for what a screen draws on it besides.
    static QWidget *show(QWidget *view, int tag, qreal backgroundAlpha, const QString &pictureName,
                         const QRect &pictureFrame, QObject *context, std::function<void()> done);
    // Takes the steps tagged `tag` away; they go once the event loop turns, since the button that
    // asks may lie on one.
    static void remove(QWidget *view, int tag);
};
