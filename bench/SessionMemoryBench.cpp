// The resident memory of a member's session in one process, on real time with the real
// animations: sign-in, a class downloaded through the class screen, the player, then 60 times:
// the player opened from its footer and playing, the class's film opened (from the player's
// video button, every other time from the routine screen under the closed player) on the real
// film screen and Qt Multimedia film player, streamed from the in-process sample server, until
// it drew a few frames, the film closed, the player closed. Prints the resident size (VmRSS)
// after the 1st, the 5th and each 10th opening, the peak (VmHWM) and the goals beside them,
// with the live widgets, the heap that malloc holds (in use, and freed but kept), the threads,
// malloc's arenas and, at the end, the resident size by mapping.
//
// It measures on a real X display, as a member's session runs: without DISPLAY it starts its own
// Xvfb (-displayfd) for the run. QT_QPA_PLATFORM=offscreen measures the same
// session without it; MALLOC_ARENA_MAX=64 gives back glibc's own bound on an 8-core machine.
#include "SampleServer.h"
#include "app/QVAppDelegate.h"
#include "app/QVWelcomeViewController.h"
#include "app/VideoPage.h"
#include "core/common/StorageKeys.h"
#include "core/store/CoreDataManager.h"
#include "library/QVClassViewController.h"
#include "library/QVReleasesViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/HeapArenas.h"
#include "support/HeapArenaCount.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/QtFilmPlayer.h"
#include "platform/services/AnalyticsRouter.h"
#include "platform/services/BackendClient.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/PushRegistration.h"
#include "platform/services/ScreenDimming.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "playback/QVAudioController.h"
#include "playback/QVRoutineViewController.h"
#include "playback/QVVideoPlayerViewController.h"
#include "signin/QVLoginViewController.h"
#include "support/FakeNetworkStatusSource.h"
#include "support/FixedDeviceProfile.h"
#include "support/MemoryKeychain.h"
#include "support/MemoryUserDefaults.h"
#include "support/RecordingAnalyticsRouter.h"
#include "support/RealFilmPlayerFactory.h"
#include "support/RecordingBackendClient.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingPushRegistration.h"
#include "support/RecordingScreenDimming.h"
#include "support/PageTree.h"
#include "support/Wait.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::flushDeletes;
using testsupport::waitFor;

constexpr int kOpenings = 60;
constexpr int kSettledOpening = 5;  // growth is counted from here on
constexpr double kGrowthGoalMb = 20;
constexpr double kPeakGoalMb = 200;
constexpr qint64 kTrackAudioBytes = 4 * 1000 * 1000; // about 45 s of tone: no class ends meanwhile

double mb(qint64 kb)
{
    return double(kb) / 1024.0;
}

struct Sample {
    int opening = 0;
    double rssMb = 0;
    int widgets = 0;
    double heapUsedMb = 0; // malloc's blocks in use
    double heapFreeMb = 0; // freed, still held by malloc
    int threads = 0;
    int arenas = 0;        // malloc's arenas: the main one and those of other threads
};


QList<Sample> g_samples;
double g_rssAfterSignInMb = 0;
double g_rssAfterDownloadMb = 0;
QString g_failure;

// The resident size of the process by what it maps, largest first: each library or file by name,
// the heap, thread stacks and other anonymous memory together.
QList<std::pair<double, QString>> residentByMapping()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, qint64> kb;
    QString current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !fields.at(0).endsWith(':'))
            current = fields.size() >= 6 ? QString::fromUtf8(fields.at(5)).section('/', -1) : QStringLiteral("[anonymous]");
        else if (fields.size() >= 2 && fields.at(0) == "Rss:")
            kb[current] += fields.at(1).toLongLong();
    }
    QList<std::pair<double, QString>> sorted;
    for (auto it = kb.cbegin(); it != kb.cend(); ++it)
        sorted.append({mb(it.value()), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    return sorted;
}

Sample sample(int opening)
{
    const struct mallinfo2 info = mallinfo2();
    return {opening, mb(bench::procStatusKb("VmRSS:")), int(QApplication::allWidgets().size()),
            double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0), double(info.fordblks) / (1024.0 * 1024.0),
            int(bench::procStatusKb("Threads:")), testsupport::heapArenaCount()};
}

