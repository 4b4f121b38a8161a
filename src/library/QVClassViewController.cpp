#include "library/QVClassViewController.h"

#include "core/common/QVAppShell.h"
#include "core/common/QVAudioControllerBase.h"
#include "core/common/ScreenKind.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVAnalyticsService.h"
#include "core/services/SVReachability.h"
#include "core/store/CoreDataManager.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "library/QVCustomClassCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadBar.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Blur.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GifView.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewHelpers.h"
#include "platform/ui/Window.h"

#include "core/api/QVAPIMapper.h"
#include "core/common/TutorialButton.h"
#include "core/common/UtilityClass.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

namespace key = qv::notificationKey;
namespace note = qv::notification;

const QColor kOrange(212, 99, 58);

QVClassViewController::RoutineFactory &routineFactory()
{
    static QVClassViewController::RoutineFactory factory;
    return factory;
}

QVClassViewController::VideoFactory &videoFactory()
{
    static QVClassViewController::VideoFactory factory;
    return factory;
}

// Stands in for a playback screen that is not there: its title and a way back.
platform::ViewController *makeStandIn(const QString &title, bool presented)
{
    auto *screen = new platform::ViewController;
    screen->setTitle(title);
    QWidget *root = screen->view();
    root->setAutoFillBackground(true);
    auto *label = new QLabel(title, root);
    label->setGeometry(0, 100, platform::Window::kWidth, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(platform::Fonts::din(26));
    auto *back = new platform::Button(QRect(10, 20, 80, 40), root);
    back->setTitle(QStringLiteral("Back"));
    back->setTitleColor(kOrange);
    QObject::connect(back, &platform::Button::clicked, screen, [screen, presented] {
        if (presented)
            screen->dismissViewController(true);
        else if (screen->navigationController())
            screen->navigationController()->pop(true);
    });
    return screen;
}

QString minutesAndSeconds(std::optional<qint64> seconds)
{
    const qint64 total = seconds.value_or(0);
    return QString::asprintf("%02i:%02i", int(total / 60), int(total % 60));
}

void showAlert(const QString &title, const QString &message, const QString &button = QStringLiteral("Ok"))
{
    platform::AlertView::showMessage(title, message, button);
}

QLabel *headerLabel(QWidget *parent, const QRect &frame, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(0, 1);
    shadow->setColor(Qt::gray);
    label->setGraphicsEffect(shadow);
    return label;
}

QWidget *colouredView(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

QImage asset(const char *name)
{
    return platform::ImageAssets::image(QLatin1String(name));
}

QSize pointSize(const char *name)
{
    return platform::ImageAssets::pointSize(QLatin1String(name)).toSize();
}

} // namespace

void QVClassViewController::setRoutineScreenFactory(RoutineFactory factory)
{
    routineFactory() = std::move(factory);
}

void QVClassViewController::setVideoScreenFactory(VideoFactory factory)
{
    videoFactory() = std::move(factory);
}

QVClassViewController::QVClassViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVClassViewController::~QVClassViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A running transfer ends with the screen, with no callback.
    if (m_transfer && m_transfer->bar)
        m_transfer->bar->stop();
}

// ---------------------------------------------------------------------------------------------
// Screen

void QVClassViewController::loadView()
{
    auto *root = new QWidget;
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
    m_shouldWarnOnNetworkDownload = true;
    if (QVAppShell *delegate = QVAppShell::shared())
        if (platform::NavigationController *navigation = delegate->navigationControllerWelcome())
            navigation->setNavigationBarHidden(true);
    getTracksFromLocalDB();
    setUp();
    tutorialSetUp();
    SVAnalyticsService::shared().track(QStringLiteral("CLASS_VIEWED"),
                                       QVariantMap{{QStringLiteral("id"), QString::number(m_currentClassId)}});
}

void QVClassViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    getTracksFromLocalDB();
    m_tblTrackListingTable->reloadData();
    adjustTrackListingTableHeight();
    setBlurredImageFromAPI();
    setClassInformationOnTop();
    if (m_isDownLoading || m_transfer || m_completionWaitsForCommits)
        rotateImageInProgressView();
}

bool QVClassViewController::eventFilter(QObject *watched, QEvent *event)
{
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
        QV_LOG("class %d is not in the store", m_currentClassId);
        return;
    }
    m_arrayTracks = store.excersises_in_class(found.first());
    std::stable_sort(m_arrayTracks.begin(), m_arrayTracks.end(), [](const Excersises &a, const Excersises &b) {
        return a.track_id.value_or(0) < b.track_id.value_or(0);
    });
}

