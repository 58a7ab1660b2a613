/*
 * Gives out event numbers by name and queues events that carry them; CDialog::event finds the
 * handler by that number.
 */
#include "registeredmessage.h"

#include <QCoreApplication>

#include <map>
#include <mutex>
#include <string>

namespace tessarel::ui {

int RegisterWindowMessage(const char* name) {
    static std::mutex lock;
    static std::map<std::string, int> registered;
    const std::lock_guard guard(lock);
    auto it = registered.find(name);
    if (it == registered.end())
        it = registered.emplace(name, QEvent::registerEventType()).first;
    return it->second;
}

bool PostMessage(const QPointer<QWidget>& target, int message, WPARAM w, LPARAM l) {
    if (target.isNull())
        return false;
    // The event queue owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(target.data(), new CMessageEvent(message, w, l));
    return true;
}

} // namespace tessarel::ui
