// The grips and movements list: tabs, rows, thumbnails and what a row opens.
#include "support/CaseNames.h"
#include "support/ReferenceScreenFixture.h"
#include "support/Screenshots.h"

#include "core/api/QVAPIMapper.h"
#include "core/common/Device.h"
#include "core/common/NotificationNames.h"
#include "core/common/QVAppShell.h"
#include "core/services/SVConfigService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

using testsupport::flushDeletes;
using testsupport::waitFor;

namespace {

// Fixture for the grips and movements list. Its helpers build the sample server's photo addresses
// and check each visible row's thumbnail and the two tab buttons.
class GripsMovementsListTest : public testsupport::ReferenceScreenFixture {
protected:
    // Builds a grip photo's address with the id in both the path and the query. For example, 1010
    // gives media/grips/1010.jpg?grip-1010 on the sample server.
    QString gripPhoto(int photoId) const
    {
        return api.url(QStringLiteral("media/grips/%1.jpg?grip-%1").arg(photoId));
    }
    // Same form for a movement photo, with the id passed as text. For example, "81" gives
    // media/movements/81.jpg?movement-81.
    QString movementPhoto(const QString &photoId) const
    {
        return api.url(QStringLiteral("media/movements/%1.jpg?movement-%1").arg(photoId));
    }

    // Every visible row shows the thumbnail of its own first photo (or the placeholder).
    void expectOwnThumbnails()
    {
        // Only visible rows have cells to check.
        for (int row : list->tbl_grips_movements()->visibleRows()) {
            SCOPED_TRACE(row);
            QVGripsMovementsCell *c = cell(row);
            ASSERT_NE(c, nullptr);
            const QString address = list->thumbnailAddress(row);
            // The thumbnail view must be visible even without an address, because the placeholder
            // shows in it.
            ASSERT_TRUE(c->thumbnailView()->isVisibleTo(c));
            if (address.isEmpty()) {
                EXPECT_EQ(c->thumbnailView()->image().pixelColor(0, 0), QColor(232, 232, 232));
                continue;
            }
            // The cell's recorded address must be the row's own, so a reused cell cannot keep
            // another item's picture. The pixels are then compared with the in-memory thumbnail at
            // kThumbnailPixels.
            EXPECT_EQ(c->thumbnailAddress, address);
            const QImage expected = QVGripsMovementsViewController::thumbnails().memoryImage(
                address, QVGripsMovementsViewController::kThumbnailPixels);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(c->thumbnailView()->image(), expected);
        }
    }

    // The selected tab's button is fully opaque and the other is at 0.5. Only the selected tab's
    // underline is visible in the header bar.
    void expectTab(bool movements)
    {
        EXPECT_EQ(list->boolIsMovementsSelected(), movements);
        EXPECT_DOUBLE_EQ(platform::Animator::opacityOf(list->btn_Grips()), movements ? 0.5 : 1.0);
        EXPECT_DOUBLE_EQ(platform::Animator::opacityOf(list->btn_Movements()), movements ? 1.0 : 0.5);
        EXPECT_EQ(list->vw_gripsBtn_line()->isVisibleTo(list->headerBar()), !movements);
        EXPECT_EQ(list->vw_movementsBtn_line()->isVisibleTo(list->headerBar()), movements);
    }
};

TEST_F(GripsMovementsListTest, BothTabsListTheirItemsInIdOrderWithThumbnails)
{
    storeContents();
    openReference();
    ASSERT_NE(list, nullptr);
    expectTab(false);
    const sample::Catalogue &catalogue = api.catalogue();
    QStringList grips;
    // Collects grip names by id from 1 upward and stops at the first id the catalogue lacks, so
    // the expected rows are in id order.
    for (int id = 1; catalogue.findGrip(id); ++id)
        grips << catalogue.findGrip(id)->name;
    EXPECT_EQ(rowNames(), grips);
    EXPECT_EQ(list->tbl_grips_movements()->rowCount(), grips.size());
    // Grip 1's thumbnail is its photo with the smallest id. Grip 2 (row 1) keeps all three of its
    // photos, in order.
    EXPECT_EQ(list->thumbnailAddress(0), gripPhoto(1010)) << "the photo with the smallest id";
    EXPECT_EQ(list->photoAddresses(1), (QStringList{gripPhoto(1020), gripPhoto(1021), gripPhoto(1022)}));

    settle();
    expectOwnThumbnails();
    // The stored thumbnail is a PNG whose longer side is kThumbnailStoredMaxSide, smaller than the
    // sample photo.
    const QString file = QVGripsMovementsViewController::thumbnails().filePath(
        QVGripsMovementsViewController::cacheName(gripPhoto(1010)));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QImageReader(file).format(), QByteArray("png"));
    const QSize stored = QImageReader(file).size();
    EXPECT_EQ(qMax(stored.width(), stored.height()), QVGripsMovementsViewController::kThumbnailStoredMaxSide)
        << "a 640 x 400 photo is stored scaled down";

