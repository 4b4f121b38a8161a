/*
 * Runs a class screen. It loads the class's tracks from the store sorted by track id, lays the
 * header from ClassHeaderViews and a table of track rows, and reacts to playback notifications
 * posted to the whole application. Downloads run in a ClassDownload that the screen owns;
 * connectDownload connects its signals to view updates before ClassDownloadNotices is made, so the
 * screen's slots run first. The sync button starts the download, or plays from the first track
 * once every track is stored; the menu removes the class from the device and tells the server.
 * Playback handlers find the screen of the notified class through the app shell, so one screen's
 * observer may update another screen.
 */
#include "library/QVClassViewController.h"

#include "core/common/QVAppShell.h"
#include "core/common/QVAudioControllerBase.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVAnalyticsService.h"
#include "core/store/CoreDataManager.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "library/ClassDownloadNotices.h"
#include "library/ClassHeaderViews.h"
#include "library/ClassPages.h"
#include "library/ClassTutorial.h"
#include "library/ClassRemoval.h"
#include "library/QVCustomClassCell.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "core/api/QVAPIMapper.h"
#include "core/common/UtilityClass.h"

#include <QEvent>
#include <algorithm>

namespace {

namespace key = qv::notificationKey;
namespace note = qv::notification;

// A missing value reads as 0. For example, 125 gives "02:05"; minutes are not capped at 59, so
// 3725 gives "62:05".
QString minutesAndSeconds(std::optional<qint64> seconds)
{
    const qint64 total = seconds.value_or(0);
    return QString::asprintf("%02i:%02i", int(total / 60), int(total % 60));
}

void showAlert(const QString &title, const QString &message, const QString &button = QStringLiteral("Ok"))
{
    platform::AlertView::showMessage(title, message, button);
}

} // namespace

QVClassViewController::QVClassViewController(QObject *parent)
    : platform::ViewController(parent)
    , m_download(new ClassDownload(this))
{
    // Connected in the constructor, before any view exists, so the track source checks that the
    // table is there before reloading it.
    connectDownload();
}

QVClassViewController::~QVClassViewController()
{
    // Observers go first, so no notification reaches the screen while its members are torn down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A running transfer ends with the screen, with no callback.
    delete m_download;
}

// ---------------------------------------------------------------------------------------------
// Screen

void QVClassViewController::loadView()
{
    auto *root = new QWidget;
    // The root is white and filtered by eventFilter, which fits the table again after each resize.
    root->resize(platform::Window::kWidth, QVAppShell::getDevice().screen_height());
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->installEventFilter(this);
    setView(root);
}

void QVClassViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The run asks before using cellular data; cellularConfirmationNeeded then opens
    // showCellularWarning.
    m_download->setWarnsOnCellular(true);
    if (QVAppShell *delegate = QVAppShell::shared())
        if (platform::NavigationController *navigation = delegate->navigationControllerWelcome())
            navigation->setNavigationBarHidden(true);
    // Tracks are read before setUp builds the table that lists them.
    getTracksFromLocalDB();
    setUp();
    tutorialSetUp();
    SVAnalyticsService::shared().track(QStringLiteral("CLASS_VIEWED"),
                                       QVariantMap{{QStringLiteral("id"), QString::number(m_currentClassId)}});
}

void QVClassViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // A track or a film may be asked for from here: GStreamer starts meanwhile, off the main
    // thread.
    platform::startMediaBackendInBackground();
    // Read again on each appearance, so the rows follow the store as it is now.
    getTracksFromLocalDB();
    m_tblTrackListingTable->reloadData();
    adjustTrackListingTableHeight();
    setBlurredImageFromAPI();
    setClassInformationOnTop();
    // A run still going when the screen comes back gets its ring shown and turning again.
    if (m_download->isDownLoading() || m_download->hasTransfer() || m_download->isFinishing())
        rotateImageInProgressView();
}