void QVClassViewController::setUp()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    using N = platform::Notification;
    center.addObserver(this, note::CurrentTrackChanged, [this](const N &n) { changeEqualizerFromCell(n); });
    center.addObserver(this, note::TrackPlayStarted, [this](const N &n) { showAnimationOfEqualiser(n); });
    center.addObserver(this, note::CurrentTrackStopped, [this](const N &n) { removeEqualizerFromCell(n); });
    center.addObserver(this, note::TrackPlayPaused, [this](const N &n) { pauseEqualizerFromCell(n); });
    center.addObserver(this, note::TrackStopDownload, [this](const N &) { stopDownLoading(); });
    center.addObserver(this, note::AudioMinimized, [this](const N &) { adjustTrackListingTableHeight(); });
    center.addObserver(this, note::ClassRemoved, [this](const N &n) { deleteClassFromCoredata(n); });

    QWidget *root = view();
    const Device &device = QVAppShell::getDevice();
    const bool modern = Device::isVersion7OrLater();

    m_imgvwBackgroundImg = new platform::ImageView(root);
    m_imgvwBackgroundImg->setGeometry(0, 0, platform::Window::kWidth, device.screen_height() - 10);
    m_imgvwBackgroundImg->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_imgvwBackgroundImg->setUserInteractionEnabled(true);
    QWidget *background = m_imgvwBackgroundImg;

    colouredView(background, QRect(0, 44, 320, 150), QColor(0, 0, 0, int(0.1 * 255)));

    m_imgvwClassImage = new platform::ImageView(background);
    m_imgvwClassImage->setGeometry(modern ? QRect(12, 70, 74, 110) : QRect(12, 58, 74, 110));

    m_lblClassType = headerLabel(background, QRect(110, 55, 200, 50), platform::Fonts::din(22));
    m_lblTitleName = headerLabel(background, QRect(110, 78, 200, 50), platform::Fonts::light(14));

    m_syncButton = new platform::Button(QRect(QPoint(110, 122), pointSize("sync-button.png")), background);
    m_syncButton->setImage(asset("sync-button.png"));
    connect(m_syncButton, &platform::Button::clicked, this, [this] { syncClassDetailsWithServer(); });

    m_videoButton = new platform::Button(QRect(160, 122, 50, 50), background);
    m_videoButton->setImage(asset("videoButtonroutine.png"));
    m_videoButton->hide();
    connect(m_videoButton, &platform::Button::clicked, this, [this] { funcVideoButton(); });

    auto *ringFrame = new QFrame(background);
    ringFrame->setObjectName(QStringLiteral("ringFrame"));
    ringFrame->setGeometry(110, 122, 46, 46);
    ringFrame->setStyleSheet(
        QStringLiteral("#ringFrame { border: 3px solid white; border-radius: 23px; background: transparent; }"));
    ringFrame->hide();
    m_vwBorderForDownloader = ringFrame;

    m_circularDownLoader = new platform::CircularProgressView(ringFrame);
    const qreal radius = 19.8;
    m_circularDownLoader->setGeometry(QRectF(23 - radius, 23 - radius, 2 * radius, 2 * radius).toRect());
    m_circularDownLoader->setLineWidth(radius);
    m_circularDownLoader->setProgressColor(QColor(72, 156, 160));
    m_circularDownLoader->setTrackColor(Qt::transparent);
    m_circularDownLoader->setProgress(m_percentageDownLoaded);

    m_ringImage = new platform::ImageView(QRect(QPoint(9, 9), pointSize("download-indicator-at-top.png")),
                                          asset("download-indicator-at-top.png"), ringFrame);
    platform::setViewTag(m_ringImage, kTagRingImage);
    m_ringImage->raise();

    m_header = colouredView(root, modern ? QRect(0, 0, 320, 60) : QRect(0, 0, 320, 44),
                            QColor(34, 34, 34, int(0.8 * 255)));
    m_backButton = new platform::Button(modern ? QRect(0, 20, 40, 40) : QRect(0, 2, 40, 40), m_header);
    m_backButton->setImage(asset("arrow.png"));
    m_backButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Highlighted);
    m_backButton->setImage(asset("arrow-pressed.png"), platform::Button::State::Selected);
    connect(m_backButton, &platform::Button::clicked, this, [this] { BackButtonFucn(); });

    const QSize menuSize = pointSize("navigation-menu.png");
    m_menuButton = new platform::Button(QRect(QPoint(288, modern ? 25 : 10), menuSize), m_header);
    m_menuButton->setImage(asset("navigation-menu.png"));
    connect(m_menuButton, &platform::Button::clicked, this, [this] { showActionSheet(); });

    m_title = new QLabel(QStringLiteral("Class"), m_header);
    m_title->setGeometry(modern ? QRect(135, 26, 100, 34) : QRect(135, 8, 100, 40));
    m_title->setFont(platform::Fonts::din(26));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    m_title->adjustSize(); // origin stays

    m_tblTrackListingTable = new platform::TableView(root);
    m_tblTrackListingTable->setRowHeight(QVCustomClassCell::kRowHeight);
    m_tblTrackListingTable->setSeparatorsVisible(false);
    m_tblTrackListingTable->numberOfRows = [this] { return int(m_arrayTracks.size()); };
    m_tblTrackListingTable->cellForRow = [this](int row, platform::TableCell *reuse) {
        return cellForRowAtIndexPath(row, reuse);
    };
    m_tblTrackListingTable->willDisplayCell = [this](int row, platform::TableCell *cell) { willDisplayCell(row, cell); };
    m_tblTrackListingTable->shouldHighlightRow = [this](int row) { return shouldHighlightRowAtIndexPath(row); };
    m_tblTrackListingTable->didSelectRow = [this](int row) { didSelectRowAtIndexPath(row); };
    m_tblTrackListingTable->raise();

    setClassInformationOnTop();
    adjustTrackListingTableHeight();
}

void QVClassViewController::setBlurredImageFromAPI()
{
    QVAppShell *delegate = QVAppShell::shared();
    const QImage picture = delegate ? delegate->img_bgAudioPlayer() : QImage();
    m_imgvwClassImage->setImage(picture);
    QPointer<platform::ImageView> background = m_imgvwBackgroundImg;
    platform::Blur::blurredAsync(picture, 5, m_imgvwBackgroundImg, [background](const QImage &blurred) {
        if (background)
            background->setImage(blurred);
    });
}

void QVClassViewController::setClassInformationOnTop()
{
    const QList<Classes> found = CoreDataManager::instance().findWhere<Classes>(
        StoreFilter::equals(QStringLiteral("id"), QString::number(m_currentClassId)));
    if (found.isEmpty())
        return;
    const Classes &aClass = found.first();
    m_lblClassType->setText(aClass.name);
    m_lblTitleName->setText(
        QStringLiteral("%1 Songs - %2").arg(aClass.tracks_count.value_or(0)).arg(minutesAndSeconds(aClass.total_time)));
}

