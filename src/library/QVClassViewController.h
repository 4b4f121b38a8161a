#pragma once

#include "core/store/Excersises.h"
#include "library/ClassDownload.h"
#include "library/ClassHeaderViews.h"
#include "library/ClassPages.h"
#include "library/ClassTutorial.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <QLabel>
class ClassDownloadNotices;
class QVCustomClassCell;

namespace platform {
class TableCell;
struct Notification;
} // namespace platform

// The screen of one class: over a blurred picture of the class its artwork, name, number of
// songs and total time, the sync and video buttons and, while a track is fetched, a progress
// ring; below, the class's tracks. The sync button downloads the class's audio (a ClassDownload
// run, which this screen starts, stops and renders) and, once every track is stored, plays the
// class. The menu removes the class from the device.
//
// The releases screen makes one per class and keeps it in the application delegate's class-screen
// cache; a cached screen follows the audio player's notices for its class even while hidden.
// Every callback into it (download run, alerts, action sheet, notices) is tied to its lifetime,
// and it may be dropped from the cache (deleteLater) inside any of them.
class QVClassViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kDownloadTimeoutSeconds = ClassDownload::kTimeoutSeconds;
    static constexpr int kTagRingImage = ClassHeaderViews::kTagRingImage;
    static constexpr int kTagTutorialOne = ClassTutorial::kTagStepOne;
    static constexpr int kTagTutorialTwo = ClassTutorial::kTagStepTwo;
    static constexpr int kTagMiniPlayer = 111111;
    static constexpr int kTurnMs = 3000;

    // Pages that the class screen opens (ClassPages).
    using RoutineRequest = ClassPages::RoutineRequest;
    using VideoRequest = ClassPages::VideoRequest;
    static void setRoutineScreenFactory(ClassPages::RoutineFactory factory) { ClassPages::setRoutineFactory(std::move(factory)); }
    static void setVideoScreenFactory(ClassPages::VideoFactory factory) { ClassPages::setVideoFactory(std::move(factory)); }

    explicit QVClassViewController(QObject *parent = nullptr);
    ~QVClassViewController() override;

    qint64 currentClassId() const { return m_currentClassId; }
    void setCurrentClassId(qint64 classId) { m_currentClassId = classId; }
    int selectedReleaseCellID() const { return m_selectedReleaseCellID; }
    void setSelectedReleaseCellID(int cellId) { m_selectedReleaseCellID = cellId; }

    const QList<Excersises> &arrayTracks() const { return m_arrayTracks; }

    // --- state
    bool isDownLoading() const { return m_download->isDownLoading(); }
    bool isAllTracksDownLoaded() const { return m_isAllTracksDownLoaded; }
    bool isMediaPlaying() const { return m_isMediaPlaying; }
    bool isMediaPaused() const { return m_isMediaPaused; }
    int currentTrackNumber() const { return m_currentTrackNumber; }
    int currentDownLoadingIndex() const { return m_download->currentDownLoadingIndex(); }
    double percentageDownLoaded() const { return m_percentageDownLoaded; }
    bool shouldWarnOnNetworkDownload() const { return m_download->warnsOnCellular(); }
    // A track's transfer is under way (or the cellular warning waits for its answer).
    bool isTransferring() const { return m_download->isTransferring(); }
    // The class's download run.
    ClassDownload *classDownload() const { return m_download; }

    // --- views (built with the view)
    platform::Button *syncButton() const { return m_top.sync; }
    platform::Button *videoButton() const { return m_top.video; }
    platform::Button *backButton() const { return m_top.back; }
    platform::Button *menuButton() const { return m_top.menu; }
    QWidget *vwBorderForDownloader() const { return m_top.ringFrame; }
    platform::CircularProgressView *circularDownLoader() const { return m_top.ring; }
    platform::TableView *tblTrackListingTable() const { return m_tblTrackListingTable; }
    platform::ImageView *imgvw_BackgroundImg() const { return m_top.background; }
    platform::ImageView *imgvwClassImage() const { return m_top.classImage; }
    QLabel *lblClassType() const { return m_top.classType; }
    QLabel *lblTitleName() const { return m_top.titleName; }

    // --- screen
    void viewWillAppear(bool animated) override;
    void getTracksFromLocalDB();
    void setUp();
    void setBlurredImageFromAPI();
    void setClassInformationOnTop();
    void adjustTrackListingTableHeight();
    void syncClassDetailsWithServer();
    void didSelectRowAtIndexPath(int row);
    void loadChoreListingPage(qint64 trackId, int trackNumber);
    void funcVideoButton();
    void showVideo();
    void BackButtonFucn();
    void showActionSheet();
    void actionSheetClickedButtonAtIndex(int buttonIndex);
    void resetAudioFooterFrame(bool hide);
    void tutorialSetUp();
    void showTutorial();
    void okGotItButtonAction();
    void okGotItForLearnTwo();

    // --- download (the run itself is a ClassDownload)
    void checkNetWork();
    bool connectedToNetworkviaWiFi() const { return ClassDownload::connectedToNetworkviaWiFi(); }
    bool connectedToNetworkviaWWAN() const { return ClassDownload::connectedToNetworkviaWWAN(); }
    // Free space of the data folder's volume in MiB, times 1.05.
    float getFreeDiskspace() const { return ClassDownload::getFreeDiskspace(); }
    // Tracks whose bodies arrived and whose files are still being synced into place.
    int pendingCommits() const { return m_download->pendingCommits(); }
    void resetValuesAfterTracksDownLoaded(bool failed);
    void rotateImageInProgressView();
    void rotateImageInTrackListingTableWithCell(QVCustomClassCell *cell);
    bool fileExists(qint64 trackId) const;
    bool openAlreadyDownloadedMedia(qint64 trackId) const { return fileExists(trackId); }
    // A file is stored for every one of the class's tracks (and it has some).
    bool isClassComplete() const;
    void stopDownLoading();

    // --- removal
    void deleteCurrentClassFromServer();
    void deleteClassFromStorage();
    void deleteClassFromCoredata(const platform::Notification &notification);

    // --- rows and playing indicators
    platform::TableCell *cellForRowAtIndexPath(int row, platform::TableCell *reuse);
    void willDisplayCell(int row, platform::TableCell *cell);
    bool shouldHighlightRowAtIndexPath(int row);
    void showAnimatedEqualizerImageOnCell(QVCustomClassCell *cell);
    void showpauseImageOnCell(QVCustomClassCell *cell);
    void resetTableCellAfterPlayingMedia(int row);
    void showAnimationOfEqualiser(const platform::Notification &notification);
    void pauseEqualizerFromCell(const platform::Notification &notification);
    void changeEqualizerFromCell(const platform::Notification &notification);
    void startPlayingNextMedia(const QVariantMap &info);
    void removeEqualizerFromCell(const platform::Notification &notification);

    // The cell of a row when it is on screen.
    QVCustomClassCell *visibleCell(int row) const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectDownload();
    void showCellularWarning();
    void showProgress(double percent);
    void showTrackNotStored(int index);
    void showHalt(const QString &title, const QString &message);
    void showFailure();
    void showCompletion();
    void hideDownloadViews();
    void markClassComplete();
    // The current page tree (the screen's own when the shell has none).
    platform::NavigationController *pageTree() const;
    static QVClassViewController *screenForClass(const QVariant &classIdValue);
    bool isAudioPlayerPlaying() const;
    // Opens the routine of the track at `row` and brings the audio player up on it.
    void playFromTrack(int row);

    qint64 m_currentClassId = 0;
    int m_selectedReleaseCellID = 0;
    QList<Excersises> m_arrayTracks;

    ClassDownload *m_download;
    ClassDownloadNotices *m_notices;
    bool m_isAllTracksDownLoaded = false;
    double m_percentageDownLoaded = 0.0;

    bool m_isMediaPlaying = false;
    bool m_isMediaPaused = false;
    int m_currentTrackNumber = 0;

    ClassHeaderViews m_top;
    QPointer<platform::TableView> m_tblTrackListingTable;
};
