#pragma once

#include "platform/media/FilmPlayer.h"

#include <QPointer>
#include <QString>

namespace platform {
class FilmTransport;
class ViewController;
} // namespace platform

// A film screen's loader: it shows from the screen's appearing while the film has no picture to
// show, and again (with the stall text) while the film stalls; it goes once the film can play,
// when the elapsed-time tick starts too. The loader lies on the window and takes every touch,
// so it shows only while the screen is on: a screen never presented leaves none behind.
class FilmLoadIndicator {
public:
    FilmLoadIndicator(platform::ViewController *screen, platform::FilmTransport *transport, QString loadingText,
                      QString stallText);

    // The screen is appearing; a film was asked for (`filmAskedFor`) and is played by `player`,
    // which is made only once the screen has been drawn (none yet: the film is still to come).
    void screenWillAppear(bool filmAskedFor, const platform::FilmPlayer *player);
    // A film was just started: the loader shows until it can play.
    void showLoading();
    void loadStateChanged(platform::FilmPlayer::LoadState state);

private:
    void show(const QString &text);

    QPointer<platform::ViewController> m_screen;
    platform::FilmTransport *m_transport;
    QString m_loadingText;
    QString m_stallText;
};