void QVClassViewController::adjustTrackListingTableHeight()
{
    if (!m_tblTrackListingTable)
        return;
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
    if (!m_isAllTracksDownLoaded) {
        checkNetWork();
        return;
    }
    if (m_arrayTracks.isEmpty())
        return;
    if (isAudioPlayerPlaying())
        m_isMediaPlaying = true;
    playFromTrack(0);
}

void QVClassViewController::playFromTrack(int row)
{
    loadChoreListingPage(int(m_arrayTracks.at(row).track_id.value_or(0)), row);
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
    if (!m_isDownLoading && !m_isAllTracksDownLoaded)
        checkNetWork();
    if (QVCustomClassCell *cell = visibleCell(row))
        cell->setContentBackgroundColor(QColor(238, 238, 238, int(0.6 * 255)));
    const Excersises &track = m_arrayTracks.at(row);
    if (openAlreadyDownloadedMedia(int(track.track_id.value_or(0))))
        playFromTrack(row);
}

void QVClassViewController::loadChoreListingPage(int trackId, int trackNumber)
{
    RoutineRequest request{trackId, m_currentClassId, trackNumber, m_arrayTracks};
    platform::ViewController *routine = routineFactory() ? routineFactory()(request) : nullptr;
    if (!routineFactory()) {
        routine = makeStandIn(QStringLiteral("Routine"), false);
        qv::setStandsFor(routine, "QVRoutineViewController");
    }
    if (!routine)
        return;
    QVAppShell *delegate = QVAppShell::shared();
    platform::NavigationController *navigation = delegate ? delegate->navigationControllerWelcome() : nullptr;
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->push(routine, true);
    else
        routine->deleteLater();
}

void QVClassViewController::askBeforeVideo(QObject *context, std::function<void()> showVideo)
{
    if (SVReachability::shared().isOnWiFi()) {
        showVideo();
        return;
    }
    auto *alert = new platform::AlertView(
        QStringLiteral("Whoa there!"),
        QStringLiteral("We noticed you are not on Wi-Fi. Watching videos may use a good portion of your data plan."));
    QPointer<QObject> alive(context);
    alert->addButton(QStringLiteral("Play Video"), platform::AlertView::ButtonKind::Default,
                     [alive, showVideo = std::move(showVideo)] {
                         if (alive)
                             showVideo();
                     });
    alert->addButton(QStringLiteral("Cancel"), platform::AlertView::ButtonKind::Cancel);
    alert->show();
}

void QVClassViewController::presentVideo(const VideoRequest &request)
{
    platform::ViewController *video =
        videoFactory() ? videoFactory()(request) : makeStandIn(request.caption, true);
    if (!video)
        return;
    platform::Window *window = platform::Window::main();
    platform::ViewController *root = window ? window->rootViewController() : nullptr;
    if (root)
        root->presentViewController(video, true);
    else
        video->deleteLater();
}

void QVClassViewController::funcVideoButton()
{
    if (m_arrayTracks.isEmpty())
        return;
    askBeforeVideo(this, [this] { showVideo(); });
}

void QVClassViewController::showVideo()
{
    if (m_arrayTracks.isEmpty())
        return;
    QVAppShell *delegate = QVAppShell::shared();
    if (isAudioPlayerPlaying()) {
        delegate->obj_QVAudioController()->playOrPause();
        if (platform::Window *window = platform::Window::main())
            for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer))
                footer->hide();
    }
    const Excersises &first = m_arrayTracks.first();
    presentVideo({QUrl(first.video), m_currentClassId, 0, QStringLiteral("1.%1").arg(first.name)});
}

void QVClassViewController::BackButtonFucn()
{
    QVAppShell *delegate = QVAppShell::shared();
    platform::NavigationController *navigation = delegate ? delegate->navigationControllerWelcome() : nullptr;
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->pop(true);
}

void QVClassViewController::showActionSheet()
{
    resetAudioFooterFrame(true);
    auto *sheet = new platform::ActionSheet(QStringLiteral("Class Menu"), QStringLiteral("Cancel"), QString(),
                                            {QStringLiteral("Remove class from mobile")});
    connect(sheet, &platform::ActionSheet::clickedButtonAtIndex, this,
            [this](int index) { actionSheetClickedButtonAtIndex(index); });
    sheet->showInView(view());
}

void QVClassViewController::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex == 1)
        deleteCurrentClassFromServer();
    resetAudioFooterFrame(false);
}

void QVClassViewController::resetAudioFooterFrame(bool hide)
{
    QVAppShell *delegate = QVAppShell::shared();
    platform::Window *window = platform::Window::main();
    if (!delegate || !window || !delegate->isAudioPlaying())
        return;
    for (QWidget *footer : window->subviewsWithTag(kTagMiniPlayer))
        footer->setVisible(!hide);
}

// ---------------------------------------------------------------------------------------------
// Tutorial

void QVClassViewController::tutorialSetUp()
{
    if (UtilityClass::takeFirstShowing(qv::preferenceKey::ClassTutorialShown))
        showTutorial();
}

QWidget *QVClassViewController::buildTutorialOverlay(int tag, qreal backgroundAlpha, const QString &imageName,
                                                     const QRect &imageFrame, void (QVClassViewController::*done)())
{
    const Device &device = QVAppShell::getDevice();
    QWidget *overlay = colouredView(view(), QRect(0, 0, 320, device.content_view_height() + 44),
                                    QColor(0, 0, 0, int(backgroundAlpha * 255)));
    platform::setViewTag(overlay, tag);
    new platform::ImageView(imageFrame, platform::ImageAssets::image(imageName), overlay);

    platform::Button *button = TutorialButton::make();
    connect(button, &platform::Button::clicked, this, [this, done] { (this->*done)(); });
    platform::addSubview(overlay, button);
    overlay->show();
    overlay->raise();
    return overlay;
}