bool QVClassViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of this screen's own root fit the table again; every event still goes on to the
    // base filter.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        adjustTrackListingTableHeight();
    return platform::ViewController::eventFilter(watched, event);
}

void QVClassViewController::getTracksFromLocalDB()
{
    m_arrayTracks.clear();
    CoreDataManager &store = CoreDataManager::instance();
    const QList<Classes> found =
        store.findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QString::number(m_currentClassId)));
    if (found.isEmpty()) {
        QV_LOG("class %lld is not in the store", m_currentClassId);
        return;
    }
    m_arrayTracks = store.excersises_in_class(found.first());
    // stable_sort keeps the store's order among equal ids; a track with no id sorts as 0, ahead of
    // every positive id.
    std::stable_sort(m_arrayTracks.begin(), m_arrayTracks.end(), [](const Excersises &a, const Excersises &b) {
        return a.track_id.value_or(0) < b.track_id.value_or(0);
    });
}

void QVClassViewController::setUp()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    using N = platform::Notification;
    // Each observer is registered with this screen as owner, which the destructor removes; the
    // playing-state handlers act on the screen of the notified class, which need not be this one.
    center.addObserver(this, note::CurrentTrackChanged, [this](const N &n) { changeEqualizerFromCell(n); });
    center.addObserver(this, note::TrackPlayStarted, [this](const N &n) { showAnimationOfEqualiser(n); });
    center.addObserver(this, note::CurrentTrackStopped, [this](const N &n) { removeEqualizerFromCell(n); });
    center.addObserver(this, note::TrackPlayPaused, [this](const N &n) { pauseEqualizerFromCell(n); });
    center.addObserver(this, note::TrackStopDownload, [this](const N &) { stopDownLoading(); });
    center.addObserver(this, note::AudioMinimized, [this](const N &) { adjustTrackListingTableHeight(); });
    center.addObserver(this, note::ClassRemoved, [this](const N &n) { deleteClassFromCoredata(n); });

    QWidget *root = view();
    // Built with the current fraction, so a ring shown later starts at the right place.
    m_top = ClassHeaderViews::build(root, m_percentageDownLoaded);
    connect(m_top.sync, &platform::Button::clicked, this, [this] { syncClassDetailsWithServer(); });
    connect(m_top.video, &platform::Button::clicked, this, [this] { funcVideoButton(); });
    connect(m_top.back, &platform::Button::clicked, this, [this] { BackButtonFucn(); });
    connect(m_top.menu, &platform::Button::clicked, this, [this] { showActionSheet(); });

    m_tblTrackListingTable = new platform::TableView(root);
    m_tblTrackListingTable->setRowHeight(QVCustomClassCell::kRowHeight);
    m_tblTrackListingTable->setSeparatorsVisible(false);
    // The table asks through these callbacks, so it always sees m_arrayTracks as it is now; any
    // change to the list needs reloadData to follow.
    m_tblTrackListingTable->numberOfRows = [this] { return int(m_arrayTracks.size()); };
    m_tblTrackListingTable->cellForRow = [this](int row, platform::TableCell *reuse) {
        return cellForRowAtIndexPath(row, reuse);
    };
    m_tblTrackListingTable->willDisplayCell = [this](int row, platform::TableCell *cell) { willDisplayCell(row, cell); };
    m_tblTrackListingTable->shouldHighlightRow = [this](int row) { return shouldHighlightRowAtIndexPath(row); };
    m_tblTrackListingTable->didSelectRow = [this](int row) { didSelectRowAtIndexPath(row); };
    // Raised over the header's views laid before it in the same root.
    m_tblTrackListingTable->raise();

    setClassInformationOnTop();
    adjustTrackListingTableHeight();
}

void QVClassViewController::setBlurredImageFromAPI()
{
    QVAppShell *delegate = QVAppShell::shared();
    const QImage picture = delegate ? delegate->img_bgAudioPlayer() : QImage();
    m_top.classImage->setImage(picture);
    UtilityClass::showBlurredClassPicture(m_top.background);
}

