/*
 * Plays a class track's film full screen in landscape, drawn a quarter turn on a portrait screen.
 * setUpMoviePlayerWithURL() records the class and track, loads the class's tracks, and either
 * keeps a failure reason for viewDidAppear() or starts the film through
 * setUpMoviePlayerSettings(), which delays making the player until the screen is drawn. Controls,
 * loader and bars are handed to m_transport, m_loader and m_bars; player signals come back through
 * installMovieNotificationObservers(). m_phase (Open, Changing, Closing, Closed) decides which
 * notices and actions still act. popToBakView() tears everything down and shows the audio
 * mini-player again.
 */
#include "playback/QVVideoPlayerViewController.h"

#include "core/common/Device.h"
#include "core/common/QVAppShell.h"
#include "core/common/UtilityClass.h"
#include "core/services/SVAnalyticsService.h"
#include "core/store/CoreDataManager.h"
#include "core/store/StoreFilter.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/media/AirPlayDetector.h"
#include "platform/media/FilmPlayerFactory.h"
#include "platform/media/RouteButtonView.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ValueSlider.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"
#include "playback/QVAudioController.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor kTeal(72, 156, 160);
const QColor kLightTeal(109, 181, 185);

using platform::filmcontrols::turned;
using platform::filmcontrols::turnedButton;
using platform::filmcontrols::turnedImage;

// Shows a landscape widget turned a quarter turn over a portrait area; touches reach it turned.
class TurnedHost : public QGraphicsView {
public:
    // The scene has the portrait frame's size, while the content is resized to the swapped size.
    // The translate and rotate map a content point (x, y) to (frame width - y, x). With a 320×568
    // frame, the 568×320 content has its corner (0, 0) at (320, 0) and (568, 320) at (0, 568).
    TurnedHost(QWidget *parent, const QRect &frame, QWidget *content) : QGraphicsView(parent)
    {
        setGeometry(frame);
        setScene(&m_scene);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setStyleSheet(QStringLiteral("background: transparent"));
        m_scene.setSceneRect(0, 0, frame.width(), frame.height());
        content->resize(frame.height(), frame.width());
        QGraphicsProxyWidget *proxy = m_scene.addWidget(content);
        proxy->setTransform(QTransform().translate(frame.width(), 0).rotate(90));
    }

private:
    // A member, so the scene and its proxied content live exactly as long as the host.
    QGraphicsScene m_scene;
};

