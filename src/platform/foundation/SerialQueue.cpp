/*
 * Runs queued closures one at a time on a worker thread that async() starts on first use. The
 * queue and its flags sit in a State shared by the queue and the worker's lambda, so a detached
 * worker keeps it alive. Every field is guarded by the mutex, and one condition variable wakes
 * both the worker and waitForIdle().
 */
#include "platform/foundation/SerialQueue.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

struct SerialQueue::State {
    QString label;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;
    bool running = false;
    bool stopping = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Wakes for new work or for stopping; work still queued when stopping is set runs
            // first, since the loop returns only on an empty queue.
            changed.wait(lock, [this] { return stopping || !work.empty(); });
            if (work.empty())
                return;
            std::function<void()> fn = std::move(work.front());
            work.pop_front();
            running = true;
            lock.unlock();
            fn();
            // Destroys the closure before relocking, so its captures die outside the lock and
            // before idle() can report true.
            fn = nullptr;
            lock.lock();
            running = false;
            changed.notify_all();
        }
    }

    // running covers an item already off the queue but not done; without it waitForIdle() could
    // return while the last item still runs.
    bool idle() const { return work.empty() && !running; }
};

SerialQueue::SerialQueue(QString label) : m_state(std::make_shared<State>())
{
    m_state->label = std::move(label);
}

SerialQueue::~SerialQueue()
{
    waitForIdle();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    if (!m_state->thread.joinable())
        return;
    // Destroyed by its own work: the thread finishes that item and ends by itself.
    if (m_state->thread.get_id() == std::this_thread::get_id())
        m_state->thread.detach();
    else
        m_state->thread.join();
}

void SerialQueue::async(std::function<void()> fn)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->work.push_back(std::move(fn));
        if (!m_state->thread.joinable())
            m_state->thread = std::thread([state = m_state] { state->loop(); });
    }
    m_state->changed.notify_all();
}

QString SerialQueue::label() const
{
    return m_state->label;
}

void SerialQueue::waitForIdle()
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    if (s.thread.joinable() && s.thread.get_id() == std::this_thread::get_id()) {
        QV_LOG("waitForIdle called from the queue \"%s\" itself: would never return", qPrintable(s.label));
        return;
    }
    const bool onMain = Dispatch::isMainThread();
    while (!s.idle()) {
        if (!onMain) {
            s.changed.wait(lock);
            continue;
        }
        // On the main thread it wakes at least every 2 ms to serve pending main-thread calls that
        // queued work may be blocked on.
        s.changed.wait_for(lock, std::chrono::milliseconds(2));
        lock.unlock();
        Dispatch::runPendingMainSync();
        lock.lock();
    }
}

} // namespace platform
