#pragma once

#include "core/common/FilmLoadIndicator.h"
#include "core/store/Blocks.h"
#include "core/store/Excersises.h"
#include "platform/foundation/Timer.h"
#include "platform/media/FilmPlayer.h"
#include "platform/media/RouteButtonView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilmControls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ValueSlider.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>

#include <QGraphicsView>

using TurnedLabel = platform::TurnedLabel;

// The film player of a class's tracks: one track's film at a time over the whole screen, with
// its own controls turned a quarter turn to read in landscape: a bottom bar (previous, play or
// pause, next, the seek slider, the elapsed time and, while the desktop offers a wireless output,
// a route button) and a top bar (close, the title, the blocks menu). The bars slide away 2 s
// after loading and come back with a tap between them.
//
// The opener makes it, calls setUpMoviePlayerWithURL, sets the caption and presents it; it
// closes itself (close button, any network change). The screen shows at once, black with its
// loader; each film's player is made once the screen has been drawn (moviePlayer() is nullptr
// until then). Each previous or next press records
// "VIDEO_PLAYED" for the track being left, and so does the end of a film unless a press came
// after the last end.
class QVVideoPlayerViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kAutoHideMs = 2000;
    static constexpr int kPlaybackTickMs = platform::FilmTransport::kTickMs;
    static constexpr int kAirPlayCheckMs = 5000;
    static constexpr int kBarsShift = platform::FilmBars::kShift;
    static constexpr int kBarsDelayMs = platform::FilmBars::kDelayMs;
    static constexpr int kBarsMoveMs = platform::FilmBars::kMoveMs;

    explicit QVVideoPlayerViewController(QObject *parent = nullptr);
    ~QVVideoPlayerViewController() override;

    // The entry: the class's tracks from the store (ascending track id) and the film of track
    // `trackNo` (the address argument is not used: the store has it). Loads the views. A class
    // that is not stored, an index outside its tracks or a track without a film address plays
    // nothing: once on screen, the player says so in an alert and closes.
    void setUpMoviePlayerWithURL(const QUrl &url, qint64 classId, int trackNo);
    // Sets the title and the blocks menu's caption ("<n>.<name>").
    void setCaption(const QString &caption);

    bool shouldAutorotate() const { return false; }
    bool showsContentQuarterTurned() const override { return true; }

    // --- controls
    void moveBackward();
    void moveForward();
    void playOrPauseMovie();
    void popToBakView();
    void showTableView();
    void closeTable();
    void selectBlock(int row);
    void seekMoviePlayer();
    void stopSeekingMoviePlayer();
    // A single tap on the overlay at `point` (screen view coordinates).
    void autoHideTheMenuViews(QPoint point);
    void changeFrameToAccomodateAirplay();

    // --- state, for the opener and the tests
    qint64 currentClassID() const { return m_currentClassID; }
    int currentTrackNo() const { return m_currentTrackNo; }
    const QList<Excersises> &trackArray() const { return m_trackArray; }
    const QList<Blocks> &arrayBlocks() const { return m_arrayBlocks; }
    bool isMoviePlaying() const { return m_transport.isPlaying(); }
    bool requiresAnalytics() const { return m_requiresAnalytics; }
    bool isMenusHidden() const { return m_bars.isHidden(); }
    bool airplayWasThere() const { return m_airplayWasThere; }
    bool isClosed() const { return m_phase == Phase::Closed; }
    platform::FilmPlayer *moviePlayer() const { return m_player.get(); }

    QWidget *overlay() const { return m_overlay; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *topBar() const { return m_topBar; }
    platform::Button *rewindButton() const { return m_rewind; }
    platform::Button *playAndPauseButton() const { return m_playPause; }
    platform::Button *forwardButton() const { return m_forward; }
    platform::Button *closeButton() const { return m_close; }
    platform::Button *menuButton() const { return m_menuButton; }
    platform::ValueSlider *seekBar() const { return m_slider; }
    QLabel *playBackTimeLabel() const { return m_timeLabel; }
    QLabel *playingMovieNameLabel() const { return m_titleLabel; }
    QLabel *captionLabel() const { return m_caption; }
    platform::TableView *blocksTable() const { return m_table; }
    QWidget *blocksMenu() const { return m_menuHost; }
    bool isBlocksMenuShown() const;
    platform::RouteButtonView *routeButtonView() const { return m_routeView; }
    const platform::Timer &playbackTimer() const { return m_transport.timer(); }
    const platform::Timer &airPlayTimer() const { return m_airPlayTimer; }
    // The name of the play/pause button's image ("play-button.png" or "pause-button.png").
    QString playPauseImageName() const { return m_transport.imageName(); }

    // "mm:ss" of whole seconds.
    static QString minutesAndSeconds(int seconds);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    enum class Phase { Open, Changing, Closing, Closed };

    void setUp(QWidget *root);
    void buildBlocksMenu(QWidget *root);
    void buildAirPlayArrangement();
    void setAirPlayIconActive();
    void setUpMoviePlayerSettings(const QUrl &url);
    void makeMoviePlayer(const QUrl &url);
    void installMovieNotificationObservers();
    void setTableViewWithBlocks();
    void setMenuButtonVisibility();
    void invalidateTimer();
    void resetMoviePlayerControlls();
    void resetMoviePlayerVariables();
    void reloadMovieControlls();
    void autoHideTheControlls();
    void setAudioFooterVisibility(bool hidden);
    void showDuration(double seconds);
    void loadStateDidChange(platform::FilmPlayer::LoadState state);
    void moviePlayBackStateDidChange(platform::FilmPlayer::PlaybackState state);
    void moviePlayBackDidFinish(platform::FilmPlayer *player, platform::FilmPlayer::FinishReason reason,
                                const QString &error);
    void alertUserOfNetworkStateChange();
    void displayError(const QString &description);
    void showAlertView(const QString &title, const QString &message);
    void recordVideoPlayed();
    void stepTrack(int delta);
    // Why the current track cannot be played, or empty when it can.
    QString unplayableReason() const;
    void closeUnplayable(const QString &reason);
    std::optional<Excersises> currentTrackDetails() const;
    QList<Excersises> storedTracks() const;

    qint64 m_currentClassID = 0;
    int m_currentTrackNo = 0;
    QList<Excersises> m_trackArray;
    QList<Blocks> m_arrayBlocks;
    bool m_classFound = false;
    bool m_requiresAnalytics = true;
    bool m_airplayWasThere = false;
    bool m_handlingFinish = false;
    QString m_pendingFailure; // told once the screen is up
    Phase m_phase = Phase::Open;
    quint64 m_filmsAskedFor = 0; // the last one is made once the screen has been drawn
    std::unique_ptr<platform::FilmPlayer> m_player;

    platform::Timer m_airPlayTimer;
    platform::Timer m_autoHideTimer;
    platform::FilmBars m_bars;
    platform::FilmTransport m_transport;
    FilmLoadIndicator m_loader{this, &m_transport, QStringLiteral("Loading..."), QStringLiteral("Loading...")};

    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_bottomBar;
    QPointer<QWidget> m_topBar;
    QPointer<platform::Button> m_rewind;
    QPointer<platform::Button> m_playPause;
    QPointer<platform::Button> m_forward;
    QPointer<platform::Button> m_close;
    QPointer<platform::Button> m_menuButton;
    QPointer<platform::ValueSlider> m_slider;
    QPointer<TurnedLabel> m_timeLabel;
    QPointer<TurnedLabel> m_titleLabel;
    QPointer<QLabel> m_caption;
    QPointer<platform::TableView> m_table;
    QPointer<QGraphicsView> m_menuHost;
    QPointer<platform::RouteButtonView> m_routeView;
};