    QTest::mouseClick(list->btn_Movements(), Qt::LeftButton);
    expectTab(true);
    ASSERT_GE(rowNames().size(), 8);
    EXPECT_EQ(rowNames().first(), catalogue.findMovement(1)->name);
    // Movement 1's photo ids compare as text, so "10" counts as smaller than "9" and photo 10
    // becomes the thumbnail.
    EXPECT_EQ(list->thumbnailAddress(0), movementPhoto(QStringLiteral("10"))) << "ids order as text: 10 before 9";
    // Row 6 is movement 7, which has no photos.
    EXPECT_TRUE(list->photoAddresses(6).isEmpty()) << catalogue.findMovement(7)->name.toStdString();
    settle();
    expectOwnThumbnails(); // the item without photos shows the placeholder

    QTest::mouseClick(list->btn_Grips(), Qt::LeftButton);
    expectTab(false);
    EXPECT_EQ(rowNames(), grips);
}

// Rows come from the store only when the list reads them again: at opening, at a tab change, or
// when the API client brings new contents.
TEST_F(GripsMovementsListTest, RowsAreReadAgainAtEveryTabChangeAndWhenNewContentsArrive)
{
    // Writes three grips straight into the store before opening. The rows follow id order 1, 2,
    // 10, and the name's markup must show as plain text.
    ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance())
                    .mapContents(R"({"content": [{"id": 2, "name": "Two"}, {"id": 10, "name": "Ten"},
                                                 {"id": 1, "name": "One <b>bold</b>"}]})", QStringLiteral("grip"))
                    .success);
    openReference();
    EXPECT_EQ(rowNames(), (QStringList{"One <b>bold</b>", "Two", "Ten"}));
    ASSERT_TRUE(cell(0));
    EXPECT_EQ(cell(0)->nameLabel()->textFormat(), Qt::PlainText) << "the server's text shows as it is";
    EXPECT_EQ(cell(0)->thumbnailView()->image().pixelColor(0, 0), QColor(232, 232, 232)) << "no photos";

    // The list keeps its old rows until a tab change. The round trip to Movements and back then
    // gives 9 rows, with Ten (id 10) still last.
    storeContents(); // grips 1 to 8
    QTest::mouseClick(list->btn_Movements(), Qt::LeftButton);
    QTest::mouseClick(list->btn_Grips(), Qt::LeftButton);
    ASSERT_EQ(rowNames().size(), 9) << "the store's grips now";
    EXPECT_EQ(rowNames().last(), QStringLiteral("Ten"));

    // The contents request of the API client stores the server's answer; the list follows it.
    ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance())
                    .mapContents(R"({"content": [{"id": 99, "name": "Zeta"}]})", QStringLiteral("grip"))
                    .success);
    EXPECT_EQ(rowNames().size(), 9);
    delegate->apiMapper()->getGripsandMovemenstData(api.instructor().token, QStringLiteral("grip"));
    ASSERT_TRUE(waitFor([&] { return rowNames().size() == 10; }));
    EXPECT_EQ(rowNames().last(), QStringLiteral("Zeta"));
    // A failure notification must neither clear nor shrink the rows.
    platform::NotificationCenter::defaultCenter().post(qv::notification::GripsDataReceived, {},
                                                       {{QStringLiteral("STATUS"), QStringLiteral("FAILURE")}});
    EXPECT_EQ(rowNames().size(), 10);
}

