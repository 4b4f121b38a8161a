/*
 * Shows the classes of one programme read from the local store, newest update first, each row with
 * its artwork thumbnail, a track count and running time, a veil when track files are missing and a
 * spinner while the class downloads. setUp builds the widget tree once and wires the table's
 * callbacks to cellForRow and didSelectRow. loadDataFromDB refills m_arrayReleases and
 * m_sortedReleases and reloads the table; it runs on every appearance and after each download or
 * release notification. Download notifications also update m_downloadStates, which cellForRow
 * reads through isDownloading. Pull to refresh asks the API for releases with the keychain token,
 * and a timer limits how long the spinner turns.
 */
#include "library/QVReleasesViewController.h"

#include "core/api/QVAPIMapper.h"
#include "core/common/QVAppShell.h"
#include "core/common/StorageKeys.h"
#include "core/services/SVAnalyticsService.h"
#include "core/store/CoreDataManager.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "library/QVArtworkThumbnails.h"
#include "library/QVClassViewController.h"
#include "library/QVCustomReleaseCell.h"
#include "library/TrackFiles.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "core/common/TutorialButton.h"
#include "core/common/UtilityClass.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewHelpers.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

const QColor kOrange(212, 99, 58);
const QColor kTeal(72, 156, 160);

// A plain coloured view with rounded corners (the tutorial's marker over the menu button).
class RoundedView : public QWidget {
public:
    // Clicks pass through this view to the widgets under it, so in the tutorial it only marks the
    // menu button and never takes the tap.
    RoundedView(const QRect &frame, const QColor &color, qreal radius, QWidget *parent)
        : QWidget(parent), m_color(color), m_radius(radius)
    {
        setGeometry(frame);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, m_color);
    }

private:
    QColor m_color;
    qreal m_radius;
};

// Names to head a programme the store does not hold (yet).
QString knownProgramName(int programId)
{
    // Only these three ids have a fallback name; any other id gets a null string, which
    // loadDataFromDB treats as keeping the current heading.
    switch (programId) {
    case 4: return QStringLiteral("Resistance");
    case 6: return QStringLiteral("Cardio");
    case 5: return QStringLiteral("Core");
    default: return {};
    }
}

// Ids are compared as numbers, so "007" matches "7". A string that does not parse, including an
// empty one, matches nothing, not even an identical string.
bool sameClassId(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const qint64 left = a.toLongLong(&okA);
    const qint64 right = b.toLongLong(&okB);
    return okA && okB && left == right;
}

// Can return null; every caller in this file checks before use.
QVAppShell *appDelegate()
{
    return QVAppShell::shared();
}

} // namespace

