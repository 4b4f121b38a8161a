#pragma once

#include <QDateTime>
#include <memory>

namespace platform {

// Test double for time: while it lives, Clock::shared() and Scheduler::shared() are virtual
// (and so is every Timer started meanwhile). Time stands still until advance() moves it.
// Destroying it goes back to the real clock and scheduler; calls still pending are dropped,
// so objects whose timers it drives should die first.
class VirtualTime {
public:
    // The wall clock starts at `now`; the monotonic clock at an arbitrary origin.
    explicit VirtualTime(const QDateTime &now = QDateTime(QDate(2014, 3, 1), QTime(9, 0), Qt::UTC));
    ~VirtualTime();
    VirtualTime(const VirtualTime &) = delete;
    VirtualTime &operator=(const VirtualTime &) = delete;

    // Moves both clocks `ms` on, running the delayed calls and timer ticks that fall due, in
    // time order (calls planned by those calls included), each at its own time.
    void advance(int ms);
    // Milliseconds moved on since construction.
    qint64 elapsedMs() const;
    // Delayed calls waiting (dead contexts included until their time comes).
    int pendingCount() const;

    struct State; // shared with the virtual clock and scheduler it installs

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform
