#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>

// The splash screen: the launch image, shown until the first page tree is decided.
class QVRootViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kSplashImageTag = 1005;

    explicit QVRootViewController(QObject *parent = nullptr);

    // Lays the second launch image (loads the view first).
    void setUp();

    static QString launchImageName();

protected:
    void viewDidLoad() override;

private:
    // Both image views show one decoded launch image.
    QImage launchImage();
    QImage m_launchImage;
};
