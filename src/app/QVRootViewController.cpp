/*
 * Shows the splash screen. viewDidLoad lays the launch image over the full 320-point-wide screen
 * and tags it kSplashImageTag. setUp adds a second image view, shifted up 20 points before version
 * 7. Both views take their picture from launchImage, which decodes the image once and caches it.
 */
#include "app/QVRootViewController.h"

#include "app/QVAppDelegate.h"
#include "core/common/Device.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QWidget>

QVRootViewController::QVRootViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QString QVRootViewController::launchImageName()
{
    return QVAppDelegate::getDevice().is_iphone5() ? QStringLiteral("Default-568h.png")
                                                    : QStringLiteral("Default.png");
}

QImage QVRootViewController::launchImage()
{
    // A null image means nothing is cached yet; if loading fails, the load is tried again on the
    // next call.
    if (m_launchImage.isNull())
        m_launchImage = platform::ImageAssets::image(launchImageName());
    return m_launchImage;
}

void QVRootViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    const int height = QVAppDelegate::getDevice().screen_height();
    auto *image = new platform::ImageView(QRect(0, 0, 320, height), launchImage());
    platform::setViewTag(image, kSplashImageTag);
    platform::addSubview(view(), image);
}

void QVRootViewController::setUp()
{
    QWidget *root = view();
    const int height = QVAppDelegate::getDevice().screen_height();
    // Before version 7 the image starts 20 points higher.
    const int y = Device::isVersion7OrLater() ? 0 : -20;
    auto *image = new platform::ImageView(QRect(0, y, 320, height), launchImage());
    platform::setViewTag(image, kSplashImageTag);
    platform::addSubview(root, image);
}
