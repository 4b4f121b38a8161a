#pragma once

#include "platform/ui/ViewHelpers.h"
#include "support/Wait.h"

#include <QObject>
#include <QWidget>

namespace testsupport {

// Waits until the shown `view` has been drawn and what waited for that (platform::afterDrawn),
// a film screen's player say, has run. False at once for a view that is not shown.
inline bool waitUntilDrawn(QWidget *view)
{
    if (!view || !view->isVisible())
        return false;
    QObject marker;
    bool drawn = false;
    platform::afterDrawn(view, &marker, [&drawn] { drawn = true; });
    return waitFor([&drawn] { return drawn; });
}

} // namespace testsupport
