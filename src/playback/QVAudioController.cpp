/*
 * Builds and drives the full-screen audio player and its mini-player footer, turning
 * ClassPlayback's signals into view updates and the user's touches into playback requests. Touches
 * arrive by three routes: PlayerView hands unclaimed presses, moves and lifts to
 * touchesBegan/Moved/Ended, SeekArea hands pie turns to panGestureChanged/Ended, and buttons
 * connect straight to slots. The pie counts timer ticks of its own rather than reading the
 * player's position, and it is zeroed when a track changes. Closing the player, or a class ending,
 * rebuilds the footer on the application window, and the footer is only built while audio is
 * playing.
 */
#include "playback/QVAudioController.h"

#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/common/TutorialButton.h"
#include "core/common/UtilityClass.h"
#include "core/services/SVReachability.h"
#include "library/ClassPages.h"
#include "library/QVClassViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GifView.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include <QFrame>
#include <QMouseEvent>
#include <QUrl>
#include <QtMath>
#include <cmath>
#include <functional>

namespace {

// Half of the 320-point-wide layout: when a touch was not a counted drag, a lift left of this asks
// for the previous track and one at or right of it asks for the next.
constexpr int kScreenCentreX = 160;
constexpr float kDragCounts = 75;      // a drag of at least this much counts (either way)
constexpr float kDragToNext = -100;    // a leftward drag at least this long asks for the next track
constexpr int kSeekBandAbove = 50;     // the band over the seek area where a finger turns the pie
constexpr int kPanSlop = 8;            // how far a finger moves before the pie takes it as a turn
// The swipe hint fades in over this, stays for kHintStaysMs, then fades out over kHintOutMs.
constexpr int kHintInMs = 300;
constexpr int kHintStaysMs = 1000;
constexpr int kHintOutMs = 1000;
// Floors the pie's tick interval, so a missing player (duration 0) or a very short track never
// starts a 0 ms timer; e.g. duration 0.5 s gives 5 ms, raised to 10.
constexpr int kMinimumPieTickMs = 10;

QImage asset(const char *name)
{
    return platform::ImageAssets::image(QLatin1String(name));
}

// Vertical centring is always added, so callers pass only the horizontal alignment.
platform::Label *whiteLabel(QWidget *parent, const QRect &frame, const QFont &font, Qt::Alignment alignment,
                            const QString &text = QString())
{
    auto *label = new platform::Label(frame, text, parent);
    label->setFont(font);
    label->setTextColor(Qt::white);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A view that only paints a colour and lets touches through to what lies under it.
QWidget *veil(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

// alpha is 0..1 and is scaled to 0..255 for the colour; e.g. 0.8 gives 204.
void paintBlack(QWidget *view, qreal alpha)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, qRound(alpha * 255)));
    view->setPalette(palette);
}

// The application's window, where the player and its footer lie.
platform::Window *appWindow()
{
    QVAppShell *shell = QVAppShell::shared();
    return shell && shell->window() ? shell->window() : platform::Window::main();
}

// A finger is the primary button (touches reach the widgets as it); the other mouse buttons are
// no touch and are left to the parents, which take none either.
bool isFingerPressOrLift(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        return true;
    // Ignoring the event lets Qt pass it on to the parent widget.
    event->ignore();
    return false;
}

// Move events carry no triggering button, so the held-buttons mask is tested instead of button().
bool isFingerMove(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        return true;
    event->ignore();
    return false;
}

