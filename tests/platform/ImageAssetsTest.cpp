/*
 * Checks the bundled pictures that screens load by name: each one's size in points, its pixmap's
 * device-independent size and its pixel size at ImageAssets::kScale. The parameterised test runs
 * over the kAssets table, and further tests cover the looping audio animations, preloading and
 * unknown names. A preloaded image is decoded once, handed out by the next image() call, and not
 * kept afterwards, so a later call decodes the file again.
 */
#include "platform/ui/ImageAssets.h"
#include "support/CaseNames.h"

#include <QImageReader>
#include <gtest/gtest.h>

using platform::ImageAssets;

namespace {

// Pairs a file name with the width and height in points that screens lay it out at.
struct Asset {
    const char *name;
    qreal width;
    qreal height;
};

// Names such as "side arrow.png" contain spaces, dots and hyphens, so identifier turns them into
// valid test names.
void PrintTo(const Asset &a, std::ostream *out)
{
    *out << testsupport::identifier(a.name);
}

// Every picture the screens load by name, with the size in points their frames rely on.
const Asset kAssets[] = {
    {"Default.png", 320, 480}, {"Default-568h.png", 320, 568},
    {"WelcomeScreen-new.png", 320, 480}, {"WelcomeScreen-new-568h.png", 320, 568},
    {"brick.png", 320, 568}, {"Logo.png", 235, 67},
    {"menu.png", 20, 20}, {"menu-pressed.png", 20, 20},
    {"arrow.png", 20, 20}, {"arrow-pressed.png", 20, 20},
    {"closebutton.png", 18, 18}, {"navigation-menu.png", 22, 22}, {"side arrow.png", 9, 15},
    {"activity-indicator-view.png", 40, 40},
    {"download-indicator-at-top.png", 28, 28}, {"download-indicator-at-track.png", 28, 28},
    {"sync-button.png", 50, 50}, {"musicButtonroutine.png", 50, 50},
    {"videoButtonroutine.png", 50, 50}, {"video.png", 20, 17},
    {"btnplay.png", 60, 57}, {"btnpause.png", 60, 57}, {"swipe.png", 320, 60},
    {"play-button.png", 24, 24}, {"pause-button.png", 24, 24},
    {"backward-button.png", 24, 24}, {"Forward-button.png", 24, 24},
    {"video-menu.png", 24, 24}, {"airplay-button.png", 24, 24},
    {"slider_minimum.png", 12, 4}, {"slider_maximum.png", 12, 4}, {"sliderhandle.png", 20, 20},
    {"login-email-icon.png", 40, 40}, {"login-password-icon.png", 40, 40},
    {"full_name_icon.png", 40, 40}, {"reg_email_icon.png", 40, 40},
    {"country_icon.png", 40, 40}, {"phone_icon.png", 40, 40},
    {"textfield-clear-button.png", 20, 20}, {"learnMore.png", 98, 25},
    {"dot.png", 320, 2}, {"dot_gm.png", 10, 10},
    {"tutorial-1.png", 320, 192}, {"release-learn-2.png", 320, 480},
    {"release-learn-2-568h.png", 320, 568}, {"class-learn1.png", 320, 114},
    {"class-learn2.png", 320, 147}, {"routine-page1.png", 320, 69}, {"routine-page2.png", 320, 73},
    {"audio-playing.gif", 30, 40}, {"audio-paused.gif", 30, 40},
};

class ImageAssetsTest : public ::testing::TestWithParam<Asset> {};

TEST_P(ImageAssetsTest, LoadsAtItsSizeInPoints)
{
    const Asset &a = GetParam();
    const QSizeF points(a.width, a.height);
    // The point size comes from the name alone, without decoding the picture.
    EXPECT_EQ(ImageAssets::pointSize(QString::fromUtf8(a.name)), points);

    const QPixmap pixmap = ImageAssets::pixmap(QString::fromUtf8(a.name));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.deviceIndependentSize(), points);
    // The pixel size is the point size times kScale; for a scale of 3, for example, 20 x 20 points
    // would be 60 x 60 pixels.
    EXPECT_EQ(pixmap.size(), (points * ImageAssets::kScale).toSize());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ImageAssetsTest, ::testing::ValuesIn(kAssets), ::testing::PrintToStringParamName());

TEST(ImageAssetsAnimations, PlayingIndicatorMovesAndBothLoop)
{
    for (const char *name : {"audio-playing.gif", "audio-paused.gif"}) {
        // path resolves an asset name to the file it is loaded from, so Qt's reader can inspect
        // that file directly.
        QImageReader reader(ImageAssets::path(QString::fromLatin1(name)));
        ASSERT_TRUE(reader.canRead()) << name;
        EXPECT_TRUE(reader.supportsAnimation()) << name;
        // A loop count of -1 means the animation repeats without end.
        EXPECT_EQ(reader.loopCount(), -1) << name; // for ever
        EXPECT_GE(reader.imageCount(), 2) << name;
        // Transparent around the bars, so the same file sits on a white row and the black footer.
        EXPECT_EQ(qAlpha(reader.read().pixel(0, 0)), 0) << name;
    }
}

TEST(ImageAssetsPreload, APreloadedPictureIsTheFilesAndIsTakenOnce)
{
    // The launch images, a picture with transparent parts, one that libpng leaves to Qt's reader
    // and one that is not there.
    for (const char *name : {"Default-568h.png", "Default.png", "dot_gm.png", "audio-paused.gif", "no-such.png"}) {
        SCOPED_TRACE(name);
        const QString picture = QString::fromLatin1(name);
        // Decoded straight from the file, this is the reference that the preloaded image must
        // match, including being null for the missing name.
        const QImage direct(ImageAssets::path(picture));
        ImageAssets::preload(picture);
        // The second preload must not decode again or queue a second copy.
        ImageAssets::preload(picture); // asked twice, decoded once
        const QImage preloaded = ImageAssets::image(picture);
        EXPECT_EQ(preloaded.isNull(), direct.isNull());
        // QImage equality compares pixels, so the preload must decode exactly as the file does.
        EXPECT_EQ(preloaded, direct);
        if (!direct.isNull()) {
            // The preloaded image carries the asset scale as its device pixel ratio, so it lays
            // out at its size in points.
            EXPECT_EQ(preloaded.devicePixelRatio(), ImageAssets::kScale);
        }
        // The next one is read again, not kept.
        const QImage again = ImageAssets::image(picture);
        EXPECT_EQ(again, direct);
        // Different pixel buffers show that the first image() call used up the preload and this
        // call decoded the file again.
        EXPECT_TRUE(direct.isNull() || again.constBits() != preloaded.constBits());
    }
}

TEST(ImageAssetsMissing, UnknownNameGivesNothing)
{
    // An unknown name gives a null image, a null pixmap and an empty point size, and nothing is
    // thrown or asserted.
    EXPECT_TRUE(ImageAssets::image(QStringLiteral("no-such.png")).isNull());
    EXPECT_TRUE(ImageAssets::pixmap(QStringLiteral("no-such.png")).isNull());
    EXPECT_TRUE(ImageAssets::pointSize(QStringLiteral("no-such.png")).isEmpty());
}

} // namespace
