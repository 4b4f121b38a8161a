#pragma once

#include <QString>

namespace platform {

// The remote log: every log line of the application goes here, prefixed with the function's
// name and line ("%s [Line %d] "). Lines are appended to "Logs/remote.log" under the data folder
// and, in debug builds, echoed to standard error. Never pass a password or a token.
class Log {
public:
    // Starts the remote log with its service key (kept only to tag the file's first line).
    static void start(const QString &key);
    static void write(const char *function, int line, const QString &message);
    // Path of the log file (tests read it).
    static QString filePath();
};

} // namespace platform

// printf-style: QV_LOG("didFail: %s", qPrintable(error));
#define QV_LOG(...) ::platform::Log::write(__func__, __LINE__, QString::asprintf(__VA_ARGS__))