// The player's root view: hands the touches that no child takes to the controller.
class PlayerView : public QWidget {
public:
    explicit PlayerView(QVAudioController *controller)
        : m_controller(controller)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (isFingerPressOrLift(event) && m_controller)
            m_controller->touchesBegan(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (isFingerMove(event) && m_controller)
            m_controller->touchesMoved(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (isFingerPressOrLift(event) && m_controller)
            m_controller->touchesEnded(event->position().toPoint());
    }

private:
    // A QPointer, so touches after the controller is destroyed are dropped instead of reaching a
    // dangling pointer.
    QPointer<QVAudioController> m_controller;
};

// The seek area over the pie: one finger that moves turns the pie; a tap does nothing. Either
// way the touch stays here, so it never changes the track.
class SeekArea : public QWidget {
public:
    SeekArea(QVAudioController *controller, QWidget *parent)
        : QWidget(parent)
        , m_controller(controller)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!isFingerPressOrLift(event))
            return;
        // Each press starts a fresh gesture; a press alone never seeks.
        m_pressedAt = event->position();
        m_panning = false;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!isFingerMove(event))
            return;
        if (!m_panning) {
            // The pan begins once the finger has moved; the turn follows from the next move on.
            m_panning = (event->position() - m_pressedAt).manhattanLength() >= kPanSlop;
            return;
        }
        if (m_controller)
            m_controller->panGestureChanged(event->position());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!isFingerPressOrLift(event))
            return;
        // The flag is cleared even if the controller is gone, and only a gesture that became a pan
        // ends a seek.
        const bool panned = std::exchange(m_panning, false);
        if (panned && m_controller)
            m_controller->panGestureEnded();
    }

private:
    QPointer<QVAudioController> m_controller;
    QPointF m_pressedAt;
    bool m_panning = false;
};

// The mini player's bar. It gives way to a tutorial's "Ok, Got It" button, whose lower part it
// would cover on the screen beneath, and comes back once the tutorial has gone; meanwhile it
// keeps what the other screens asked of it (hidden or shown).
class FooterView : public QWidget {
public:
    FooterView()
    {
        // Reapplies the wanted visibility whenever a tutorial button appears or goes; before the
        // footer has a parent, showing it would make it a top-level window, hence the check.
        TutorialButton::whenShownChanges(this, [this] {
            if (parentWidget())
                setVisible(m_wanted);
        });
    }

    void setVisible(bool visible) override
    {
        m_wanted = visible;
        // The real visibility is the wanted one and also no tutorial button shown on this footer's
        // window.
        QWidget::setVisible(visible && !TutorialButton::isShownOn(window()));
    }

private:
    bool m_wanted = false;
};

} // namespace

QVAudioController::QVAudioController(QObject *parent)
    : QVAudioControllerBase(parent)
{
    // Each timer tick advances the pie by one step.
    connect(&m_pietimer, &platform::Timer::timeout, this, [this] { progressChange(); });
    connectPlayback();
}

QVAudioController::~QVAudioController()
{
    // The timer is stopped before the player is released so no tick lands in between.
    m_pietimer.stop();
    m_playback.releaseAudioPlayer();
    // A footer left on the window would call a player that is gone.
    delete m_viewFooter.data();
}

void QVAudioController::connectPlayback()
{
    ClassPlayback *p = &m_playback;
    connect(p, &ClassPlayback::playbackStarted, this, [this] { startAnimation(); });
    connect(p, &ClassPlayback::playbackStopped, this, [this] { stopAnimation(); });
    connect(p, &ClassPlayback::showPlayImage, this, [this] { setPlayButtonImage("btnplay.png"); });
    connect(p, &ClassPlayback::showPauseImage, this, [this] { setPlayButtonImage("btnpause.png"); });
    // The pie goes back to empty before the next track's playbackStarted restarts the timer.
    connect(p, &ClassPlayback::trackChanging, this, [this] {
        stopAnimation();
        if (m_pieChartView)
            m_pieChartView->setProgress(0, true);
    });
    connect(p, &ClassPlayback::trackTextsChanged, this, [this] { UpdateAudioTrackData(); });
    connect(p, &ClassPlayback::timeLeftChanged, this, [this](const QString &text) { setTimeLeft(text); });
    // The background picture is blurred again once the first play has happened.
    connect(p, &ClassPlayback::firstPlayDone, this, [this] { blurBackground(); });
    connect(p, &ClassPlayback::fileNotFound, this, [this] { showFileNotFound(); });
    connect(p, &ClassPlayback::trackChangedByMember, this, [this] { showSwipeHint(); });
    // The shell puts the page tree back first; the footer is rebuilt over the result.
    connect(p, &ClassPlayback::classEnded, this, &QVAudioControllerBase::classEnded);
    connect(p, &ClassPlayback::classEnded, this, [this] { SetUpAudioFooter(); });
}

