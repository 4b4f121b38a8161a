// Names from the server are shown as the characters they are: no markup is rendered and no file
// they name is read (a rich-text label would load <img src=file:///dev/zero> without end).
#include "support/ClassScreenFixture.h"
#include "support/OneLineText.h"

#include <QElapsedTimer>
#include <QLabel>

using namespace classtest;

namespace {

class ServerTextTest : public ClassScreenFixture {};

TEST_F(ServerTextTest, ClassAndTrackNamesShowTheirCharacters)
{
    const QStringList hostile{QStringLiteral("<img src=file:///dev/zero>"), QStringLiteral("<b>x</b>"),
                              QStringLiteral("<img src=\"/etc/hostname\">")};
    const int classId = classIds().at(0);
    CoreDataManager &store = CoreDataManager::instance();
    Classes aClass = store.findWhere<Classes>(StoreFilter::equals("id", QString::number(classId))).first();
    aClass.name = hostile.at(0);
    ASSERT_TRUE(store.save(aClass));
    const QList<int> tracks = trackIds(classId);
    ASSERT_GE(tracks.size(), 2);
    for (int i = 0; i < 2; ++i) {
        Excersises track = store.findWhere<Excersises>(StoreFilter::equals("track_id", tracks.at(i))).first();
        track.name = hostile.at(1 + i);
        track.track_title = hostile.at(i);
        ASSERT_TRUE(store.save(track));
    }

    QPointer<QVClassViewController> screen = openClass(classId);
    QWidget *root = screen->view();
    QElapsedTimer clock;
    clock.start();
    root->grab(); // renders every label; a rich-text one would read /dev/zero until killed
    EXPECT_LT(clock.elapsed(), testsupport::kWaitTimeoutMs);

    // Every label that shows one of the names, whole or cut with "…" at its frame: as plain text.
    const auto nameShownBy = [&hostile](const QString &text) {
        for (const QString &name : hostile)
            if (text == name || (!testsupport::cutStart(text).isEmpty() && name.startsWith(testsupport::cutStart(text))))
                return name;
        return QString();
    };
    QStringList shown;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString name = nameShownBy(label->text());
        if (name.isNull())
            continue;
        shown << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_TRUE(shown.contains(hostile.at(0))) << "the class name in the header";
    EXPECT_TRUE(shown.contains(hostile.at(1))) << "a track's name in its row";
    EXPECT_TRUE(shown.contains(hostile.at(2))) << "a track's name in its row";
}

} // namespace
