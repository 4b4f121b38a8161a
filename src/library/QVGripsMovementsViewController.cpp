/*
 * Lists grips or movements from the store, switches between them with two tabs, loads row
 * thumbnails and opens an item's detail screen. displayGripsMovementsTableView reads every grip or
 * every movement according to m_boolIsMovementsSelected, sorts them by id, drops the per-row photo
 * cache and reloads the table; it runs from viewDidLoad, from both tabs and after each successful
 * GripsDataReceived notice. The table's callbacks lead to cellForRow, which fills a reused or new
 * cell and starts its thumbnail through one shared ImageCache. photosOf works out a row's photo
 * addresses and first address on first use and keeps them in m_photos until the next reload.
 * didSelectRow hands the row's addresses and texts to a new detail controller and presents it.
 */
#include "library/QVGripsMovementsViewController.h"

#include "core/common/Device.h"
#include "core/common/ImageCache.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/store/CoreDataManager.h"
#include "library/QVG_M_ShowDetailedViewController.h"
#include "library/QVGripsMovementsCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageAssets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

const QColor kPlaceholder(232, 232, 232);

template <class Photo, class Key>
QString smallestIdAddress(const QList<Photo> &photos, Key id, QString Photo::*address)
{
    // With equal ids, min_element keeps the earliest photo in the list; an empty list yields an
    // empty address.
    const auto first = std::min_element(photos.begin(), photos.end(),
                                        [&](const Photo &a, const Photo &b) { return id(a) < id(b); });
    return first == photos.end() ? QString() : (*first).*address;
}

} // namespace

QVGripsMovementsViewController::QVGripsMovementsViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

QVGripsMovementsViewController::~QVGripsMovementsViewController()
{
    // Removes the observer, whose callback holds this, so that no notice reaches a destroyed
    // controller.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

ImageCache &QVGripsMovementsViewController::thumbnails()
{
    // Never destroyed: a load may still end while the process shuts down.
    static ImageCache *cache = new ImageCache({QStringLiteral("GripsImages"), kThumbnailTries,
                                               kThumbnailStoredMaxSide, kThumbnailMemoryBytes});
    return *cache;
}

QString QVGripsMovementsViewController::cacheName(const QString &address)
{
    return ImageCache::cacheName(address);
}

bool QVGripsMovementsViewController::checkFileExistsOrNot(const QString &name)
{
    return thumbnails().fileExists(name);
}

QImage QVGripsMovementsViewController::getImageFromDirectory(const QString &name)
{
    return thumbnails().imageFromFile(name);
}

void QVGripsMovementsViewController::saveImageInDocumentDirectoryWithFileName(const QString &name, const QByteArray &png)
{
    thumbnails().saveImage(name, png); // errors are logged and otherwise ignored
}

void QVGripsMovementsViewController::viewDidLoad()
{
    setBarView();
    displayGripsMovementsTableView();
    // New contents from the server show at once.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, qv::notification::GripsDataReceived, [this](const platform::Notification &notice) {
            // Only a SUCCESS status reloads; any other notice leaves the list as it is.
            if (notice.userInfo.value(qv::notificationKey::Status).toString() == QLatin1String("SUCCESS"))
                displayGripsMovementsTableView();
        });
}

