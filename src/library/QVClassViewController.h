#pragma once

#include "core/store/Excersises.h"
#include "platform/net/DownloadBarDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

#include <QLabel>
class QVCustomClassCell;

namespace platform {
class DownloadBar;
class TableCell;
struct Notification;
} // namespace platform

// The screen of one class: over a blurred picture of the class its artwork, name, number of
// songs and total time, the sync and video buttons and, while a track is fetched, a progress
// ring; below, the class's tracks. The sync button downloads the class's audio one track at a
// time into Documents/Downloads/<class id>/<track id> and, once every track is stored, plays the
// class. The menu removes the class from the device.
//
// The releases screen makes one per class and keeps it in the application delegate's class-screen
// cache; a cached screen follows the audio player's notices for its class even while hidden.
// Every callback into it (download bar, alerts, action sheet, notices) is tied to its lifetime,
// and it may be dropped from the cache (deleteLater) inside any of them.
class QVClassViewController : public platform::ViewController, public platform::DownloadBarDelegate {
    Q_OBJECT
public:
    static constexpr int kDownloadTimeoutSeconds = 15;
    static constexpr int kTagRingImage = 1001;
    static constexpr int kTagTutorialOne = 100001;
    static constexpr int kTagTutorialTwo = 100002;
    static constexpr int kTagMiniPlayer = 111111;
    static constexpr int kTurnMs = 3000;

    // Screens that the class screen opens; the playback screens register theirs. Until then a
    // plain titled page stands in.
    struct RoutineRequest {
        int trackId = 0;
        int classId = 0;
        int trackIndex = 0;
        QList<Excersises> tracks;
    };
    struct VideoRequest {
        QUrl url;
        int classId = 0;
        int trackIndex = 0;
        QString caption; // "1.<name of the first track>"
    };
    using RoutineFactory = std::function<platform::ViewController *(const RoutineRequest &)>;
    using VideoFactory = std::function<platform::ViewController *(const VideoRequest &)>;
    static void setRoutineScreenFactory(RoutineFactory factory);
    static void setVideoScreenFactory(VideoFactory factory);

    // Opening a track's video, the same from every screen that offers one: on Wi-Fi `showVideo`
    // runs at once, otherwise after the member's word ("Whoa there!"); nothing runs once
    // `context` is gone.
    static void askBeforeVideo(QObject *context, std::function<void()> showVideo);
    // Makes the video screen (the installed one, or a stand-in) and presents it from the
    // window's root screen.
    static void presentVideo(const VideoRequest &request);

    explicit QVClassViewController(QObject *parent = nullptr);
    ~QVClassViewController() override;

    int currentClassId() const { return m_currentClassId; }
    void setCurrentClassId(int classId) { m_currentClassId = classId; }
    int selectedReleaseCellID() const { return m_selectedReleaseCellID; }
    void setSelectedReleaseCellID(int cellId) { m_selectedReleaseCellID = cellId; }

    const QList<Excersises> &arrayTracks() const { return m_arrayTracks; }

    // --- state
    bool isDownLoading() const { return m_isDownLoading; }
    bool isAllTracksDownLoaded() const { return m_isAllTracksDownLoaded; }
    bool isMediaPlaying() const { return m_isMediaPlaying; }
    bool isMediaPaused() const { return m_isMediaPaused; }
    int currentTrackNumber() const { return m_currentTrackNumber; }
    int currentDownLoadingIndex() const { return m_currentDownLoadingIndex; }
    double percentageDownLoaded() const { return m_percentageDownLoaded; }
    bool shouldWarnOnNetworkDownload() const { return m_shouldWarnOnNetworkDownload; }
    // A track's transfer is under way (or the cellular warning waits for its answer).
    bool isTransferring() const { return m_transfer.has_value() || m_awaitingNetworkAnswer; }

    // --- views (built with the view)
    platform::Button *syncButton() const { return m_syncButton; }
    platform::Button *videoButton() const { return m_videoButton; }
    platform::Button *backButton() const { return m_backButton; }
    platform::Button *menuButton() const { return m_menuButton; }
    QWidget *vwBorderForDownloader() const { return m_vwBorderForDownloader; }
    platform::CircularProgressView *circularDownLoader() const { return m_circularDownLoader; }
    platform::TableView *tblTrackListingTable() const { return m_tblTrackListingTable; }
    platform::ImageView *imgvw_BackgroundImg() const { return m_imgvwBackgroundImg; }
    platform::ImageView *imgvwClassImage() const { return m_imgvwClassImage; }
    QLabel *lblClassType() const { return m_lblClassType; }
    QLabel *lblTitleName() const { return m_lblTitleName; }

    // --- screen
    void viewWillAppear(bool animated) override;
    void getTracksFromLocalDB();
    void setUp();
    void setBlurredImageFromAPI();
    void setClassInformationOnTop();
    void adjustTrackListingTableHeight();
    void syncClassDetailsWithServer();
    void didSelectRowAtIndexPath(int row);
    void loadChoreListingPage(int trackId, int trackNumber);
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