// A row of the blocks menu: the block's name and start.
class BlockCell : public platform::TableCell {
public:
    // tall moves the time label from x 420 to 500; the one-point line at y 39 marks the foot of
    // the 40-point row across the given width.
    BlockCell(int width, bool tall) : platform::TableCell(QStringLiteral("block"))
    {
        setBackgroundColor(kTeal);
        setContentBackgroundColor(kTeal);
        name = new QLabel(contentView());
        name->setTextFormat(Qt::PlainText);
        name->setGeometry(20, 10, 250, 20);
        time = new QLabel(contentView());
        time->setTextFormat(Qt::PlainText);
        time->setGeometry(tall ? 500 : 420, 10, 50, 20);
        for (QLabel *label : {name, time}) {
            label->setFont(platform::Fonts::light(16));
            label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        platform::colouredView(this, QRect(0, 39, width, 1), kLightTeal);
    }
    // Keeps both backgrounds in step with the highlight: light teal while highlighted, teal
    // otherwise.
    void setHighlighted(bool highlighted) override
    {
        platform::TableCell::setHighlighted(highlighted);
        setBackgroundColor(highlighted ? kLightTeal : kTeal);
        setContentBackgroundColor(highlighted ? kLightTeal : kTeal);
    }
    QLabel *name = nullptr;
    QLabel *time = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------------------

QVVideoPlayerViewController::QVVideoPlayerViewController(QObject *parent) : platform::ViewController(parent)
{
    // Both timers call back into this screen; popToBakView() stops them.
    connect(&m_airPlayTimer, &platform::Timer::timeout, this, [this] { changeFrameToAccomodateAirplay(); });
    connect(&m_autoHideTimer, &platform::Timer::timeout, this, [this] { autoHideTheControlls(); });
}

QVVideoPlayerViewController::~QVVideoPlayerViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Cuts the player's signals first so none lands in a half-destroyed screen.
    if (m_player)
        disconnect(m_player.get(), nullptr, this, nullptr);
    // A player let go without closing (never shown, say) must not leave the footer hidden.
    if (isViewLoaded() && m_phase != Phase::Closed)
        setAudioFooterVisibility(false);
}

QString QVVideoPlayerViewController::minutesAndSeconds(int seconds)
{
    return platform::filmcontrols::minutesAndSeconds(seconds);
}

QList<Excersises> QVVideoPlayerViewController::storedTracks() const
{
    CoreDataManager &store = CoreDataManager::instance();
    // Class ids are matched as strings; an unknown class gives an empty list.
    const QList<Classes> found = store.findWhere<Classes>(StoreFilter::equals("id", QString::number(m_currentClassID)));
    if (found.isEmpty())
        return {};
    QList<Excersises> tracks = store.excersises_in_class(found.first());
    // Sorted by ascending track_id with a stable sort, so tracks with equal ids keep their store
    // order.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const Excersises &a, const Excersises &b) { return a.track_id < b.track_id; });
    return tracks;
}

std::optional<Excersises> QVVideoPlayerViewController::currentTrackDetails() const
{
    // Null for any index outside m_trackArray, including a negative one or any index into an empty
    // list.
    if (m_currentTrackNo < 0 || m_currentTrackNo >= m_trackArray.size())
        return std::nullopt;
    return m_trackArray.at(m_currentTrackNo);
}

QString QVVideoPlayerViewController::unplayableReason() const
{
    // Checks run in order: class, then track, then video address. The address must be non-blank,
    // valid and absolute, so "films/a.mp4" fails as relative. An empty result means the track is
    // playable.
    if (!m_classFound)
        return QStringLiteral("This class is not on this device.");
    const std::optional<Excersises> track = currentTrackDetails();
    if (!track)
        return QStringLiteral("This track is not in the class.");
    const QUrl url(track->video);
    if (track->video.trimmed().isEmpty() || !url.isValid() || url.isRelative())
        return QStringLiteral("This track has no video.");
    return {};
}

void QVVideoPlayerViewController::setUpMoviePlayerWithURL(const QUrl &, qint64 classId, int trackNo)
{
    m_currentClassID = classId;
    m_currentTrackNo = trackNo;
    CoreDataManager &store = CoreDataManager::instance();
    // Kept apart from the track list so unplayableReason() can tell a missing class from a missing
    // track.
    m_classFound = !store.findWhere<Classes>(StoreFilter::equals("id", QString::number(classId))).isEmpty();
    m_trackArray = storedTracks();
    view(); // the labels exist when this returns
    const QString reason = unplayableReason();
    if (!reason.isEmpty()) {
        QV_LOG("class %lld, track %d: no film to play (%s)", static_cast<long long>(classId), trackNo, qPrintable(reason));
        // Kept rather than shown: the alert and the close wait for viewDidAppear(), when the
        // screen is actually on show.
        m_pendingFailure = reason;
        return;
    }
    // The film address comes from the stored track at trackNo; the URL argument is not read.
    setUpMoviePlayerSettings(QUrl(m_trackArray.at(m_currentTrackNo).video));
}

void QVVideoPlayerViewController::setCaption(const QString &caption)
{
    // The same caption goes to the turned title in the top bar and to the heading of the blocks
    // menu.
    platform::setElidedText(m_titleLabel, caption);
    platform::setElidedText(m_caption, caption);
}

// ---------------------------------------------------------------------------------------------
// The screen

void QVVideoPlayerViewController::loadView()
{
    setView(platform::filmcontrols::blackScreen(QVAppShell::getDevice().screen_height()));
}

void QVVideoPlayerViewController::viewDidLoad()
{
    // true hides the audio mini-player footers while the film screen exists; popToBakView() passes
    // false to show them again.
    setAudioFooterVisibility(true);
    setUp(view());
    m_autoHideTimer.start(kAutoHideMs, false);
    // A film's finish is recorded until a track change clears this flag.
    m_requiresAnalytics = true;
}

void QVVideoPlayerViewController::setUp(QWidget *root)
{
    const Device &device = QVAppShell::getDevice();
    const int h = device.screen_height();
    const bool tall = device.is_iphone5();

    buildBlocksMenu(root);

    // The overlay takes taps on the film and hands their point to the bars.
    m_overlay = new platform::FilmTapOverlay(root, [this](QPoint at) { autoHideTheMenuViews(at); });
    m_overlay->setGeometry(0, 0, platform::Window::kWidth, h);
    // In portrait coordinates, one bar is the 45-point strip at the left edge and the other the
    // strip from x 275 to 320; both reach 50 points past the screen's height.
    m_bottomBar = platform::colouredView(m_overlay, QRect(0, 0, 45, h + 50), QColor(0, 0, 0, 178));
    m_topBar = platform::colouredView(m_overlay, QRect(275, 0, 45, h + 50), QColor(0, 0, 0, 178));
    m_bars.set(this, m_topBar, m_bottomBar);

    m_timeLabel = new TurnedLabel(QStringLiteral("0:00"), m_bottomBar);
    m_timeLabel->setFont(platform::Fonts::din(20));
    m_timeLabel->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_transport.setTimeLabel(m_timeLabel);
    // Lays out the slider, time label and route button, so it needs the bottom bar and time label
    // made above.
    setAirPlayIconActive();

    m_rewind = turnedButton(m_bottomBar, QRect(-5, 0, 50, 40), QStringLiteral("backward-button.png"));
    // Starts with the pause image, since a film starts playing.
    m_playPause = turnedButton(m_bottomBar, QRect(-5, 45, 50, 40), platform::FilmTransport::kPauseImage);
    m_transport.setButton(m_playPause);
    m_forward = turnedButton(m_bottomBar, QRect(-5, 90, 50, 40), QStringLiteral("Forward-button.png"));
    connect(m_rewind, &platform::Button::clicked, this, [this] { moveBackward(); });
    connect(m_playPause, &platform::Button::clicked, this, [this] { playOrPauseMovie(); });
    connect(m_forward, &platform::Button::clicked, this, [this] { moveForward(); });

    m_close = new platform::Button(QRect(3, -5, 40, 50), m_topBar);
    m_close->setImage(platform::ImageAssets::image(QStringLiteral("closebutton.png")));
    connect(m_close, &platform::Button::clicked, this, [this] { popToBakView(); });

    m_titleLabel = new TurnedLabel(QStringLiteral("Quorvane Group Training"), m_topBar);
    m_titleLabel->setGeometry(turned(QRect(-163, 215, 370, 35)));
    m_titleLabel->setFont(platform::Fonts::din(20));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_menuButton = turnedButton(m_topBar, tall ? QRect(0, 515, 40, 50) : QRect(0, 425, 40, 50),
                                QStringLiteral("video-menu.png"));
    connect(m_menuButton, &platform::Button::clicked, this, [this] { showTableView(); });

    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(platform::AirPlayDetector::kAvailabilityChangedNotification),
        [this](const platform::Notification &) { changeFrameToAccomodateAirplay(); });
    // Touches on the film go to the overlay; the menu lies over everything when it shows.
    m_overlay->raise();
}

