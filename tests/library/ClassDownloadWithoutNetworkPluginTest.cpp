// A program whose network plugin did not load: a class download fails at its first track through
// the download's failure path, as without a connection.
#include "support/ClassScreenFixture.h"
#include "support/WithoutPlugin.h"

using namespace classtest;

namespace {

class ClassDownloadWithoutNetworkPluginTest : public ClassScreenFixture {
protected:
    // Made before the fixture's screens.
    testsupport::WithoutNetworkPlugin withoutNetworkPlugin;
};

TEST_F(ClassDownloadWithoutNetworkPluginTest, FailsWithTheDownloadAlertAndKeepsNothing)
{
    const int classId = classIds().at(kClassA);
    QPointer<QVClassViewController> screen = openClass(classId);
    screen->syncButton()->click();
    ASSERT_TRUE(waitFor([&] { return seenNames().contains("CLASS-REMOVED"); }));

    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first().title, QStringLiteral("Problem Downloading"));
    EXPECT_EQ(alerts().first().message,
              QStringLiteral("We're sorry, but we were unable to download the class. Check your connection and try again."));
    EXPECT_EQ(seen.at(1).userInfo.value(QStringLiteral("STATUS")), QStringLiteral("FAILURE")) << qPrintable(seenNames().join(','));
    EXPECT_EQ(audioRequests(), 0);
    EXPECT_TRUE(folderEntries(classId).isEmpty()) << qPrintable(folderEntries(classId).join(','));
}

} // namespace
