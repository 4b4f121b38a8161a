#pragma once

#include "platform/foundation/Timer.h"
#include "platform/media/FilmPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ValueSlider.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class QObject;

namespace platform {

class RouteButtonView;

// The pieces the film screens share: they stay portrait and draw every control turned a quarter
// turn clockwise so that it reads upright with the device held in landscape.
namespace filmcontrols {

// A film screen's view: black, the window's width and `height` points high.
QWidget *blackScreen(int height);
// The bounding box of `frame` turned a quarter turn about its centre.
QRect turned(const QRect &frame);
// The named image resource turned a quarter turn.
QImage turnedImage(const QString &name);
// A button laid at `frame` (before the turn) showing the turned image.
Button *turnedButton(QWidget *parent, const QRect &frame, const QString &image);
// "mm:ss" of whole seconds; minutes beyond 99 take three digits.
QString minutesAndSeconds(int seconds);
// The seek slider of a film, in seconds, laid at `frame` (before the turn) in `bar`, with the
// film screens' track and thumb images and a popover telling the dragged time.
ValueSlider *seekSlider(QWidget *bar, const QRect &frame);
// Whether a film in that load state has a picture to show (its loader can go).
bool isPlayable(FilmPlayer::LoadState state);
// A route picker at `origin` in `bar`, its button (if any) showing the turned route image and
// the picker sized to it.
RouteButtonView *routeButtonView(QWidget *bar, QPoint origin);

} // namespace filmcontrols

// A label whose text reads a quarter turn clockwise (bottom to top of the landscape). Its frame
// is the bounding box after turning.
class TurnedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Takes single taps on the film (in window coordinates); the bars and their controls lie on it
// and keep their touches.
class FilmTapOverlay : public QWidget {
    Q_OBJECT
public:
    FilmTapOverlay(QWidget *parent, std::function<void(QPoint)> tapped);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(QPoint)> m_tapped;
    QPoint m_press;
    bool m_pressed = false;
};

// The two bars along the long edges of a film screen: they slide `kShift` points off the screen
// (after a short delay, then a short move) and back. A tap toggles them only strictly between
// the bars' margins (50 < x < 270); the automatic hide leaves hidden bars where they are. Each
// slide goes to the bars' shown or hidden place, wherever a slide under way has left them.
class FilmBars {
public:
    static constexpr int kShift = 50;
    static constexpr int kDelayMs = 200;
    static constexpr int kMoveMs = 300;
    static constexpr int kTapZoneFrom = 50;
    static constexpr int kTapZoneTo = 270;

    // The bars, at their shown places.
    void set(QObject *context, QWidget *top, QWidget *bottom);
    bool isHidden() const { return m_hidden; }
    void tap(QPoint at);
    void autoHide();

private:
    void slide();

    QPointer<QObject> m_context;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_bottom;
    QRect m_topShown;
    QRect m_bottomShown;
    bool m_hidden = false;
};

// What drives one film from a film screen's controls: play or pause (and the button's image),
// the elapsed-time tick every 0.1 s that moves the slider and the time label, the slider's drag
// (the tick stops) and release (a seek, only while playing), and their reset.
class FilmTransport {
public:
    static constexpr int kTickMs = 100;
    static inline const QString kPlayImage = QStringLiteral("play-button.png");
    static inline const QString kPauseImage = QStringLiteral("pause-button.png");

    FilmTransport();

    // The film driven, or none once it is let go. Its sound goes to the output that the film
    // let go last was sent to.
    void setPlayer(FilmPlayer *player);
    // The route picker, whose menu moves the sound of the film driven.
    void setRouteView(RouteButtonView *view);
    void setButton(Button *playPause) { m_playPause = playPause; }
    void setSlider(ValueSlider *slider) { m_slider = slider; }
    void setTimeLabel(QLabel *label) { m_timeLabel = label; }

    bool isPlaying() const { return m_playing; }
    // The film was asked to play (or not) without the controls' doing: they show it.
    void setPlaying(bool playing);
    QString imageName() const { return m_image; }
    void setImage(const QString &name);
    const Timer &timer() const { return m_timer; }

    // The slider runs from 0 to the film's length.
    void showDuration(double seconds);
    void playOrPause();
    void dragged();
    void released();
    void startTicking();
    void stopTicking();
    void tick();
    // The play image, not playing, the slider at 0, "00:00", no tick.
    void reset();
    // Stops the film, after disconnecting it from `receiver`, resets the controls, hides the
    // film's view and deletes the film later (this may run inside one of its own signals). The
    // output its sound went to is kept for the next film.
    void letGo(std::unique_ptr<FilmPlayer> player, QObject *receiver);

private:
    QPointer<FilmPlayer> m_player;
    QPointer<Button> m_playPause;
    QPointer<ValueSlider> m_slider;
    QPointer<QLabel> m_timeLabel;
    QPointer<RouteButtonView> m_routeView;
    QByteArray m_audioOutput; // where the sound of the films let go was sent
    Timer m_timer;
    QString m_image = kPauseImage;
    bool m_playing = false;
};

} // namespace platform