void QVVideoPlayerViewController::buildBlocksMenu(QWidget *root)
{
    const Device &device = QVAppShell::getDevice();
    const int h = device.screen_height();
    const int c = device.content_view_height();
    const bool tall = device.is_iphone5();

    // Built at landscape size (screen height × window width) as a parentless widget; TurnedHost
    // adopts it through its scene and turns it.
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, kTeal);
    content->setPalette(palette);
    content->resize(h, platform::Window::kWidth);

    // c is the device's content height; the heading and its line are c + 64 wide, as are the row
    // lines.
    QWidget *heading = platform::colouredView(content, QRect(0, 0, c + 64, 50), kTeal);
    m_caption = new QLabel(heading);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setGeometry(20, 3, 200, 50);
    m_caption->setFont(platform::Fonts::din(20));
    m_caption->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    auto *closeMenu = new platform::Button(tall ? QRect(520, 3, 40, 50) : QRect(435, 3, 40, 50), heading);
    closeMenu->setObjectName(QStringLiteral("closeTable"));
    closeMenu->setImage(platform::ImageAssets::image(QStringLiteral("closebutton.png")));
    connect(closeMenu, &platform::Button::clicked, this, [this] { closeTable(); });
    platform::colouredView(heading, QRect(0, 49, c + 64, 1), kLightTeal);

    m_table = new platform::TableView(content);
    m_table->setGeometry(0, 50, h, platform::Window::kWidth - 50);
    m_table->setRowHeight(40);
    m_table->setSeparatorsVisible(false);
    m_table->viewport()->setAutoFillBackground(true);
    m_table->viewport()->setPalette(palette);
    m_table->numberOfRows = [this] { return int(m_arrayBlocks.size()); };
    // Reuses a BlockCell when one is offered. Times show as minutes and seconds, and a block
    // without a time shows 0.
    m_table->cellForRow = [this, c, tall](int row, platform::TableCell *reuse) -> platform::TableCell * {
        auto *cell = dynamic_cast<BlockCell *>(reuse);
        if (!cell)
            cell = new BlockCell(c + 64, tall);
        const Blocks &block = m_arrayBlocks.at(row);
        platform::setElidedText(cell->name, block.name);
        cell->time->setText(minutesAndSeconds(int(block.time.value_or(0))));
        return cell;
    };
    m_table->didSelectRow = [this](int row) { selectBlock(row); };

    // Covers the whole portrait screen and starts hidden; showTableView() shows and raises it.
    m_menuHost = new TurnedHost(root, QRect(0, 0, platform::Window::kWidth, h), content);
    m_menuHost->hide();
}

