/*
 * Builds and drives the film screens' controls, which sit in a portrait layout turned a quarter
 * turn. The free functions make the turned buttons, seek slider, route picker and black screen,
 * and TurnedLabel paints its text rotated. FilmTapOverlay turns a short press and release into a
 * tap in window coordinates; FilmBars toggles the two bars on such a tap and moves them after a
 * delay through the Scheduler and Animator. FilmTransport keeps the player, play/pause button,
 * slider and time label in step: a Timer started on play or release and stopped on pause, drag or
 * reset calls tick, which copies the player's playback time to the slider and label.
 */
#include "platform/ui/FilmControls.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Scheduler.h"
#include "platform/media/RouteButtonView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <utility>

namespace platform {
namespace filmcontrols {

QWidget *blackScreen(int height)
{
    // The widget has no parent, so the caller must parent or delete it.
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::black);
    root->setPalette(palette);
    root->resize(Window::kWidth, height);
    return root;
}

// Swaps width and height about the same centre: a 100×20 frame at (0,0) has centre (50,10) and
// becomes 20×100 at (40,-40).
QRect turned(const QRect &frame)
{
    const QPointF centre = QRectF(frame).center();
    return QRectF(centre.x() - frame.height() / 2.0, centre.y() - frame.width() / 2.0, frame.height(), frame.width())
        .toRect();
}

QImage turnedImage(const QString &name)
{
    // A positive rotation in Qt's y-down coordinates turns clockwise.
    return ImageAssets::image(name).transformed(QTransform().rotate(90), Qt::SmoothTransformation);
}

Button *turnedButton(QWidget *parent, const QRect &frame, const QString &image)
{
    auto *button = new Button(turned(frame), parent);
    button->setImage(turnedImage(image));
    return button;
}

QString minutesAndSeconds(int seconds)
{
    // A negative time reads as 00:00; 125 gives "02:05" and 6000 gives "100:00".
    seconds = std::max(seconds, 0);
    return QString::asprintf("%02i:%02i", seconds / 60, seconds % 60);
}

ValueSlider *seekSlider(QWidget *bar, const QRect &frame)
{
    auto *slider = new ValueSlider(bar);
    slider->setQuarterTurn(true);
    slider->setGeometry(turned(frame));
    const QPixmap minimum = ImageAssets::pixmap(QStringLiteral("slider_minimum.png"));
    const QPixmap maximum = ImageAssets::pixmap(QStringLiteral("slider_maximum.png"));
    // The caps of the track images depend on the system version: from 6.0 each track keeps 5
    // points at its outer end, and before that both keep a left cap 2 points narrower than the
    // minimum image (a 20-pixel image at ratio 2 gives 8).
    if (DeviceProfile::shared().systemVersion().toDouble() >= 6.0) {
        slider->setMinimumTrackImage(minimum, QMargins(5, 0, 0, 0));
        slider->setMaximumTrackImage(maximum, QMargins(0, 0, 5, 0));
    } else {
        const int capOf = int(minimum.width() / minimum.devicePixelRatio()) - 2;
        slider->setMinimumTrackImage(minimum, QMargins(capOf, 0, 0, 0));
        slider->setMaximumTrackImage(maximum, QMargins(capOf, 0, 0, 0));
    }
    const QPixmap thumb = ImageAssets::pixmap(QStringLiteral("sliderhandle.png"));
    slider->setThumbImage(thumb, ValueSlider::State::Normal);
    slider->setThumbImage(thumb, ValueSlider::State::Highlighted);
    // The popover shows the dragged value as mm:ss, with fractional seconds dropped.
    slider->setValueFormatter([](float v) { return minutesAndSeconds(int(v)); });
    // The maximum is set later by FilmTransport::showDuration.
    slider->setMinimumValue(0);
    return slider;
}

bool isPlayable(FilmPlayer::LoadState state)
{
    return state.testAnyFlags(FilmPlayer::LoadStatePlayable | FilmPlayer::LoadStatePlaythroughOK);
}

RouteButtonView *routeButtonView(QWidget *bar, QPoint origin)
{
    // The 20×20 frame holds only when the route button is not a Button; otherwise button and
    // picker take the button's size hint.
    auto *view = new RouteButtonView(QRect(origin, QSize(20, 20)), bar);
    if (auto *button = qobject_cast<Button *>(view->routeButton())) {
        button->setImage(turnedImage(QStringLiteral("airplay-button.png")));
        button->resize(button->sizeHint());
        view->resize(button->size());
    }
    view->show();
    return view;
}

} // namespace filmcontrols

void TurnedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    // Translating by the width and then rotating 90° sends the text's x axis down the widget and
    // its y axis leftward, so the text rect is height long and width deep.
    p.translate(width(), 0);
    p.rotate(90);
    p.drawText(QRect(0, 0, height(), width()), int(alignment()), text());
}

FilmTapOverlay::FilmTapOverlay(QWidget *parent, std::function<void(QPoint)> tapped)
    : QWidget(parent), m_tapped(std::move(tapped))
{
}

void FilmTapOverlay::mousePressEvent(QMouseEvent *event)
{
    m_press = event->position().toPoint();
    m_pressed = true;
}

void FilmTapOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // std::exchange clears the press either way; a release counts as a tap only after a press here
    // and under 10 points of Manhattan movement, so 6 right and 3 down (9) is a tap.
    if (std::exchange(m_pressed, false) && (at - m_press).manhattanLength() < 10)
        m_tapped(mapTo(window(), at));
}