// ---------------------------------------------------------------------------------------------
// The application delegate's requests

void QVAudioController::SetUp()
{
    view();
    playOrPause();
}

void QVAudioController::releaseAudioPlayer()
{
    // The pie timer is stopped too, so the pie does not keep turning once the player is released.
    m_playback.releaseAudioPlayer();
    stopAnimation();
}

void QVAudioController::playOrPause()
{
    m_playback.playOrPause();
}

void QVAudioController::swipeLeft()
{
    m_playback.swipeLeft();
}

void QVAudioController::swipeRight()
{
    m_playback.swipeRight();
}

void QVAudioController::UpdateAudioTrackData()
{
    const std::optional<Excersises> track = m_playback.currentTrackDetails();
    // With no track at the current index, every label keeps its previous text.
    if (!track) {
        QV_LOG("no track at index %d: the labels stay", m_playback.current_index());
        return;
    }
    const QString numbered = m_playback.numberedTrackName();
    // The class title fills the large title label and the footer's second line; the numbered track
    // name fills the track label and the footer's first line.
    platform::setElidedText(m_classnameLabel, track->track_title);
    platform::setElidedText(m_tracknameLabel, numbered);
    platform::setElidedText(m_footerTrackname, numbered);
    platform::setElidedText(m_footerArtistname, track->track_title);
}

// ---------------------------------------------------------------------------------------------
// The full player

void QVAudioController::loadView()
{
    auto *root = new PlayerView(this);
    // Width is the platform's fixed window width; height follows the device's screen.
    root->resize(platform::Window::kWidth, QVAppShell::getDevice().screen_height());
    setView(root);
    buildView(root);
}

void QVAudioController::buildView(QWidget *root)
{
    const int h = QVAppShell::getDevice().screen_height();
    const bool modern = Device::isVersion7OrLater();
    // Frames at h times a fraction fall between points; widgets sit on the nearest one.
    const auto at = [h](double fraction) { return qRound(h * fraction); };

    // Created first so every later sibling is stacked above it.
    m_imgBg = new platform::ImageView(QRect(0, 0, 320, h), QImage(), root);
    m_imgBg->setContentMode(platform::ImageView::ContentMode::AspectFill);
    blurBackground();

    // Darkens the picture at alpha 51 of 255 and lets touches fall through to the root.
    veil(root, QRect(0, 0, 320, h), QColor(0, 0, 0, qRound(0.2 * 255)));

    // On version 7 or later the close button sits 14 points lower.
    m_closeButton = new platform::Button(modern ? QRect(0, 14, 40, 40) : QRect(0, 0, 40, 40), root);
    m_closeButton->setImage(asset("arrow.png"));
    m_closeButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Highlighted);
    m_closeButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Selected);
    connect(m_closeButton, &platform::Button::clicked, this, [this] { closeAudio(); });

    m_videoIcon = new platform::ImageView(modern ? QRect(290, 25, 20, 17) : QRect(280, 10, 20, 17), asset("video.png"),
                                          root);
    // The button is larger than the 20 by 17 icon under it so the tap target is 40 by 40.
    m_videoButton = new platform::Button(modern ? QRect(290, 25, 40, 40) : QRect(280, 0, 40, 40), root);
    connect(m_videoButton, &platform::Button::clicked, this, [this] { videoButtonFucn(); });

    m_timerLabel = whiteLabel(root, timerLabelFrame(), platform::Fonts::light(100), Qt::AlignHCenter);
    m_classnameLabel = whiteLabel(root, classnameLabelFrame(), platform::Fonts::din(20), Qt::AlignHCenter);
    m_tracknameLabel = whiteLabel(root, tracknameLabelFrame(), platform::Fonts::light(16), Qt::AlignHCenter);

    // A 112-point ring with a 5-point border around the 102-point pie; with h = 568 the ring
    // starts at y 375 and the pie at 380 (568 × 0.66875 = 379.85), so the pie sits 5 points inside
    // on each side.
    auto *ring = new QFrame(root);
    ring->setObjectName(QStringLiteral("pieRing"));
    ring->setGeometry(104, at(0.66), 112, 112);
    ring->setStyleSheet(
        QStringLiteral("#pieRing { border: 5px solid white; border-radius: 54.4px; background: transparent; }"));
    // Both ring and pie let touches through, so the seek area and play button under them receive
    // them.
    ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_borderViewOfPie = ring;

    m_pieChartView = new platform::CircularProgressView(root);
    m_pieChartView->setGeometry(109, at(0.66875), 102, 102);
    m_pieChartView->setTrackColor(Qt::transparent);
    m_pieChartView->setProgressColor(QColor(72, 156, 160));
    m_pieChartView->setThicknessRatio(1.0);
    m_pieChartView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_seekArea = new SeekArea(this, root);
    // Centred horizontally on the ring (89 + 71 = 104 + 56 = 160).
    m_seekArea->setGeometry(89, at(0.627), 142, 142);

    // Created after the seek area and inside its square, so it sits above it and taps on it reach
    // the button, not the seek.
    m_btnPausePlay = new platform::Button(QRect(131, at(0.718), 60, 57), root);
    m_btnPausePlay->setImage(asset("btnplay.png"));
    m_btnPausePlay->setTitleColor(Qt::white);
    connect(m_btnPausePlay, &platform::Button::clicked, this, [this] { playOrPause(); });
}

