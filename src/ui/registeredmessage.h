// Registered messages: a Qt event type per name, registered once per process, and always
// posted, so the receiver handles it after the current command has returned.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

namespace tessarel::ui {

class CMessageEvent : public QEvent {
public:
    CMessageEvent(int type, WPARAM w, LPARAM l)
        : QEvent(static_cast<QEvent::Type>(type)), wParam(w), lParam(l) {}
    WPARAM wParam;
    LPARAM lParam;
};

// The event type registered for name; the same name always gives the same type.
int RegisterWindowMessage(const char* name);

// Posts the message to target when it is still alive; returns whether it was posted.
bool PostMessage(const QPointer<QWidget>& target, int message, WPARAM w, LPARAM l);

} // namespace tessarel::ui
