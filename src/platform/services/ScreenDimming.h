#pragma once

#include <memory>

namespace platform {

// The idle-timer switch: while disabled, the screen does not dim or lock for lack of input.
class ScreenDimming {
public:
    virtual ~ScreenDimming() = default;

    virtual void setIdleTimerDisabled(bool disabled) = 0;
    virtual bool isIdleTimerDisabled() const = 0;

    static ScreenDimming &shared();
    static void install(std::unique_ptr<ScreenDimming> dimming);
};

} // namespace platform