void QVAudioController::blurBackground()
{
    UtilityClass::showBlurredClassPicture(m_imgBg);
}

void QVAudioController::setTimeLeft(const QString &text)
{
    // Either label may be null: the full view may not be loaded and the footer may not exist.
    if (m_timerLabel)
        m_timerLabel->setText(text);
    if (m_footerTimer)
        m_footerTimer->setText(text);
}

void QVAudioController::showFileNotFound()
{
    platform::AlertView::showMessage(QStringLiteral("File not found"),
                                     QStringLiteral("We can not find the file reqeusted, please download the class "
                                                    "again. If problem continues contact support."),
                                     QStringLiteral("Ok"));
}

void QVAudioController::setPlayButtonImage(const char *name)
{
    if (m_btnPausePlay)
        m_btnPausePlay->setImage(asset(name));
}

void QVAudioController::closeAudio()
{
    // Asks the shell to close the player, then rebuilds the footer, which appears only if audio is
    // still playing.
    if (QVAppShell *shell = QVAppShell::shared())
        shell->CloseAudioPlayer();
    SetUpAudioFooter();
}

// The pie is a clock of its own, turned once a track: a tick is a hundredth of the duration.
void QVAudioController::startAnimation()
{
    const platform::AudioPlayer *player = m_playback.audioPlayer();
    // Example: a 180 s track gives a 1800 ms tick, so 100 ticks of 0.01 fill the pie in the
    // track's length.
    const double duration = player ? player->duration() : 0;
    m_pietimer.start(std::max(kMinimumPieTickMs, int(std::lround(duration * 1000 / 100))), true);
}

void QVAudioController::stopAnimation()
{
    m_pietimer.stop();
}

void QVAudioController::progressChange()
{
    if (!m_pieChartView)
        return;
    // One tick adds a hundredth of a turn; once full while the timer runs, the pie starts over
    // from empty.
    m_pieChartView->setProgress(float(m_pieChartView->progress()) + 0.01f, true);
    if (m_pieChartView->progress() >= 1 && m_pietimer.isActive())
        m_pieChartView->setProgress(0, true);
}

double QVAudioController::seekFraction(QPointF centre, QPointF touch)
{
    // up is a point 50 above the centre, so cross and dot compare the 12 o'clock direction with
    // the touch's direction.
    const QPointF up(centre.x(), centre.y() - 50);
    const float cross = float((up.y() - centre.y()) * (touch.x() - centre.x()) - (up.x() - centre.x()) * (touch.y() - centre.y()));
    const float dot = float((up.x() - centre.x()) * (touch.x() - centre.x()) + (up.y() - centre.y()) * (touch.y() - centre.y()));
    const float angle = std::atan2(cross, dot);
    // Example: a touch right of the centre gives cross −50·dx, dot 0, angle −π/2, so π/2 / 6.28 ≈
    // 0.25; below gives π → ≈ 0.50; left gives 3π/2 → ≈ 0.75; straight above gives 2π/6.28 ≈
    // 1.0005.
    return (angle < 0 ? -angle : 2 * float(M_PI) - angle) / 6.28;
}

