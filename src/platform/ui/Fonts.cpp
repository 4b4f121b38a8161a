#include "platform/ui/Fonts.h"

#include "platform/foundation/Log.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <future>
#include <mutex>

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

constexpr std::size_t kFontCount = 3;
using Families = std::array<QString, kFontCount>;

const std::array<ShippedFont, kFontCount> &shippedFonts()
{
    static const std::array<ShippedFont, kFontCount> fonts{{
        {":/fonts/OSP-DIN.ttf", Fonts::kHeading},
        {":/fonts/Roboto-Light.ttf", Fonts::kText},
        {":/fonts/DancingScript-Regular.otf", Fonts::kHandwriting},
    }};
    return fonts;
}

// The font database is thread-safe; the name substitutions are not, so only the files are read
// on the worker and the names are mapped on the main thread.
struct Registration {
    std::once_flag started;
    std::future<Families> families;
    bool finished = false; // main thread only
};

Registration &registration()
{
    static auto *r = new Registration;
    return *r;
}

// Waits for the files and maps the names, once.
void finishRegistration()
{
    Registration &r = registration();
    if (r.finished)
        return;
    r.finished = true;
    const Families families = r.families.get();
    for (std::size_t i = 0; i < kFontCount; ++i) {
        const QString &designName = shippedFonts()[i].designName;
        if (!families[i].isEmpty() && families[i] != designName)
            QFont::insertSubstitution(designName, families[i]);
    }
}

QFont sized(const QString &family, int pointSize)
{
    Fonts::registerAll();
    QFont font(family);
    font.setPixelSize(pointSize);
    return font;
}

} // namespace

void Fonts::startRegistering()
{
    Registration &r = registration();
    std::call_once(r.started, [&r] {
        r.families = std::async(std::launch::async, [] {
            Families families;
            for (std::size_t i = 0; i < kFontCount; ++i)
                families[i] = addFont(shippedFonts()[i].resource);
            return families;
        });
    });
}

void Fonts::registerAll()
{
    startRegistering();
    finishRegistration();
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
