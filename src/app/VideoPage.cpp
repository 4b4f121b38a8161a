/*
 * Registers with ClassPages a factory that builds a film player for each video request, set up
 * from the request's URL, class, track and caption.
 */
#include "app/VideoPage.h"

#include "library/ClassPages.h"
#include "playback/QVVideoPlayerViewController.h"

void installVideoPage()
{
    ClassPages::setVideoFactory([](const ClassPages::VideoRequest &request) -> platform::ViewController * {
        auto *player = new QVVideoPlayerViewController;
        player->setUpMoviePlayerWithURL(request.url, request.classId, request.trackIndex);
        player->setCaption(request.caption);
        return player;
    });
}