void QVClassViewController::showTutorial()
{
    const Device &device = QVAppShell::getDevice();
    QWidget *overlay = buildTutorialOverlay(kTagTutorialOne, 0.9, QStringLiteral("class-learn1.png"),
                                            QRect(0, 200, 320, 114), &QVClassViewController::okGotItButtonAction);
    platform::Animator::setOpacity(overlay, 0.9);
    // Above the first picture: a transparent layer with the sync button drawn where it lies.
    auto *layer = new platform::ImageView(QRect(QPoint(0, 0), overlay->size()), QImage(), overlay);
    layer->setUserInteractionEnabled(true);
    for (QWidget *child : overlay->findChildren<platform::Button *>(QString(), Qt::FindDirectChildrenOnly))
        platform::addSubview(layer, child);
    new platform::ImageView(device.is_iphone5() ? QRect(110, 120, 50, 50) : QRect(110, 121, 50, 50),
                            asset("sync-button.png"), layer);
    layer->show();
}

void QVClassViewController::okGotItButtonAction()
{
    for (QWidget *overlay : platform::subviewsWithTag(view(), kTagTutorialOne)) {
        platform::setViewTag(overlay, 0);
        overlay->hide();
        overlay->deleteLater();
    }
    buildTutorialOverlay(kTagTutorialTwo, 0.8, QStringLiteral("class-learn2.png"), QRect(0, 146, 320, 147),
                         &QVClassViewController::okGotItForLearnTwo);
}

void QVClassViewController::okGotItForLearnTwo()
{
    for (QWidget *overlay : platform::subviewsWithTag(view(), kTagTutorialTwo)) {
        platform::setViewTag(overlay, 0);
        overlay->hide();
        overlay->deleteLater();
    }
}

// ---------------------------------------------------------------------------------------------
// Download

bool QVClassViewController::connectedToNetworkviaWiFi() const
{
    return SVReachability::shared().currentStatus() == 2;
}

bool QVClassViewController::connectedToNetworkviaWWAN() const
{
    return SVReachability::shared().currentStatus() == 1;
}

void QVClassViewController::checkNetWork()
{
    // One transfer at a time: taps while one runs, or while the warning waits, start nothing.
    if (isTransferring() || m_completionWaitsForCommits)
        return;
    m_isNetWorkNotAvailable = false;
    if (connectedToNetworkviaWiFi()) {
        platform::UserDefaults::shared().setValue(qv::preferenceKey::DownloadStartingValue, QStringLiteral("0"));
        downLoadTracksFromServer();
        return;
    }
    m_isNetWorkNotAvailable = true;
    if (connectedToNetworkviaWWAN()) {
        if (!m_shouldWarnOnNetworkDownload) {
            downLoadTracksFromServer();
            return;
        }
        m_shouldWarnOnNetworkDownload = false;
        m_awaitingNetworkAnswer = true;
        auto *alert = new platform::AlertView(QStringLiteral("Network"),
                                              QStringLiteral("We recommend using a WiFi connection to reduce your "
                                                             "cellular network usage, and increase speed"));
        QPointer<QVClassViewController> self(this);
        alert->addButton(QStringLiteral("Cancel"), platform::AlertView::ButtonKind::Cancel, [self] {
            if (self)
                self->haltDownload();
        });
        alert->addButton(QStringLiteral("Continue"), platform::AlertView::ButtonKind::Default, [self] {
            if (!self)
                return;
            self->m_awaitingNetworkAnswer = false;
            self->downLoadTracksFromServer();
        });
        alert->show();
        return;
    }
    stopWithAlert(QStringLiteral("Network"), QStringLiteral("WiFi and Cellular network not available"));
}

void QVClassViewController::downLoadTracksFromServer()
{
    if (m_arrayTracks.isEmpty()) {
        showAlert(QStringLiteral("Sorry.."), QStringLiteral("No Tracks to Download"));
        return;
    }
    const QString classId = QString::number(m_currentClassId);
    m_runAnnounced = true;
    platform::NotificationCenter::defaultCenter().post(
        note::DownloadStarted, QVariantMap{{key::ClassDownloadStatus, QString(qv::notificationValue::DownloadRunning)},
                                           {key::CellId, QString::number(m_selectedReleaseCellID)},
                                           {key::CurrentClassId, classId}});
    setCurrentDateForDownloadTime();
    startDownLoadingTrackWithTrackID();
}

void QVClassViewController::setCurrentDateForDownloadTime()
{
    if (m_downLoadStartSeconds) {
        QV_LOG("already assigned date");
        return;
    }
    m_downLoadStartSeconds = platform::Clock::shared().monotonicSeconds();
}

void QVClassViewController::startDownLoadingTrackWithTrackID()
{
    if (m_transfer)
        return;
    const int count = int(m_arrayTracks.size());
    while (m_currentDownLoadingIndex < count
           && fileExists(int(m_arrayTracks.at(m_currentDownLoadingIndex).track_id.value_or(0))))
        ++m_currentDownLoadingIndex;
    if (m_currentDownLoadingIndex >= count) {
        // Every remaining track is already stored: the class is complete.
        continueDownloaLingTraksWithNextTrackID();
        return;
    }

    const Excersises &track = m_arrayTracks.at(m_currentDownLoadingIndex);
    const QUrl address(track.audio);
    const QString path = trackFilePath(m_currentClassId, track.track_id);
    if (track.audio.isEmpty() || !address.isValid() || !platform::HttpClient::isFetchable(address) || path.isEmpty()) {
        QV_LOG("track %lld of class %d has no usable audio address or id", track.track_id.value_or(-1),
               m_currentClassId);
        stopWithAlert(QStringLiteral("Sorry.."),
                      QStringLiteral("Track %1 of this class cannot be downloaded.").arg(m_currentDownLoadingIndex + 1));
        return;
    }

    rotateImageInProgressView();
    auto *bar = new platform::DownloadBar(address, kDownloadTimeoutSeconds, this, this);
    // Written to disk as it arrives, so little is left to do once the last byte is in.
    bar->setDestinationFile(temporaryTrackFilePath(path));
    m_transfer = Transfer{bar, m_currentClassId, int(*track.track_id), m_currentDownLoadingIndex};
    rotateImageInTrackListingTableWithCell(visibleCell(m_currentDownLoadingIndex));
}

