#pragma once

#include "core/common/FilmLoadIndicator.h"
#include "platform/foundation/Timer.h"
#include "platform/media/FilmPlayer.h"
#include "platform/media/RouteButtonView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilmControls.h"
#include "platform/ui/ValueSlider.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <memory>

// The programme's preview film for a person who thinks of signing up: one film streamed over the
// whole screen, turned a quarter turn to be watched in landscape, with its own controls: a bottom
// bar (play or pause, the seek slider, the elapsed time and, while a wireless output is known,
// a route button) and a top bar (close, the title). The bars slide away 2 s after the screen is
// built and come back with a tap between them. The end of the film closes the screen; an error
// also tells "Error" with its description.
//
// The opener makes it, calls setUpMoviePlayer() (which builds the view and asks for the film) and
// presents it. The screen shows at once, black with its loader; the film's player is made once
// the screen has been drawn (moviePlayer() is nullptr until then).
class QVRegistrationVideoPlayerViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kAutoHideMs = 2000;
    static constexpr int kPlaybackTickMs = platform::FilmTransport::kTickMs;
    static inline const QString kTitle = QStringLiteral("Quorvane Group Training");
    static inline const QString kLoaderText = QStringLiteral("Please Wait...");
    static inline const QString kStallText = QStringLiteral("Please Wait..");

    explicit QVRegistrationVideoPlayerViewController(QObject *parent = nullptr);
    ~QVRegistrationVideoPlayerViewController() override;

    // The film's address (from the configuration).
    static QUrl movieUrl();
    // The opener's entry: builds the view and starts the film. The loader shows once the screen
    // is presented, until the film can play.
    void setUpMoviePlayer();

    bool shouldAutorotate() const { return false; }
    bool showsContentQuarterTurned() const override { return true; }

    // --- controls
    void playOrPauseMovie();
    void seekMoviePlayer();
    void stopSeekingMoviePlayer();
    void popToBakView();
    // A single tap on the overlay at `point` (screen view coordinates).
    void autoHideTheMenuViews(QPoint point);
    // Reads the wireless output's availability again and arranges the bottom bar for it.
    void setAirPlayIconActive();

    // --- state, for the tests
    bool isMoviePlaying() const { return m_transport.isPlaying(); }
    bool isMenusHidden() const { return m_bars.isHidden(); }
    bool isClosed() const { return m_phase == Phase::Closed; }
    int dismissCount() const { return m_dismissCount; }
    platform::FilmPlayer *moviePlayer() const { return m_player.get(); }
    QWidget *overlay() const { return m_overlay; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *topBar() const { return m_topBar; }
    platform::Button *playAndPauseButton() const { return m_playPause; }
    platform::Button *closeButton() const { return m_close; }
    platform::ValueSlider *seekBar() const { return m_slider; }
    QLabel *playBackTimeLabel() const { return m_timeLabel; }
    QLabel *playingMovieNameLabel() const { return m_titleLabel; }
    platform::RouteButtonView *routeButtonView() const { return m_routeView; }
    const platform::Timer &playbackTimer() const { return m_transport.timer(); }
    // "play-button.png" or "pause-button.png".
    QString playPauseImageName() const { return m_transport.imageName(); }

    // The elapsed-time text of whole seconds ("%02i:%02i" of minutes and seconds).
    static QString playbackTimeText(int seconds);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    enum class Phase { Open, Closing, Closed };

    void setUp(QWidget *root);
    void arrangeForAirPlay(bool available);
    void setUpMoviePlayerSettings(const QUrl &url);
    void makeMoviePlayer(const QUrl &url);
    void installMovieNotificationObservers();
    void removeMovieNotificationHandlers();
    void showDuration(double seconds);
    void loadStateDidChange(platform::FilmPlayer::LoadState state);
    void moviePlayBackStateDidChange(platform::FilmPlayer::PlaybackState state);
    void moviePlayBackDidFinish(platform::FilmPlayer::FinishReason reason, const QString &error);
    static void displayError(const QString &description);
    static void showAlertView(const QString &title, const QString &message);
    void invalidateTimer();
    void resetMoviePlayerControlls();
    void resetMoviePlayerVariables();
    void autoHideTheControlls();

    bool m_airPlayShown = false;
    int m_dismissCount = 0;
    Phase m_phase = Phase::Open;
    bool m_filmAskedFor = false;
    std::unique_ptr<platform::FilmPlayer> m_player;

    platform::Timer m_autoHideTimer;
    platform::FilmBars m_bars;
    platform::FilmTransport m_transport;
    FilmLoadIndicator m_loader{this, &m_transport, kLoaderText, kStallText};

    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_bottomBar;
    QPointer<QWidget> m_topBar;
    QPointer<platform::Button> m_playPause;
    QPointer<platform::Button> m_close;
    QPointer<platform::ValueSlider> m_slider;
    QPointer<platform::TurnedLabel> m_timeLabel;
    QPointer<platform::TurnedLabel> m_titleLabel;
    QPointer<platform::RouteButtonView> m_routeView;
};