void QVGripsMovementsViewController::setBarView()
{
    const Device &device = QVAppShell::getDevice();
    const bool modern = Device::isVersion7OrLater();
    QWidget *root = view();
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::white));

    m_background = new platform::ImageView(QRect(0, 0, 320, device.content_view_height()),
                                           platform::ImageAssets::image(QStringLiteral("brick.png")), root);

    // The bar is 60 points high on version 7 or later and 44 otherwise; 0.8 opacity is alpha 204.
    auto *bar = new platform::ImageView(QRect(0, 0, 320, modern ? 60 : 44), QImage(), root);
    bar->setBackgroundColor(QColor(34, 34, 34, qRound(0.8 * 255)));
    bar->setUserInteractionEnabled(true);
    m_headerBar = bar;

    m_menuButton = new platform::Button(QRect(0, modern ? 20 : 2, 40, 40), m_headerBar);
    m_menuButton->setImage(platform::ImageAssets::image(QStringLiteral("menu.png")));
    connect(m_menuButton, &platform::Button::clicked, this, &QVGripsMovementsViewController::menuButtonFunc);

    // Makes a titled header tab wired to the given member function.
    const auto makeTab = [&](const QString &title, const QRect &frame, void (QVGripsMovementsViewController::*action)()) {
        auto *tab = new platform::Button(frame, m_headerBar);
        tab->setTitle(title);
        tab->setFont(platform::Fonts::din(22));
        connect(tab, &platform::Button::clicked, this, action);
        return tab;
    };
    const auto makeLine = [&](const QRect &frame) {
        auto *line = new platform::ImageView(frame, QImage(), m_headerBar);
        line->setBackgroundColor(Qt::white);
        return line;
    };
    m_btnGrips = makeTab(QStringLiteral("Grips"), QRect(90, modern ? 20 : 5, 55, 36),
                         &QVGripsMovementsViewController::GripsButtonFunction);
    // The underline beneath the Grips title; displayGripsMovementsTableView shows only the
    // selected tab's line.
    m_gripsLine = makeLine(QRect(95, modern ? 50 : 35, 50, 3));
    m_btnMovements = makeTab(QStringLiteral("Movements"), QRect(162, modern ? 20 : 5, 100, 36),
                             &QVGripsMovementsViewController::MovementsButtonFunction);
    m_movementsLine = makeLine(QRect(165, modern ? 50 : 35, 90, 3));

    m_table = new platform::TableView(root);
    m_table->setGeometry(0, 60, 320, device.screen_height() - 50);
    m_table->setRowHeight(kRowHeight);
    // The row count is read from the current item list at every reload.
    m_table->numberOfRows = [this] { return int(m_arrayDataGripsMovements.size()); };
    m_table->cellForRow = [this](int row, platform::TableCell *reuse) { return cellForRow(row, reuse); };
    // Paints the pressed row grey (two thirds of full brightness) with a light content colour, and
    // always allows the highlight.
    m_table->shouldHighlightRow = [this](int row) {
        if (platform::TableCell *cell = m_table->cellAt(row)) {
            cell->setBackgroundColor(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
            cell->setContentBackgroundColor(QColor(238, 238, 238, qRound(0.8 * 255)));
        }
        return true;
    };
    m_table->didSelectRow = [this](int row) { didSelectRow(row); };
    m_table->show();
}

void QVGripsMovementsViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Reloads on every appearance so the rows reflect the store again.
    if (m_table)
        m_table->reloadData();
}

void QVGripsMovementsViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    if (m_table)
        m_table->setSeparatorColor(QColor(235, 235, 235));
}

void QVGripsMovementsViewController::GripsButtonFunction()
{
    m_boolIsMovementsSelected = false;
    displayGripsMovementsTableView();
}

void QVGripsMovementsViewController::MovementsButtonFunction()
{
    m_boolIsMovementsSelected = true;
    displayGripsMovementsTableView();
}

void QVGripsMovementsViewController::displayGripsMovementsTableView()
{
    const bool movements = m_boolIsMovementsSelected;
    // The tab views are all made together in setBarView, so checking one covers all four; the
    // unselected tab is shown at half opacity.
    if (m_btnGrips) {
        platform::Animator::setOpacity(m_btnGrips, movements ? 0.5 : 1.0);
        platform::Animator::setOpacity(m_btnMovements, movements ? 1.0 : 0.5);
        m_gripsLine->setVisible(!movements);
        m_movementsLine->setVisible(movements);
    }

    CoreDataManager &store = CoreDataManager::instance();
    QList<Item> rows;
    if (movements) {
        for (const Movements &m : store.findAll<Movements>())
            rows.append({m.movement_id.value_or(0), m.name, m.descriptions, m.assets_in_movements});
    } else {
        for (const Grips &g : store.findAll<Grips>())
            rows.append({g.id.value_or(0), g.name, g.descriptions, g.assets_in_grip});
    }
    // The stable sort keeps the store's order among equal ids.
    std::stable_sort(rows.begin(), rows.end(), [](const Item &a, const Item &b) { return a.id < b.id; });
    m_arrayDataGripsMovements = rows;
    // Cached photos are keyed by row, and after a new fetch a row may hold another item, so the
    // cache is dropped.
    m_photos.clear();
    if (m_table)
        m_table->reloadData();
}

