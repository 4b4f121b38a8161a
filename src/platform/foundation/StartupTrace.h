#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace platform {

// Checkpoints of the start-up, for finding what stands before the first frame. Off unless the
// category "qv.startup" is enabled (QT_LOGGING_RULES="qv.startup.debug=true"); each line gives
// the milliseconds since the first checkpoint (the top of main()).
class StartupTrace {
public:
    static void mark(const char *what);
};

} // namespace platform
