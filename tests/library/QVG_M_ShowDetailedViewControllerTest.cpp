// The grip and movement detail: its slideshow on virtual time, swipes, dots and photo fetches.
#include "support/CaseNames.h"
#include "support/Pictures.h"
#include "support/ReferenceScreenFixture.h"
#include "support/Screenshots.h"
#include "support/Touch.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewHelpers.h"

#include <QImageReader>
#include <QLabel>

using testsupport::flushDeletes;
using testsupport::waitFor;

namespace {

// Grips of the sample catalogue by row: 1 (grip 2) has three photos, 6 (grip 7) one.
constexpr int kThreePhotos = 1;
constexpr int kOnePhoto = 6;

// Fixture for the detail screen, built on the reference screen fixture. The open detail is held in
// a QPointer, so once closeButtonFunction and flushDeletes have removed it the pointer reads null;
// the ASSERT_TRUE(detail) checks after each openDetail depend on that.
class DetailScreenTest : public testsupport::ReferenceScreenFixture {
protected:
    // Stores the sample catalogue and opens the list. For movements it taps the Movements tab
    // before the row is opened, so row numbers count movements, not grips. The null check is only
    // an EXPECT, so a failed open still returns null and the caller's ASSERT_TRUE stops the test.
    QVG_M_ShowDetailedViewController *openDetail(int row, bool movements = false)
    {
        storeContents();
        openReference();
        if (movements)
            QTest::mouseClick(list->btn_Movements(), Qt::LeftButton);
        detail = openRow(row);
        EXPECT_NE(detail, nullptr);
        return detail;
    }

    void swipe(bool left)
    {
        // A 180 px drag across the touch layer. A left swipe runs from x 250 to x 70 and a right
        // one the other way, with 5 px of vertical drift. The touch goes to swipeIdentifyView
        // because the layout test expects it above every other child of the detail's view.
        Touch finger(detail->swipeIdentifyView(), QPoint(left ? 250 : 70, 300));
        finger.dragTo(QPoint(left ? 70 : 250, 305));
        finger.lift();
    }

    int enabledDot() const
    {
        // Starts at -1, which is also the result when no dot is lit or there are no dots at all,
        // as for an item without photos.
        int enabled = -1;
        for (platform::Button *dot : detail->buttonSwipeArray()) {
            if (dot->isEnabled()) {
                // A second lit dot fails the test, and the later dot's index is the one returned.
                EXPECT_EQ(enabled, -1) << "exactly one dot is lit";
                // The index is the tag less kDotTag, so dots must carry consecutive tags from
                // kDotTag on for this to match integerVar.
                enabled = platform::viewTag(dot) - QVG_M_ShowDetailedViewController::kDotTag;
            }
        }
        return enabled;
    }

    // The current photo view shows the photo of `index`, and no other photo view is left.
    void expectShowing(int index)
    {
        // settle() runs first, so the check sees the detail after its pending work, such as a
        // photo fetch started by the last time step.
        settle();
        platform::ImageView *current = detail->grops_movementsImage();
        ASSERT_NE(current, nullptr);
        const QString address = detail->photosUrlArray().value(index);
        // The expected picture is the cached file for that address scaled to exactly kPhotoPixels,
        // smoothed, with the aspect ratio ignored. The view must hold that same scaling of the
        // file, and a null result means the file never reached the cache.
        const QImage expected = QImage(ImageLoader::cachePath(address))
                                    .scaled(QVG_M_ShowDetailedViewController::kPhotoPixels, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
        ASSERT_FALSE(expected.isNull()) << address.toStdString();
        EXPECT_EQ(current->image(), expected) << "photo " << index;
        // Older photo views must be gone. The failing-photo test shows that a failed photo leaves
        // the previous view beneath it until the next photo replaces both.
        EXPECT_EQ(detail->photoViews(), QList<platform::ImageView *>{current}) << "covered views are removed";
        EXPECT_EQ(current->geometry(), QRect(0, 0, 320, 200));
    }

    QPointer<QVG_M_ShowDetailedViewController> detail;
};

// Each scenario opens a fresh detail and walks a timeline. At each check the virtual clock moves
// to atMs after opening, the swipe (if any) is made, and index, lit dot, photo, alpha and timer
// are compared. In "three photos" a swipe at 9999 ms does nothing, the show moves to photo 1 at 10
// s and photo 2 at 15 s, then dims photo 2 to 0.3 and stops at 20 s. A right swipe at 26 s goes
// back to photo 1 at full alpha with the timer still off.
TEST_F(DetailScreenTest, SlideshowTimelineWithSwipes)
{
    struct Check {
        int atMs;
        const char *swipe; // "left", "right" or ""
        int index;
        double alpha; // of the current photo view
        bool running; // the slideshow's timer
    };
    struct Scenario {
        const char *what;
        int row;
        QList<Check> checks;
    };
    // In the second scenario a left swipe at 12 s reaches the last photo early, so the tick at 15
    // s dims it and stops instead of moving on. With one photo nothing moves: the photo dims to
    // 0.3 at 10 s with no timer running, and swipes either way stay on photo 0.
    const QList<Scenario> scenarios{
        {"three photos", kThreePhotos,
         {{0, "", 0, 1.0, false}, {9999, "left", 0, 1.0, false}, {10000, "", 1, 1.0, true},
          {15000, "", 2, 1.0, true}, {19999, "", 2, 1.0, true}, {20000, "", 2, 0.3, false},
          {25000, "", 2, 0.3, false}, {26000, "right", 1, 1.0, false}, {40000, "", 1, 1.0, false}}},
        {"left swipe at 12 s", kThreePhotos,
         {{10000, "", 1, 1.0, true}, {12000, "left", 2, 1.0, true}, {15000, "", 2, 0.3, false},
          {16000, "left", 2, 0.3, false}}},
        {"one photo", kOnePhoto,
         {{0, "", 0, 1.0, false}, {10000, "", 0, 0.3, false}, {11000, "left", 0, 0.3, false},
          {12000, "right", 0, 0.3, false}}},
    };
    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        openDetail(scenario.row);
        ASSERT_TRUE(detail);
        // Opening the detail may already have moved the virtual clock, so check times are measured
        // from this reading, not from zero.
        const qint64 start = time->elapsedMs();
        for (const Check &check : scenario.checks) {
            SCOPED_TRACE(check.atMs);
            // Advances by the gap to the check's time. Checks within a scenario must rise in time,
            // or the advance would be negative.
            time->advance(int(start + check.atMs - time->elapsedMs()));
            if (QLatin1String(check.swipe) == QLatin1String("left"))
                swipe(true);
            else if (QLatin1String(check.swipe) == QLatin1String("right"))
                swipe(false);
            EXPECT_EQ(detail->integerVar(), check.index);
            EXPECT_EQ(enabledDot(), check.index);
            expectShowing(check.index);
            EXPECT_DOUBLE_EQ(platform::Animator::opacityOf(detail->grops_movementsImage()), check.alpha);
            // A missing timer counts as not running.
            EXPECT_EQ(detail->timer() && detail->timer()->isActive(), check.running);
        }
        // Closing the detail, dismissing the list and running the deferred deletions leaves the
        // next scenario to open both again from scratch.
        detail->closeButtonFunction();
        list->menuButtonFunc();
        flushDeletes();
        settle();
    }
}

// Movement 7 has no photos, so the detail shows a 320 x 200 grey placeholder and no dots. Thirty
// seconds of virtual time in steps of 10, 5 and 15 s, with swipes both ways after each step, must
// leave index 0, no running timer, no photo views and no media request from the detail.
TEST_F(DetailScreenTest, ItemWithoutPhotosShowsAPlaceholderAndItsSlideshowDoesNothing)
{
    openDetail(6, true); // movement 7
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->photosUrlArray().isEmpty());
    ASSERT_NE(detail->placeholderView(), nullptr);
    EXPECT_EQ(detail->placeholderView()->geometry(), QRect(0, 0, 320, 200));
    EXPECT_EQ(detail->placeholderView()->image().pixelColor(0, 0), QColor(232, 232, 232));
    EXPECT_TRUE(detail->buttonSwipeArray().isEmpty());
    // The list's thumbnail requests are let through and then cleared, so the count at the end
    // covers only what the detail asked for.
    settle(); // the list's thumbnails
    api.clearRequests();
    for (int step : {10000, 5000, 15000}) {
        time->advance(step);
        swipe(true);
        swipe(false);
        EXPECT_EQ(detail->integerVar(), 0);
        EXPECT_FALSE(detail->timer() && detail->timer()->isActive());
    }
    settle();
    EXPECT_EQ(mediaRequests(QStringLiteral("media/")), 0);
    EXPECT_TRUE(detail->photoViews().isEmpty());
}

