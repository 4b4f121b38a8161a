/*
 * Lets a class screen open the routine and video pages without depending on the feature that
 * builds them. Two function-local static factories hold whatever the higher layer installed;
 * routine and video call them, and fall back to a bare titled page with a Back button while none
 * is set. askBeforeVideo runs playback at once on Wi-Fi or asks the member first. presentVideo
 * presents the page from the main window's root screen, but only when no other page is presented
 * already.
 */
#include "library/ClassPages.h"

#include "core/services/SVReachability.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPointer>

namespace {

ClassPages::RoutineFactory &routineFactory()
{
    // A function-local static: it exists on first use, whether setRoutineFactory has run yet or
    // not, and stays empty until it does.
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
    label->setTextFormat(Qt::PlainText); // shown as written, never as markup
    label->setGeometry(0, 100, platform::Window::kWidth, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(platform::Fonts::din(26));
    auto *back = new platform::Button(QRect(10, 20, 80, 40), root);
    back->setTitle(QStringLiteral("Back"));
    back->setTitleColor(QColor(212, 99, 58));
    // The page is the connection's context, so the connection ends with the page.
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
    // The installed factory's result goes out as is, nullptr included.
    if (routineFactory())
        return routineFactory()(request);
    // Routine pages are pushed, hence `presented` is false.
    return makeStandIn(QStringLiteral("Routine"), false);
}

platform::ViewController *ClassPages::video(const VideoRequest &request)
{
    return videoFactory() ? videoFactory()(request) : makeStandIn(request.caption, true);
}

void ClassPages::askBeforeVideo(QObject *context, std::function<void()> showVideo)
{
    // On Wi-Fi no alert appears: showVideo runs before this call returns.
    if (SVReachability::shared().isOnWiFi()) {
        showVideo();
        return;
    }
    auto *alert = new platform::AlertView(
        QStringLiteral("Whoa there!"),
        QStringLiteral("We noticed you are not on Wi-Fi. Watching videos may use a good portion of your data plan."));
    // A guarded pointer: if the context is deleted while the alert is up, Play Video does nothing.
    QPointer<QObject> alive(context);
    alert->addButton(QStringLiteral("Play Video"), platform::AlertView::ButtonKind::Default,
                     [alive, showVideo = std::move(showVideo)] {
                         if (alive)
                             showVideo();
                     });
    // Cancel has no action, so the video never opens.
    alert->addButton(QStringLiteral("Cancel"), platform::AlertView::ButtonKind::Cancel);
    alert->show();
}

void ClassPages::presentVideo(const VideoRequest &request)
{
    platform::Window *window = platform::Window::main();
    platform::ViewController *root = window ? window->rootViewController() : nullptr;
    // Checked before the factory runs, so no page is made at all in that case.
    if (root && root->presentedViewController()) {
        // A second request in the same moment (a double tap): the page would be refused, and
        // its film requested for nothing.
        QV_LOG("a page is presented already: no video for class %lld", qlonglong(request.classId));
        return;
    }
    platform::ViewController *page = video(request);
    if (!page)
        return;
    // With no root screen there is nowhere to present, so the page is deleted later.
    if (root)
        root->presentViewController(page, true);
    else
        page->deleteLater();
}
