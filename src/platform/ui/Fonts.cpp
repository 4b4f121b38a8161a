#include "platform/ui/Fonts.h"

#include "platform/foundation/Log.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

namespace {

struct ShippedFont {
    const char *resource;
    const QString &designName; // the name the screens ask for
};

// The family each shipped file registers under, or empty when it could not be added.
QString addFont(const char *resource)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(resource));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QV_LOG("could not add the font %s", resource);
        return {};
    }
    // A file may answer several names (typographic and legacy); the last is the most specific,
    // e.g. "Roboto Light" rather than "Roboto", so a plain request gets the light face.
    return families.constLast();
}

QFont sized(const QString &family, int pointSize)
{
    QFont font(family);
    font.setPixelSize(pointSize);
    return font;
}

} // namespace

void Fonts::registerAll()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    const ShippedFont fonts[] = {
        {":/fonts/OSP-DIN.ttf", kHeading},
        {":/fonts/Roboto-Light.ttf", kText},
        {":/fonts/DancingScript-Regular.otf", kHandwriting},
    };
    for (const ShippedFont &font : fonts) {
        const QString family = addFont(font.resource);
        if (!family.isEmpty() && family != font.designName)
            QFont::insertSubstitution(font.designName, family);
    }
}

QFont Fonts::din(int pointSize)
{
    return sized(kHeading, pointSize);
}

QFont Fonts::light(int pointSize)
{
    return sized(kText, pointSize);
}

QFont Fonts::handwriting(int pointSize)
{
    return sized(kHandwriting, pointSize);
}

} // namespace platform
