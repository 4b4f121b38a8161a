#pragma once

#include "support/PlaybackFixture.h"

#include "app/VideoPage.h"
#include "library/ClassPages.h"
#include "platform/media/FilmPlayerFactory.h"
#include "playback/QVVideoPlayerViewController.h"
#include "support/FakeAudioRouteSource.h"
#include "support/FakeFilmPlayer.h"
#include "support/FilmScreenFixture.h"
#include "support/Wait.h"

namespace filmtest {

using namespace playbacktest;

// The class screens and the audio player of PlaybackFixture with the film player installed as
// the video page, as the application does at start-up. Film players are doubles on virtual time
// unless realFilm() says otherwise; the desktop offers no wireless output unless the test adds
// one to `routes`. For what the film screen does once open, FilmScreenFixture is enough.
class FilmPlayerFixture : public PlaybackFixture {
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        if (HasFatalFailure())
            return;
        routes = testsupport::FakeAudioRouteSource::installNew();
        installVideoPage();
        if (realFilm()) {
            platform::FilmPlayerFactory::install(nullptr);
            time.reset(); // the real pipeline runs on real time
        } else {
            films = testsupport::FakeFilmPlayerFactory::installNew();
        }
    }

    void TearDown() override
    {
        // The film screen goes first: its timers run on the fixture's clock.
        if (QVVideoPlayerViewController *screen = filmScreen())
            delete screen;
        testsupport::flushDeletes();
        ClassPages::setVideoFactory({});
        PlaybackFixture::TearDown();
        platform::FilmPlayerFactory::install(nullptr);
        platform::AudioRouteSource::install(nullptr);
    }

    virtual bool realFilm() const { return false; }

    // The film screen presented from the window's root screen, while it is there; drawn, so that
    // its film has been made.
    QVVideoPlayerViewController *filmScreen() const { return drawnFilmScreen(window.get()); }

    // Opens the class screen of `classId` and presses its video button (on Wi-Fi: no question).
    QVVideoPlayerViewController *openFilmFromClassScreen(qint64 classId)
    {
        QVClassViewController *screen = openClass(classId);
        screen->view();
        testsupport::runPostedEvents();
        screen->funcVideoButton();
        return filmScreen();
    }

    // The film player of the screen as the double, while it lives.
    static testsupport::FakeFilmPlayer *film(QVVideoPlayerViewController *screen) { return fakeFilm(screen); }

    // Lets the double load: the duration is known and the film playable.
    void load() { time->advance(0); }

    QString videoUrl(int trackId) const { return server->url(server->catalogue().findTrack(trackId)->videoPath()); }

    testsupport::FakeFilmPlayerFactory *films = nullptr;
    testsupport::FakeAudioRouteSource *routes = nullptr;
};

} // namespace filmtest
