#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace testsupport {

// Test double for the time of Qt's animations (the real animator's slides, fades and turns):
// while it lives they stand still until advance() moves them on, so a test reads an angle or a
// frame after an exact time instead of after a sleep. Where an animation stands when time is
// first moved on may differ from its start by the real time Qt's animation clock had already
// counted; from there every advance() moves it exactly.
class VirtualAnimationTime : public QAnimationDriver {
public:
    VirtualAnimationTime() { install(); }
    ~VirtualAnimationTime() override { uninstall(); }

    using QAnimationDriver::advance;
    // Moves the animations `ms` on and lets them take their new values.
    void advance(int ms)
    {
        // Animations started since the last turn of the loop begin to run only after two queued
        // steps of Qt's animation timers.
        for (int step = 0; step < 2; ++step)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        m_elapsedMs += ms;
        QAnimationDriver::advance();
    }
    qint64 elapsed() const override { return m_elapsedMs; }

private:
    qint64 m_elapsedMs = 0;
};

} // namespace testsupport
