// The one bounded wait of the viewer: a local event loop that runs until a condition holds or a
// time limit passes. It excludes user input, so that a click cannot start a second command
// inside the wait (the engine's print and save are asynchronous, the commands are not).
#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>

namespace tessarel {

class CEventWait {
public:
    CEventWait() = default;
    CEventWait(const CEventWait&) = delete;
    CEventWait& operator=(const CEventWait&) = delete;

    // Looks at the condition again whenever sender emits signal while the wait runs. May be
    // called before the wait starts and from a slot inside it.
    template <typename Sender, typename Signal> void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_loop, [this] { wake(); });
    }
    // Looks at the condition again (from a slot that changed what it tests).
    void wake() { m_loop.quit(); }
    // The context of connections that should end with the wait; owned by the wait.
    QObject* context() { return &m_loop; }

    // Runs the event loop until done() holds or timeoutMs have passed (a negative time limit:
    // no limit). done() is tested first: when it already holds, no event is processed; else
    // pending events are processed at least once, even with no time left. Returns done().
    bool until(const std::function<bool()>& done, int timeoutMs);

private:
    QEventLoop m_loop;
};

// Waits until done() holds, looked at whenever sender emits signal, for at most timeoutMs.
template <typename Sender, typename Signal>
bool WaitFor(const Sender* sender, Signal signal, const std::function<bool()>& done,
             int timeoutMs) {
    CEventWait wait;
    wait.wakeOn(sender, signal);
    return wait.until(done, timeoutMs);
}

} // namespace tessarel