// Three passes. The first open fetches one thumbnail per visible row. The second finds them in
// memory and shows them at once. The third, with memory cleared, reads the stored files off the
// main thread, so the first cell has none until settle, and no request is made.
TEST_F(GripsMovementsListTest, StoredThumbnailsAreShownWithoutRequestsAndKeptInMemory)
{
    storeContents();
    openReference();
    settle();
    const int fetched = mediaRequests(QStringLiteral("media/grips/"));
    EXPECT_EQ(fetched, list->tbl_grips_movements()->visibleRows().size()) << "one fetch a row";
    list->menuButtonFunc();
    flushDeletes();
    ASSERT_EQ(list, nullptr) << "the menu button dismisses the list";

    // From memory: the thumbnails are there as soon as the rows are.
    openReference();
    ASSERT_TRUE(cell(0));
    EXPECT_TRUE(cell(0)->thumbnailView()->isVisibleTo(cell(0)));
    list->menuButtonFunc();
    flushDeletes();

    // From the files: read in the background, no request.
    QVGripsMovementsViewController::thumbnails().clearMemory();
    api.clearRequests();
    openReference(false);
    ASSERT_TRUE(cell(0));
    EXPECT_FALSE(cell(0)->thumbnailView()->isVisibleTo(cell(0))) << "not read on the main thread";
    settle();
    expectOwnThumbnails();
    EXPECT_EQ(mediaRequests(QStringLiteral("media/")), 0);
}

// The grips' thumbnail answers are held back, then the tab changes so every cell is filled with a
// movement while those answers are still coming. After settle every grip request has been
// answered, yet each row must show its own movement's thumbnail.
TEST_F(GripsMovementsListTest, LateThumbnailNeverLandsOnARowThatShowsAnotherItem)
{
    storeContents();
    api.script(QStringLiteral("media/grips/"), sample::Script{.delayMs = 400});
    openReference();
    ASSERT_GT(QVGripsMovementsViewController::thumbnails().loadsInFlight(), 0);
    const int gripRows = int(list->tbl_grips_movements()->visibleRows().size());
    QTest::mouseClick(list->btn_Movements(), Qt::LeftButton); // every cell is filled again
    settle();
    EXPECT_EQ(mediaRequests(QStringLiteral("media/grips/")), gripRows) << "the grips' answers came late";
    expectOwnThumbnails();
}

// Cache names must come from the whole address. Two addresses with the same query must give two
// files and two different pictures. A query containing ../ must still give a file in the folder
// with a valid cache name, three files in all.
TEST_F(GripsMovementsListTest, ThumbnailsAreNamedByTheirWholeAddress)
{
    // Two photos whose addresses share the text after "?", and one whose query tries to leave the folder.
    const QString shared = QStringLiteral("thumb");
    const QByteArray json = QStringLiteral(R"({"content": [
        {"id": 1, "name": "A", "assets": {"id": 11, "photos": [{"id": 1, "url": "%1?%3"}]}},
        {"id": 2, "name": "B", "assets": {"id": 12, "photos": [{"id": 2, "url": "%2?%3"}]}},
        {"id": 3, "name": "C", "assets": {"id": 13, "photos": [{"id": 3, "url": "%1?../../Quorvane.sqlite"}]}}]})")
                                .arg(api.url(QStringLiteral("media/grips/1010.jpg")),
                                     api.url(QStringLiteral("media/movements/21.jpg")), shared)
                                .toUtf8();
    ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance()).mapContents(json, QStringLiteral("grip")).success);
    openReference();
    settle();
    expectOwnThumbnails();
    EXPECT_NE(cell(0)->thumbnailView()->image(), cell(1)->thumbnailView()->image());
    const QDir folder(QVGripsMovementsViewController::thumbnails().folderPath());
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 3);
    for (const QString &name : folder.entryList(QDir::Files))
        EXPECT_TRUE(ImageCache::isCacheName(name)) << name.toStdString();
}