namespace {
// Free bytes of the data folder's volume in MiB, times 1.05; `alsoCounted` (bytes already
// written for what is being checked) is added back.
float freeMiB(qint64 alsoCounted)
{
    const qint64 bytes = platform::Files::freeSpaceBytes(platform::Files::documentsDirectory());
    if (bytes <= 0) {
        QV_LOG("Error Obtaining System Memory Info: free space of %s unreadable",
               qPrintable(platform::Files::documentsDirectory()));
        return 0.0f;
    }
    return float(double((bytes + alsoCounted) >> 20) * 1.05);
}
} // namespace

float QVClassViewController::getFreeDiskspace() const
{
    return freeMiB(0);
}

bool QVClassViewController::saveDownloadedMedia(const QByteArray &data, int classId, int trackId)
{
    const QString path = trackFilePath(classId, trackId);
    if (path.isEmpty())
        return false;
    // The bytes go to the page cache here; the sync and the rename that make the track count as
    // stored run in the background while the next track downloads.
    QString error;
    const QString temporary = platform::Files::writeTemporary(path, data, &error);
    if (temporary.isEmpty()) {
        QV_LOG("could not store track %d of class %d: %s", trackId, classId, qPrintable(error));
        return false;
    }
    commitTrackFile(temporary, path, classId, trackId);
    return true;
}

QString QVClassViewController::temporaryTrackFilePath(const QString &trackFile)
{
    // Track files are named by number only: a name with letters is never taken for one.
    return trackFile + QStringLiteral(".download.part");
}

// The track counts as stored once its file is synced and renamed into place, in the background.
void QVClassViewController::commitTrackFile(const QString &temporary, const QString &path, int classId, int trackId)
{
    m_pendingCommitRows.push_back(m_currentDownLoadingIndex);
    QPointer<QVClassViewController> self(this);
    const int run = m_commitRun;
    platform::Files::commitInBackground(temporary, path, [self, run, classId, trackId](bool committed, const QString &error) {
        if (!committed)
            QV_LOG("could not store track %d of class %d: %s", trackId, classId, qPrintable(error));
        if (self)
            self->commitFinished(run, committed, error);
    });
}

void QVClassViewController::commitFinished(int run, bool committed, const QString &error)
{
    Q_UNUSED(error);
    if (run != m_commitRun || m_pendingCommitRows.empty())
        return;
    if (!committed) {
        const int row = m_pendingCommitRows.front();
        stopWithWriteAlert();
        if (QVCustomClassCell *cell = visibleCell(row))
            cell->vw_OverLayView()->show();
        return;
    }
    m_pendingCommitRows.pop_front();
    if (m_pendingCommitRows.empty() && m_completionWaitsForCommits)
        finishRun();
}

void QVClassViewController::abandonCommits()
{
    // Waiting (rather than cancelling) leaves every body that arrived stored, and no file
    // appears after whatever comes next, such as a removal.
    platform::Files::waitForBackgroundCommits();
    // A track whose commit failed is where the next run starts.
    for (int row : m_pendingCommitRows) {
        if (row < m_arrayTracks.size() && !fileExists(int(m_arrayTracks.at(row).track_id.value_or(0)))) {
            m_currentDownLoadingIndex = std::min(m_currentDownLoadingIndex, row);
            break;
        }
    }
    m_pendingCommitRows.clear();
    m_completionWaitsForCommits = false;
    ++m_commitRun;
}

void QVClassViewController::stopWithWriteAlert()
{
    resetValuesAfterTracksDownLoaded(true);
    stopWithAlert(QStringLiteral("Problem Downloading"),
                  QStringLiteral("We're sorry, but the track could not be stored on this device. Please free up "
                                 "some space and try again."));
}

void QVClassViewController::resetValuesAfterTracksDownLoaded(bool failed)
{
    if (QVCustomClassCell *cell = visibleCell(m_currentDownLoadingIndex)) {
        cell->lbl_TrackDuration()->show();
        cell->removeIndicators(QVCustomClassCell::kTagDownloadIndicator);
        cell->vw_OverLayView()->setVisible(failed);
    }
    m_syncButton->show();
    m_videoButton->setVisible(!failed);
    m_vwBorderForDownloader->hide();
    platform::Animator::shared().stopRotation(m_ringImage);
}

void QVClassViewController::continueDownloaLingTraksWithNextTrackID()
{
    ++m_currentDownLoadingIndex;
    if (m_currentDownLoadingIndex < m_arrayTracks.size()) {
        syncClassDetailsWithServer();
        return;
    }
    m_currentDownLoadingIndex = std::min<int>(m_currentDownLoadingIndex, int(m_arrayTracks.size()));
    if (!m_pendingCommitRows.empty()) {
        // Every body is here; the ring turns until the last files are synced.
        m_completionWaitsForCommits = true;
        rotateImageInProgressView();
        return;
    }
    finishRun();
}

void QVClassViewController::finishRun()
{
    m_completionWaitsForCommits = false;
    m_vwBorderForDownloader->hide();
    platform::Animator::shared().stopRotation(m_ringImage);
    markClassComplete();
    getTimeForDownload(true);
    m_isDownLoading = false;
    m_runAnnounced = false;
    platform::NotificationCenter::defaultCenter().post(
        note::DownloadCompleted, {},
        QVariantMap{{key::ClassDownloadStatus, QString(qv::notificationValue::DownloadDone)},
                    {key::CurrentClassId, QString::number(m_currentClassId)},
                    {key::CellId, QString::number(m_selectedReleaseCellID)},
                    {key::Status, QString(qv::notificationValue::Success)}});
}

