/*
 * Runs the preview film screen, from a black screen with its loader, through the film and its two
 * sliding bars of controls, to its single exit. setUp builds the tap overlay, the bars and their
 * controls, and gives them to m_transport, which drives the play image, slider, time label and
 * route view, and to m_bars, which hides and shows the bars. setUpMoviePlayerSettings waits until
 * the screen is drawn before making the player and wiring its signals to the transport and the
 * loader. m_phase goes from Open to Closing to Closed in popToBakView, and every late callback
 * checks it so nothing runs after the close.
 */
#include "account/QVRegistrationVideoPlayerViewController.h"

#include "core/common/Device.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "core/services/SVConfigService.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AirPlayDetector.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

namespace {

using platform::filmcontrols::turned;

// Plain text, so a title is shown as written and never read as markup; DIN 20, white on a
// transparent ground.
void styleLabel(QLabel *label, Qt::Alignment alignment)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(platform::Fonts::din(20));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    label->setAlignment(alignment);
}

} // namespace

QVRegistrationVideoPlayerViewController::QVRegistrationVideoPlayerViewController(QObject *parent)
    : platform::ViewController(parent)
{
    // Each timeout asks m_bars to slide the bars away; viewDidLoad starts the timer with
    // kAutoHideMs.
    connect(&m_autoHideTimer, &platform::Timer::timeout, this, [this] { autoHideTheControlls(); });
}

QVRegistrationVideoPlayerViewController::~QVRegistrationVideoPlayerViewController()
{
    // Drops the availability observer added in setUp and every player connection, before m_player
    // (a unique_ptr) is destroyed with the other members.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    removeMovieNotificationHandlers();
}

QUrl QVRegistrationVideoPlayerViewController::movieUrl()
{
    return SVConfigService::shared().previewFilmUrl();
}

QString QVRegistrationVideoPlayerViewController::playbackTimeText(int seconds)
{
    return platform::filmcontrols::minutesAndSeconds(seconds);
}

void QVRegistrationVideoPlayerViewController::setUpMoviePlayer()
{
    setUpMoviePlayerSettings(movieUrl());
}

// ---------------------------------------------------------------------------------------------
// The screen

void QVRegistrationVideoPlayerViewController::loadView()
{
    setView(platform::filmcontrols::blackScreen(QVAppShell::getDevice().screen_height()));
}

void QVRegistrationVideoPlayerViewController::viewDidLoad()
{
    // The controls are built on the black root made by loadView, before any film view exists;
    // makeMoviePlayer later slides the film under them.
    setUp(view());
    m_autoHideTimer.start(kAutoHideMs, false);
}

void QVRegistrationVideoPlayerViewController::setUp(QWidget *root)
{
    const int h = QVAppShell::getDevice().screen_height();

    m_overlay = new platform::FilmTapOverlay(root, [this](QPoint at) { autoHideTheMenuViews(at); });
    m_overlay->setGeometry(0, 0, platform::Window::kWidth, h);
    // Two 45-wide strips at x 0 and x 275, 50 taller than the screen, black at alpha 178 of 255;
    // on the quarter-turned screen they become the bottom and top bars.
    m_bottomBar = platform::colouredView(m_overlay, QRect(0, 0, 45, h + 50), QColor(0, 0, 0, 178));
    m_topBar = platform::colouredView(m_overlay, QRect(275, 0, 45, h + 50), QColor(0, 0, 0, 178));
    // Both bars go to m_bars together, so a tap or the auto-hide moves them as one.
    m_bars.set(this, m_topBar, m_bottomBar);

    m_timeLabel = new platform::TurnedLabel(QStringLiteral("0:00"), m_bottomBar);
    m_timeLabel->setGeometry(turned(QRect(-9, 365, 60, 30)));
    styleLabel(m_timeLabel, Qt::AlignCenter);
    // From here the transport writes the elapsed time into this label.
    m_transport.setTimeLabel(m_timeLabel);
    // Read once: this screen does not probe; the film screen of the classes does.
    arrangeForAirPlay(platform::AirPlayDetector::defaultDetector()->isAirPlayAvailable());

    // Starts with the pause image because setUpMoviePlayerSettings marks the transport as playing
    // before the film arrives.
    m_playPause = platform::filmcontrols::turnedButton(m_bottomBar, QRect(-5, 2, 55, 50),
                                                       platform::FilmTransport::kPauseImage);
    m_transport.setButton(m_playPause);
    connect(m_playPause, &platform::Button::clicked, this, [this] { playOrPauseMovie(); });

    m_close = new platform::Button(QRect(3, -8, 40, 50), m_topBar);
    m_close->setImage(platform::ImageAssets::image(QStringLiteral("closebutton.png")));
    // The close button and the film's end share one exit, popToBakView.
    connect(m_close, &platform::Button::clicked, this, [this] { popToBakView(); });

    m_titleLabel = new platform::TurnedLabel(kTitle, m_topBar);
    m_titleLabel->setGeometry(turned(QRect(-163, 215, 370, 35)));
    styleLabel(m_titleLabel, Qt::AlignLeft | Qt::AlignVCenter);

    // When availability changes later, the bottom bar is rearranged; setAirPlayIconActive ignores
    // it once the screen is closing.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(platform::AirPlayDetector::kAvailabilityChangedNotification),
        [this](const platform::Notification &) { setAirPlayIconActive(); });
    m_overlay->raise();
}