QVReleasesViewController::QVReleasesViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVReleasesViewController::~QVReleasesViewController()
{
    // Drops the observers added in registerObservers; their lambdas capture this and must not run
    // after destruction.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVReleasesViewController::viewDidLoad()
{
    SVAnalyticsService::shared().screen(QStringLiteral("CLASS_LIST_VIEWED"));
    // The table must exist before reloadData. The tutorial comes last so its overlay is added
    // after, and lies above, everything setUp built.
    if (QVAppShell *delegate = appDelegate(); delegate && delegate->navigationControllerWelcome())
        delegate->navigationControllerWelcome()->setNavigationBarHidden(true);
    setUp();
    m_tableViewReleases->reloadData();
    tutorialSetUp();
}

void QVReleasesViewController::setUp()
{
    const Device &device = QVAppShell::getDevice();
    const bool modern = Device::isVersion7OrLater();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));
    // Download states are kept only for the life of the widget tree built here.
    m_downloadStates.clear();

    const QImage brick = platform::ImageAssets::image(QStringLiteral("brick.png"));
    const QSize brickSize = platform::ImageAssets::pointSize(QStringLiteral("brick.png")).toSize();
    m_imgvwHollowBricksImg = new platform::ImageView(QRect(QPoint(0, 0), brickSize), brick, root);
    m_imgvwHollowBricksImg->setUserInteractionEnabled(true);
    // The brick image holds the header and heading and is lowered under the table, which is a
    // later child of root.
    m_imgvwHollowBricksImg->lower();

    auto *headerBar = new platform::ImageView(QRect(0, 0, 320, modern ? 60 : 44), QImage(), m_imgvwHollowBricksImg);
    headerBar->setBackgroundColor(QColor(34, 34, 34, qRound(0.8 * 255)));
    headerBar->setUserInteractionEnabled(true);

    m_menuButton = new platform::Button(QRect(0, modern ? 20 : 2, 40, 40), headerBar);
    m_menuButton->setImage(platform::ImageAssets::image(QStringLiteral("menu.png")));
    const QImage menuPressed = platform::ImageAssets::image(QStringLiteral("menu-pressed.png"));
    m_menuButton->setImage(menuPressed, platform::Button::State::Highlighted);
    m_menuButton->setImage(menuPressed, platform::Button::State::Selected);
    connect(m_menuButton, &platform::Button::clicked, this, &QVReleasesViewController::menuButtonFunction);

    auto *title = new QLabel(QStringLiteral("Releases"), headerBar);
    title->setTextFormat(Qt::PlainText); // shown as written, never as markup
    title->setGeometry(modern ? QRect(128, 26, 150, 34) : QRect(128, 8, 150, 40));
    title->setFont(platform::Fonts::din(26));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    title->resize(title->sizeHint());

    m_labelHeading = new QLabel(m_imgvwHollowBricksImg);
    m_labelHeading->setTextFormat(Qt::PlainText); // shown as written, never as markup
    m_labelHeading->setGeometry(QRect(60, modern ? 54 : 44, 200, 60));
    setHeading(QStringLiteral("Resistance"));
    m_labelHeading->setAlignment(Qt::AlignCenter);
    m_labelHeading->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *shadow = new QGraphicsDropShadowEffect(m_labelHeading);
    shadow->setColor(Qt::black);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(0);
    m_labelHeading->setGraphicsEffect(shadow);
    m_labelHeading->raise();

    m_tableViewReleases = new platform::TableView(root);
    // The table starts just below the heading at y 121, and its height is the screen height less
    // 120.
    m_tableViewReleases->setGeometry(0, 121, 320, device.screen_height() - 120);
    m_tableViewReleases->setRowHeight(kRowHeight);
    m_tableViewReleases->setSeparatorsVisible(true);
    m_tableViewReleases->setSeparatorColor(QColor(234, 234, 234));
    if (device.is_iphone5()) {
        m_tableViewReleases->setHeaderHeight(1);
        m_tableViewReleases->setContentInsetTop(-1);
    }
    // The table reads m_sortedReleases, not m_arrayReleases, so a row number always indexes the
    // sorted copy.
    m_tableViewReleases->numberOfRows = [this] { return int(m_sortedReleases.size()); };
    m_tableViewReleases->cellForRow = [this](int row, platform::TableCell *reuse) { return cellForRow(row, reuse); };
    // The pressed colours are set on the cell directly. cellForRow resets both to transparent when
    // a cell is reused, so no grey carries over to another row.
    m_tableViewReleases->shouldHighlightRow = [this](int row) {
        if (platform::TableCell *cell = m_tableViewReleases->cellAt(row)) {
            cell->setBackgroundColor(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
            cell->setContentBackgroundColor(QColor(238, 238, 238, qRound(0.8 * 255)));
        }
        return true;
    };
    m_tableViewReleases->didUnhighlightRow = [this](int row) {
        if (platform::TableCell *cell = m_tableViewReleases->cellAt(row)) {
            cell->setBackgroundColor(Qt::white);
            cell->setContentBackgroundColor(Qt::white);
        }
    };
    m_tableViewReleases->didSelectRow = [this](int row) { didSelectRow(row); };
    m_tableViewReleases->show();

    m_refreshControl = new platform::RefreshControl(m_tableViewReleases);
    // Each pull calls refreshView, which replaces any timer that is still running.
    connect(m_refreshControl, &platform::RefreshControl::valueChanged, this, [this] { refreshView(m_refreshControl); });

    registerObservers();
}

void QVReleasesViewController::registerObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // DownloadStarted marks a class as downloading. The other three notifications all end in a
    // fresh read from the store.
    center.addObserver(this, qv::notification::DownloadStarted,
                       [this](const platform::Notification &n) { startShowingAnimationOnCell(n); });
    for (const QLatin1String name : {qv::notification::DownloadCompleted, qv::notification::ReleaseDataReceived,
                                     qv::notification::ReleaseDataReceivedForDeleteClass}) {
        center.addObserver(this, name, [this](const platform::Notification &n) { reloadTableAfterDownLoading(n); });
    }
}

void QVReleasesViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Clears a selection left behind when the member returns from a class screen.
    if (m_tableViewReleases && m_tableViewReleases->selectedRow() >= 0)
        m_tableViewReleases->deselectRow(m_tableViewReleases->selectedRow());
    loadDataFromDB();
}

void QVReleasesViewController::resetClassWithNewValueWithID()
{
    loadDataFromDB();
}

void QVReleasesViewController::loadDataFromDB()
{
    QV_LOG("value %d", m_intProgramId);
    // A programme id of 0 means none was set, so kDefaultProgramId (4) is used and also stored.
    if (m_intProgramId == 0)
        m_intProgramId = kDefaultProgramId;

    CoreDataManager &store = CoreDataManager::instance();
    const QList<Programs> programs =
        store.findWhere<Programs>(StoreFilter::equals(QStringLiteral("program_id"), m_intProgramId));
    QString heading;
    if (programs.isEmpty()) {
        // Nothing stored for the programme yet (no answer so far, or the member has none of it).
        m_arrayReleases.clear();
        heading = knownProgramName(m_intProgramId);
    } else {
        // Only the first matching programme is used if the store holds more than one with the same
        // id.
        m_arrayReleases = store.classes(programs.constFirst());
        heading = programs.constFirst().program_name;
        QV_LOG("Program name %s", qPrintable(heading));
    }
    QV_LOG("Release Count %d", int(m_arrayReleases.size()));
    // A null heading, from an unknown programme with no stored row, leaves the previous name on
    // screen.
    if (m_labelHeading && !heading.isNull())
        setHeading(heading);

    // Latest update first; classes without a date after the dated ones.
    m_sortedReleases = m_arrayReleases;
    // The sort is stable. Dated classes come first, newest first; undated ones follow, and ties
    // keep store order. For example, dates of May, none and July sort to July, May, none.
    std::stable_sort(m_sortedReleases.begin(), m_sortedReleases.end(), [](const Classes &a, const Classes &b) {
        if (a.updated.isValid() != b.updated.isValid())
            return a.updated.isValid();
        return a.updated > b.updated;
    });
    if (m_tableViewReleases)
        m_tableViewReleases->reloadData();
}

void QVReleasesViewController::setHeading(const QString &name)
{
    // The display face runs wider than the design's: a long name is set smaller rather than cut.
    QFont font = platform::Fonts::handwriting(kHeadingPointSize);
    // The size drops two pixels at a time while the name is wider than the label. It stops once it
    // is no more than half of kHeadingPointSize. A name still too wide is then elided by
    // setElidedText.
    while (font.pixelSize() > kHeadingPointSize / 2
           && QFontMetrics(font).horizontalAdvance(name) > m_labelHeading->width())
        font.setPixelSize(font.pixelSize() - 2);
    m_labelHeading->setFont(font);
    platform::setElidedText(m_labelHeading, name);
}

void QVReleasesViewController::refreshView(QObject *)
{
    // Only one timer runs at a time. An earlier one is stopped and released so its timeout cannot
    // end a later refresh.
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        m_refreshTimer->deleteLater();
    }
    m_refreshTimer = new platform::Timer(this);
    connect(m_refreshTimer, &platform::Timer::timeout, this, &QVReleasesViewController::stopRefreshTimer);
    m_refreshTimer->start(kRefreshTimeoutMs, false);
    // Without a token no request is sent, and the spinner then ends only when the timer fires.
    reloadTableViewDataSource();
}

void QVReleasesViewController::reloadTableViewDataSource()
{
    const std::optional<QString> token = platform::Keychain::shared().stringForKey(qv::sessionKey::Token);
    // A missing or empty token means no signed-in session, so nothing is asked of the server.
    if (!token || token->isEmpty())
        return;
    QVAppShell *delegate = appDelegate();
    if (delegate && delegate->apiMapper())
        delegate->apiMapper()->getReleasesData(*token, false);
}

void QVReleasesViewController::stopRefreshTimer()
{
    // Reached on the timer's timeout, so the spinner stops even if no answer ever arrives.
    if (m_refreshControl && m_refreshControl->isRefreshing())
        m_refreshControl->endRefreshing();
    // The pointer is cleared here so that refreshView does not stop this timer a second time.
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        m_refreshTimer->deleteLater();
        m_refreshTimer = nullptr;
    }
}

