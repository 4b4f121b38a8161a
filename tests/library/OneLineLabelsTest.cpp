// Names from the server on the class screen's one-line labels: a name longer than its label's
// frame ends with "…" within the frame instead of being clipped mid-letter; a short one shows
// whole.
#include "support/ClassScreenFixture.h"
#include "support/OneLineText.h"

#include <QLabel>

using namespace classtest;
using testsupport::expectOneLine;
using testsupport::OneLineCase;

namespace {

class ClassScreenTextTest : public ClassScreenFixture, public ::testing::WithParamInterface<OneLineCase> {};

TEST_P(ClassScreenTextTest, TheClassNameAndTrackRowsKeepToTheirFrames)
{
    const QString text = GetParam().value();
    const int classId = classIds().at(kClassA);
    CoreDataManager &store = CoreDataManager::instance();
    Classes aClass = store.findWhere<Classes>(StoreFilter::equals("id", QString::number(classId))).first();
    aClass.name = text;
    ASSERT_TRUE(store.save(aClass));
    const int trackId = trackIds(classId).at(0);
    Excersises track = store.findWhere<Excersises>(StoreFilter::equals("track_id", trackId)).first();
    track.name = text;
    track.track_title = text;
    ASSERT_TRUE(store.save(track));

    QPointer<QVClassViewController> screen = openClass(classId);
    ASSERT_TRUE(screen);
    expectOneLine(screen->lblClassType(), text, GetParam(), "class name");
    QVCustomClassCell *row = screen->visibleCell(0);
    ASSERT_TRUE(row);
    expectOneLine(row->lbl_TrackTitle(), text, GetParam(), "track name");
    expectOneLine(row->lbl_TrackSubTitle(), text, GetParam(), "track title");
}

INSTANTIATE_TEST_SUITE_P(Texts, ClassScreenTextTest, testsupport::oneLineCases(), ::testing::PrintToStringParamName());

} // namespace