// Each case clears scripts, requests and the thumbnail folder, stores one grip with one photo and
// opens the list. The row must end with its thumbnail hidden and no file stored. The sample server
// records three tries for a broken or missing picture, and none for an address on a closed local
// port, since those requests never reach it.
TEST_F(GripsMovementsListTest, UnfetchableThumbnailLeavesTheRowWithoutOneAfterThreeTries)
{
    struct Case {
        const char *what;
        sample::Script script;
        QString address; // empty: the sample photo
    };
    const QList<Case> cases{
        {"broken picture", sample::Script{.status = 200, .body = "not a picture", .contentType = "image/jpeg"}, {}},
        {"missing picture", sample::Script{.status = 404}, {}},
        {"no network", {}, QStringLiteral("http://127.0.0.1:1/media/grips/1.jpg?grip-1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        api.clearScripts();
        api.clearRequests();
        QDir(QVGripsMovementsViewController::thumbnails().folderPath()).removeRecursively();
        // An empty case address means the sample photo 1010, whose answer comes from the case's
        // script.
        const QString address = c.address.isEmpty() ? api.url(QStringLiteral("media/grips/1010.jpg?grip-1010")) : c.address;
        if (c.address.isEmpty())
            api.script(QStringLiteral("media/grips/1010.jpg"), c.script);
        ASSERT_TRUE(ObjectMapper(CoreDataManager::sharedInstance())
                        .mapContents(QStringLiteral(R"({"content": [{"id": 1, "name": "A", "assets": {"id": 11,
                                         "photos": [{"id": 1, "url": "%1"}]}}]})").arg(address).toUtf8(),
                                     QStringLiteral("grip"))
                        .success);
        openReference();
        settle();
        ASSERT_TRUE(cell(0));
        EXPECT_FALSE(cell(0)->thumbnailView()->isVisibleTo(cell(0)));
        EXPECT_EQ(mediaRequests(QStringLiteral("media/grips/")), c.address.isEmpty() ? 3 : 0);
        EXPECT_TRUE(QDir(QVGripsMovementsViewController::thumbnails().folderPath()).entryList(QDir::Files).isEmpty());
        list->menuButtonFunc();
        flushDeletes();
    }
}

// Row 7 of the Movements tab is movement 8, and its three photo addresses go to the detail in
// order. The title must start with the name's first 20 characters and end in an ellipsis, and the
// description must be whole. After closing, the list presents nothing and keeps Movements
// selected.
TEST_F(GripsMovementsListTest, RowOpensTheDetailOfItsItem)
{
    storeContents();
    openReference();
    QTest::mouseClick(list->btn_Movements(), Qt::LeftButton);
    QVG_M_ShowDetailedViewController *detail = openRow(7);
    ASSERT_NE(detail, nullptr);
    const sample::ReferenceItem *item = api.catalogue().findMovement(8);
    EXPECT_EQ(detail->photosUrlArray(),
              (QStringList{movementPhoto("81"), movementPhoto("82"), movementPhoto("83")}));
    EXPECT_FALSE(detail->boolIsFromGrips());
    EXPECT_TRUE(detail->lbl_titleName()->text().startsWith(item->name.left(20)));
    EXPECT_TRUE(detail->lbl_titleName()->text().endsWith(QChar(0x2026))) << "a long name is cut";
    EXPECT_TRUE(detail->txt_details()->text() == item->description);
    detail->closeButtonFunction();
    flushDeletes();
    EXPECT_EQ(list->presentedViewController(), nullptr);
    EXPECT_TRUE(list->boolIsMovementsSelected()) << "the list keeps its tab under the detail";
    settle();
}

struct ListLayoutCase {
    int screenHeight;
    const char *systemVersion;
    QRect bar, menu, grips, gripsLine, movements, movementsLine, table;
};

// Gives each parameter a readable name, which PrintToStringParamName uses in the test name.
void PrintTo(const ListLayoutCase &c, std::ostream *out)
{
    *out << testsupport::screenName(c.screenHeight, c.systemVersion);
}