bool QVVideoPlayerViewController::isBlocksMenuShown() const
{
    // Checks visibility relative to its parent, so the answer holds even while the whole screen is
    // out of view.
    return m_menuHost && m_menuHost->isVisibleTo(m_menuHost->parentWidget());
}

void QVVideoPlayerViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Passes whether any film has been asked for, and the player, which stays null until the
    // delayed creation has run.
    m_loader.screenWillAppear(m_filmsAskedFor > 0, m_player.get());
}

void QVVideoPlayerViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // Runs only while open. std::exchange clears the reason, so it is shown once even if the
    // screen appears again.
    if (!m_pendingFailure.isEmpty() && m_phase == Phase::Open)
        closeUnplayable(std::exchange(m_pendingFailure, {}));
}

void QVVideoPlayerViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Cuts the player's signals on leaving, so no notice reaches the screen as it goes.
    if (m_player)
        disconnect(m_player.get(), nullptr, this, nullptr);
}

void QVVideoPlayerViewController::closeUnplayable(const QString &reason)
{
    // The alert comes first, then the full teardown in popToBakView().
    showAlertView(QStringLiteral("Video not available"), reason);
    popToBakView();
}

// ---------------------------------------------------------------------------------------------
// The route button

void QVVideoPlayerViewController::setAirPlayIconActive()
{
    // Starts the timer whose timeout rechecks the route, records whether a route is available now,
    // and builds the slider, time label and route-button layout for that state.
    m_airPlayTimer.start(kAirPlayCheckMs, true);
    platform::AirPlayDetector *detector = platform::AirPlayDetector::defaultDetector();
    detector->startMonitoring(platform::Window::main());
    m_airplayWasThere = detector->isAirPlayAvailable();
    buildAirPlayArrangement();
}