void QVClassViewController::setClassInformationOnTop()
{
    const QList<Classes> found = CoreDataManager::instance().findWhere<Classes>(
        StoreFilter::equals(QStringLiteral("id"), QString::number(m_currentClassId)));
    if (found.isEmpty())
        return;
    const Classes &aClass = found.first();
    platform::setElidedText(m_top.classType, aClass.name);
    m_top.titleName->setText(
        QStringLiteral("%1 Songs - %2").arg(aClass.tracks_count.value_or(0)).arg(minutesAndSeconds(aClass.total_time)));
}

void QVClassViewController::adjustTrackListingTableHeight()
{
    if (!m_tblTrackListingTable)
        return;
    // For a view 568 tall the table runs from 190 to 568, 378 points, or 340 while audio plays; a
    // view shorter than 190 gets height 0.
    const int top = 190;
    const int bottom = view()->height() - (isAudioPlayerPlaying() ? 38 : 0);
    m_tblTrackListingTable->setGeometry(0, top, view()->width(), std::max(0, bottom - top));
}

bool QVClassViewController::isAudioPlayerPlaying() const
{
    QVAppShell *delegate = QVAppShell::shared();
    QVAudioControllerBase *player = delegate ? delegate->obj_QVAudioController() : nullptr;
    return player && player->isPlaying();
}

void QVClassViewController::syncClassDetailsWithServer()
{
    // Until every track is stored the sync button starts or resumes the download; afterwards it
    // plays.
    if (!m_isAllTracksDownLoaded) {
        checkNetWork();
        return;
    }
    if (m_arrayTracks.isEmpty())
        return;
    // Records that audio was already playing; deleteCurrentClassFromServer later refuses removal
    // while this flag holds for the class that is playing.
    if (isAudioPlayerPlaying())
        m_isMediaPlaying = true;
    playFromTrack(0);
}

void QVClassViewController::playFromTrack(int row)
{
    // The routine page is pushed first; then the player gets the whole list and starts from `row`.
    loadChoreListingPage(m_arrayTracks.at(row).track_id.value_or(0), row);
    QVAppShell *delegate = QVAppShell::shared();
    if (!delegate)
        return;
    if (QVAudioControllerBase *player = delegate->obj_QVAudioController())
        player->setArrayTracks(m_arrayTracks);
    delegate->showAudioPlayer(m_currentClassId, row, m_arrayTracks);
}

void QVClassViewController::didSelectRowAtIndexPath(int row)
{
    if (row < 0 || row >= m_arrayTracks.size())
        return;
    // A tap on a row also starts the download while nothing downloads and the class is incomplete.
    if (!m_download->isDownLoading() && !m_isAllTracksDownLoaded)
        checkNetWork();
    if (QVCustomClassCell *cell = visibleCell(row))
        cell->setContentBackgroundColor(QColor(238, 238, 238, int(0.6 * 255)));
    const Excersises &track = m_arrayTracks.at(row);
    // The routine page opens only when openAlreadyDownloadedMedia answers true for the track.
    if (openAlreadyDownloadedMedia(track.track_id.value_or(0)))
        loadChoreListingPage(*track.track_id, row);
}

void QVClassViewController::loadChoreListingPage(qint64 trackId, int trackNumber)
{
    // Each routine page gets its own list of the tracks as a value.
    RoutineRequest request{trackId, m_currentClassId, trackNumber, m_arrayTracks};
    platform::ViewController *routine = ClassPages::routine(request);
    if (!routine)
        return;
    // The welcome navigation controller comes first; a page with nowhere to go is deleted later.
    if (platform::NavigationController *navigation = pageTree())
        navigation->push(routine, true);
    else
        routine->deleteLater();
}

void QVClassViewController::funcVideoButton()
{
    if (m_arrayTracks.isEmpty())
        return;
    // The alert may outlive the screen; with this screen as context, Play Video does nothing once
    // the screen is gone.
    ClassPages::askBeforeVideo(this, [this] { showVideo(); });
}

