/*
 * A virtual clock and scheduler for tests, sharing one mutex-guarded State. The constructor
 * installs both. after() queues calls at now plus a non-negative delay. advance() runs the queued
 * calls due by its target in time order, moving now to each call's time before running it. Calls
 * run outside the lock, so they may schedule further calls or advance again.
 */
#include "support/VirtualTime.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"

#include <QMutex>
#include <QPointer>
#include <functional>
#include <vector>

namespace platform {

namespace {
// The monotonic clock starts at this many seconds, not zero: after 2500 ms, monotonicSeconds
// answers 1002.5.
constexpr double kOriginSeconds = 1000.0;
} // namespace

struct VirtualTime::State {
    struct Call {
        qint64 dueMs;
        // Taken from nextOrder, it breaks ties between calls due at the same millisecond in the
        // order they were scheduled.
        quint64 order;
        // Tells a call made without a context from one whose context has since been destroyed,
        // since the QPointer reads null in both cases.
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    mutable QMutex mutex;
    QDateTime start;
    qint64 nowMs = 0;
    quint64 nextOrder = 0;
    std::vector<Call> calls;

    qint64 now() const
    {
        QMutexLocker lock(&mutex);
        return nowMs;
    }
};

namespace {

class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::shared_ptr<VirtualTime::State> state) : m_state(std::move(state)) {}
    double monotonicSeconds() const override { return kOriginSeconds + double(m_state->now()) / 1000.0; }
    QDateTime now() const override { return m_state->start.addMSecs(m_state->now()); }

private:
    std::shared_ptr<VirtualTime::State> m_state;
};

class VirtualScheduler : public Scheduler {
public:
    explicit VirtualScheduler(std::shared_ptr<VirtualTime::State> state) : m_state(std::move(state)) {}
    void after(int ms, QObject *context, std::function<void()> fn) override
    {
        if (!fn)
            return;
        QMutexLocker lock(&m_state->mutex);
        m_state->calls.push_back({m_state->nowMs + std::max(ms, 0), m_state->nextOrder++, context != nullptr,
                                  QPointer<QObject>(context), std::move(fn)});
    }

private:
    std::shared_ptr<VirtualTime::State> m_state;
};

} // namespace

VirtualTime::VirtualTime(const QDateTime &now) : m_state(std::make_shared<State>())
{
    m_state->start = now;
    Clock::install(std::make_unique<VirtualClock>(m_state));
    Scheduler::install(std::make_unique<VirtualScheduler>(m_state));
}

VirtualTime::~VirtualTime()
{
    Scheduler::install(nullptr);
    Clock::install(nullptr);
}

void VirtualTime::advance(int ms)
{
    State &s = *m_state;
    // A negative ms counts as zero, so advance(-5) still runs the calls already due. The target is
    // fixed here, so calls scheduled during the run also run if they fall due by it.
    const qint64 target = s.now() + std::max(ms, 0);
    for (;;) {
        State::Call call;
        {
            QMutexLocker lock(&s.mutex);
            auto next = s.calls.end();
            for (auto it = s.calls.begin(); it != s.calls.end(); ++it) {
                // A linear scan for the earliest due call, with the lowest order winning ties.
                // Calls later than the target stay queued.
                if (it->dueMs <= target
                    && (next == s.calls.end() || it->dueMs < next->dueMs
                        || (it->dueMs == next->dueMs && it->order < next->order)))
                    next = it;
            }
            if (next == s.calls.end()) {
                s.nowMs = std::max(s.nowMs, target); // a nested advance may have gone further
                return;
            }
            // The call is taken out of the list and now is moved to its due time before it runs,
            // so it reads its own time and schedules relative to it.
            call = std::move(*next);
            s.calls.erase(next);
            s.nowMs = std::max(s.nowMs, call.dueMs);
        }
        // A call whose context object has been destroyed is dropped without running; a call
        // without a context always runs.
        if (!call.hasContext || call.context)
            call.fn();
    }
}

qint64 VirtualTime::elapsedMs() const
{
    return m_state->now();
}

int VirtualTime::pendingCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->calls.size());
}

} // namespace platform