void FilmBars::set(QObject *context, QWidget *top, QWidget *bottom)
{
    m_context = context;
    m_top = top;
    m_bottom = bottom;
    // The geometry read now becomes the target of every slide back, so the bars must sit at their
    // shown places when this is called.
    m_topShown = top ? top->geometry() : QRect();
    m_bottomShown = bottom ? bottom->geometry() : QRect();
    m_hidden = false;
}

void FilmBars::tap(QPoint at)
{
    // Both bounds are exclusive: x of 50 or 270 is ignored, while 51 toggles.
    if (at.x() <= kTapZoneFrom || at.x() >= kTapZoneTo)
        return;
    m_hidden = !m_hidden;
    slide();
}

void FilmBars::autoHide()
{
    if (m_hidden)
        return;
    m_hidden = true;
    slide();
}

void FilmBars::slide()
{
    // Without a context (none set, or it was destroyed) nothing is scheduled.
    if (!m_context)
        return;
    // To the places of the state now: a slide that starts while another runs must not add to
    // where that one has got to.
    const int shift = m_hidden ? kShift : 0;
    // Targets are fixed when the slide is scheduled: hidden moves the top bar kShift to the right
    // and the bottom bar kShift to the left. The bars are captured as QPointers, so a bar deleted
    // during the delay cancels the move.
    Scheduler::shared().after(kDelayMs, m_context,
                              [top = m_top, bottom = m_bottom, topTo = m_topShown.translated(shift, 0),
                               bottomTo = m_bottomShown.translated(-shift, 0)] {
                                  if (!top || !bottom)
                                      return;
                                  Animator::shared().animate(top, topTo, kMoveMs);
                                  Animator::shared().animate(bottom, bottomTo, kMoveMs);
                              });
}

FilmTransport::FilmTransport()
{
    // The connection's context is the member timer, so it ends together with this object.
    QObject::connect(&m_timer, &Timer::timeout, &m_timer, [this] { tick(); });
}

void FilmTransport::setPlayer(FilmPlayer *player)
{
    m_player = player;
    // An empty output means none has been recorded yet, so the new player keeps its own.
    if (m_player && !m_audioOutput.isEmpty())
        m_player->setAudioOutput(m_audioOutput);
    if (m_routeView)
        m_routeView->setFilm(m_player);
}

void FilmTransport::setRouteView(RouteButtonView *view)
{
    m_routeView = view;
    if (m_routeView)
        m_routeView->setFilm(m_player);
}

void FilmTransport::setImage(const QString &name)
{
    m_image = name;
    // The name is kept even without a button, so imageName() gives the last one asked for.
    if (m_playPause)
        m_playPause->setImage(filmcontrols::turnedImage(name));
}

void FilmTransport::setPlaying(bool playing)
{
    setImage(playing ? kPauseImage : kPlayImage);
    m_playing = playing;
}

void FilmTransport::showDuration(double seconds)
{
    if (!m_slider)
        return;
    m_slider->setMinimumValue(0);
    m_slider->setMaximumValue(float(seconds));
}

void FilmTransport::playOrPause()
{
    if (!m_player)
        return;
    // The transport's own flag, not the player's state, decides here, so playback that starts or
    // stops elsewhere must be reported through setPlaying.
    if (m_playing) {
        setImage(kPlayImage);
        m_playing = false;
        m_player->pause();
        stopTicking();
    } else {
        setImage(kPauseImage);
        m_playing = true;
        m_player->play();
        startTicking();
    }
}

void FilmTransport::dragged()
{
    // With the tick stopped, it cannot pull the thumb back to the playback time in the middle of a
    // drag.
    stopTicking();
}

void FilmTransport::released()
{
    // Paused, the film stays where it paused; the slider shows the dragged value until the tick
    // runs again.
    if (!m_playing || !m_player || !m_slider)
        return;
    setImage(kPauseImage);
    // The slider counts seconds, so its value is the seek target.
    m_player->setCurrentPlaybackTime(m_slider->value());
    startTicking();
}

void FilmTransport::startTicking()
{
    m_timer.start(kTickMs, true);
}

void FilmTransport::stopTicking()
{
    m_timer.stop();
}

void FilmTransport::tick()
{
    if (!m_player)
        return;
    // The label gets whole seconds, while the slider gets the fractional time.
    const double now = m_player->currentPlaybackTime();
    if (m_timeLabel)
        m_timeLabel->setText(filmcontrols::minutesAndSeconds(int(now)));
    if (m_slider)
        m_slider->setValue(float(now));
}

void FilmTransport::reset()
{
    setImage(kPlayImage);
    m_playing = false;
    if (m_slider)
        m_slider->setValue(0);
    if (m_timeLabel)
        m_timeLabel->setText(QStringLiteral("00:00"));
    stopTicking();
}

void FilmTransport::letGo(std::unique_ptr<FilmPlayer> player, QObject *receiver)
{
    // Detaching first means the transport no longer refers to this player while it is stopped and
    // hidden.
    setPlayer(nullptr);
    if (player) {
        // The output is recorded so that setPlayer can send the next film's sound to the same
        // place.
        m_audioOutput = player->audioOutput();
        QObject::disconnect(player.get(), nullptr, receiver, nullptr);
        player->stop();
    }
    reset();
    if (player) {
        if (QWidget *film = player->view())
            film->hide();
        // Ownership passes from the unique_ptr to deferred deletion, so the player is not
        // destroyed while one of its own signals may still be running.
        player.release()->deleteLater();
    }
}

} // namespace platform
