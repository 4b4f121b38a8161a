#pragma once

#include <QObject>

namespace platform {

// A single-shot or repeating timer driven by the installed Scheduler and Clock, so that tests
// with VirtualTime move it on by hand. A repeating timer keeps its rhythm: each tick is planned
// from the start time, not from when the previous tick ran.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);

    // (Re)starts the timer; a running one is stopped first.
    void start(int intervalMs, bool repeats);
    void stop();
    bool isActive() const { return m_active; }
    int interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

signals:
    void timeout();

private:
    void scheduleNext();
    void fire(quint64 generation);

    bool m_active = false;
    bool m_repeats = false;
    int m_interval = 0;
    quint64 m_generation = 0;
    quint64 m_ticks = 0;
    double m_startSeconds = 0;
};

} // namespace platform
