#include "core/common/ScreenKind.h"

#include "platform/ui/ViewController.h"

#include <QByteArray>
#include <QVariant>

namespace {
constexpr const char *kStandsFor = "qvStandsFor";
}

namespace qv {

void setStandsFor(platform::ViewController *page, const char *className)
{
    if (page)
        page->setProperty(kStandsFor, QByteArray(className));
}

bool isScreen(const platform::ViewController *controller, const char *className)
{
    if (!controller)
        return false;
    return controller->inherits(className) || controller->property(kStandsFor).toByteArray() == className;
}

} // namespace qv