void QVReleasesViewController::doneLoadingTableViewData()
{
    // This reads the store again. When called from reloadTableAfterDownLoading, the store is
    // therefore read twice in a row.
    resetClassWithNewValueWithID();
    if (m_refreshControl && m_refreshControl->isRefreshing())
        m_refreshControl->endRefreshing();
}

void QVReleasesViewController::startShowingAnimationOnCell(const platform::Notification &notification)
{
    // The class id comes from the notification's object map. reloadTableAfterDownLoading reads it
    // from userInfo instead.
    const QString classId = notification.object.toMap().value(qv::notificationKey::CurrentClassId).toString();
    if (classId.isEmpty())
        return;
    // An existing entry for the same numeric id is reset to "0" rather than duplicated, so a
    // repeated start keeps one entry.
    for (DownloadState &entry : m_downloadStates) {
        if (sameClassId(entry.classId, classId)) {
            entry.state = QStringLiteral("0");
            return;
        }
    }
    m_downloadStates.append({classId, QStringLiteral("0")});
}

void QVReleasesViewController::reloadTableAfterDownLoading(const platform::Notification &notification)
{
    const QString classId = notification.userInfo.value(qv::notificationKey::CurrentClassId).toString();
    // Every matching entry is marked "1", not just the first. An id that matches no entry changes
    // nothing, but the table is still reloaded.
    for (DownloadState &entry : m_downloadStates) {
        if (sameClassId(entry.classId, classId))
            entry.state = QStringLiteral("1");
    }
    loadDataFromDB();
    doneLoadingTableViewData();
}

bool QVReleasesViewController::isDownloading(const QString &classId) const
{
    // "0" parses to 0, so a class counts as downloading only while its entry still says "0". An
    // unknown id gives false.
    return std::any_of(m_downloadStates.begin(), m_downloadStates.end(), [&](const DownloadState &entry) {
        return sameClassId(entry.classId, classId) && entry.state.toInt() == 0;
    });
}

QString QVReleasesViewController::detailText(const Classes &aClass)
{
    const qint64 seconds = aClass.total_time.value_or(0);
    // Minutes are not capped at 59. For example, 3725 seconds gives 62 minutes and 5 seconds,
    // shown as "62:05". A missing time shows "00:00", and a missing track count shows 0 songs.
    const QString time = QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
    return QStringLiteral("%1 Songs - %2").arg(aClass.tracks_count.value_or(0)).arg(time);
}

platform::TableCell *QVReleasesViewController::cellForRow(int row, platform::TableCell *reuse)
{
    auto *cell = qobject_cast<QVCustomReleaseCell *>(reuse);
    if (!cell)
        cell = new QVCustomReleaseCell(QVCustomReleaseCell::kReuseIdentifier);
    // Undoes any pressed colours shouldHighlightRow left on a reused cell.
    cell->setBackgroundColor(Qt::transparent);
    cell->setContentBackgroundColor(Qt::transparent);

    const Classes &aClass = m_sortedReleases.at(row);
    fillThumbnail(cell, aClass);
    platform::setElidedText(cell->_lbl_heading, aClass.name);
    platform::setElidedText(cell->_lbl_date, detailText(aClass));

    cell->_imageViewStatus->show();
    // The veil shows when totalNumberOfTracks is false, that is, when some track file of the class
    // is not on the device.
    cell->vw_OverLayView->setVisible(!totalNumberOfTracks(aClass.id.toLongLong()));
    // The indicator is removed first so a reused cell does not keep the spinner of the row it
    // showed before.
    cell->removeDownloadIndicator();
    if (isDownloading(aClass.id))
        cell->rotateDownloadIndicator();
    return cell;
}