void QVClassViewController::showVideo()
{
    if (m_arrayTracks.isEmpty())
        return;
    QVAppShell *delegate = QVAppShell::shared();
    // Playing audio is toggled with playOrPause and the mini player footers hidden before the
    // video page opens.
    if (isAudioPlayerPlaying()) {
        delegate->obj_QVAudioController()->playOrPause();
        if (platform::Window *window = platform::Window::main())
            for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer))
                footer->hide();
    }
    const Excersises &first = m_arrayTracks.first();
    // Always the first track's video, at track index 0.
    ClassPages::presentVideo({QUrl(first.video), m_currentClassId, 0, QStringLiteral("1.%1").arg(first.name)});
}

void QVClassViewController::BackButtonFucn()
{
    if (platform::NavigationController *navigation = pageTree())
        navigation->pop(true);
}

platform::NavigationController *QVClassViewController::pageTree() const
{
    QVAppShell *delegate = QVAppShell::shared();
    platform::NavigationController *navigation = delegate ? delegate->navigationControllerWelcome() : nullptr;
    // Falls back to the navigation controller holding this screen when the app has no welcome
    // stack.
    return navigation ? navigation : navigationController();
}

void QVClassViewController::showActionSheet()
{
    // The footer is hidden while the sheet is up and shown again whatever button is chosen.
    resetAudioFooterFrame(true);
    auto *sheet = new platform::ActionSheet(QStringLiteral("Class Menu"), QStringLiteral("Cancel"), QString(),
                                            {QStringLiteral("Remove class from mobile")});
    connect(sheet, &platform::ActionSheet::clickedButtonAtIndex, this,
            [this](int index) { actionSheetClickedButtonAtIndex(index); });
    sheet->showInView(view());
}

void QVClassViewController::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    // Only index 1 starts the removal; every index shows the footer again.
    if (buttonIndex == 1)
        deleteCurrentClassFromServer();
    resetAudioFooterFrame(false);
}

void QVClassViewController::resetAudioFooterFrame(bool hide)
{
    QVAppShell *delegate = QVAppShell::shared();
    platform::Window *window = platform::Window::main();
    // Nothing to toggle unless audio is playing.
    if (!delegate || !window || !delegate->isAudioPlaying())
        return;
    for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer))
        footer->setVisible(!hide);
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void QVClassViewController::tutorialSetUp()
{
    // takeFirstShowing answers true only the first time for this key, so the tutorial shows on the
    // first visit alone.
    if (UtilityClass::takeFirstShowing(qv::preferenceKey::ClassTutorialShown))
        showTutorial();
}

void QVClassViewController::showTutorial()
{
    ClassTutorial::showStepOne(view(), this, [this] { okGotItButtonAction(); });
}

void QVClassViewController::okGotItButtonAction()
{
    ClassTutorial::removeStep(view(), kTagTutorialOne);
    // Step one goes first; its removal waits for the event loop, since this runs from a button on
    // it.
    ClassTutorial::showStepTwo(view(), this, [this] { okGotItForLearnTwo(); });
}

void QVClassViewController::okGotItForLearnTwo()
{
    ClassTutorial::removeStep(view(), kTagTutorialTwo);
}

// ---------------------------------------------------------------------------------------------
// Download: the run is a ClassDownload; the screen starts and stops it and shows what it says.

