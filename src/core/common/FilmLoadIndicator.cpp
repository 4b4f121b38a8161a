/*
 * Drives the shared loader of a film screen from the player's load states. It shows the loader
 * through UtilityClass only while the screen is appearing, and hides it once the film can play or
 * play through.
 */
#include "core/common/FilmLoadIndicator.h"

#include "core/common/UtilityClass.h"
#include "platform/foundation/Log.h"
#include "platform/ui/FilmControls.h"
#include "platform/ui/ViewController.h"

#include <utility>

FilmLoadIndicator::FilmLoadIndicator(platform::ViewController *screen, platform::FilmTransport *transport,
                                     QString loadingText, QString stallText)
    : m_screen(screen), m_transport(transport), m_loadingText(std::move(loadingText)), m_stallText(std::move(stallText))
{
}

void FilmLoadIndicator::screenWillAppear(bool filmAskedFor, const platform::FilmPlayer *player)
{
    // With no player yet, or one that is not playable, the loader shows; a player that is already
    // playable shows none.
    if (filmAskedFor && !(player && platform::filmcontrols::isPlayable(player->loadState())))
        show(m_loadingText);
}

void FilmLoadIndicator::showLoading()
{
    show(m_loadingText);
}

void FilmLoadIndicator::loadStateChanged(platform::FilmPlayer::LoadState state)
{
    // The flags are tested one by one, so a state that is both playable and stalled hides the
    // loader, then shows it with the stall text.
    if (state.testFlag(platform::FilmPlayer::LoadStatePlayable)) {
        UtilityClass::HideLoader();
        m_transport->startTicking();
    }
    if (state.testFlag(platform::FilmPlayer::LoadStatePlaythroughOK))
        UtilityClass::HideLoader();
    if (state.testFlag(platform::FilmPlayer::LoadStateStalled)) {
        QV_LOG("buffering...");
        // Showing takes away the loader shown before, so a stall never leaves one behind.
        show(m_stallText);
    }
}

void FilmLoadIndicator::show(const QString &text)
{
    // A screen that is gone, or not appearing, shows nothing.
    if (m_screen && m_screen->isAppearing())
        UtilityClass::ShowLoader(text, m_screen);
}