void QVReleasesViewController::fillThumbnail(QVCustomReleaseCell *cell, const Classes &aClass)
{
    QString address;
    QString fileName;
    if (aClass.artwork) {
        // The thumbnail file is named by the artwork id, for example "42". A class without artwork
        // gets an empty name and keeps the placeholder.
        fileName = QString::number(*aClass.artwork);
        const QList<Artwork> artworks = CoreDataManager::instance().findWhere<Artwork>(
            StoreFilter::equals(QStringLiteral("artwork_Id"), *aClass.artwork));
        if (!artworks.isEmpty())
            address = artworks.constFirst().thumb;
    }
    // Set before any fetch starts; the callback compares against it to tell whether the cell still
    // shows this artwork.
    cell->artworkName = fileName;

    if (checkFileExistsOrNot(fileName)) {
        const QImage cached = getImageFromDirectory(fileName);
        // A file that exists but does not decode falls through to the placeholder and is fetched
        // again.
        if (!cached.isNull()) {
            cell->imageViewThumbnail->setImage(cached);
            return;
        }
        QV_LOG("the thumbnail of artwork %s does not decode; fetching it again", qPrintable(fileName));
    }

    cell->imageViewThumbnail->setImage(platform::Image::imageWithColor(platform::colorFromHex(QStringLiteral("e8e8e8"))));
    if (fileName.isEmpty() || address.isEmpty())
        return; // nothing to fetch: the placeholder stays
    // The cell may be deleted or reused for another row before the fetch ends. The QPointer and
    // the name check stop the image from landing in the wrong place.
    QPointer<QVCustomReleaseCell> target = cell;
    QVArtworkThumbnails::shared().fetch(fileName, address, cell, [target, fileName](const QImage &image) {
        if (target && target->artworkName == fileName)
            target->imageViewThumbnail->setImage(image);
    });
}

// These three wrap QVArtworkThumbnails, so the files are shared with any other user of that class.
bool QVReleasesViewController::checkFileExistsOrNot(const QString &fileName)
{
    return QVArtworkThumbnails::fileExists(fileName);
}

QImage QVReleasesViewController::getImageFromDirectory(const QString &fileName)
{
    return QVArtworkThumbnails::imageFromFile(fileName);
}

void QVReleasesViewController::saveImageInDocumentDirectoryWithFileName(const QString &fileName, const QByteArray &png)
{
    QVArtworkThumbnails::saveImage(fileName, png);
}

bool QVReleasesViewController::totalNumberOfTracks(qint64 classId)
{
    CoreDataManager &store = CoreDataManager::instance();
    const QList<Classes> classes = store.findWhere<Classes>(StoreFilter::equals(QStringLiteral("id"), classId));
    // An id with no stored class gives an empty track list, so the function returns true and the
    // row is not veiled.
    const QList<Excersises> tracks = classes.isEmpty() ? QList<Excersises>() : store.excersises_in_class(classes.constFirst());
    // A class without tracks has nothing missing: its row is not veiled.
    return tracks.isEmpty() || TrackFiles::allTracksPresent(classId, tracks);
}

void QVReleasesViewController::didSelectRow(int row)
{
    // Guards against a row number from a table that has not yet reloaded after m_sortedReleases
    // shrank.
    if (row < 0 || row >= m_sortedReleases.size())
        return;
    QVAppShell *delegate = appDelegate();
    if (delegate) {
        auto *cell = qobject_cast<QVCustomReleaseCell *>(m_tableViewReleases->cellAt(row));
        QImage picture = cell ? cell->imageViewThumbnail->image() : QImage();
        // A row whose thumbnail is missing hands the delegate the launch image that fits the
        // screen height instead.
        if (picture.isNull()) {
            const bool tall = QVAppShell::getDevice().is_iphone5();
            picture = platform::ImageAssets::image(tall ? QStringLiteral("Default-568h.png") : QStringLiteral("Default.png"));
        }
        delegate->setImg_bgAudioPlayer(picture);
    }
    gotoclasspage(m_sortedReleases.at(row).id.toLongLong());

    QPointer<platform::TableView> table = m_tableViewReleases;
    // The deselection is posted to run after the current selection handling returns. The QPointer
    // skips it if the table has been destroyed by then.
    platform::Dispatch::mainAsync([table, row] {
        if (table)
            table->deselectRow(row);
    });
}

void QVReleasesViewController::gotoclasspage(qint64 classId)
{
    QVAppShell *delegate = appDelegate();
    if (!delegate || !delegate->navigationControllerWelcome())
        return;
    platform::NavigationController *navigation = delegate->navigationControllerWelcome();
    // A class opened before reuses its screen and state; only the current class id is set again.
    if (platform::ViewController *cached = delegate->findClassScreen(classId)) {
        delegate->setCurrentPushedClassID(classId);
        navigation->push(cached, true);
        return;
    }
    auto *screen = new QVClassViewController;
    screen->setCurrentClassId(classId);
    QV_LOG("class %lld", classId);
    screen->setSelectedReleaseCellID(0);
    delegate->setCurrentPushedClassID(classId);
    navigation->push(screen, true);
    // The new screen is registered after the push, so the next tap on this class finds it through
    // findClassScreen.
    delegate->addClassScreen(screen, classId);
}

