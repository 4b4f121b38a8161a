/*
 * Encodes WAV to MP3 by running GStreamer's command-line tools as child processes through the
 * helper run, which polls the child and kills it on cancel or timeout. isAvailable asks
 * gst-inspect-1.0 for both elements the pipeline uses. encode writes through a ".part" file beside
 * the target and renames it into place only when the child exited with 0 and left a non-empty
 * file.
 */
#include "Mp3Encoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The process environment, handed unchanged to each child by posix_spawnp.
extern char **environ;

namespace sample {

namespace {

using Clock = std::chrono::steady_clock;

// Runs a program found on PATH with its output thrown away; true when it exits with 0.
// posix_spawn rather than QProcess: the callers are plain threads without a Qt event loop.
bool run(const QStringList &args, const std::atomic<bool> *cancel, int timeoutMs)
{
    // The QByteArrays own the local 8-bit text and argv points into them, so encoded must outlive
    // the spawn call.
    std::vector<QByteArray> encoded;
    for (const QString &a : args)
        encoded.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : encoded)
        argv.push_back(a.data());
    // posix_spawnp needs argv to end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams are opened on /dev/null, so the child neither reads the caller's
    // input nor writes into its output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; a nonzero result means no child was started, so
    // there is none to reap.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs, so the loop can check cancel and the deadline
        // every 10 ms instead of blocking.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // EINTR only means a signal interrupted the wait; the next round retries.
        if (done < 0 && errno != EINTR)
            return false;
        if ((cancel && cancel->load()) || Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // The killed child is reaped with a blocking wait, retried while interrupted, so it
            // does not stay a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool Mp3Encoder::isAvailable()
{
    // Each probe may take up to 20 s; the second runs only when the first exited with 0.
    return run({"gst-inspect-1.0", "--exists", "lamemp3enc"}, nullptr, 20000)
        && run({"gst-inspect-1.0", "--exists", "xingmux"}, nullptr, 20000);
}

bool Mp3Encoder::encode(const QString &wavFile, const QString &mp3File, const std::atomic<bool> *cancel)
{
    // Written beside the target and renamed when whole: a file at mp3File is always complete.
    const QString part = mp3File + ".part";
    // A part left by an earlier run is removed first, so its bytes cannot pass the size check
    // below.
    QFile::remove(part);
    const bool ok = run({"gst-launch-1.0", "-q",
                         "filesrc", "location=" + QDir::toNativeSeparators(wavFile), "!", "wavparse", "!",
                         "audioconvert", "!",
                         "lamemp3enc", "target=bitrate", QStringLiteral("bitrate=%1").arg(kKbps), "cbr=true",
                         "encoding-engine-quality=fast", "!", "xingmux", "!",
                         "filesink", "location=" + QDir::toNativeSeparators(part)},
                        cancel, kTimeoutMs)
        && QFileInfo(part).size() > 0;
    // On failure the part is removed and whatever is at mp3File stays untouched.
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // rename(2) replaces a file already there in one step.
    return std::rename(QFile::encodeName(part).constData(), QFile::encodeName(mp3File).constData()) == 0;
}

} // namespace sample
