#pragma once

#include <QList>
#include <functional>

class QColor;
class QObject;
class QRect;
class QWidget;

namespace platform {

// Integer tags on views, kept as a dynamic property so that any QWidget can carry one.
// Overlays on the window (menu, players, footer bar) are found by their tag.
void setViewTag(QWidget *view, int tag);
int viewTag(const QWidget *view); // 0 when no tag was set

// Direct children of `parent` that carry `tag`, bottom first.
QList<QWidget *> subviewsWithTag(const QWidget *parent, int tag);

// Puts `child` into `parent` on top of its siblings (re-adding brings it to the front). Views are
// visible unless they were hidden on purpose: Qt hides a widget when it changes parent, so a
// child that was not explicitly hidden is shown again.
void addSubview(QWidget *parent, QWidget *child);

// Takes `view` off its parent without destroying it; it stays hidden until added again. Editing
// in it ends (endEditing).
void removeFromSuperview(QWidget *view);

// Takes the keyboard focus off `view` when it or a widget in it holds it. Call it before hiding
// a view: Qt hands the focus of a widget being hidden to the next one of the window's focus
// chain, often a text field of the screen underneath, which would then begin editing untouched.
void endEditing(QWidget *view);

// A plain view filled with `color` (alpha included), at `frame` in `parent`.
QWidget *colouredView(QWidget *parent, const QRect &frame, const QColor &color);

// Runs `fn` on a later turn of the loop once `view` has been drawn, so that its frame is on the
// screen before `fn` holds the main thread (the next turn when it has been drawn since the first
// call for it; a view shown before that call is drawn once more). Calls made before that run in
// the order they were made. Dropped when `context` goes first.
void afterDrawn(QWidget *view, QObject *context, std::function<void()> fn);

} // namespace platform