void QVVideoPlayerViewController::buildAirPlayArrangement()
{
    const bool tall = QVAppShell::getDevice().is_iphone5();
    const bool route = m_airplayWasThere;
    QRect slider;
    QRect time;
    if (route) {
        // With a route button the slider is shorter (330 instead of 350 on a tall screen, 250
        // instead of 270 otherwise), and the time label sits at a lower y.
        slider = tall ? QRect(-145, 285, 330, 23) : QRect(-105, 245, 250, 23);
        time = tall ? QRect(-9, 470, 60, 50) : QRect(-9, 385, 60, 50);
    } else {
        slider = tall ? QRect(-155, 300, 350, 23) : QRect(-114, 260, 270, 23);
        time = tall ? QRect(-10, 510, 60, 50) : QRect(-10, 420, 60, 50);
    }
    // The previous slider's maximum carries over while the player has no duration yet; with no
    // previous slider it is 0.
    const double range = m_slider ? m_slider->maximumValue() : 0;
    m_slider = platform::filmcontrols::seekSlider(m_bottomBar, slider);
    m_transport.setSlider(m_slider);
    m_slider->setMaximumValue(float(m_player && m_player->duration() > 0 ? m_player->duration() : range));
    connect(m_slider, &platform::ValueSlider::valueChanged, this, [this] { seekMoviePlayer(); });
    connect(m_slider, &platform::ValueSlider::touchUpInside, this, [this] { stopSeekingMoviePlayer(); });
    m_slider->show();
    m_timeLabel->setGeometry(time);
    if (route) {
        m_routeView = platform::filmcontrols::routeButtonView(m_bottomBar, tall ? QPoint(10, 530) : QPoint(0, 440));
    }
    m_transport.setRouteView(m_routeView);
}

void QVVideoPlayerViewController::changeFrameToAccomodateAirplay()
{
    // Nothing is rebuilt while closing, after closing, or before the controls exist.
    if (m_phase == Phase::Closing || m_phase == Phase::Closed || !m_bottomBar)
        return;
    platform::AirPlayDetector *detector = platform::AirPlayDetector::defaultDetector();
    detector->startMonitoring(platform::Window::main());
    // Acts only on a change; the same availability returns with the layout untouched.
    if (detector->isAirPlayAvailable() == m_airplayWasThere)
        return;
    m_airplayWasThere = detector->isAirPlayAvailable();
    // The maximum is saved before the old slider goes. m_slider is cleared first, so
    // buildAirPlayArrangement() reads 0 for it, and the saved value is restored below when the
    // player has no duration.
    const float range = m_slider ? m_slider->maximumValue() : 0;
    // Each direct route-button and slider child of the bottom bar is deleted before the new layout
    // is built, so one of each remains.
    for (platform::RouteButtonView *picker : m_bottomBar->findChildren<platform::RouteButtonView *>(Qt::FindDirectChildrenOnly))
        delete picker;
    m_slider = nullptr;
    for (platform::ValueSlider *slider : m_bottomBar->findChildren<platform::ValueSlider *>(Qt::FindDirectChildrenOnly))
        delete slider;
    buildAirPlayArrangement();
    if (!(m_player && m_player->duration() > 0))
        m_slider->setMaximumValue(range);
}

// ---------------------------------------------------------------------------------------------
// A track's film

void QVVideoPlayerViewController::setUpMoviePlayerSettings(const QUrl &url)
{
    // The screen shows at once, black with its loader; the player, whose making holds the main
    // thread, is made once the screen has been drawn.
    const quint64 film = ++m_filmsAskedFor;
    // Each request takes a new number, and the callback makes the player only if no later request
    // came and the screen is still open. For example, two quick track changes ask for films 1 and
    // 2, and only film 2 is made.
    platform::afterDrawn(view(), this, [this, url, film] {
        if (film == m_filmsAskedFor && m_phase == Phase::Open)
            makeMoviePlayer(url);
    });
    // The controls show playing and the loader shows at once, before any player exists; the blocks
    // and the menu button follow the current track.
    m_transport.setPlaying(true);
    m_loader.showLoading();
    setTableViewWithBlocks();
    setMenuButtonVisibility();
}

