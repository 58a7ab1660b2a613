/*
 * Runs a nested event loop in rounds, testing the caller's condition before the first round and
 * after each one, until it holds or the deadline passes.
 */
#include "eventwait.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace tessarel {

bool CEventWait::until(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    do {
        // Each round gets only the time left, so early wakes do not extend the limit.
        if (!deadline.isForever())
            timer.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    } while (!done() && !deadline.hasExpired());
    return done();
}

} // namespace tessarel