void QVReleasesViewController::menuButtonFunction()
{
    if (QVAppShell *delegate = appDelegate())
        delegate->ViewMenu();
}

void QVReleasesViewController::tutorialSetUp()
{
    // The tutorial is shown only when takeFirstShowing answers true for the releases key.
    if (UtilityClass::takeFirstShowing(qv::preferenceKey::ReleasesTutorialShown))
        showTutorial();
}

QWidget *QVReleasesViewController::makeTutorialButton(QWidget *parent, void (QVReleasesViewController::*action)())
{
    platform::Button *button = TutorialButton::make(parent);
    // The same builder serves both steps; only the slot the button triggers differs.
    connect(button, &platform::Button::clicked, this, action);
    return button;
}

void QVReleasesViewController::showTutorial()
{
    const Device &device = QVAppShell::getDevice();
    // The overlay has no parent until addSubview. The tag lets okGotItButtonAction find it and
    // remove it.
    auto *overlay = new platform::ImageView(QRect(0, 0, 320, device.content_view_height() + 44), QImage());
    overlay->setBackgroundColor(QColor(0, 0, 0, qRound(0.9 * 255)));
    overlay->setUserInteractionEnabled(true);
    platform::setViewTag(overlay, kTutorialTag);
    makeTutorialButton(overlay, &QVReleasesViewController::okGotItButtonAction);
    new platform::ImageView(QRect(0, 120, 320, 192), platform::ImageAssets::image(QStringLiteral("tutorial-1.png")), overlay);
    platform::addSubview(view(), overlay);
}

void QVReleasesViewController::okGotItButtonAction()
{
    // Step one is removed and step two is built in its place. Step two carries its own tag, so
    // okGotItForLearnTwo removes only step two.
    for (QWidget *step : platform::subviewsWithTag(view(), kTutorialTag)) {
        platform::removeFromSuperview(step);
        step->deleteLater(); // the tapped button lies on it
    }
    const Device &device = QVAppShell::getDevice();
    const int height = device.content_view_height() + 44;
    auto *overlay = new platform::ImageView(QRect(0, 0, 320, height), QImage());
    overlay->setUserInteractionEnabled(true);
    platform::setViewTag(overlay, kTutorialStepTwoTag);

    // The picture's width comes from the asset's point size, while its height fills the overlay.
    const QString name = device.is_iphone5() ? QStringLiteral("release-learn-2-568h.png") : QStringLiteral("release-learn-2.png");
    const int imageWidth = qRound(platform::ImageAssets::pointSize(name).width());
    auto *picture = new platform::ImageView(QRect(0, 0, imageWidth, height), platform::ImageAssets::image(name), overlay);
    picture->setUserInteractionEnabled(true);

    // The teal marker with the menu icon sits near the header's menu button position, at 2, 20 and
    // 40 by 40.
    auto *marker = new RoundedView(QRect(2, 20, 40, 40), kTeal, 5, picture);
    const QString menu = QStringLiteral("menu.png");
    new platform::ImageView(QRect(QPoint(10, 10), platform::ImageAssets::pointSize(menu).toSize()),
                            platform::ImageAssets::image(menu), marker);
    makeTutorialButton(picture, &QVReleasesViewController::okGotItForLearnTwo);
    platform::addSubview(view(), overlay);
}

void QVReleasesViewController::okGotItForLearnTwo()
{
    // Deferred deletion matters here as well, because the tapped button belongs to the overlay
    // being removed.
    for (QWidget *step : platform::subviewsWithTag(view(), kTutorialStepTwoTag)) {
        platform::removeFromSuperview(step);
        step->deleteLater();
    }
}

// Each of these getters returns null once its widget is destroyed, because the members are
// QPointers.
QLabel *QVReleasesViewController::labelHeading() const
{
    return m_labelHeading;
}

platform::TableView *QVReleasesViewController::tableViewReleases() const
{
    return m_tableViewReleases;
}

platform::RefreshControl *QVReleasesViewController::refreshControl() const
{
    return m_refreshControl;
}

platform::Timer *QVReleasesViewController::refreshTimer() const
{
    return m_refreshTimer;
}

platform::Button *QVReleasesViewController::menuButton() const
{
    return m_menuButton;
}