// The world outside the application: doubles for the keychain, the defaults, the services and
// the network (Wi-Fi); the member API is the sample server on loopback.
struct Session {
    QTemporaryDir documents;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<QVAppDelegate> delegate;
    QPointer<QVClassViewController> classScreen;

    bool start()
    {
        sample::ServerOptions options;
        options.trackAudioBytes = kTrackAudioBytes;
        server = std::make_unique<sample::SampleServer>(options);
        if (!documents.isValid() || !server->start())
            return false;
        platform::Files::setDocumentsDirectory(documents.path());
        platform::Fonts::registerAll();
        platform::Keychain::install(std::make_unique<platform::MemoryKeychain>());
        platform::UserDefaults::install(std::make_unique<platform::MemoryUserDefaults>());
        platform::DeviceProfile::install(std::make_unique<platform::FixedDeviceProfile>(568, QStringLiteral("7.0")));
        QVAppDelegate::resetDevice();
        platform::AnalyticsRouter::install(std::make_unique<platform::RecordingAnalyticsRouter>());
        platform::CrashReporter::install(std::make_unique<platform::RecordingCrashReporter>());
        platform::BackendClient::install(std::make_unique<platform::RecordingBackendClient>());
        platform::PushRegistration::install(std::make_unique<platform::RecordingPushRegistration>());
        platform::ScreenDimming::install(std::make_unique<platform::RecordingScreenDimming>());
        testsupport::FakeNetworkStatusSource::installNew();
        CoreDataManager::install(std::make_unique<CoreDataManager>(documents.filePath(QStringLiteral("Quorvane.sqlite"))));
        platform::UserDefaults &defaults = platform::UserDefaults::shared();
        defaults.setBool(QStringLiteral("HasLaunchedOnce"), true);
        for (const QLatin1String key : {qv::preferenceKey::ReleasesTutorialShown, qv::preferenceKey::ClassTutorialShown,
                                        qv::preferenceKey::RoutineTutorialShown})
            defaults.setBool(key, true);
        QVAppDelegate::installPlaybackScreens();
        installVideoPage();
        delegate = std::make_unique<QVAppDelegate>();
        delegate->setApiHostOverride(server->apiHost());
        return delegate->didFinishLaunchingWithOptions({{QStringLiteral("source"), QStringLiteral("bench")}});
    }

    template <class T> T *waitForTop() { return testsupport::waitForTop<T>(*delegate); }

    QVAudioController *player() const { return qobject_cast<QVAudioController *>(delegate->obj_QVAudioController()); }
    bool playerShown() const
    {
        QVAudioController *p = player();
        return p && p->isViewLoaded() && p->view()->isVisible() && p->view()->geometry().top() == 0;
    }
    bool footerShown() const
    {
        QWidget *footer = delegate->window()->viewWithTag(QVAudioController::kTagMiniPlayer);
        return footer && footer->isVisibleTo(footer->window());
    }

    bool signIn()
    {
        auto *welcome = waitForTop<QVWelcomeViewController>();
        if (!welcome)
            return false;
        QTest::mouseClick(welcome->signInButton(), Qt::LeftButton);
        auto *login = waitForTop<QVLoginViewController>();
        if (!login)
            return false;
        const sample::Account account = server->instructor();
        QTest::keyClicks(login->txt_email_address(), account.email);
        QTest::keyClicks(login->txt_password(), account.password);
        QTest::mouseClick(login->btn_sign_in(), Qt::LeftButton);
        return waitForTop<QVReleasesViewController>() != nullptr;
    }

