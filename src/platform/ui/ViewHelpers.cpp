#include "platform/ui/ViewHelpers.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace platform {

namespace {
constexpr const char *kTagProperty = "qvViewTag";
}

void setViewTag(QWidget *view, int tag)
{
    if (view)
        view->setProperty(kTagProperty, tag);
}

int viewTag(const QWidget *view)
{
    return view ? view->property(kTagProperty).toInt() : 0;
}

QList<QWidget *> subviewsWithTag(const QWidget *parent, int tag)
{
    QList<QWidget *> found;
    if (!parent)
        return found;
    for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && viewTag(child) == tag)
            found.append(child);
    }
    return found;
}

void addSubview(QWidget *parent, QWidget *child)
{
    if (!parent || !child || child == parent)
        return;
    const bool hiddenOnPurpose = child->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && child->testAttribute(Qt::WA_WState_Hidden);
    if (child->parentWidget() != parent)
        child->setParent(parent);
    if (!hiddenOnPurpose)
        child->show();
    child->raise();
}

void removeFromSuperview(QWidget *view)
{
    if (!view || !view->parentWidget())
        return;
    endEditing(view);
    // Not hide(): that would count as hidden on purpose when the view is added again.
    view->setParent(nullptr);
}

void endEditing(QWidget *view)
{
    QWidget *focused = QApplication::focusWidget();
    if (view && focused && view->isAncestorOf(focused))
        focused->clearFocus();
}

QWidget *colouredView(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

namespace {

// Watches its view's paint events, from the first call for it on; lives as the view's child.
class DrawnWatch : public QObject {
public:
    explicit DrawnWatch(QWidget *view) : QObject(view)
    {
        view->installEventFilter(this);
        // A shown view may have been drawn before it was watched, and then nothing need draw it
        // again: it is drawn once more, for the watch to see.
        if (view->isVisible())
            view->update();
    }

    void add(QObject *context, std::function<void()> fn)
    {
        if (m_drawn)
            QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        else
            m_waiting.append({context, std::move(fn)});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_drawn) {
            m_drawn = true;
            // Queued: the frame being drawn goes to the screen before they run.
            for (Call &call : std::exchange(m_waiting, {})) {
                if (call.context)
                    QMetaObject::invokeMethod(call.context.data(), std::move(call.fn), Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Call {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    bool m_drawn = false;
    QList<Call> m_waiting;
};

} // namespace

void afterDrawn(QWidget *view, QObject *context, std::function<void()> fn)
{
    if (!view || !context || !fn)
        return;
    DrawnWatch *watch = nullptr;
    for (QObject *child : view->children()) {
        if ((watch = dynamic_cast<DrawnWatch *>(child)))
            break;
    }
    if (!watch)
        watch = new DrawnWatch(view);
    watch->add(context, std::move(fn));
}

} // namespace platform