// The first photo's answer is held back, then 10 s pass so the slideshow asks for photo 1. Photo 1
// must show, and the late answer for photo 0 must not cover it.
TEST_F(DetailScreenTest, LateAnswerOfAnEarlierPhotoIsDropped)
{
    api.script(QStringLiteral("media/grips/1020.jpg"), sample::Script{.delayMs = 400});
    openDetail(kThreePhotos);
    ASSERT_TRUE(detail);
    time->advance(10000); // photo 1 is asked for while photo 0 is still on its way
    expectShowing(1);
    EXPECT_EQ(detail->integerVar(), 1);
}

// Photo 1021 always answers 404. The test expects three requests for it and a new photo view with
// no image on top. The first view stays beneath it, dimmed to 0.5. At the next tick, 5 s later,
// photo 2 replaces both.
TEST_F(DetailScreenTest, PhotoThatKeepsFailingIsTriedThreeTimesAndLeavesAnEmptyView)
{
    api.script(QStringLiteral("media/grips/1021.jpg"), sample::Script{.status = 404});
    openDetail(kThreePhotos);
    ASSERT_TRUE(detail);
    settle();
    platform::ImageView *first = detail->grops_movementsImage();
    time->advance(10000);
    settle();
    EXPECT_EQ(mediaRequests(QStringLiteral("media/grips/1021.jpg")), 3);
    platform::ImageView *failed = detail->grops_movementsImage();
    ASSERT_NE(failed, first);
    EXPECT_TRUE(failed->image().isNull());
    EXPECT_EQ(detail->photoViews(), (QList<platform::ImageView *>{first, failed}))
        << "the photo before shows, dimmed, under the empty view";
    EXPECT_DOUBLE_EQ(platform::Animator::opacityOf(first), 0.5);

    time->advance(5000);
    expectShowing(2);
}

// A large photo is decoded no larger than the detail shows it, whether it is fetched or comes from
// the store at its own size (as earlier versions kept it, then stored again at the smaller size),
// and still shows.
TEST_F(DetailScreenTest, LargePhotoIsDecodedAtMostAtTheSizeShown)
{
    // The photo is a uniform 4000 x 2500 blue picture, so any pixel of the shown photo should be
    // close to that blue once it is decoded and scaled.
    const QSize large(4000, 2500);
    const QColor blue(20, 60, 200);
    const QString photo = QStringLiteral("media/grips/1020.jpg"); // grip 2's first photo
    const int bound = ImageLoader::kMaxSide;
    // Checks that the cached file is at most kMaxSide on each side. The shown photo's pixel at
    // (320, 200) must be within 16 of the blue, summed over the red and blue channels, which
    // leaves room for JPEG error.
    auto expectBoundedAndShown = [&](const QString &address) {
        expectShowing(0);
        const QSize stored = QImageReader(ImageLoader::cachePath(address)).size();
        EXPECT_TRUE(stored.isValid() && stored.width() <= bound && stored.height() <= bound)
            << stored.width() << " x " << stored.height();
        const QColor shown = detail->grops_movementsImage()->image().pixelColor(320, 200);
        EXPECT_LE(std::abs(shown.blue() - blue.blue()) + std::abs(shown.red() - blue.red()), 16)
            << shown.name().toStdString();
    };

    // Fetched: a JPEG is scaled while it is decoded.
    api.script(photo, sample::Script{.body = testsupport::pictureBytes(large, blue), .contentType = "image/jpeg"});
    openDetail(kThreePhotos);
    ASSERT_TRUE(detail);
    // photosUrlArray holds whole addresses, so only whether the address contains the path is
    // checked.
    const QString address = detail->photosUrlArray().value(0);
    ASSERT_TRUE(address.contains(photo));
    expectBoundedAndShown(address);
    // Only the detail is closed and the list stays open, so the second part opens the row again
    // with openRow.
    detail->closeButtonFunction();
    flushDeletes();
    settle();

    // Stored at its own size; the server has it no more.
    QImage own(large, QImage::Format_RGB32);
    own.fill(blue);
    ASSERT_TRUE(own.save(ImageLoader::cachePath(address), "PNG"));
    api.script(photo, sample::Script{.status = 404});
    detail = openRow(kThreePhotos);
    ASSERT_TRUE(detail);
    expectBoundedAndShown(address);
}