void QVClassViewController::markClassComplete()
{
    m_isAllTracksDownLoaded = true;
    m_syncButton->setImage(asset("musicButtonroutine.png"));
    m_syncButton->show();
    m_videoButton->show();
}

void QVClassViewController::getTimeForDownload(bool success)
{
    if (success) {
        const double now = platform::Clock::shared().monotonicSeconds();
        const double duration = m_downLoadStartSeconds ? now - *m_downLoadStartSeconds : 0.0;
        SVAnalyticsService::shared().track(QStringLiteral("CLASS_SYNC_COMPLETED"),
                                           QVariantMap{{QStringLiteral("duration"), duration}});
    } else {
        SVAnalyticsService::shared().track(QStringLiteral("CLASS_SYNC_FAILED"));
    }
    m_downLoadStartSeconds.reset();
}

void QVClassViewController::rotateImageInProgressView()
{
    m_vwBorderForDownloader->show();
    m_vwBorderForDownloader->raise();
    platform::Animator &animator = platform::Animator::shared();
    animator.stopRotation(m_ringImage);
    animator.rotateForever(m_ringImage, kTurnMs);
    m_syncButton->hide();
    m_videoButton->hide();
}

void QVClassViewController::rotateImageInTrackListingTableWithCell(QVCustomClassCell *cell)
{
    if (!cell)
        return;
    cell->lbl_TrackDuration()->hide();
    cell->removeIndicators(QVCustomClassCell::kTagDownloadIndicator);
    auto *indicator = new platform::ImageView(
        QRect(QPoint(275, 11), pointSize("download-indicator-at-track.png")), asset("download-indicator-at-track.png"));
    platform::setViewTag(indicator, QVCustomClassCell::kTagDownloadIndicator);
    platform::addSubview(cell, indicator);
    platform::Animator::shared().rotateForever(indicator, kTurnMs);
}

QString QVClassViewController::classFolderPath(int classId)
{
    if (classId <= 0)
        return {};
    return platform::Files::documentPath(QStringLiteral("Downloads/%1").arg(classId));
}

QString QVClassViewController::trackFilePath(int classId, std::optional<qint64> trackId)
{
    // Both ids come from the server: only positive numbers name files.
    const QString folder = classFolderPath(classId);
    if (folder.isEmpty() || !trackId || *trackId <= 0 || *trackId > INT_MAX)
        return {};
    return folder + QLatin1Char('/') + QString::number(int(*trackId));
}

