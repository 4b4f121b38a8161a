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
    // onto them. Safe to call more than once; call after the QGuiApplication exists.
    static void registerAll();

    static QFont din(int pointSize);
    static QFont light(int pointSize);
    static QFont handwriting(int pointSize);
};

} // namespace platform
