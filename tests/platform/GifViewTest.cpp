/*
 * Tests the GIF view against a two-frame animation written to a temporary directory, plus the
 * application's own animated assets. A view shows its first frame as a still image until
 * startAnimating, plays on its own once started, and goes back to frame 0 when stopped. Loading a
 * missing or truncated file through setPath must fail and clear what was shown before. An optional
 * scale divides the pixel size, so a ratio of 2.0 halves it.
 */
#include "platform/ui/GifView.h"
#include "platform/ui/ImageAssets.h"
#include "support/Wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::GifView;
using testsupport::waitFor;

namespace {

// Two 6 x 4 frames, teal then orange, 50 ms each, looping.
const QByteArray kTwoFrames(
    "\x47\x49\x46\x38\x39\x61\x06\x00\x04\x00\xf1\x00\x00\x48\x9c\xa0\xd4\x63\x3a\xff\xff\xff\x00\x00"
    "\x00\x21\xff\x0b\x4e\x45\x54\x53\x43\x41\x50\x45\x32\x2e\x30\x03\x01\x00\x00\x00\x21\xf9\x04\x00"
    "\x05\x00\x00\x00\x2c\x00\x00\x00\x00\x06\x00\x04\x00\x00\x02\x13\x04\x41\x10\x04\x41\x10\x04\x41"
    "\x10\x04\x41\x10\x04\x41\x10\x04\x41\x10\x2c\x00\x21\xf9\x04\x00\x05\x00\x00\x00\x2c\x00\x00\x00"
    "\x00\x06\x00\x04\x00\x00\x02\x13\x0c\xc3\x30\x0c\xc3\x30\x0c\xc3\x30\x0c\xc3\x30\x0c\xc3\x30\x0c"
    "\xc3\x30\x2c\x00\x3b",
    125);

class GifViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file lives in the temporary directory, so it is removed along with the directory
        // when the fixture ends.
        path = dir.filePath("two-frames.gif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTwoFrames);
    }
    // Samples the middle pixel, which for the 6 x 4 frames is (3, 2), so it reads the colour that
    // fills the frame.
    static QColor centre(const GifView &view)
    {
        const QImage image = view.currentPixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    QTemporaryDir dir;
    QString path;
};

// These are the colours the two frames are filled with, so they tell which frame is current.
const QColor kTeal(72, 156, 160), kOrange(212, 99, 58);

} // namespace

TEST_F(GifViewTest, StillFirstFrameUntilStartedThenPlaysAndStopsOnTheFirstFrame)
{
    GifView view(path);
    ASSERT_TRUE(view.isValid());
    EXPECT_EQ(view.frameCount(), 2);
    EXPECT_EQ(view.imageSize(), QSize(6, 4));
    EXPECT_EQ(GifView::imageSize(path), QSize(6, 4));
    EXPECT_EQ(view.size(), QSize(6, 4));
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(centre(view), kTeal);

    view.startAnimating();
    EXPECT_TRUE(view.isAnimating());
    // Polls until the second frame is drawn, which needs the 50 ms frame delay to pass while
    // events are processed.
    EXPECT_TRUE(waitFor([&] { return centre(view) == kOrange; }));

    view.stopAnimating();
    EXPECT_FALSE(view.isAnimating());
    // Stopping does more than pause: the view returns to the first frame.
    EXPECT_EQ(centre(view), kTeal);
    EXPECT_EQ(view.currentFrame(), 0);
}

TEST_F(GifViewTest, MissingOrBrokenFilesLeaveAnEmptyView)
{
    QFile broken(dir.filePath("broken.gif"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first 20 bytes keep the GIF header but cut off all image data, so the file exists yet
    // cannot be decoded.
    broken.write(kTwoFrames.left(20));
    broken.close();
    for (const QString &bad : {dir.filePath("missing.gif"), broken.fileName()}) {
        // Each pass starts from a valid animation, so a failed setPath has to clear earlier state
        // and not merely skip loading.
        GifView view(path); // showing a good animation first
        ASSERT_TRUE(view.isValid());
        EXPECT_FALSE(view.setPath(bad)) << qPrintable(bad);
        EXPECT_FALSE(view.isValid());
        view.startAnimating(); // harmless
        EXPECT_FALSE(view.isAnimating());
        EXPECT_TRUE(view.currentPixmap().isNull());
        // Nothing of the earlier animation is drawn.
        ASSERT_FALSE(view.size().isEmpty());
        const QImage shot = view.grab().toImage();
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                drawn += shot.pixelColor(x, y) == kTeal || shot.pixelColor(x, y) == kOrange ? 1 : 0;
        EXPECT_EQ(drawn, 0);
    }
}

TEST_F(GifViewTest, ApplicationAnimationsLoadAtTheirSizeInPoints)
{
    // Bundled animations are loaded by asset name, and their pixel size must equal the point size
    // the asset table gives.
    for (const QString name : {"audio-playing.gif", "audio-paused.gif"}) {
        GifView view;
        ASSERT_TRUE(view.setAsset(name)) << qPrintable(name);
        EXPECT_EQ(QSizeF(view.imageSize()), platform::ImageAssets::pointSize(name)) << qPrintable(name);
        EXPECT_EQ(view.size(), view.imageSize());
        EXPECT_GE(view.frameCount(), 1);
    }
    // Twice as many pixels a point: half the size.
    GifView retina;
    // At 2 pixels per point the 6 x 4 file measures 3 x 2, both on the view and from the static
    // size query.
    ASSERT_TRUE(retina.setPath(path, 2.0));
    EXPECT_EQ(retina.imageSize(), QSize(3, 2));
    EXPECT_EQ(GifView::imageSize(path, 2.0), QSize(3, 2));
}
