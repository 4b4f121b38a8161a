#include "platform/ui/ViewHelpers.h"

#include <QColor>
#include <QPalette>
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
    // Not hide(): that would count as hidden on purpose when the view is added again.
    view->setParent(nullptr);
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

} // namespace platform
