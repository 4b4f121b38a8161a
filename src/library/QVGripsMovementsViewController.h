#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class ImageCache;
class QVGripsMovementsCell;

namespace platform {
class TableCell;
} // namespace platform

// The reference list of the grips and movements the sign-in stored: two tabs, "Grips" and
// "Movements", over one list whose rows show each item's first photo, name and description. A row
// opens the item's detail screen with its photos. The programme menu presents it; its menu button
// dismisses it.
//
// Row thumbnails are kept as PNG files in Documents/GripsImages, named by a digest of the photo's
// address and scaled down to at most kThumbnailStoredMaxSide pixels, and fetched on the background
// pool (three tries) when missing. Files are read and decoded on the background pool too, and the
// decoded thumbnails are kept in memory within kThumbnailMemoryBytes, so a row that scrolls back
// shows its picture at once.
class QVGripsMovementsViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kThumbnailTries = 3;
    static constexpr int kThumbnailStoredMaxSide = 256;
    static constexpr qint64 kThumbnailMemoryBytes = 16LL * 1024 * 1024;
    static constexpr QSize kThumbnailPixels{102, 102}; // the 51-point view at twice its points

    // One row: a grip or a movement.
    struct Item {
        qint64 id = 0;
        QString name;
        QString descriptions;
        std::optional<qint64> assets; // GripsAssets or MovementAssets key
    };

    explicit QVGripsMovementsViewController(QObject *parent = nullptr);
    ~QVGripsMovementsViewController() override;

    bool boolIsMovementsSelected() const { return m_boolIsMovementsSelected; }
    const QList<Item> &arrayDataGripsMovements() const { return m_arrayDataGripsMovements; }

    void GripsButtonFunction();
    void MovementsButtonFunction();
    // Shows the selected tab and reads its rows from the store again.
    void displayGripsMovementsTableView();
    void menuButtonFunc();

    // The photo addresses of a row's item, in the order the store hands them out.
    QStringList photoAddresses(int row);
    // The address of the row's thumbnail: the photo with the smallest id (numbers for grips,
    // texts for movements); empty for an item without photos.
    QString thumbnailAddress(int row);

    // The thumbnail files. A cache name is ImageCache::cacheName(address).
    static ImageCache &thumbnails();
    static QString cacheName(const QString &address);
    static bool checkFileExistsOrNot(const QString &name);
    static QImage getImageFromDirectory(const QString &name);
    static void saveImageInDocumentDirectoryWithFileName(const QString &name, const QByteArray &png);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    platform::TableView *tbl_grips_movements() const { return m_table; }
    platform::Button *btn_Grips() const { return m_btnGrips; }
    platform::Button *btn_Movements() const { return m_btnMovements; }
    QWidget *vw_gripsBtn_line() const { return m_gripsLine; }
    QWidget *vw_movementsBtn_line() const { return m_movementsLine; }
    platform::Button *menuButton() const { return m_menuButton; }
    QWidget *headerBar() const { return m_headerBar; }
    QWidget *backgroundView() const { return m_background; }

protected:
    void viewDidLoad() override;

private:
    struct Photos {
        QStringList addresses; // store order
        QString first;         // smallest id
    };
    void setBarView();
    const Photos &photosOf(int row);
    platform::TableCell *cellForRow(int row, platform::TableCell *reuse);
    void fillThumbnail(QVGripsMovementsCell *cell, int row);
    void didSelectRow(int row);

    bool m_boolIsMovementsSelected = false;
    QList<Item> m_arrayDataGripsMovements;
    QHash<int, Photos> m_photos; // by row, read when first needed

    QPointer<QWidget> m_background;
    QPointer<QWidget> m_headerBar;
    QPointer<platform::Button> m_menuButton;
    QPointer<platform::Button> m_btnGrips;
    QPointer<platform::Button> m_btnMovements;
    QPointer<QWidget> m_gripsLine;
    QPointer<QWidget> m_movementsLine;
    QPointer<platform::TableView> m_table;
};
