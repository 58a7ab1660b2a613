// Driving real modal dialogs from a test: wait, with a time limit, for the next modal widget
// that matches, act on it, and report when none came.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tessarel::test {

struct ModalWait {
    bool seen = false;
};

// Polls for a visible modal widget for which match() holds and calls act() on it once.
// Returns a handle whose `seen` tells afterwards whether it came within timeoutMs.
template <typename Match, typename Act>
std::shared_ptr<ModalWait> WhenModal(Match match, Act act, int timeoutMs = 20000) {
    auto state = std::make_shared<ModalWait>();
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && match(modal)) {
            timer->stop();
            timer->deleteLater();
            state->seen = true;
            act(modal);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return state;
}

struct MessageBoxSeen {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with OK, recording what it said.
inline std::shared_ptr<MessageBoxSeen> AnswerNextMessageBox(int timeoutMs = 20000) {
    auto seen = std::make_shared<MessageBoxSeen>();
    WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [seen](QWidget* w) {
                  auto* box = qobject_cast<QMessageBox*>(w);
                  seen->seen = true;
                  seen->title = box->windowTitle();
                  seen->text = box->text();
                  seen->icon = box->icon();
                  box->accept();
              },
              timeoutMs);
    return seen;
}

// Runs the event loop until done() or the time limit; returns done().
// A real nested event loop, not processEvents: the web engine schedules its work through
// timers that only a running loop serves.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    return done();
}

// The object name a dialog gives the control of that id, for finding it from outside the dialog
// (a message box's or a modal window's callback).
inline QString ControlName(int id) {
    return QStringLiteral("ctl%1").arg(id);
}

} // namespace tessarel::test
