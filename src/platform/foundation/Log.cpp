/*
 * Appends timestamped lines to one log file, serialised by a process-wide mutex so that lines from
 * several threads never interleave; start only writes a first line that notes whether a key was
 * given.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMutex>
#include <cstdio>

namespace platform {

namespace {
QMutex g_logMutex;
} // namespace

void Log::start(const QString &key)
{
    write("Log::start", __LINE__, key.isEmpty() ? QStringLiteral("remote log started without a key")
                                                 : QStringLiteral("remote log started"));
}

QString Log::filePath()
{
    return Files::documentPath(QStringLiteral("Logs/remote.log"));
}

void Log::write(const char *function, int line, const QString &message)
{
    const QString text = QString::asprintf("%s [Line %d] ", function, line) + message;
    const QByteArray bytes = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                              + text + QLatin1Char('\n')).toUtf8();
    QMutexLocker lock(&g_logMutex);
    const QString path = filePath();
    // The folder is made on every write, so no set-up step is needed before the first line.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(bytes);
#ifndef NDEBUG
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
#endif
}

} // namespace platform