void QVAudioController::panGestureChanged(QPointF point)
{
    if (!m_seekArea || !m_pieChartView)
        return;
    // point is in the seek area's coordinates, so its own rect's centre is the pie's centre.
    const double fraction = seekFraction(QRectF(m_seekArea->rect()).center(), point);
    // Each move sets the pie and seeks the playback to the same fraction.
    m_pieChartView->setProgress(fraction, true);
    m_playback.seekToFraction(fraction);
}

void QVAudioController::panGestureEnded()
{
    m_playback.seekEnded();
}

void QVAudioController::touchesBegan(QPoint point)
{
    m_tappedPoint = point;
    // Each touch starts with the labels back at their resting frames.
    resetLabelFrames();
}

void QVAudioController::touchesMoved(QPoint point)
{
    if (!m_seekArea)
        return;
    const QRect seek = m_seekArea->geometry();
    // Example with h = 568: the seek area spans y 356 to 498, so moves at y 306..498 neither slide
    // labels nor record a drag.
    if (point.y() >= seek.y() - kSeekBandAbove && point.y() <= seek.y() + seek.height())
        return;
    const float dx = float(point.x() - m_tappedPoint.x());
    // A drag is recorded only once it reaches 75 points either way, and a recorded value is not
    // lowered when the finger comes back.
    if (dx >= kDragCounts || dx <= -kDragCounts)
        m_xDisplacement = dx;
    // The labels follow the finger even for drags below the threshold.
    const int x = int(dx);
    for (QLabel *label : {m_timerLabel.data(), m_classnameLabel.data(), m_tracknameLabel.data()})
        if (label)
            label->move(x, label->y());
}

void QVAudioController::touchesEnded(QPoint point)
{
    // Example: a drag of +90 asks for the previous track; −120 asks for the next; −80 was recorded
    // but is under −100, so the lift's x decides, as for a plain tap.
    if (m_xDisplacement >= kDragCounts)
        swipeLeft();
    else if (m_xDisplacement <= kDragToNext)
        swipeRight();
    else if (point.x() < kScreenCentreX)
        swipeLeft();
    else
        swipeRight();
    // Cleared so the next touch does not reuse this drag.
    m_xDisplacement = 0;
    resetLabelFrames();
}

void QVAudioController::resetLabelFrames()
{
    if (m_timerLabel)
        m_timerLabel->setGeometry(timerLabelFrame());
    if (m_classnameLabel)
        m_classnameLabel->setGeometry(classnameLabelFrame());
    if (m_tracknameLabel)
        m_tracknameLabel->setGeometry(tracknameLabelFrame());
}

void QVAudioController::showSwipeHint()
{
    // Returns early so the hint never forces the view to be built.
    if (!isViewLoaded())
        return;
    const QSize size = platform::ImageAssets::pointSize(QStringLiteral("swipe.png")).toSize();
    auto *hint = new platform::ImageView(QRect(QPoint(0, 340), size), asset("swipe.png"));
    platform::Animator::setOpacity(hint, 0);
    platform::addSubview(view(), hint);
    // Each step of the fade checks that the hint still exists, since the view may have deleted it
    // meanwhile.
    QPointer<platform::ImageView> alive(hint);
    platform::Animator &animator = platform::Animator::shared();
    animator.animateOpacity(hint, 1, kHintInMs, [alive] {
        if (!alive)
            return;
        // Passing alive as the context lets the scheduler drop the call when the hint is gone.
        platform::Scheduler::shared().after(kHintStaysMs, alive, [alive] {
            platform::Animator::shared().animateOpacity(alive, 0, kHintOutMs, [alive] {
                if (alive)
                    alive->deleteLater();
            });
        });
    });
}

bool QVAudioController::connectedToNetworkviaWiFi() const
{
    return SVReachability::shared().isOnWiFi();
}

void QVAudioController::videoButtonFucn()
{
    // showVideo runs only from the callback handed to askBeforeVideo.
    ClassPages::askBeforeVideo(this, [this] { showVideo(); });
}

