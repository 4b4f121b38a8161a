#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The application's own typefaces, compiled in from resources/fonts. After registerAll() the
// design's family names resolve to them: "OSP-DIN" (headings), "HelveticaNeue-Light" (text) and
// "Handwriting" (the display heading of the releases screen).
//
// Sizes are design points. A point is one device-independent pixel, so the helpers set the
// font's pixel size, not its typographic point size (which would come out a third larger).
class Fonts {
public:
    static inline const QString kHeading = QStringLiteral("OSP-DIN");
    static inline const QString kText = QStringLiteral("HelveticaNeue-Light");
    static inline const QString kHandwriting = QStringLiteral("Handwriting");

    // Adds the shipped fonts to the application's font database and maps the design's names
    // onto them. Safe to call more than once; call on the main thread after the
    // QGuiApplication exists. Finishes a registration begun with startRegistering().
    static void registerAll();
    // Begins reading the shipped fonts into the font database on a thread of its own, so that
    // start-up need not wait for it before the first frame. registerAll(), or the first of the
    // helpers below, waits for it and maps the names. Call after the QGuiApplication exists.
    static void startRegistering();

    // Each registers the fonts first (registerAll()) when that is not done yet.
    static QFont din(int pointSize);
    static QFont light(int pointSize);
    static QFont handwriting(int pointSize);
};

} // namespace platform
