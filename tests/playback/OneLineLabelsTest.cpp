// Texts from the server on the one-line labels of the playback screens: a text longer than its
// label's frame ends with "…" within the frame instead of being clipped mid-letter; a short one
// shows whole.
#include "support/FilmScreenFixture.h"
#include "support/OneLineText.h"
#include "support/PlaybackFixture.h"

#include "core/store/Steps.h"
#include "playback/QVRoutineCell.h"
#include "playback/QVRoutineViewController.h"

#include <QLabel>

using testsupport::expectOneLine;
using testsupport::OneLineCase;
using testsupport::oneLineCases;

namespace {

class RoutineRowTextTest : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(RoutineRowTextTest, EveryStepTextKeepsToItsFrame)
{
    const QString text = GetParam().value();
    Steps step;
    step.music_time = 754;
    step.song_structure = text;
    step.music_cue = text;
    step.exercise = text;
    step.reps = text;
    step.count = text;
    QVRoutineCell cell;
    cell.fill(step);
    expectOneLine(cell.lbl_songstructure(), text, GetParam(), "song structure");
    expectOneLine(cell.lbl_musiccue(), text, GetParam(), "music cue");
    expectOneLine(cell.lbl_excersise(), text, GetParam(), "exercise");
    expectOneLine(cell.lbl_Reps(), text, GetParam(), "reps");
    expectOneLine(cell.lbl_count(), text, GetParam(), "count");
    EXPECT_EQ(cell.lbl_musictime()->text(), "12:34");
}

INSTANTIATE_TEST_SUITE_P(Texts, RoutineRowTextTest, oneLineCases(), ::testing::PrintToStringParamName());

class TrackNamesTextTest : public playbacktest::PlaybackFixture, public ::testing::WithParamInterface<OneLineCase> {
protected:
    // The class's tracks, each stored with the case's text as its name and title.
    QList<Excersises> tracksNamedByTheCase()
    {
        CoreDataManager &store = CoreDataManager::instance();
        for (Excersises track : storedTracks(classId)) {
            track.name = GetParam().value();
            track.track_title = GetParam().value();
            EXPECT_TRUE(store.save(track));
        }
        return downloadTracks(classId, 2);
    }

    const int classId = 4001;
};

TEST_P(TrackNamesTextTest, TheRoutineHeaderKeepsToItsFrame)
{
    const QList<Excersises> tracks = tracksNamedByTheCase();
    // The routine page is pushed for the first track of the renamed list, so its header is
    // expected to show that track's name and title.
    navigation->push(ClassPages::routine({*tracks.at(0).track_id, classId, 0, tracks}), false);
    auto *routine = qobject_cast<QVRoutineViewController *>(navigation->topViewController());
    ASSERT_TRUE(routine);
    expectOneLine(routine->lbl_ClassName(), tracks.at(0).name, GetParam(), "class name");
    expectOneLine(routine->lbl_TrackName(), tracks.at(0).track_title, GetParam(), "track name");
}

TEST_P(TrackNamesTextTest, TheAudioPlayerAndItsFooterKeepToTheirFrames)
{
    const QList<Excersises> tracks = tracksNamedByTheCase();
    delegate->showAudioPlayer(classId, 0, tracks);
    letLoad();
    QVAudioController *player = controller();
    ASSERT_TRUE(player);
    // The close button leaves the footer's labels in place, so they are checked alongside the
    // player's own labels below.
    player->closeButton()->click();
    // The player and its footer show the track's name after its position, "1." for the first
    // track, so this is the expected text for both.
    const QString numbered = "1." + tracks.at(0).name;
    // The class-name label is expected to show the track's title, not its name, and the footer's
    // artist label shows the same title.
    expectOneLine(player->classnameLabel(), tracks.at(0).track_title, GetParam(), "class name");
    expectOneLine(player->TracknameLabel(), numbered, GetParam(), "track name");
    expectOneLine(player->lbl_audiofooterTrackname(), numbered, GetParam(), "footer's track name");
    expectOneLine(player->lbl_audiofooterArtistname(), tracks.at(0).track_title, GetParam(), "footer's title");
}

INSTANTIATE_TEST_SUITE_P(Texts, TrackNamesTextTest, oneLineCases(), ::testing::PrintToStringParamName());

class FilmTextTest : public filmtest::FilmScreenFixture, public ::testing::WithParamInterface<OneLineCase> {};

TEST_P(FilmTextTest, TheTitleCaptionAndBlockNamesKeepToTheirFrames)
{
    const QString text = GetParam().value();
    // ASSERT_NO_FATAL_FAILURE ends the test if storing the class with the case's text failed an
    // assertion of its own.
    ASSERT_NO_FATAL_FAILURE(storeClass(false, text));
    const Excersises track = tracks().value(0);
    // The film opens on the first track's video at index 0, with the case's text passed as its
    // title.
    ClassPages::presentVideo({QUrl(track.video), classId, 0, text});
    QVVideoPlayerViewController *screen = filmScreen();
    ASSERT_TRUE(screen);
    load();
    // The title reads a quarter turned: its line runs along the label's height.
    expectOneLine(screen->playingMovieNameLabel(), text, GetParam(), "title", screen->playingMovieNameLabel()->height());
    expectOneLine(screen->captionLabel(), text, GetParam(), "menu's caption");

    // The blocks table exists only while the menu is shown, so the menu is opened and checked
    // first.
    screen->menuButton()->click();
    ASSERT_TRUE(screen->isBlocksMenuShown());
    ASSERT_GE(screen->blocksTable()->rowCount(), 1);
    platform::TableCell *row = screen->blocksTable()->cellAt(0);
    ASSERT_TRUE(row);
    const QLabel *name = nullptr;
    // The row holds more than one label, so the name is found by the text's first two characters;
    // if none match, name stays null when checked.
    for (const QLabel *label : row->findChildren<const QLabel *>())
        if (label->text().startsWith(text.left(2)))
            name = label;
    // Block names are expected to read as the case's text followed by " 1".
    expectOneLine(name, text + " 1", GetParam(), "block name");
}

INSTANTIATE_TEST_SUITE_P(Texts, FilmTextTest, oneLineCases(), ::testing::PrintToStringParamName());

} // namespace