    // --- download
    void checkNetWork();
    bool connectedToNetworkviaWiFi() const;
    bool connectedToNetworkviaWWAN() const;
    void downLoadTracksFromServer();
    void setCurrentDateForDownloadTime();
    void startDownLoadingTrackWithTrackID();
    // Free space of the data folder's volume in MiB, times 1.05.
    float getFreeDiskspace() const;
    // Writes a track's file whole or not at all; false when it could not be stored.
    bool saveDownloadedMedia(const QByteArray &data, int classId, int trackId);
    // Where a track's body is written while it arrives; never a name that counts as stored.
    static QString temporaryTrackFilePath(const QString &trackFile);
    // Tracks whose bodies arrived and whose files are still being synced into place.
    int pendingCommits() const { return int(m_pendingCommitRows.size()); }
    void resetValuesAfterTracksDownLoaded(bool failed);
    void continueDownloaLingTraksWithNextTrackID();
    void getTimeForDownload(bool success);
    void rotateImageInProgressView();
    void rotateImageInTrackListingTableWithCell(QVCustomClassCell *cell);
    bool fileExists(int trackId) const;
    bool openAlreadyDownloadedMedia(int trackId) const { return fileExists(trackId); }
    // A file is stored for every one of the class's tracks (and it has some).
    bool isClassComplete() const;
    void stopDownLoading();

    // The file of a track of a class; empty when an id is not fit to name a file.
    static QString trackFilePath(int classId, std::optional<qint64> trackId);
    // True when a file exists for every one of `tracks` (true for no tracks at all).
    static bool allTrackFilesExist(int classId, const QList<Excersises> &tracks);
    static QString classFolderPath(int classId);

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

    // --- download bar
    void downloadBarUpdated(platform::DownloadBar *bar, double percent) override;
    void downloadBarFinished(platform::DownloadBar *bar, const QByteArray &body, int httpStatus,
                             qint64 expectedLength) override;
    void downloadBarFinishedIntoFile(platform::DownloadBar *bar, const QString &file, qint64 receivedLength,
                                     int httpStatus, qint64 expectedLength) override;
    void downloadBarFailed(platform::DownloadBar *bar, const QString &error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One track's transfer: the bar and the track it writes to.
    struct Transfer {
        QPointer<platform::DownloadBar> bar;
        int classId = 0;
        int trackId = 0;
        int index = 0;
    };

    bool isCurrent(platform::DownloadBar *bar) const;
    void endTransfer();
    bool answerIsTrack(int httpStatus, qint64 receivedLength, qint64 expectedLength, qint64 alreadyOnDisk);
    void commitTrackFile(const QString &temporary, const QString &path, int classId, int trackId);
    void commitFinished(int run, bool committed, const QString &error);
    void abandonCommits();
    void finishRun();
    void stopWithWriteAlert();
    void failDownload(const QString &reason);
    void haltDownload();
    void stopWithAlert(const QString &title, const QString &message);
    void markClassComplete();
    static QVClassViewController *screenForClass(const QVariant &classIdValue);
    bool isAudioPlayerPlaying() const;
    // Opens the routine of the track at `row` and brings the audio player up on it.
    void playFromTrack(int row);
    void addIndicator(QVCustomClassCell *cell, int tag, const QString &gifName);
    QWidget *buildTutorialOverlay(int tag, qreal backgroundAlpha, const QString &imageName, const QRect &imageFrame,
                                  void (QVClassViewController::*done)());

    int m_currentClassId = 0;
    int m_selectedReleaseCellID = 0;
    QList<Excersises> m_arrayTracks;

    bool m_isDownLoading = false;
    bool m_isAllTracksDownLoaded = false;
    bool m_isNetWorkNotAvailable = false;
    bool m_shouldWarnOnNetworkDownload = false;
    bool m_awaitingNetworkAnswer = false;
    bool m_runAnnounced = false; // "DOWNLOAD-STARTED" went out and no end of the run yet
    int m_currentDownLoadingIndex = 0;
    double m_percentageDownLoaded = 0.0;
    std::optional<double> m_downLoadStartSeconds;
    std::optional<Transfer> m_transfer;
    // Rows whose files are still syncing, oldest first (they end in that order); a halted run
    // bumps m_commitRun so their outcomes are ignored. The class is complete only once every
    // commit has ended.
    std::deque<int> m_pendingCommitRows;
    int m_commitRun = 0;
    bool m_completionWaitsForCommits = false;

    bool m_isMediaPlaying = false;
    bool m_isMediaPaused = false;
    int m_currentTrackNumber = 0;

    QPointer<platform::ImageView> m_imgvwBackgroundImg;
    QPointer<platform::ImageView> m_imgvwClassImage;
    QPointer<QLabel> m_lblClassType;
    QPointer<QLabel> m_lblTitleName;
    QPointer<platform::Button> m_syncButton;
    QPointer<platform::Button> m_videoButton;
    QPointer<QWidget> m_vwBorderForDownloader;
    QPointer<platform::CircularProgressView> m_circularDownLoader;
    QPointer<platform::ImageView> m_ringImage;
    QPointer<QWidget> m_header;
    QPointer<platform::Button> m_backButton;
    QPointer<platform::Button> m_menuButton;
    QPointer<QLabel> m_title;
    QPointer<platform::TableView> m_tblTrackListingTable;
};