    // The newest class of the programme, downloaded with the class screen's sync button.
    bool download()
    {
        auto *releases = waitForTop<QVReleasesViewController>();
        platform::TableView *table = releases->tableViewReleases();
        table->scrollToRow(0);
        platform::TableCell *cell = table->cellAt(0);
        if (!cell)
            return false;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(160, cell->geometry().center().y()));
        classScreen = waitForTop<QVClassViewController>();
        if (!classScreen)
            return false;
        QTest::mouseClick(classScreen->syncButton(), Qt::LeftButton);
        return waitFor([this] { return classScreen->isAllTracksDownLoaded() && !classScreen->isDownLoading(); }, 120000);
    }

    // The same button plays the class; the player is then closed to its footer.
    bool play()
    {
        QTest::mouseClick(classScreen->syncButton(), Qt::LeftButton);
        if (!waitFor([this] { return player() && player()->isPlaying() && playerShown(); }))
            return false;
        QTest::mouseClick(player()->closeButton(), Qt::LeftButton);
        return waitFor([this] { return footerShown(); });
    }

    // The player from its footer (playing); the film from the player's video button, or, when
    // `fromRoutine`, the player closed to its footer and the film from the routine screen under
    // it; the film until frames are drawn, closed; the player closed to its footer again.
    QString filmFromPlayer(bool fromRoutine)
    {
        QVAudioController *audio = player();
        QTest::mouseClick(audio->btn_audiofooter(), Qt::LeftButton);
        if (!waitFor([this] { return playerShown(); }))
            return QStringLiteral("the player did not open from its footer");
        if (!audio->isPlaying()) {
            QTest::mouseClick(audio->btn_pause_play(), Qt::LeftButton);
            if (!waitFor([audio] { return audio->isPlaying(); }))
                return QStringLiteral("the class did not play");
        }
        platform::Button *filmButton = audio->videoButton();
        if (fromRoutine) {
            QTest::mouseClick(audio->closeButton(), Qt::LeftButton);
            if (!waitFor([this] { return !playerShown() && footerShown(); }))
                return QStringLiteral("the player did not close to its footer");
            auto *routine = waitForTop<QVRoutineViewController>();
            if (!routine)
                return QStringLiteral("no routine screen under the player");
            filmButton = routine->videoButton();
        }
        platform::ViewController *root = delegate->window()->rootViewController();
        QTest::mouseClick(filmButton, Qt::LeftButton);
        QPointer<QVVideoPlayerViewController> film;
        // The screen shows at once; its player is made once it has been drawn.
        waitFor([&] {
            film = qobject_cast<QVVideoPlayerViewController *>(root->presentedViewController());
            return film != nullptr && film->moviePlayer() != nullptr;
        });
        if (!film)
            return QStringLiteral("the film screen did not open");
        platform::FilmPlayer *shown = film->moviePlayer();
        platform::QtFilmPlayer *filmPlayer = testsupport::qtFilm(shown);
        if (!filmPlayer)
            return QStringLiteral("the film screen has no Qt Multimedia player");
        // A few frames drawn: the pipeline, its pools and the video output are all at work.
        if (!waitFor([&] { return film && film->moviePlayer() == shown && filmPlayer->framesArrived() >= 4; },
                     20000))
            return QStringLiteral("no frames came");
        QTest::mouseClick(film->closeButton(), Qt::LeftButton);
        if (!waitFor([&] { return !film && !root->presentedViewController(); }))
            return QStringLiteral("the film screen was not let go");
        if (playerShown()) {
            QTest::mouseClick(audio->closeButton(), Qt::LeftButton);
            if (!waitFor([this] { return !playerShown(); }))
                return QStringLiteral("the player did not close");
        }
        flushDeletes();
        return {};
    }
};