void QVClassViewController::connectDownload()
{
    ClassDownload *run = m_download;
    // The class is complete only when the tracks the store has for it now are all stored; the
    // list follows the store, so that the rows match the run.
    run->setTrackSource([this] {
        // Reading the store again also reloads the rows, so a track added since the start shows up
        // before the run checks completion.
        getTracksFromLocalDB();
        if (m_tblTrackListingTable)
            m_tblTrackListingTable->reloadData();
        return m_arrayTracks;
    });
    connect(run, &ClassDownload::cellularConfirmationNeeded, this, &QVClassViewController::showCellularWarning);
    connect(run, &ClassDownload::trackStarted, this, [this](int index) {
        rotateImageInProgressView();
        rotateImageInTrackListingTableWithCell(visibleCell(index));
    });
    connect(run, &ClassDownload::progress, this, &QVClassViewController::showProgress);
    connect(run, &ClassDownload::trackStored, this, [this] { resetValuesAfterTracksDownLoaded(false); });
    // Every body is here; the ring turns until the last files are synced.
    connect(run, &ClassDownload::storing, this, &QVClassViewController::rotateImageInProgressView);
    connect(run, &ClassDownload::trackNotStored, this, &QVClassViewController::showTrackNotStored);
    connect(run, &ClassDownload::halted, this, &QVClassViewController::showHalt);
    connect(run, &ClassDownload::failed, this, &QVClassViewController::showFailure);
    connect(run, &ClassDownload::finished, this, &QVClassViewController::showCompletion);
    // After the slots above: the screen has shown what it shows before the notices go out.
    m_notices = new ClassDownloadNotices(run, this);
}

void QVClassViewController::checkNetWork()
{
    // Set before start, so the notices of this run carry the right row id.
    m_notices->setCellId(m_selectedReleaseCellID);
    m_download->start(m_currentClassId, m_arrayTracks);
}

void QVClassViewController::showCellularWarning()
{
    auto *alert = new platform::AlertView(QStringLiteral("Network"),
                                          QStringLiteral("We recommend using a WiFi connection to reduce your "
                                                         "cellular network usage, and increase speed"));
    QPointer<ClassDownload> run(m_download);
    // Both buttons hold a guarded pointer: if the run is gone when the member answers, the tap
    // does nothing.
    alert->addButton(QStringLiteral("Cancel"), platform::AlertView::ButtonKind::Cancel, [run] {
        if (run)
            run->cancel();
    });
    alert->addButton(QStringLiteral("Continue"), platform::AlertView::ButtonKind::Default, [run] {
        if (run)
            run->continueOnCellular();
    });
    alert->show();
}

void QVClassViewController::showProgress(double percent)
{
    // The run reports 0 to 100; 45 becomes 0.45, and 100 or more is stored as 0, leaving the ring
    // empty.
    m_percentageDownLoaded = percent / 100.0;
    if (m_percentageDownLoaded >= 1.0)
        m_percentageDownLoaded = 0.0;
    m_top.ring->setProgress(m_percentageDownLoaded);
}

void QVClassViewController::showTrackNotStored(int index)
{
    // Clears the indicator of the run's current row and shows its overlay, then shows the overlay
    // of the row named by `index` as well.
    resetValuesAfterTracksDownLoaded(true);
    if (QVCustomClassCell *cell = visibleCell(index))
        cell->vw_OverLayView()->show();
}

void QVClassViewController::showHalt(const QString &title, const QString &message)
{
    // The screen stays usable: the sync button resumes from the next track that is not stored.
    if (!title.isEmpty())
        showAlert(title, message);
    // Hides every visible row indicator and the ring and shows the sync button, whether or not an
    // alert appeared.
    hideDownloadViews();
}

void QVClassViewController::showFailure()
{
    // The failed state leaves the video button hidden and the current row's overlay shown.
    resetValuesAfterTracksDownLoaded(true);
    showAlert(QStringLiteral("Problem Downloading"),
              QStringLiteral("We're sorry, but we were unable to download the class. Check your connection and try "
                             "again."));
}

void QVClassViewController::showCompletion()
{
    // markClassComplete turns the sync button into the play button and shows the video button.
    m_top.hideRing();
    markClassComplete();
}

