#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

// A labelled queue whose work runs in order, one item at a time, on a thread of its own.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    // Runs what is already queued, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> fn);
    QString label() const;
    // Blocks until everything queued so far has run (tests, shutdown). On the main thread it
    // serves Dispatch::mainSync meanwhile, so queued work may wait for the main thread.
    void waitForIdle();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