void QVRegistrationVideoPlayerViewController::setAirPlayIconActive()
{
    // After the close, or before setUp has made the bottom bar, a notification changes nothing.
    if (m_phase != Phase::Open || !m_bottomBar)
        return;
    arrangeForAirPlay(platform::AirPlayDetector::defaultDetector()->isAirPlayAvailable());
}

void QVRegistrationVideoPlayerViewController::arrangeForAirPlay(bool available)
{
    const Device &device = QVAppShell::getDevice();
    const bool tall = device.is_iphone5();
    const int c = device.content_view_height();
    m_airPlayShown = available;

    // The old route button is always deleted and is remade only when output is available, so the
    // transport receives nullptr otherwise.
    delete m_routeView.data();
    if (available)
        m_routeView = platform::filmcontrols::routeButtonView(m_bottomBar, tall ? QPoint(0, 490) : QPoint(0, 400));
    m_transport.setRouteView(m_routeView);

    QRect slider;
    QRect time;
    if (available) {
        // With output available the slider is shorter to make room for the route button: on a tall
        // device it is 370 wide at y c − 270, against 440 wide at c − 255 without it.
        slider = tall ? QRect(-161, c - 270, 370, 23) : QRect(-128, c - 230, 300, 23);
        time = tall ? QRect(-9, 435, 60, 50) : QRect(-9, 355, 60, 50);
    } else {
        slider = tall ? QRect(-198, c - 255, 440, 23) : QRect(-148, c - 200, 340, 23);
        time = tall ? QRect(-9, 500, 60, 60) : QRect(-18, 410, 80, 50);
    }
    // The same slider is moved, never replaced: the one dragged is the one the timer moves.
    if (!m_slider) {
        // Only the first call, from setUp, makes the slider and wires its drag and release; later
        // calls only move it.
        m_slider = platform::filmcontrols::seekSlider(m_bottomBar, slider);
        connect(m_slider, &platform::ValueSlider::valueChanged, this, [this] { seekMoviePlayer(); });
        connect(m_slider, &platform::ValueSlider::touchUpInside, this, [this] { stopSeekingMoviePlayer(); });
        m_slider->show();
        m_transport.setSlider(m_slider);
    } else {
        m_slider->setGeometry(turned(slider));
    }
    m_timeLabel->setGeometry(time);
}

void QVRegistrationVideoPlayerViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Not before: a screen whose presenting is refused never comes to take the loader away.
    m_loader.screenWillAppear(m_filmAskedFor, m_player.get());
}

void QVRegistrationVideoPlayerViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Leaving the screen stops all player news; a later return does not reconnect it.
    removeMovieNotificationHandlers();
}

// ---------------------------------------------------------------------------------------------
// The film

void QVRegistrationVideoPlayerViewController::setUpMoviePlayerSettings(const QUrl &url)
{
    // The screen shows at once, black with its loader; the player, whose making holds the main
    // thread, is made once the screen has been drawn.
    m_filmAskedFor = true;
    // Runs after the first draw. The phase check means a screen closed before then never makes a
    // player.
    platform::afterDrawn(view(), this, [this, url] {
        if (m_phase != Phase::Open)
            return;
        makeMoviePlayer(url);
        installMovieNotificationObservers();
    });
    // Marked playing at once so the controls show the playing state while the player is still to
    // come.
    m_transport.setPlaying(true);
}

void QVRegistrationVideoPlayerViewController::makeMoviePlayer(const QUrl &url)
{
    // The player is owned here; the transport and the loader get only its raw pointer.
    m_player = platform::FilmPlayerFactory::shared().playerWithUrl(url);
    QWidget *root = view();
    m_transport.setPlayer(m_player.get());
    QWidget *film = m_player->view();
    film->setParent(root);
    // The film view covers the width and the content height plus 44, and is lowered under the
    // overlay. Raising the overlay again keeps the bars and taps above it.
    film->setGeometry(0, 0, platform::Window::kWidth, QVAppShell::getDevice().content_view_height() + 44);
    film->show();
    film->lower();
    m_overlay->raise();
    m_player->prepareToPlay();
    m_player->play();
}

void QVRegistrationVideoPlayerViewController::installMovieNotificationObservers()
{
    // Without a player there is nothing to observe.
    platform::FilmPlayer *player = m_player.get();
    if (!player)
        return;
    // All four connections have this as receiver, so the single disconnect in
    // removeMovieNotificationHandlers undoes them together.
    connect(player, &platform::FilmPlayer::durationAvailable, this, [this](double s) { showDuration(s); });
    connect(player, &platform::FilmPlayer::loadStateChanged, this,
            [this](platform::FilmPlayer::LoadState state) { loadStateDidChange(state); });
    connect(player, &platform::FilmPlayer::playbackStateChanged, this,
            [this](platform::FilmPlayer::PlaybackState state) { moviePlayBackStateDidChange(state); });
    connect(player, &platform::FilmPlayer::finished, this,
            [this](platform::FilmPlayer::FinishReason reason, const QString &error) {
                moviePlayBackDidFinish(reason, error);
            });
}

