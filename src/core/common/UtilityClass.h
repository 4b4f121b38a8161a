#pragma once

#include <QPointer>
#include <QStringList>

namespace platform {
class ImageView;
class LoaderOverlay;
class ViewController;
}

// Class-level helpers shared by the screens: the loader overlay and the device identifier text.
class UtilityClass {
public:
    // ["1:<keyed device identifier>"]; element 0 is sent as "udid".
    static QStringList getSecurityDetails();

    // Shows the loader with `text` over `screen`. Any overlay shown before is taken away first,
    // so that no forgotten overlay is left taking every touch.
    static void ShowLoader(const QString &text, platform::ViewController *screen);
    // Hides the overlay shown last; nothing when there is none.
    static void HideLoader();
    // The overlay shown last (the application delegate's activity indicator view).
    static platform::LoaderOverlay *activityIndicatorView();

    // For overlays shown once per installation: answers true the first time for `flag` and sets
    // the user-defaults flag before the caller shows anything, so it never shows twice even if
    // the application ends right after.
    static bool takeFirstShowing(const QString &flag);

    // Shows the class's picture that the releases screen chose (the shell's background picture),
    // blurred with radius 5, in `view` once it is ready; nothing when `view` is gone by then.
    static void showBlurredClassPicture(platform::ImageView *view);

    static QString deviceIdentifierDomain() { return QStringLiteral("com.lumenfold.quorvane"); }
};
