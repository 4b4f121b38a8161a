/*
 * Makes a test film by running gst-launch-1.0 as a child process that writes into a temporary
 * folder, then reads the finished file back as bytes.
 */
#include "support/PhoneFilm.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace testsupport {

QByteArray PhoneFilm::make(int seconds)
{
    // The folder and the film in it are removed when `folder` goes out of scope, after the bytes
    // have been read.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("film.mp4"));
    QProcess gst;
    gst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // num-buffers is seconds times kFps, so 10 seconds gives 300 frames; key-int-max=kFps puts a
    // key frame at least once a second.
    gst.start(QStringLiteral("gst-launch-1.0"),
              {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(seconds * kFps),
               QStringLiteral("pattern=smpte"), QStringLiteral("horizontal-speed=8"), QStringLiteral("!"),
               QStringLiteral("video/x-raw,format=I420,width=%1,height=%2,framerate=%3/1").arg(kWidth).arg(kHeight).arg(kFps),
               QStringLiteral("!"), QStringLiteral("x264enc"), QStringLiteral("speed-preset=superfast"),
               QStringLiteral("bitrate=8000"), QStringLiteral("key-int-max=%1").arg(kFps), QStringLiteral("!"),
               QStringLiteral("mp4mux"), QStringLiteral("faststart=true"), QStringLiteral("!"), QStringLiteral("filesink"),
               QStringLiteral("location=") + file});
    // Encoding takes seconds alone and much longer on a busy machine.
    if (!gst.waitForFinished(300000) || gst.exitStatus() != QProcess::NormalExit || gst.exitCode() != 0) {
        // A time-out, a crash and a nonzero exit all end here; kill stops a process still running
        // after the time-out, and the second wait lets it end.
        std::fprintf(stderr, "gst-launch-1.0 with x264enc and mp4mux made no film (%s)\n", qPrintable(gst.errorString()));
        gst.kill();
        gst.waitForFinished();
        return {};
    }
    QFile film(file);
    // A file that cannot be opened also gives empty bytes.
    return film.open(QIODevice::ReadOnly) ? film.readAll() : QByteArray();
}

} // namespace testsupport
