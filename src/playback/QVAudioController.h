#pragma once

#include "core/common/QVAudioControllerBase.h"
#include "playback/ClassPlayback.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>

namespace platform {
class AudioPlayer;
} // namespace platform

// The audio player of a downloaded class: a full-screen view over a blurred picture of the class
// with the remaining time, the track's title and number, a progress pie that a finger turns to
// seek, the play/pause, close and video buttons; a drag sideways or a tap on either half of the
// screen changes the track. Closed while the audio plays, it leaves a mini-player footer on the
// window (tag kTagMiniPlayer) that brings it up again.
//
// The playing itself is ClassPlayback's; this screen renders what it signals. The application
// delegate makes one through its audio-controller factory, owns it and replaces it for another
// class or track.
class QVAudioController : public QVAudioControllerBase {
    Q_OBJECT
public:
    static constexpr int kTagMiniPlayer = 111111;
    static constexpr int kTagNowPlaying = 121;

    explicit QVAudioController(QObject *parent = nullptr);
    ~QVAudioController() override;

    // --- what the application delegate asks
    QString currentClassId() const override { return m_playback.currentClassId(); }
    void setCurrentClassId(const QString &classId) override { m_playback.setCurrentClassId(classId); }
    int current_index() const override { return m_playback.current_index(); }
    void setCurrent_index(int index) override { m_playback.setCurrent_index(index); }
    void setArrayTracks(const QList<Excersises> &tracks) override { m_playback.setArrayTracks(tracks); }
    const QList<Excersises> &arrayTracks() const { return m_playback.arrayTracks(); }
    // Builds the view and asks for the first play.
    void SetUp() override;
    void releaseAudioPlayer() override;
    bool isPlaying() const override { return m_playback.isPlaying(); }
    void playOrPause() override;

    ClassPlayback &playback() { return m_playback; }
    platform::AudioPlayer *audioPlayer() const { return m_playback.audioPlayer(); }

    // --- tracks and labels
    void swipeLeft();  // previous
    void swipeRight(); // next
    void UpdateAudioTrackData();

    // --- the full player
    void closeAudio();
    void startAnimation();
    void stopAnimation();
    void progressChange();
    // The pie's seek area: a finger turning (`point` in the area's coordinates) and lifted.
    void panGestureChanged(QPointF point);
    void panGestureEnded();
    // Touches on the player that no button or the seek area takes (view coordinates).
    void touchesBegan(QPoint point);
    void touchesMoved(QPoint point);
    void touchesEnded(QPoint point);
    void showSwipeHint();
    void videoButtonFucn();
    bool connectedToNetworkviaWiFi() const;
    void showVideo();

    // The fraction of a turn, clockwise from 12 o'clock, of `touch` around `centre`, over 6.28.
    static double seekFraction(QPointF centre, QPointF touch);

    // --- the mini player
    void SetUpAudioFooter();
    void resetFooterColor();
    void footerButtonFucn();

    // --- views and state (built with the view)
    platform::ImageView *img_bg() const { return m_imgBg; }
    QLabel *TimerLabel() const { return m_timerLabel; }
    QLabel *classnameLabel() const { return m_classnameLabel; }
    QLabel *TracknameLabel() const { return m_tracknameLabel; }
    QWidget *borderViewOfPie() const { return m_borderViewOfPie; }
    platform::CircularProgressView *pieChartView() const { return m_pieChartView; }
    QWidget *vw_overlay_seeek() const { return m_seekArea; }
    platform::Button *btn_pause_play() const { return m_btnPausePlay; }
    platform::Button *closeButton() const { return m_closeButton; }
    platform::Button *videoButton() const { return m_videoButton; }
    QWidget *videoIcon() const { return m_videoIcon; }
    const platform::Timer &pietimer() const { return m_pietimer; }
    float xDisplacement() const { return m_xDisplacement; }
    QWidget *view_footer() const { return m_viewFooter; }
    QLabel *lbl_audiofooterTimer() const { return m_footerTimer; }
    QLabel *lbl_audiofooterTrackname() const { return m_footerTrackname; }
    QLabel *lbl_audiofooterArtistname() const { return m_footerArtistname; }
    platform::Button *btn_audiofooter() const { return m_footerButton; }

    // The frames of the three labels before a drag moves them.
    static QRect timerLabelFrame() { return {0, 60, 320, 250}; }
    static QRect classnameLabelFrame() { return {0, 240, 320, 30}; }
    static QRect tracknameLabelFrame() { return {0, 265, 320, 30}; }

protected:
    void loadView() override;

private:
    void buildView(QWidget *root);
    void connectPlayback();
    void blurBackground();
    void setTimeLeft(const QString &text);
    void showFileNotFound();
    void resetLabelFrames();
    void setPlayButtonImage(const char *name);
    void removeFooters();

    ClassPlayback m_playback;
    platform::Timer m_pietimer;
    QPoint m_tappedPoint;
    float m_xDisplacement = 0;

    QPointer<platform::ImageView> m_imgBg;
    QPointer<QLabel> m_timerLabel;
    QPointer<QLabel> m_classnameLabel;
    QPointer<QLabel> m_tracknameLabel;
    QPointer<QWidget> m_borderViewOfPie;
    QPointer<platform::CircularProgressView> m_pieChartView;
    QPointer<QWidget> m_seekArea;
    QPointer<platform::Button> m_btnPausePlay;
    QPointer<platform::Button> m_closeButton;
    QPointer<platform::Button> m_videoButton;
    QPointer<QWidget> m_videoIcon;

    QPointer<QWidget> m_viewFooter;
    QPointer<QLabel> m_footerTimer;
    QPointer<QLabel> m_footerTrackname;
    QPointer<QLabel> m_footerArtistname;
    QPointer<platform::Button> m_footerButton;
};
