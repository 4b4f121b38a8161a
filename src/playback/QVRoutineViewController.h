#pragma once

#include "core/store/Excersises.h"
#include "core/store/Steps.h"
#include "library/ClassPages.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <functional>

namespace platform {
struct Notification;
} // namespace platform

// The routine of one track of a class: the track's steps in their order, one row each, under the
// track's name and title, with buttons that bring up the audio player at this track and open the
// track's video. It follows the audio player of its class: when the player moves to another
// track, the list shows that track's steps. The first routine screen ever built shows a
// two-step tutorial over it.
//
// The class screen makes one through the routine factory (make()), with the track, the class,
// the track's index and the class's track list, and pushes it onto the current page tree.
class QVRoutineViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kTagTutorialOne = 100001;
    static constexpr int kTagTutorialTwo = 100002;
    static constexpr int kListTop = 122;

    explicit QVRoutineViewController(QObject *parent = nullptr);
    ~QVRoutineViewController() override;

    // The routine page for a class screen's request.
    static platform::ViewController *make(const ClassPages::RoutineRequest &request);

    // --- set before the screen is shown
    void setIntcurrentTrackId(qint64 trackId) { m_trackId = trackId; }
    void setIntCurrentClassId(qint64 classId) { m_classId = classId; }
    void setCurrentTrackNumber(int index) { m_trackNumber = index; }
    void setArrayTracks(const QList<Excersises> &tracks) { m_tracks = tracks; }

    qint64 intcurrentTrackId() const { return m_trackId; }
    qint64 intCurrentClassId() const { return m_classId; }
    int currentTrackNumber() const { return m_trackNumber; }
    const QList<Excersises> &arrayTracks() const { return m_tracks; }
    // The shown track's steps, in their order; row n shows entry n.
    const QList<Steps> &arrayRoutine() const { return m_steps; }

    // --- views (built with the view)
    QLabel *lbl_ClassName() const { return m_className; }
    QLabel *lbl_TrackName() const { return m_trackName; }
    platform::TableView *tbl_routine() const { return m_table; }
    platform::Button *backButton() const { return m_backButton; }
    platform::Button *musicButton() const { return m_musicButton; }
    platform::Button *videoButton() const { return m_videoButton; }

    // --- what the buttons and the audio player ask
    void funcPopBackView();
    // Brings up the audio player of this class at the shown track.
    void funcAudioButton();
    // Opens the shown track's video: at once on Wi-Fi, else after the member's word.
    void funcVideoButton();
    bool connectedToNetworkviaWiFi() const;
    void showVideo();
    // Hides (or shows again) the mini-player footer once the audio player has been used.
    void resetAudioFooterFrame(bool hide);
    // "CURRENT-TRACK-CHANGED": the audio player of this class moved to another track.
    void changeChoreListFromTable(const platform::Notification &notification);
    void reLoadChoreDetailsWithTrackID(qint64 trackId);

    // --- tutorial
    void tutorialSetUp();
    void showTutorial();
    void okGotItButtonAction();
    void okGotItForLearnTwo();

    // The steps of the stored track `trackId` in their order (ascending step id); empty when the
    // store has no such track.
    static QList<Steps> stepsOfTrack(qint64 trackId);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void SetUp();
    // A step of the tutorial, with the picture of the button it speaks of at `buttonAt`.
    void showTutorialStep(int tag, const QString &picture, const QRect &pictureFrame, QPoint buttonAt,
                          const QString &button, std::function<void()> done);
    // Reads the track and its steps and shows them (labels and list).
    void loadTrack(qint64 trackId);
    // Logs and answers false when the index lies outside this screen's track list.
    bool isListedIndex(int index, const char *request) const;

    qint64 m_trackId = 0;
    qint64 m_classId = 0;
    int m_trackNumber = 0;
    QList<Excersises> m_tracks;
    QList<Steps> m_steps;

    QPointer<platform::ImageView> m_background;
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_musicButton;
    QPointer<platform::Button> m_videoButton;
    QPointer<QLabel> m_className;
    QPointer<QLabel> m_trackName;
    QPointer<platform::TableView> m_table;
};