void QVAudioController::showVideo()
{
    const std::optional<Excersises> track = m_playback.currentTrackDetails();
    if (!track) {
        QV_LOG("no track at index %d: no video", m_playback.current_index());
        return;
    }
    QVAppShell *shell = QVAppShell::shared();
    // The shell's audio player is closed before the video is presented.
    if (shell && shell->isAudioPlaying())
        shell->CloseAudioPlayer();
    // A class with no id number is passed as 0.
    ClassPages::presentVideo({QUrl(track->video), m_playback.classIdNumber().value_or(0), current_index(),
                              m_playback.numberedTrackName()});
    // Pauses this player if it is still playing after the video is presented.
    if (isPlaying())
        playOrPause();
}

// ---------------------------------------------------------------------------------------------
// The mini player

void QVAudioController::removeFooters()
{
    platform::Window *window = appWindow();
    if (!window)
        return;
    // Every widget with the mini-player tag is removed, including footers built by another
    // controller; deletion waits for the event loop.
    for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer)) {
        platform::removeFromSuperview(footer);
        footer->deleteLater();
    }
}

void QVAudioController::SetUpAudioFooter()
{
    // Posted on every call, before any check, with this controller as the object.
    platform::NotificationCenter::defaultCenter().post(qv::notification::AudioMinimized,
                                                       QVariant::fromValue<QObject *>(this));
    removeFooters();
    // Cleared before the early return so the pointer never names a removed footer.
    m_viewFooter = nullptr;
    platform::Window *window = appWindow();
    if (!window || !isPlaying())
        return; // a player closed while paused leaves no footer

    const int h = QVAppShell::getDevice().screen_height();
    auto *footer = new FooterView;
    // Example with h = 568: the footer's top is at 528 on version 7 or later, 548 otherwise.
    footer->setGeometry(0, Device::isVersion7OrLater() ? h - 40 : h - 20, 320, 44);
    paintBlack(footer, 1);
    platform::setViewTag(footer, kTagMiniPlayer);

    auto *nowPlaying = new platform::GifView(footer);
    nowPlaying->setAsset(QStringLiteral("audio-playing.gif"));
    nowPlaying->setGeometry(QRect(QPoint(5, 0), nowPlaying->imageSize()));
    platform::setViewTag(nowPlaying, kTagNowPlaying);
    // Touches pass through the animation to the full-size button.
    nowPlaying->setAttribute(Qt::WA_TransparentForMouseEvents);
    nowPlaying->startAnimating();

    const QFont text = platform::Fonts::light(14);
    // Shows ClassPlayback's unknown-time text until the next timeLeftChanged.
    m_footerTimer = whiteLabel(footer, QRect(280, 10, 320, 25), text, Qt::AlignLeft, ClassPlayback::kTimeNotKnown);
    m_footerTrackname = whiteLabel(footer, QRect(0, 2, 320, 20), text, Qt::AlignHCenter, QStringLiteral("Track Name"));
    m_footerArtistname =
        whiteLabel(footer, QRect(0, 19, 320, 19), platform::Fonts::light(10), Qt::AlignHCenter, QStringLiteral("Artist"));

    // Created last, so it lies over every label and takes every touch on the footer.
    m_footerButton = new platform::Button(QRect(0, 0, 320, 44), footer);
    m_footerButton->setDimsWhenPressed(false);
    // The button's own dimming is off, so a press darkens the footer itself to alpha 0.8.
    connect(m_footerButton, &platform::Button::pressed, this, [this] { resetFooterColor(); });
    connect(m_footerButton, &platform::Button::clicked, this, [this] { footerButtonFucn(); });

    m_viewFooter = footer;
    // Texts are filled in before the footer is put on the window.
    UpdateAudioTrackData();
    window->addSubview(footer);
}

void QVAudioController::resetFooterColor()
{
    if (m_viewFooter)
        paintBlack(m_viewFooter, 0.8);
}

void QVAudioController::footerButtonFucn()
{
    if (QVAppShell *shell = QVAppShell::shared())
        shell->showAudioPlayer(m_playback.classIdNumber().value_or(0), current_index(), arrayTracks());
}
