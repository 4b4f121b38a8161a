// The routine of a track of 200 steps: the time to the screen's first frame, and every frame while
// its list scrolls from top to bottom and back, drawn by the offscreen renderer (see ListFrames.h).
// Printed as plain figures.
#include "core/api/ObjectMapper.h"
#include "core/common/QVAppShell.h"
#include "core/common/StorageKeys.h"
#include "core/store/CoreDataManager.h"
#include "ListFrames.h"
#include "playback/QVRoutineViewController.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/FixedDeviceProfile.h"
#include "support/MemoryUserDefaults.h"
#include "support/RecordingAnalyticsRouter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace listbench;

constexpr int kSteps = 200;
// The id given to the track in the stored answer and to the routine screen, so the screen reads
// the steps stored here.
constexpr int kTrackId = 1001;
constexpr int kScrollStep = 26; // points a frame: over half a row, a brisk fling at 60 frames a second

// Builds the answer the mapper stores: one release (id 4) holding one list (id 1) with a single
// routine, the track and its steps, encoded as compact JSON.
QByteArray releasesAnswer()
{
    // Both tables have six entries: parts[i % 6] runs through them in order, while cues[(i * 5) %
    // 6] runs backwards, since i = 1 gives cues[5] and i = 2 gives cues[4], so neighbouring rows
    // carry different text.
    const char *parts[] = {"Intro", "Verse", "Chorus", "Bridge", "Breakdown", "Outro"};
    const char *cues[] = {"Half time", "Double time", "Hold", "Pulse", "Build", "On the beat"};
    QJsonArray steps;
    // One step for each i from 0 to 199: position i + 1 and music_time i * 17, so the last step is
    // at position 200 and time 3383; reps run 4 to 16, and every seventh step (i = 6, 13, ...) is
    // marked Block_end.
    for (int i = 0; i < kSteps; ++i)
        steps.append(QJsonObject{{"id", 100000 + i},
                                 {"position", i + 1},
                                 {"music_time", i * 17},
                                 {"song_structure", parts[i % 6]},
                                 {"music_cue", cues[(i * 5) % 6]},
                                 {"exercise", QStringLiteral("Exercise number %1 with a longer name").arg(i)},
                                 {"reps", QString::number(4 + i % 13)},
                                 {"count", QStringLiteral("%1/%2").arg(1 + i % 4).arg(1 + i % 3)},
                                 {"block_reference", i % 7 == 6 ? "Block_end" : ""}});
    const QJsonObject track{{"track_id", kTrackId}, {"name", "Squats"}, {"track_title", "Song 1 - Artists"},
                            {"steps", steps}};
    const QJsonObject answer{
        {"releases", QJsonArray{QJsonObject{
                         {"id", 4}, {"list", QJsonArray{QJsonObject{{"id", 1}, {"routines", QJsonArray{track}}}}}}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    platform::Fonts::registerAll();

    QTemporaryDir documents;
    platform::Files::setDocumentsDirectory(documents.path());
    // The device's screen height matches the 568 of the window made below.
    platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(568, QStringLiteral("7.0")));
    QVAppShell::resetDevice();
    platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
    platform::UserDefaults::shared().setBool(qv::preferenceKey::RoutineTutorialShown, true);
    platform::AnalyticsRouter::install(std::make_unique<platform::RecordingAnalyticsRouter>());
    CoreDataManager::install(std::make_unique<CoreDataManager>(documents.filePath(QStringLiteral("Quorvane.sqlite"))));
    // Nothing is drawn if the store fails: the bench ends with status 1 before any window exists.
    if (!ObjectMapper(CoreDataManager::sharedInstance()).mapReleases(releasesAnswer()).success) {
        std::fprintf(stderr, "could not store the routine\n");
        return 1;
    }

    platform::Window window(568);
    window.makeKeyAndVisible();
    // One frame before the clock starts, so the empty window's own first paint is not counted in
    // the screen's first frame.
    frame(window);

    // First frame: the screen made, its steps read and sorted, laid out and painted once.
    QElapsedTimer clock;
    QVRoutineViewController *routine = nullptr;
    // The second pass removes the first screen, paints the empty window once, then times a fresh
    // screen; the difference between the two figures is what only the process's first screen pays.
    for (const char *which : {"first routine of the process", "routine opened again"}) {
        if (routine) {
            window.setRootViewController(nullptr);
            delete routine;
            frame(window);
        }
        clock.start();
        routine = new QVRoutineViewController;
        routine->setRetainedExternally(true);
        // Track and class ids are set before the screen goes on the window, inside the timed span.
        routine->setIntcurrentTrackId(kTrackId);
        routine->setIntCurrentClassId(1);
        window.setRootViewController(routine);
        frame(window);
        std::printf("%s: first frame %.2f ms (rows %d, on screen %zu)\n", which, ms(clock.nsecsElapsed()),
                    routine->tbl_routine()->rowCount(), size_t(routine->tbl_routine()->visibleRows().size()));
    }

    platform::TableView *table = routine->tbl_routine();
    std::vector<int> down = offsetsDown(*table, kScrollStep);
    // The bottom offset is added so the scroll ends exactly at the bottom, whatever the last
    // offset from offsetsDown is; the upward list is the same offsets reversed, starting there.
    down.push_back(table->maximumContentOffset());
    const std::vector<int> up(down.rbegin(), down.rend());
    report("scroll down, 200 steps", scroll(table, window, down));
    report("scroll back up", scroll(table, window, up));
    report("scroll down again", scroll(table, window, down));

    // The screen goes before the store and services it was made with, which are uninstalled in
    // reverse order of their install.
    window.setRootViewController(nullptr);
    delete routine;
    CoreDataManager::install(nullptr);
    platform::AnalyticsRouter::install(nullptr);
    platform::UserDefaults::install(nullptr);
    platform::DeviceProfile::install(nullptr);
    return 0;
}
