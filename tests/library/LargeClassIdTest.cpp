// Class ids above 32 bits through the releases list, the class-screen cache and the notices that
// name a class: class 4294967297 is never class 1.
#include "support/ClassScreenFixture.h"

#include "library/QVReleasesViewController.h"
#include "library/TrackFiles.h"

using namespace classtest;

namespace {

constexpr qint64 kLarge = (qint64(1) << 32) + 1;

class LargeClassIdTest : public ClassScreenFixture {
protected:
    QVClassViewController *cached(qint64 classId) const
    {
        return qobject_cast<QVClassViewController *>(delegate->findClassScreen(classId));
    }
};

TEST_F(LargeClassIdTest, LargeAndSmallIdsKeepTheirOwnScreensAndFiles)
{
    // Opened from the releases list, as a member would.
    QVReleasesViewController list;
    list.gotoclasspage(kLarge);
    EXPECT_EQ(delegate->currentPushedClassID(), kLarge);
    navigation->pop(false);
    QPointer<QVClassViewController> large = cached(kLarge);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->currentClassId(), kLarge);
    EXPECT_EQ(cached(1), nullptr);
    list.gotoclasspage(1);
    QPointer<QVClassViewController> small = cached(1);
    ASSERT_TRUE(small);
    EXPECT_NE(small.data(), large.data());
    navigation->pop(false);
    list.gotoclasspage(kLarge); // the cached screen again
    EXPECT_EQ(navigation->topViewController(), large.data());
    EXPECT_EQ(delegate->findClassScreen(QStringLiteral("4294967297")), large.data());

    // Player notices change only the screen of the class they name.
    const auto post = [](QLatin1String name, const QString &classId) {
        platform::NotificationCenter::defaultCenter().post(name, QVariantMap{{"classid", classId}, {"currentindex", "0"}});
    };
    post(qv::notification::TrackPlayStarted, QStringLiteral("4294967297"));
    EXPECT_TRUE(large->isMediaPlaying());
    EXPECT_FALSE(small->isMediaPlaying());
    post(qv::notification::TrackPlayPaused, QStringLiteral("1"));
    EXPECT_TRUE(small->isMediaPaused());
    EXPECT_FALSE(large->isMediaPaused());
    EXPECT_TRUE(large->isMediaPlaying());

    // A removal of the large class takes its files and screen only.
    ASSERT_TRUE(platform::Files::writeAtomically(TrackFiles::trackFilePath(kLarge, kLarge), "large"));
    ASSERT_TRUE(platform::Files::writeAtomically(TrackFiles::trackFilePath(1, 1), "small"));
    EXPECT_TRUE(large->fileExists(kLarge));
    EXPECT_FALSE(large->fileExists(1));
    EXPECT_FALSE(small->fileExists(kLarge));
    platform::NotificationCenter::defaultCenter().post(
        qv::notification::ClassRemoved, {}, QVariantMap{{"Current_ClassId", "4294967297"}, {"STATUS", "SUCCESS"}});
    EXPECT_EQ(cached(kLarge), nullptr);
    EXPECT_EQ(cached(1), small.data());
    EXPECT_FALSE(TrackFiles::trackFileExists(kLarge, kLarge));
    EXPECT_TRUE(TrackFiles::trackFileExists(1, 1));
}

} // namespace