struct DetailLayoutCase {
    int screenHeight;
    const char *systemVersion;
    QRect close;
};

// Gives each parameter a readable name, which PrintToStringParamName uses in the test name.
void PrintTo(const DetailLayoutCase &c, std::ostream *out)
{
    *out << testsupport::screenName(c.screenHeight, c.systemVersion);
}

class DetailLayoutTest : public DetailScreenTest, public ::testing::WithParamInterface<DetailLayoutCase> {
};

// Movement 8 (row 7 of the Movements tab) has three photos. The dots step down by 18 px but are 20
// px tall, so dot 1 starts at y 28 and overlaps dot 0 by 2 px. They ignore the mouse, so a swipe
// that starts on them reaches the touch layer. Screenshots are taken only on 7.0.
TEST_P(DetailLayoutTest, FramesOfTheLayout)
{
    const DetailLayoutCase &c = GetParam();
    useScreen(c.screenHeight, QString::fromLatin1(c.systemVersion));
    openDetail(7, true); // movement 8: three large photos, a long name and a long description
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->vw_titleView()->geometry(), QRect(0, 0, 320, 250));
    EXPECT_EQ(detail->lbl_titleName()->geometry(), QRect(10, 205, 300, 40));
    EXPECT_EQ(detail->lbl_titleName()->parentWidget(), detail->vw_titleView());
    EXPECT_EQ(detail->lbl_subTitleName()->geometry(), QRect(10, 250, 200, 40));
    EXPECT_EQ(detail->txt_details()->geometry(), QRect(2, 275, 315, 170));
    EXPECT_EQ(detail->swipeIdentifyView()->geometry(), QRect(0, 0, 320, 480));
    EXPECT_EQ(detail->btn_close()->geometry(), c.close);
    EXPECT_EQ(detail->btn_close()->parentWidget(), detail->swipeIdentifyView());
    const QList<platform::Button *> dots = detail->buttonSwipeArray();
    ASSERT_EQ(dots.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dots[i]->geometry(), QRect(10, 10 + 18 * i, 20, 20));
        EXPECT_EQ(platform::viewTag(dots[i]), 600 + i);
        EXPECT_TRUE(dots[i]->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    for (QWidget *shown : std::initializer_list<QWidget *>{detail->vw_titleView(), detail->lbl_titleName(),
                                                           detail->lbl_subTitleName(), detail->txt_details(),
                                                           detail->btn_close(), dots[0], dots[2]})
        EXPECT_TRUE(shown->isVisible()) << shown->metaObject()->className();
    const QList<QWidget *> order = detail->view()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Direct children come in stacking order, so the last one is drawn above the others.
    EXPECT_EQ(order.last(), detail->swipeIdentifyView()) << "the touch layer lies on top";
    expectShowing(0);
    if (QLatin1String(c.systemVersion) == QLatin1String("7.0"))
        testsupport::screenshot(delegate->window(), QStringLiteral("reference-detail-%1").arg(c.screenHeight));
}

// On 6.1 the close button sits 10 px higher than on 7.0, at y 10 instead of 20.
INSTANTIATE_TEST_SUITE_P(Screens, DetailLayoutTest,
                         ::testing::Values(DetailLayoutCase{568, "7.0", QRect(290, 20, 50, 50)},
                                           DetailLayoutCase{480, "7.0", QRect(290, 20, 50, 50)},
                                           DetailLayoutCase{480, "6.1", QRect(290, 10, 50, 50)}),
                         ::testing::PrintToStringParamName());

} // namespace