// Needs a valid row. A computed entry is reused until the next reload of the list.
const QVGripsMovementsViewController::Photos &QVGripsMovementsViewController::photosOf(int row)
{
    auto found = m_photos.find(row);
    if (found != m_photos.end())
        return *found;
    Photos photos;
    const Item &item = m_arrayDataGripsMovements.at(row);
    // An item without an assets value gets no addresses and an empty first address.
    if (item.assets) {
        CoreDataManager &store = CoreDataManager::instance();
        if (m_boolIsMovementsSelected) {
            MovementAssets assets;
            assets.movement_asset_id = item.assets;
            const QList<MovementPhotos> list = store.photos_in_movements(assets);
            for (const MovementPhotos &p : list)
                photos.addresses << p.movement_photo_url;
            // Movement photo ids are texts and order as texts: "10" before "9".
            photos.first = smallestIdAddress(list, [](const MovementPhotos &p) { return p.movement_photo_id; },
                                             &MovementPhotos::movement_photo_url);
        } else {
            GripsAssets assets;
            assets.grip_asset_id = item.assets;
            const QList<GripPhotos> list = store.photos_in_grip(assets);
            for (const GripPhotos &p : list)
                photos.addresses << p.grip_photo_url;
            // Grip photo ids are numbers; a missing id counts as 0 and so wins as the smallest.
            photos.first = smallestIdAddress(list, [](const GripPhotos &p) { return p.grip_photo_id.value_or(0); },
                                             &GripPhotos::grip_photo_url);
        }
    }
    // insert returns the stored entry, and a reference to it is handed back.
    return *m_photos.insert(row, photos);
}

QStringList QVGripsMovementsViewController::photoAddresses(int row)
{
    // An out-of-range row yields an empty list rather than reaching photosOf.
    if (row < 0 || row >= m_arrayDataGripsMovements.size())
        return {};
    return photosOf(row).addresses;
}

QString QVGripsMovementsViewController::thumbnailAddress(int row)
{
    if (row < 0 || row >= m_arrayDataGripsMovements.size())
        return {};
    return photosOf(row).first;
}

platform::TableCell *QVGripsMovementsViewController::cellForRow(int row, platform::TableCell *reuse)
{
    auto *cell = qobject_cast<QVGripsMovementsCell *>(reuse);
    // A null cell or a cell of another type gets replaced by a new row cell.
    if (!cell)
        cell = new QVGripsMovementsCell;
    cell->setBackgroundColor(Qt::white);
    cell->setContentBackgroundColor(Qt::white);
    const Item &item = m_arrayDataGripsMovements.at(row);
    // fill also clears the cell's thumbnail and address, so a reused cell shows nothing of its
    // previous item.
    cell->fill(item.name, item.descriptions);
    fillThumbnail(cell, row);
    return cell;
}

void QVGripsMovementsViewController::fillThumbnail(QVGripsMovementsCell *cell, int row)
{
    const Photos &photos = photosOf(row);
    // With no addresses at all the placeholder shows, and no address is stored, so no load is
    // started.
    if (photos.addresses.isEmpty()) {
        // An item without photos shows a flat placeholder.
        cell->showThumbnail(platform::Image::imageWithColor(kPlaceholder));
        return;
    }
    const QString address = photos.first;
    // Stored before the load starts, so the callback can tell whether the cell still shows this
    // address.
    cell->thumbnailAddress = address;
    if (address.isEmpty())
        return; // a photo without address: the row stays without thumbnail
    // A guarded pointer, so a callback that arrives after the cell was deleted does nothing.
    QPointer<QVGripsMovementsCell> target = cell;
    // A thumbnail kept in memory comes back before load() returns.
    thumbnails().load(address, kThumbnailPixels, cell, [target, address](const QImage &image) {
        // Lays the picture only if the cell was not reused for another address meanwhile and the
        // load gave an image.
        if (target && target->thumbnailAddress == address && !image.isNull())
            target->showThumbnail(image);
    });
}

void QVGripsMovementsViewController::didSelectRow(int row)
{
    if (row < 0 || row >= m_arrayDataGripsMovements.size())
        return;
    if (platform::TableCell *cell = m_table->cellAt(row))
        cell->setContentBackgroundColor(QColor(238, 238, 238, qRound(0.6 * 255)));
    QPointer<platform::TableView> table = m_table;
    // The deselection runs later on the main loop, so the tint shows for a moment; the guard
    // covers a table deleted meanwhile.
    platform::Dispatch::mainAsync([table, row] {
        if (table)
            table->deselectRow(row);
    });

    const Item &item = m_arrayDataGripsMovements.at(row);
    auto *detail = new QVG_M_ShowDetailedViewController;
    detail->setPhotosUrlArray(photoAddresses(row));
    // The detail screen learns which list it came from: grips when the Movements tab is not
    // selected.
    detail->setBoolIsFromGrips(!m_boolIsMovementsSelected);
    detail->setStringTitle(item.name);
    // The subtitle gets the item's name, the same text as the title.
    detail->setStringSubTitle(item.name);
    detail->setStringDescription(item.descriptions);
    presentViewController(detail, true);
}

void QVGripsMovementsViewController::menuButtonFunc()
{
    // The menu button dismisses this screen with animation.
    dismissViewController(true);
}