class GripsMovementsLayoutTest : public GripsMovementsListTest, public ::testing::WithParamInterface<ListLayoutCase> {
};

// Checks the frames of the list and its first row against the case. On 7.0 it then screenshots the
// grips, and the Movements tab scrolled so row 7 sits at the bottom.
TEST_P(GripsMovementsLayoutTest, FramesFollowScreenAndSystemVersion)
{
    const ListLayoutCase &c = GetParam();
    useScreen(c.screenHeight, QString::fromLatin1(c.systemVersion));
    storeContents();
    openReference();
    EXPECT_EQ(list->backgroundView()->geometry(), QRect(0, 0, 320, QVAppShell::getDevice().content_view_height()));
    EXPECT_EQ(list->headerBar()->geometry(), c.bar);
    EXPECT_EQ(list->menuButton()->geometry(), c.menu);
    EXPECT_EQ(list->btn_Grips()->geometry(), c.grips);
    EXPECT_EQ(list->vw_gripsBtn_line()->geometry(), c.gripsLine);
    EXPECT_EQ(list->btn_Movements()->geometry(), c.movements);
    EXPECT_EQ(list->vw_movementsBtn_line()->geometry(), c.movementsLine);
    EXPECT_EQ(list->tbl_grips_movements()->geometry(), c.table);
    // Rows are 52 px high while thumbnails are 51 x 51. The description label starts at y -5 and
    // is 80 px high, so it reaches past the row, and its text is held to two lines.
    EXPECT_EQ(list->tbl_grips_movements()->rowHeight(), 52);
    ASSERT_TRUE(cell(0));
    EXPECT_EQ(cell(0)->thumbnailView()->geometry(), QRect(0, 0, 51, 51));
    EXPECT_EQ(cell(0)->nameLabel()->geometry(), QRect(57, 2, 200, 22));
    EXPECT_EQ(cell(0)->descriptionLabel()->geometry(), QRect(57, -5, 240, 80));
    EXPECT_LE(cell(0)->descriptionLabel()->text().count(QLatin1Char('\n')), 1) << "two lines at most";

    settle();
    const QString version = QString::fromLatin1(c.systemVersion);
    if (version == QLatin1String("7.0"))
        testsupport::screenshot(delegate->window(), QStringLiteral("reference-grips-%1").arg(c.screenHeight));
    QTest::mouseClick(list->btn_Movements(), Qt::LeftButton);
    list->tbl_grips_movements()->scrollToRow(7, platform::TableView::ScrollPosition::Bottom);
    settle();
    if (version == QLatin1String("7.0"))
        testsupport::screenshot(delegate->window(), QStringLiteral("reference-movements-%1").arg(c.screenHeight));
}

// On 7.0 the bar is 60 px high with its items from y 20; on 6.1 it is 44 px and they sit higher.
// The table is 88 px shorter on the 480 screen than on 568, the difference in screen height, and
// 20 px shorter again on 6.1.
INSTANTIATE_TEST_SUITE_P(
    Screens, GripsMovementsLayoutTest,
    ::testing::Values(ListLayoutCase{568, "7.0", QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QRect(90, 20, 55, 36),
                                     QRect(95, 50, 50, 3), QRect(162, 20, 100, 36), QRect(165, 50, 90, 3),
                                     QRect(0, 60, 320, 518)},
                      ListLayoutCase{480, "7.0", QRect(0, 0, 320, 60), QRect(0, 20, 40, 40), QRect(90, 20, 55, 36),
                                     QRect(95, 50, 50, 3), QRect(162, 20, 100, 36), QRect(165, 50, 90, 3),
                                     QRect(0, 60, 320, 430)},
                      ListLayoutCase{480, "6.1", QRect(0, 0, 320, 44), QRect(0, 2, 40, 40), QRect(90, 5, 55, 36),
                                     QRect(95, 35, 50, 3), QRect(162, 5, 100, 36), QRect(165, 35, 90, 3),
                                     QRect(0, 60, 320, 410)}),
    ::testing::PrintToStringParamName());

} // namespace