void QVClassViewController::hideDownloadViews()
{
    if (m_tblTrackListingTable)
        for (int row : m_tblTrackListingTable->visibleRows())
            if (QVCustomClassCell *cell = visibleCell(row); cell && cell->indicator(QVCustomClassCell::kTagDownloadIndicator))
                cell->hideDownloadIndicator();
    // Skipped when the header was never built.
    if (m_top.ringFrame) {
        m_top.hideRing();
        m_top.sync->show();
    }
}

void QVClassViewController::resetValuesAfterTracksDownLoaded(bool failed)
{
    // On the run's current row a failure shows the overlay and hides the video button; success
    // does the opposite for both.
    if (QVCustomClassCell *cell = visibleCell(m_download->currentDownLoadingIndex())) {
        cell->hideDownloadIndicator();
        cell->vw_OverLayView()->setVisible(failed);
    }
    m_top.sync->show();
    m_top.video->setVisible(!failed);
    m_top.hideRing();
}

void QVClassViewController::markClassComplete()
{
    // From now on syncClassDetailsWithServer plays instead of downloading.
    m_isAllTracksDownLoaded = true;
    m_top.sync->setImage(platform::ImageAssets::image(QStringLiteral("musicButtonroutine.png")));
    m_top.sync->show();
    m_top.video->show();
}

void QVClassViewController::rotateImageInProgressView()
{
    m_top.showRing(kTurnMs);
}

void QVClassViewController::rotateImageInTrackListingTableWithCell(QVCustomClassCell *cell)
{
    if (cell)
        cell->showDownloadIndicator(kTurnMs);
}

bool QVClassViewController::fileExists(qint64 trackId) const
{
    return TrackFiles::trackFileExists(m_currentClassId, trackId);
}

bool QVClassViewController::isClassComplete() const
{
    // Checks the files against the screen's list as it is now, not against the store.
    return TrackFiles::allTracksPresent(m_currentClassId, m_arrayTracks);
}

void QVClassViewController::stopDownLoading()
{
    // Sign-out: the transfer ends quietly, with no callback, file or notice.
    if (!m_download->isRunning())
        return;
    // The notices forget the run before stop, so nothing is announced for this stop.
    m_notices->forgetRun();
    m_download->stop();
    hideDownloadViews();
}

// ---------------------------------------------------------------------------------------------
// Removal

void QVClassViewController::deleteCurrentClassFromServer()
{
    // No removal while a run is active, nor while this class is the one playing and the playing
    // flag was set from this screen.
    if (m_download->isDownLoading() || m_download->isRunning())
        return;
    QVAppShell *delegate = QVAppShell::shared();
    QVAudioControllerBase *player = delegate ? delegate->obj_QVAudioController() : nullptr;
    if (player && player->currentClassId().toLongLong() == m_currentClassId && m_isMediaPlaying)
        return;
    const qint64 classId = m_currentClassId;
    // Storage is cleared before the server is told; the server's answer comes as ClassRemoved,
    // which deleteClassFromCoredata handles and which hides the loader.
    deleteClassFromStorage();
    UtilityClass::ShowLoader(QStringLiteral("Please Wait.."), this);
    // Without an API mapper no answer will come, so the loader is hidden at once.
    if (delegate && delegate->apiMapper())
        delegate->apiMapper()->updateDeleteDownloadStatus(classId, QStringLiteral("false"));
    else
        UtilityClass::HideLoader();
}

void QVClassViewController::deleteClassFromStorage()
{
    // A track still being committed (by any screen) must not appear after the folder is emptied.
    m_download->abandonCommits();
    ClassRemoval::removeFromDevice(m_currentClassId);

    // The cache lets this screen go later (deleteLater), so it stays valid to the end of this call.
    if (QVAppShell *delegate = QVAppShell::shared())
        delegate->dropClassScreen(this);
    // Posts ReleaseDataReceivedForDeleteClass on the main thread for its observers.
    platform::NotificationCenter::defaultCenter().postOnMainThread(note::ReleaseDataReceivedForDeleteClass);

    // Back to what lay below this screen; another screen's page is never taken away.
    if (platform::NavigationController *navigation = navigationController()) {
        const QList<platform::ViewController *> stack = navigation->viewControllers();
        const qsizetype index = stack.indexOf(this);
        // An index of 0 or -1 means this screen is the root of its stack or not in it, and nothing
        // is popped.
        if (index > 0)
            navigation->popTo(stack.at(index - 1), true);
    }
}