void QVVideoPlayerViewController::makeMoviePlayer(const QUrl &url)
{
    m_player = platform::FilmPlayerFactory::shared().playerWithUrl(url);
    // The transport gets the new player before its signals are connected below.
    m_transport.setPlayer(m_player.get());
    QWidget *film = m_player->view();
    film->setParent(view());
    film->setGeometry(0, 0, platform::Window::kWidth, QVAppShell::getDevice().screen_height());
    film->show();
    // The film goes under the overlay, which is raised so taps still reach it; an open blocks menu
    // is raised again to stay on top.
    film->lower();
    m_overlay->raise();
    if (isBlocksMenuShown())
        m_menuHost->raise();
    // Connected before prepareToPlay() and play(), so notices those calls emit are caught.
    installMovieNotificationObservers();
    m_player->prepareToPlay();
    m_player->play();
}

void QVVideoPlayerViewController::installMovieNotificationObservers()
{
    platform::FilmPlayer *player = m_player.get();
    connect(player, &platform::FilmPlayer::durationAvailable, this, [this](double s) { showDuration(s); });
    connect(player, &platform::FilmPlayer::loadStateChanged, this,
            [this](platform::FilmPlayer::LoadState state) { loadStateDidChange(state); });
    connect(player, &platform::FilmPlayer::playbackStateChanged, this,
            [this](platform::FilmPlayer::PlaybackState state) { moviePlayBackStateDidChange(state); });
    connect(player, &platform::FilmPlayer::finished, this,
            [this, player](platform::FilmPlayer::FinishReason reason, const QString &error) {
                moviePlayBackDidFinish(player, reason, error);
            });
    // One observer for the whole time the player is open; adding it again replaces nothing.
    platform::NotificationCenter::defaultCenter().removeObserver(this, platform::kReachabilityChangedNotification);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kReachabilityChangedNotification,
        [this](const platform::Notification &) { alertUserOfNetworkStateChange(); });
}

void QVVideoPlayerViewController::setTableViewWithBlocks()
{
    // Reloads the track list before reading the blocks, so the menu follows the store and
    // m_currentTrackNo.
    m_trackArray = storedTracks();
    m_arrayBlocks.clear();
    // With no current track the menu stays empty.
    if (const std::optional<Excersises> track = currentTrackDetails())
        m_arrayBlocks = CoreDataManager::instance().blocks_in_excersises(*track);
    // The store keeps no order: the menu lists the blocks as they come in the film.
    std::stable_sort(m_arrayBlocks.begin(), m_arrayBlocks.end(),
                     [](const Blocks &a, const Blocks &b) { return a.time.value_or(0) < b.time.value_or(0); });
}

