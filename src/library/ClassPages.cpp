#include "library/ClassPages.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

ClassPages::RoutineFactory &routineFactory()
{
    static ClassPages::RoutineFactory factory;
    return factory;
}

ClassPages::VideoFactory &videoFactory()
{
    static ClassPages::VideoFactory factory;
    return factory;
}

// Stands in for a playback page that is not there: its title and a way back.
platform::ViewController *makeStandIn(const QString &title, bool presented)
{
    auto *screen = new platform::ViewController;
    screen->setTitle(title);
    QWidget *root = screen->view();
    root->setAutoFillBackground(true);
    auto *label = new QLabel(title, root);
    label->setGeometry(0, 100, platform::Window::kWidth, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(platform::Fonts::din(26));
    auto *back = new platform::Button(QRect(10, 20, 80, 40), root);
    back->setTitle(QStringLiteral("Back"));
    back->setTitleColor(QColor(212, 99, 58));
    QObject::connect(back, &platform::Button::clicked, screen, [screen, presented] {
        if (presented)
            screen->dismissViewController(true);
        else if (screen->navigationController())
            screen->navigationController()->pop(true);
    });
    return screen;
}

} // namespace

void ClassPages::setRoutineFactory(RoutineFactory factory)
{
    routineFactory() = std::move(factory);
}

void ClassPages::setVideoFactory(VideoFactory factory)
{
    videoFactory() = std::move(factory);
}

platform::ViewController *ClassPages::routine(const RoutineRequest &request)
{
    return routineFactory() ? routineFactory()(request) : makeStandIn(QStringLiteral("Routine"), false);
}

platform::ViewController *ClassPages::video(const VideoRequest &request)
{
    return videoFactory() ? videoFactory()(request) : makeStandIn(request.caption, true);
}