void QVClassViewController::deleteClassFromCoredata(const platform::Notification &notification)
{
    UtilityClass::HideLoader();
    // Every class screen observes ClassRemoved and hides the loader; each screen of another class
    // then returns here.
    if (notification.userInfo.value(key::CurrentClassId).toString().toLongLong() != m_currentClassId)
        return;
    if (notification.userInfo.value(key::Status).toString() != qv::notificationValue::Success) {
        showAlert(QStringLiteral("Sorry"), QStringLiteral("Error while deleting"));
        return;
    }
    deleteClassFromStorage();
}

// ---------------------------------------------------------------------------------------------
// Rows and playing indicators

QVCustomClassCell *QVClassViewController::visibleCell(int row) const
{
    // Null for a row that is off screen or whose cell is of another type; callers then skip the
    // visual change.
    return m_tblTrackListingTable ? qobject_cast<QVCustomClassCell *>(m_tblTrackListingTable->cellAt(row)) : nullptr;
}

platform::TableCell *QVClassViewController::cellForRowAtIndexPath(int row, platform::TableCell *reuse)
{
    // A reused cell of another type is ignored and a new one made.
    auto *cell = qobject_cast<QVCustomClassCell *>(reuse);
    if (!cell)
        cell = new QVCustomClassCell(QVCustomClassCell::kReuseIdentifier);
    const Excersises &track = m_arrayTracks.at(row);
    platform::setElidedText(cell->lbl_TrackTitle(), track.name);
    platform::setElidedText(cell->lbl_TrackSubTitle(), track.track_title);
    cell->lbl_TrackCount()->setText(QString::number(row + 1));
    cell->lbl_TrackDuration()->setText(minutesAndSeconds(track.track_time));
    // Each row built checks the files again; a complete class switches the header to its play
    // state even when the run never reported finishing.
    if (isClassComplete())
        markClassComplete();
    cell->setContentBackgroundColor(Qt::white);
    cell->setBackgroundColor(Qt::white);
    return cell;
}

void QVClassViewController::willDisplayCell(int row, platform::TableCell *tableCell)
{
    auto *cell = qobject_cast<QVCustomClassCell *>(tableCell);
    if (!cell || row < 0 || row >= m_arrayTracks.size())
        return;
    // On the row being downloaded, the turning indicator is added once; if the cell has it
    // already, its duration label is hidden instead.
    if (row == m_download->currentDownLoadingIndex() && (m_download->isDownLoading() || m_download->hasTransfer())) {
        if (!cell->indicator(QVCustomClassCell::kTagDownloadIndicator))
            rotateImageInTrackListingTableWithCell(cell);
        else
            cell->lbl_TrackDuration()->hide();
    } else {
        cell->hideDownloadIndicator();
        // Otherwise the playing row shows the equalizer or the pause picture, and every other row
        // clears both.
        if (row == m_currentTrackNumber && m_isMediaPlaying)
            showAnimatedEqualizerImageOnCell(cell);
        else if (row == m_currentTrackNumber && m_isMediaPaused)
            showpauseImageOnCell(cell);
        else
            resetTableCellAfterPlayingMedia(row);
    }
    // Each row, downloading or not, shows its overlay when openAlreadyDownloadedMedia answers
    // false for its track.
    cell->vw_OverLayView()->setVisible(!openAlreadyDownloadedMedia(m_arrayTracks.at(row).track_id.value_or(0)));
}