void BM_MemberSession(benchmark::State &state)
{
    for (auto _ : state) {
        static Session *session = new Session; // outlives the run: its teardown is not measured
        if (!session->start()) {
            state.SkipWithError("the application did not launch");
            return;
        }
        if (!session->signIn()) {
            state.SkipWithError("the sign-in did not reach the releases");
            return;
        }
        g_rssAfterSignInMb = mb(bench::procStatusKb("VmRSS:"));
        if (!session->download()) {
            state.SkipWithError("the class did not download");
            return;
        }
        g_rssAfterDownloadMb = mb(bench::procStatusKb("VmRSS:"));
        if (!session->play()) {
            state.SkipWithError("the class did not play");
            return;
        }
        for (int opening = 1; opening <= kOpenings; ++opening) {
            const QString failure = session->filmFromPlayer(opening % 2 == 0);
            if (!failure.isEmpty()) {
                g_failure = QStringLiteral("opening %1: %2").arg(opening).arg(failure);
                state.SkipWithError(qPrintable(g_failure));
                return;
            }
            if (opening == 1 || opening == kSettledOpening || opening % 10 == 0)
                g_samples << sample(opening);
        }
    }
}

BENCHMARK(BM_MemberSession)->Iterations(1)->Unit(benchmark::kSecond);

// Starts Xvfb on a free display number and points DISPLAY at it; its process id, or 0.
pid_t startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    QByteArray number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (pid < 0 || number.isEmpty()) {
        std::fprintf(stderr, "session memory bench: Xvfb did not start\n");
        return 0;
    }
    qputenv("DISPLAY", ":" + number);
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    platform::limitHeapArenas(); // as main() does
    pid_t xvfb = 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            xvfb = startXvfb();
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int result = 0;
    platform::pinMediaBackend();
    auto *app = new QApplication(argc, argv); // never destroyed: see the end
    {
        const QString loadBefore = bench::loadAverage();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        std::printf("platform %s; machine load (1, 5, 15 min): %s before, %s after, on %d cores\n",
                    qPrintable(app->platformName()), qPrintable(loadBefore),
                    qPrintable(bench::loadAverage()), QThread::idealThreadCount());
        std::printf("VmRSS after sign-in %.1f MB, after the class download %.1f MB\n", g_rssAfterSignInMb,
                    g_rssAfterDownloadMb);
        std::printf("%8s %10s %8s %12s %12s %8s %7s\n", "opening", "VmRSS MB", "widgets", "heap used MB", "heap free MB",
                    "threads", "arenas");
        double settled = -1;
        for (const Sample &s : std::as_const(g_samples)) {
            std::printf("%8d %10.1f %8d %12.1f %12.1f %8d %7d\n", s.opening, s.rssMb, s.widgets, s.heapUsedMb,
                        s.heapFreeMb, s.threads, s.arenas);
            if (s.opening == kSettledOpening)
                settled = s.rssMb;
        }
        std::printf("resident at the end by mapping (MB):");
        const QList<std::pair<double, QString>> mappings = residentByMapping();
        for (qsizetype i = 0; i < std::min<qsizetype>(mappings.size(), 10); ++i)
            std::printf(" %s %.1f;", qPrintable(mappings.at(i).second), mappings.at(i).first);
        std::printf("\n");
        const double peak = mb(bench::procStatusKb("VmHWM:"));
        if (!g_samples.isEmpty() && settled >= 0) {
            const double growth = g_samples.last().rssMb - settled;
            std::printf("growth after the %dth opening: %.1f MB (goal <= %.0f MB: %s)\n", kSettledOpening, growth,
                        kGrowthGoalMb, growth <= kGrowthGoalMb ? "met" : "NOT met");
        }
        std::printf("peak (VmHWM): %.1f MB (goal <= %.0f MB: %s)\n", peak, kPeakGoalMb,
                    peak <= kPeakGoalMb ? "met" : "NOT met");
        if (!g_failure.isEmpty()) {
            std::printf("stopped early, %s\n", qPrintable(g_failure));
            result = 1;
        }
        std::fflush(stdout);
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    // The session's objects are left to the process's end: their teardown is not the bench's.
    std::_Exit(result);
}