void QVRegistrationVideoPlayerViewController::removeMovieNotificationHandlers()
{
    if (m_player)
        disconnect(m_player.get(), nullptr, this, nullptr);
}

void QVRegistrationVideoPlayerViewController::showDuration(double seconds)
{
    m_transport.showDuration(seconds);
}

void QVRegistrationVideoPlayerViewController::loadStateDidChange(platform::FilmPlayer::LoadState state)
{
    // Load news reaches the loader only while the screen is open.
    if (m_phase == Phase::Open)
        m_loader.loadStateChanged(state);
}

void QVRegistrationVideoPlayerViewController::moviePlayBackStateDidChange(platform::FilmPlayer::PlaybackState state)
{
    using State = platform::FilmPlayer::PlaybackState;
    // Stopped, paused or interrupted playback stops the transport's tick; resuming is left to the
    // transport.
    if (state == State::Stopped || state == State::Paused || state == State::Interrupted)
        invalidateTimer();
}

void QVRegistrationVideoPlayerViewController::moviePlayBackDidFinish(platform::FilmPlayer::FinishReason reason,
                                                                     const QString &error)
{
    // One handling, while the screen is open: the stop below, or one made by the close, is no
    // news.
    if (m_phase != Phase::Open) {
        QV_LOG("film end ignored");
        return;
    }
    // Disconnecting before the stop keeps the stop's own end from coming back here.
    removeMovieNotificationHandlers();
    if (m_player)
        m_player->stop();
    resetMoviePlayerControlls();
    UtilityClass::HideLoader();
    if (reason == platform::FilmPlayer::FinishReason::Error) {
        QV_LOG("An error was encountered during playback");
        // An error without text still gets a message, so displayError always has something to show
        // on this path.
        const QString description = error.isEmpty() ? QStringLiteral("The film could not be played.") : error;
        // The screen may be gone by then: the alert does not need it.
        platform::Dispatch::mainAsync([description] { displayError(description); });
    }
    // The phase is still Open, so this runs the full close.
    popToBakView();
}

void QVRegistrationVideoPlayerViewController::displayError(const QString &description)
{
    // An empty description shows no alert.
    if (!description.isEmpty())
        showAlertView(QStringLiteral("Error"), description);
    // The close has hidden this screen's loader already; hiding again could take another
    // screen's.
}

void QVRegistrationVideoPlayerViewController::showAlertView(const QString &title, const QString &message)
{
    platform::AlertView::showMessage(title, message, QStringLiteral("OK"));
}

// ---------------------------------------------------------------------------------------------
// Controls

void QVRegistrationVideoPlayerViewController::playOrPauseMovie()
{
    // Each control forwards to the transport, which holds the player, slider and button state.
    m_transport.playOrPause();
}

void QVRegistrationVideoPlayerViewController::seekMoviePlayer()
{
    m_transport.dragged();
}

void QVRegistrationVideoPlayerViewController::stopSeekingMoviePlayer()
{
    m_transport.released();
}

void QVRegistrationVideoPlayerViewController::invalidateTimer()
{
    m_transport.stopTicking();
}

void QVRegistrationVideoPlayerViewController::resetMoviePlayerControlls()
{
    m_transport.reset();
}

void QVRegistrationVideoPlayerViewController::resetMoviePlayerVariables()
{
    // The transport takes ownership of the player, so m_player, and moviePlayer(), are empty
    // afterwards; the loader is then hidden.
    m_transport.letGo(std::move(m_player), this);
    UtilityClass::HideLoader();
}

// ---------------------------------------------------------------------------------------------
// Bars

void QVRegistrationVideoPlayerViewController::autoHideTheMenuViews(QPoint point)
{
    // m_bars decides from the point whether the tap shows or hides the bars.
    m_bars.tap(point);
}

void QVRegistrationVideoPlayerViewController::autoHideTheControlls()
{
    m_bars.autoHide();
}

// ---------------------------------------------------------------------------------------------
// Closing

void QVRegistrationVideoPlayerViewController::popToBakView()
{
    // Only the first call closes; a repeat, such as the film's end after the close button, returns
    // here.
    if (m_phase != Phase::Open)
        return;
    // Closing is set first, so handlers reached during the stop or the dismiss (film end, load
    // state, availability, the deferred player making) all return early.
    m_phase = Phase::Closing;
    // Whatever the film tells from here on (its stop's end, a stall, an error) is not news.
    removeMovieNotificationHandlers();
    m_autoHideTimer.stop();
    if (m_player)
        m_player->stop();
    resetMoviePlayerVariables();
    // Dismisses only when presented; m_dismissCount lets tests check that it happened exactly
    // once.
    if (presentingViewController()) {
        ++m_dismissCount;
        dismissViewController(true);
    }
    // The screen counts as Closed even when there was nothing to dismiss.
    m_phase = Phase::Closed;
}