void QVVideoPlayerViewController::setMenuButtonVisibility()
{
    // The menu button shows only when the track has blocks.
    if (m_menuButton)
        m_menuButton->setVisible(!m_arrayBlocks.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Film notices

void QVVideoPlayerViewController::showDuration(double seconds)
{
    m_transport.showDuration(seconds);
}

void QVVideoPlayerViewController::loadStateDidChange(platform::FilmPlayer::LoadState state)
{
    m_loader.loadStateChanged(state);
}

void QVVideoPlayerViewController::moviePlayBackStateDidChange(platform::FilmPlayer::PlaybackState state)
{
    using State = platform::FilmPlayer::PlaybackState;
    // A stop, pause or interruption stops the transport's ticking; other states leave it running.
    if (state == State::Stopped || state == State::Paused || state == State::Interrupted)
        invalidateTimer();
}

void QVVideoPlayerViewController::moviePlayBackDidFinish(platform::FilmPlayer *player,
                                                         platform::FilmPlayer::FinishReason reason, const QString &error)
{
    // One handling per end, and only for the film on screen while the player is open: an end
    // told while it closes or changes track, or by the stop this handling makes, is not news.
    if (player != m_player.get() || m_phase != Phase::Open || m_handlingFinish) {
        QV_LOG("film end ignored");
        return;
    }
    // Set around reloadMovieControlls(), whose stop can report another end; the check above drops
    // that report.
    m_handlingFinish = true;
    // The finish is recorded unless a track change cleared the flag, which then turns back on for
    // the next finish.
    if (m_requiresAnalytics)
        recordVideoPlayed();
    m_requiresAnalytics = true;
    reloadMovieControlls();
    m_handlingFinish = false;
    // The error text is shown on a later main-thread turn, and only if the screen still exists; an
    // error with no text is only logged.
    if (reason == platform::FilmPlayer::FinishReason::Error) {
        QV_LOG("An error was encountered during playback");
        if (!error.isEmpty()) {
            QPointer<QVVideoPlayerViewController> self(this);
            platform::Dispatch::mainAsync([self, error] {
                if (self)
                    self->displayError(error);
            });
        }
    }
}

void QVVideoPlayerViewController::displayError(const QString &description)
{
    showAlertView(QStringLiteral("Error"), description);
}

void QVVideoPlayerViewController::showAlertView(const QString &title, const QString &message)
{
    auto *alert = new platform::AlertView(title, message);
    alert->addButton(QStringLiteral("OK"));
    alert->show();
}

void QVVideoPlayerViewController::alertUserOfNetworkStateChange()
{
    // Any reachability change closes the player outright.
    QV_LOG("network changed: the film player closes");
    popToBakView();
}

// ---------------------------------------------------------------------------------------------
// Controls

void QVVideoPlayerViewController::playOrPauseMovie()
{
    m_transport.playOrPause();
}

void QVVideoPlayerViewController::invalidateTimer()
{
    m_transport.stopTicking();
}

void QVVideoPlayerViewController::seekMoviePlayer()
{
    // Slider drags and releases reach the transport through these two, wired to valueChanged and
    // touchUpInside.
    m_transport.dragged();
}

void QVVideoPlayerViewController::stopSeekingMoviePlayer()
{
    m_transport.released();
}

void QVVideoPlayerViewController::resetMoviePlayerControlls()
{
    m_transport.reset();
}

void QVVideoPlayerViewController::resetMoviePlayerVariables()
{
    // Hands the player to the transport to let go of, then hides the loader.
    m_transport.letGo(std::move(m_player), this);
    UtilityClass::HideLoader();
}

void QVVideoPlayerViewController::reloadMovieControlls()
{
    // Stops the film, hides the loader and resets the controls; the player object itself is kept.
    if (m_player)
        m_player->stop();
    UtilityClass::HideLoader();
    resetMoviePlayerControlls();
}

void QVVideoPlayerViewController::recordVideoPlayed()
{
    const std::optional<Excersises> track = currentTrackDetails();
    // Nothing is recorded without a current track or a video asset id.
    if (!track || !track->track_video_asset_id) {
        QV_LOG("no video asset id for track %d: nothing recorded", m_currentTrackNo);
        return;
    }
    // end_pos is where the film stands now, or 0 with no player; duration and start_pos are always
    // sent as 0.
    const double endPos = m_player ? m_player->currentPlaybackTime() : 0.0;
    SVAnalyticsService::shared().track(QStringLiteral("VIDEO_PLAYED"),
                                       QVariantMap{{QStringLiteral("id"), QString::number(*track->track_video_asset_id)},
                                                   {QStringLiteral("duration"), 0},
                                                   {QStringLiteral("start_pos"), 0},
                                                   {QStringLiteral("end_pos"), endPos}});
}

void QVVideoPlayerViewController::moveBackward()
{
    stepTrack(-1);
}

void QVVideoPlayerViewController::moveForward()
{
    stepTrack(+1);
}

void QVVideoPlayerViewController::stepTrack(int delta)
{
    if (m_phase != Phase::Open)
        return;
    recordVideoPlayed();
    m_requiresAnalytics = false;
    const int from = m_currentTrackNo;
    const int to = from + delta;
    if (delta > 0)
        for (const Excersises &track : m_trackArray)
            QV_LOG("tracks %s", qPrintable(track.name));
    // With 3 tracks, forward from index 2 gives 3, which is out of range.
    if (to < 0 || to >= m_trackArray.size())
        return; // no wrap-around: the film plays on
    // While Changing, notices from the player being let go, such as its finish, count as stale.
    m_phase = Phase::Changing;
    resetMoviePlayerVariables();
    m_currentTrackNo = to;
    const Excersises &track = m_trackArray.at(to);
    // The caption is the one-based number plus the name: index 1 of "Squats" gives "2.Squats".
    setCaption(QStringLiteral("%1.%2").arg(to + 1).arg(track.name));
    // Back to Open before the check, so closeUnplayable() can close the screen and the delayed
    // player creation is allowed.
    m_phase = Phase::Open;
    const QString reason = unplayableReason();
    if (!reason.isEmpty()) {
        closeUnplayable(reason);
        return;
    }
    setUpMoviePlayerSettings(QUrl(track.video));
}

// ---------------------------------------------------------------------------------------------
// Blocks menu

void QVVideoPlayerViewController::showTableView()
{
    if (!m_menuHost)
        return;
    // Rows are reloaded each time the menu opens, so it shows the current track's blocks.
    m_table->reloadData();
    m_menuHost->show();
    m_menuHost->raise();
}

void QVVideoPlayerViewController::closeTable()
{
    if (m_menuHost)
        m_menuHost->hide();
}

void QVVideoPlayerViewController::selectBlock(int row)
{
    // Rows outside the block list are ignored.
    if (row < 0 || row >= m_arrayBlocks.size())
        return;
    if (platform::TableCell *cell = m_table->cellAt(row))
        cell->setHighlighted(true);
    // Seeks to the block's start: a block at 95 seconds puts both film and slider at 95, and a
    // block with no time means 0. The menu then closes.
    const double time = double(m_arrayBlocks.at(row).time.value_or(0));
    if (m_player)
        m_player->setCurrentPlaybackTime(time);
    if (m_slider)
        m_slider->setValue(float(time));
    closeTable();
}

// ---------------------------------------------------------------------------------------------
// Bars

void QVVideoPlayerViewController::autoHideTheMenuViews(QPoint point)
{
    // Both the tap here and the auto-hide timer go through m_bars, which shows and hides the two
    // bars.
    m_bars.tap(point);
}

void QVVideoPlayerViewController::autoHideTheControlls()
{
    m_bars.autoHide();
}

// ---------------------------------------------------------------------------------------------
// Closing

void QVVideoPlayerViewController::setAudioFooterVisibility(bool hidden)
{
    // hidden true hides each mini-player footer on the main window and false shows them; with no
    // main window nothing happens.
    platform::Window *window = platform::Window::main();
    if (!window)
        return;
    for (QWidget *footer : window->subviewsWithTag(QVAudioController::kTagMiniPlayer))
        footer->setVisible(!hidden);
}

void QVVideoPlayerViewController::popToBakView()
{
    // Runs once: a later call, from a button, a network change or an unplayable film, returns at
    // once.
    if (m_phase == Phase::Closing || m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closing;
    // Observers and timers go first so nothing calls back mid-teardown; the player is stopped
    // before it is let go.
    platform::NotificationCenter::defaultCenter().removeObserver(this, platform::kReachabilityChangedNotification);
    m_airPlayTimer.stop();
    m_autoHideTimer.stop();
    if (m_player)
        m_player->stop();
    resetMoviePlayerVariables();
    closeTable();
    // Dismisses only when this screen was presented.
    if (presentingViewController())
        dismissViewController(true);
    setAudioFooterVisibility(false);
    // Closed tells the destructor the footers have already been shown again.
    m_phase = Phase::Closed;
}