bool QVClassViewController::shouldHighlightRowAtIndexPath(int row)
{
    if (QVCustomClassCell *cell = visibleCell(row)) {
        // A grey of 2/3 (170 of 255) behind content at 80% light grey while the row is pressed.
        cell->setBackgroundColor(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
        cell->setContentBackgroundColor(QColor(238, 238, 238, int(0.8 * 255)));
    }
    return true;
}

void QVClassViewController::showAnimatedEqualizerImageOnCell(QVCustomClassCell *cell)
{
    // The flags are set even when the row is off screen, so willDisplayCell draws the equalizer
    // when it scrolls in.
    m_isMediaPlaying = true;
    m_isMediaPaused = false;
    if (cell)
        cell->showNowPlaying();
}

void QVClassViewController::showpauseImageOnCell(QVCustomClassCell *cell)
{
    if (cell)
        cell->showPaused();
}

void QVClassViewController::resetTableCellAfterPlayingMedia(int row)
{
    if (QVCustomClassCell *cell = visibleCell(row))
        cell->hidePlayingIndicators();
}

QVClassViewController *QVClassViewController::screenForClass(const QVariant &classIdValue)
{
    QVAppShell *delegate = QVAppShell::shared();
    if (!delegate || !classIdValue.isValid())
        return nullptr;
    // The id is read as text, then as a number, so a text or a number value both work; the app
    // shell returns the screen of that class, which may not be the observer.
    return qobject_cast<QVClassViewController *>(delegate->findClassScreen(classIdValue.toString().toLongLong()));
}

void QVClassViewController::showAnimationOfEqualiser(const platform::Notification &notification)
{
    const QVariantMap info = notification.object.toMap();
    QVClassViewController *screen = screenForClass(info.value(key::ClassIdLower));
    if (!screen)
        return;
    // The index is read through text as well; a missing or unreadable value gives row 0.
    const int row = info.value(key::CurrentIndex).toString().toInt();
    screen->m_isMediaPlaying = true;
    screen->m_currentTrackNumber = row;
    screen->showAnimatedEqualizerImageOnCell(screen->visibleCell(row));
}

void QVClassViewController::pauseEqualizerFromCell(const platform::Notification &notification)
{
    const QVariantMap info = notification.object.toMap();
    QVClassViewController *screen = screenForClass(info.value(key::ClassIdLower));
    if (!screen)
        return;
    const int row = info.value(key::CurrentIndex).toString().toInt();
    screen->m_currentTrackNumber = row;
    screen->m_isMediaPlaying = false;
    screen->m_isMediaPaused = true;
    screen->showpauseImageOnCell(screen->visibleCell(row));
}

void QVClassViewController::changeEqualizerFromCell(const platform::Notification &notification)
{
    const QVariantMap info = notification.object.toMap();
    if (QVClassViewController *screen = screenForClass(info.value(key::ClassIdLower)))
        screen->startPlayingNextMedia(info);
}

void QVClassViewController::startPlayingNextMedia(const QVariantMap &info)
{
    int row = info.value(key::CurrentIndex).toString().toInt();
    // An index out of range falls back to the first row.
    if (row < 0 || row >= m_arrayTracks.size())
        row = 0;
    m_isMediaPlaying = true;
    m_currentTrackNumber = row;
    // The rows are reloaded first so each drops its old indicator, then the new row gets the
    // equalizer.
    if (m_tblTrackListingTable)
        m_tblTrackListingTable->reloadData();
    resetTableCellAfterPlayingMedia(row);
    showAnimatedEqualizerImageOnCell(visibleCell(row));
}

void QVClassViewController::removeEqualizerFromCell(const platform::Notification &notification)
{
    // This notification carries the class under key::ClassId.
    QVClassViewController *screen = screenForClass(notification.object.toMap().value(key::ClassId));
    if (!screen)
        return;
    screen->m_isMediaPlaying = false;
    screen->m_isMediaPaused = false;
    // With both flags cleared, the reload makes willDisplayCell reset every visible row.
    if (screen->m_tblTrackListingTable)
        screen->m_tblTrackListingTable->reloadData();
}