bool QVClassViewController::fileExists(int trackId) const
{
    const QString path = trackFilePath(m_currentClassId, trackId);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool QVClassViewController::allTrackFilesExist(int classId, const QList<Excersises> &tracks)
{
    return std::all_of(tracks.begin(), tracks.end(), [classId](const Excersises &track) {
        const QString path = trackFilePath(classId, track.track_id);
        return !path.isEmpty() && QFileInfo(path).isFile();
    });
}

bool QVClassViewController::isClassComplete() const
{
    return !m_arrayTracks.isEmpty() && allTrackFilesExist(m_currentClassId, m_arrayTracks);
}

void QVClassViewController::stopDownLoading()
{
    // Sign-out: the transfer ends quietly, with no callback, file or notice.
    if (!m_transfer && !m_awaitingNetworkAnswer && m_pendingCommitRows.empty())
        return;
    m_runAnnounced = false;
    haltDownload();
}

bool QVClassViewController::isCurrent(platform::DownloadBar *bar) const
{
    return m_transfer && bar && m_transfer->bar == bar && m_transfer->classId == m_currentClassId;
}

void QVClassViewController::endTransfer()
{
    if (!m_transfer)
        return;
    if (platform::DownloadBar *bar = m_transfer->bar) {
        bar->stop();
        bar->deleteLater();
    }
    m_transfer.reset();
}

void QVClassViewController::haltDownload()
{
    // The run stops here and the screen stays usable: the sync button starts it again from the
    // next track that is not stored.
    m_awaitingNetworkAnswer = false;
    const int row = m_currentDownLoadingIndex;
    endTransfer();
    m_isDownLoading = false;
    if (QVCustomClassCell *cell = visibleCell(row)) {
        cell->lbl_TrackDuration()->show();
        cell->removeIndicators(QVCustomClassCell::kTagDownloadIndicator);
    }
    if (m_vwBorderForDownloader) {
        m_vwBorderForDownloader->hide();
        platform::Animator::shared().stopRotation(m_ringImage);
        m_syncButton->show();
    }
    abandonCommits();
    if (m_runAnnounced) {
        m_runAnnounced = false;
        // The releases list stops showing the class as downloading.
        platform::NotificationCenter::defaultCenter().post(
            note::DownloadCompleted, {},
            QVariantMap{{key::CurrentClassId, QString::number(m_currentClassId)},
                        {key::Status, QString(qv::notificationValue::Failure)}});
    }
}

void QVClassViewController::stopWithAlert(const QString &title, const QString &message)
{
    showAlert(title, message);
    haltDownload();
}

void QVClassViewController::failDownload(const QString &reason)
{
    QV_LOG("download of class %d failed: %s", m_currentClassId, qPrintable(reason));
    abandonCommits();
    getTimeForDownload(false);
    resetValuesAfterTracksDownLoaded(true);
    showAlert(QStringLiteral("Problem Downloading"),
              QStringLiteral("We're sorry, but we were unable to download the class. Check your connection and try "
                             "again."));
    m_isDownLoading = false;
    m_runAnnounced = false;
    const QString classId = QString::number(m_currentClassId);
    // Observers may drop this screen from the cache (deleteLater): nothing below reads members.
    auto &center = platform::NotificationCenter::defaultCenter();
    center.postOnMainThread(note::DownloadCompleted, {},
                            QVariantMap{{key::CurrentClassId, classId},
                                        {key::Status, QString(qv::notificationValue::Failure)}});
    center.postOnMainThread(note::ClassRemoved, {},
                            QVariantMap{{key::CurrentClassId, classId},
                                        {key::Status, QString(qv::notificationValue::Success)}});
}

void QVClassViewController::downloadBarUpdated(platform::DownloadBar *bar, double percent)
{
    if (!isCurrent(bar))
        return;
    m_isDownLoading = true;
    m_percentageDownLoaded = percent / 100.0;
    if (m_percentageDownLoaded >= 1.0)
        m_percentageDownLoaded = 0.0;
    m_circularDownLoader->setProgress(m_percentageDownLoaded);
}

void QVClassViewController::downloadBarFinished(platform::DownloadBar *bar, const QByteArray &body, int httpStatus,
                                                qint64 expectedLength)
{
    if (!isCurrent(bar))
        return;
    const Transfer transfer = *m_transfer;
    endTransfer();
    if (!answerIsTrack(httpStatus, body.size(), expectedLength, 0))
        return;
    if (!saveDownloadedMedia(body, transfer.classId, transfer.trackId)) {
        stopWithWriteAlert();
        return;
    }
    resetValuesAfterTracksDownLoaded(false);
    continueDownloaLingTraksWithNextTrackID();
}

void QVClassViewController::downloadBarFinishedIntoFile(platform::DownloadBar *bar, const QString &file,
                                                        qint64 receivedLength, int httpStatus, qint64 expectedLength)
{
    const QString temporary = file; // the bar holding `file` goes away with the transfer
    if (!isCurrent(bar)) {
        QFile::remove(temporary);
        return;
    }
    const Transfer transfer = *m_transfer;
    endTransfer();
    const QString path = trackFilePath(transfer.classId, transfer.trackId);
    // The body is on disk already: the space check counts it as still free.
    if (path.isEmpty() || !answerIsTrack(httpStatus, receivedLength, expectedLength, receivedLength)) {
        QFile::remove(temporary);
        return;
    }
    commitTrackFile(temporary, path, transfer.classId, transfer.trackId);
    resetValuesAfterTracksDownLoaded(false);
    continueDownloaLingTraksWithNextTrackID();
}

// Only a whole, successful answer with room for it is a track; otherwise the run stops here.
bool QVClassViewController::answerIsTrack(int httpStatus, qint64 receivedLength, qint64 expectedLength,
                                          qint64 alreadyOnDisk)
{
    if (httpStatus < 200 || httpStatus > 299) {
        failDownload(QStringLiteral("HTTP status %1").arg(httpStatus));
        return false;
    }
    if (expectedLength >= 0 && receivedLength < expectedLength) {
        failDownload(QStringLiteral("%1 of %2 bytes").arg(receivedLength).arg(expectedLength));
        return false;
    }

    const float free = freeMiB(alreadyOnDisk);
    const float needMiB = float(receivedLength) / 1024.0f / 1024.0f;
    if (!(free > needMiB)) {
        showAlert(QStringLiteral("Out of space"),
                  QString::asprintf("There is only %.00fmb space left on your storage. Please free up at least "
                                    "%.00fmb and try again",
                                    double(free) / 1.05, double(needMiB)));
        resetValuesAfterTracksDownLoaded(true);
        haltDownload();
        return false;
    }
    return true;
}

void QVClassViewController::downloadBarFailed(platform::DownloadBar *bar, const QString &error)
{
    if (!isCurrent(bar))
        return;
    const bool writeFailed = bar->writeFailed();
    endTransfer();
    if (writeFailed) {
        QV_LOG("could not store a track of class %d: %s", m_currentClassId, qPrintable(error));
        stopWithWriteAlert();
        return;
    }
    failDownload(error);
}

// ---------------------------------------------------------------------------------------------
// Removal

void QVClassViewController::deleteCurrentClassFromServer()
{
    if (m_isDownLoading || isTransferring() || !m_pendingCommitRows.empty())
        return;
    QVAppShell *delegate = QVAppShell::shared();
    QVAudioControllerBase *player = delegate ? delegate->obj_QVAudioController() : nullptr;
    if (player && player->currentClassId().toInt() == m_currentClassId && m_isMediaPlaying)
        return;
    const int classId = m_currentClassId;
    deleteClassFromStorage();
    UtilityClass::ShowLoader(QStringLiteral("Please Wait.."), this);
    if (delegate && delegate->apiMapper())
        delegate->apiMapper()->updateDeleteDownloadStatus(classId, QStringLiteral("false"));
    else
        UtilityClass::HideLoader();
}

void QVClassViewController::deleteClassFromStorage()
{
    // A track still being committed (by any screen) must not appear after the folder is emptied.
    abandonCommits();
    const int classId = m_currentClassId;
    CoreDataManager &store = CoreDataManager::instance();
    const QList<Classes> found =
        store.findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), QString::number(classId)));
    if (!found.isEmpty()) {
        Classes aClass = found.first();
        aClass.downloaded.reset();
        store.save(aClass);
    } else {
        QV_LOG("class %d is not in the store; removing its files only", classId);
    }

    const QString folder = classFolderPath(classId);
    if (!folder.isEmpty()) {
        QDir dir(folder);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString path = dir.filePath(entry);
            const bool removed = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? QDir(path).removeRecursively()
                                                                                         : QFile::remove(path);
            if (!removed)
                QV_LOG("could not remove %s", qPrintable(path));
        }
    }

    // The cache lets this screen go later (deleteLater), so it stays valid to the end of this call.
    if (QVAppShell *delegate = QVAppShell::shared())
        delegate->dropClassScreen(this);
    platform::NotificationCenter::defaultCenter().postOnMainThread(note::ReleaseDataReceivedForDeleteClass);

    // Back to what lay below this screen; another screen's page is never taken away.
    if (platform::NavigationController *navigation = navigationController()) {
        const QList<platform::ViewController *> stack = navigation->viewControllers();
        const qsizetype index = stack.indexOf(this);
        if (index > 0)
            navigation->popTo(stack.at(index - 1), true);
    }
}

