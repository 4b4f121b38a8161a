#pragma once

#include "app/QVAppDelegate.h"
#include "platform/ui/NavigationController.h"
#include "support/Wait.h"

namespace testsupport {

// The screen on top of the delegate's page tree once it is `T` and no push or pop is under way,
// or nullptr when that does not come within the wait.
template <class T> T *waitForTop(const QVAppDelegate &delegate)
{
    T *top = nullptr;
    waitFor([&] {
        platform::NavigationController *tree = delegate.navigationControllerWelcome();
        top = tree ? qobject_cast<T *>(tree->topViewController()) : nullptr;
        return top && !tree->isTransitioning();
    });
    return top;
}

} // namespace testsupport
