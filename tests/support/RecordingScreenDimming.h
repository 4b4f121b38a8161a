#pragma once

#include "platform/services/ScreenDimming.h"

#include <QList>
#include <QMutex>

namespace platform {

// Test double: remembers every switch (it may be thrown from a background thread).
class RecordingScreenDimming : public ScreenDimming {
public:
    void setIdleTimerDisabled(bool disabled) override;
    bool isIdleTimerDisabled() const override;

    QList<bool> calls() const;

private:
    mutable QMutex m_mutex;
    QList<bool> m_calls;
};

} // namespace platform