void QVClassViewController::deleteClassFromCoredata(const platform::Notification &notification)
{
    UtilityClass::HideLoader();
    if (notification.userInfo.value(key::CurrentClassId).toString().toInt() != m_currentClassId)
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
    return m_tblTrackListingTable ? qobject_cast<QVCustomClassCell *>(m_tblTrackListingTable->cellAt(row)) : nullptr;
}

platform::TableCell *QVClassViewController::cellForRowAtIndexPath(int row, platform::TableCell *reuse)
{
    auto *cell = qobject_cast<QVCustomClassCell *>(reuse);
    if (!cell)
        cell = new QVCustomClassCell(QVCustomClassCell::kReuseIdentifier);
    const Excersises &track = m_arrayTracks.at(row);
    cell->lbl_TrackTitle()->setText(track.name);
    cell->lbl_TrackSubTitle()->setText(track.track_title);
    cell->lbl_TrackCount()->setText(QString::number(row + 1));
    cell->lbl_TrackDuration()->setText(minutesAndSeconds(track.track_time));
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
    if (row == m_currentDownLoadingIndex && (m_isDownLoading || m_transfer)) {
        if (!cell->indicator(QVCustomClassCell::kTagDownloadIndicator))
            rotateImageInTrackListingTableWithCell(cell);
        else
            cell->lbl_TrackDuration()->hide();
    } else {
        cell->removeIndicators(QVCustomClassCell::kTagDownloadIndicator);
        cell->lbl_TrackDuration()->show();
        if (row == m_currentTrackNumber && m_isMediaPlaying)
            showAnimatedEqualizerImageOnCell(cell);
        else if (row == m_currentTrackNumber && m_isMediaPaused)
            showpauseImageOnCell(cell);
        else
            resetTableCellAfterPlayingMedia(row);
    }
    cell->vw_OverLayView()->setVisible(!openAlreadyDownloadedMedia(int(m_arrayTracks.at(row).track_id.value_or(0))));
}

bool QVClassViewController::shouldHighlightRowAtIndexPath(int row)
{
    if (QVCustomClassCell *cell = visibleCell(row)) {
        cell->setBackgroundColor(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
        cell->setContentBackgroundColor(QColor(238, 238, 238, int(0.8 * 255)));
    }
    return true;
}

void QVClassViewController::addIndicator(QVCustomClassCell *cell, int tag, const QString &gifName)
{
    cell->removeIndicators(QVCustomClassCell::kTagNowPlaying);
    cell->removeIndicators(QVCustomClassCell::kTagPaused);
    auto *gif = new platform::GifView(platform::ImageAssets::path(gifName));
    const QSize size = platform::ImageAssets::pointSize(gifName).toSize();
    gif->setGeometry(cell->lbl_TrackDuration()->x() - size.width(), 2, size.width(), size.height());
    platform::setViewTag(gif, tag);
    platform::addSubview(cell, gif);
    gif->startAnimating();
}

void QVClassViewController::showAnimatedEqualizerImageOnCell(QVCustomClassCell *cell)
{
    m_isMediaPlaying = true;
    m_isMediaPaused = false;
    if (cell)
        addIndicator(cell, QVCustomClassCell::kTagNowPlaying, QStringLiteral("audio-playing.gif"));
}

void QVClassViewController::showpauseImageOnCell(QVCustomClassCell *cell)
{
    if (cell)
        addIndicator(cell, QVCustomClassCell::kTagPaused, QStringLiteral("audio-paused.gif"));
}

void QVClassViewController::resetTableCellAfterPlayingMedia(int row)
{
    if (QVCustomClassCell *cell = visibleCell(row)) {
        cell->removeIndicators(QVCustomClassCell::kTagNowPlaying);
        cell->removeIndicators(QVCustomClassCell::kTagPaused);
        cell->lbl_TrackDuration()->show();
    }
}

QVClassViewController *QVClassViewController::screenForClass(const QVariant &classIdValue)
{
    QVAppShell *delegate = QVAppShell::shared();
    if (!delegate || !classIdValue.isValid())
        return nullptr;
    return qobject_cast<QVClassViewController *>(delegate->findClassScreen(classIdValue.toString().toInt()));
}

void QVClassViewController::showAnimationOfEqualiser(const platform::Notification &notification)
{
    const QVariantMap info = notification.object.toMap();
    QVClassViewController *screen = screenForClass(info.value(key::ClassIdLower));
    if (!screen)
        return;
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
    if (row < 0 || row >= m_arrayTracks.size())
        row = 0;
    m_isMediaPlaying = true;
    m_currentTrackNumber = row;
    if (m_tblTrackListingTable)
        m_tblTrackListingTable->reloadData();
    resetTableCellAfterPlayingMedia(row);
    showAnimatedEqualizerImageOnCell(visibleCell(row));
}

void QVClassViewController::removeEqualizerFromCell(const platform::Notification &notification)
{
    QVClassViewController *screen = screenForClass(notification.object.toMap().value(key::ClassId));
    if (!screen)
        return;
    screen->m_isMediaPlaying = false;
    screen->m_isMediaPaused = false;
    if (screen->m_tblTrackListingTable)
        screen->m_tblTrackListingTable->reloadData();
}
