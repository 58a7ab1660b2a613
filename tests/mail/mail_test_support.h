// Shared pieces of the mail tests: the recording plug-in's record, a spy on every posted
// EMAIL_FEEDBACK, bounded waits, and a helper that answers the next message box.
#pragma once

#include "mapimail.h"
#include "recording_fixture.h"
#include "recording_plugin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tessarel::mailtest {

using ::tessarel::test::Recorder;
using ::tessarel::test::RecordingPluginTest;

struct Feedback {
    QObject* receiver = nullptr;
    WPARAM code = 0;
    LPARAM value = 0;
    friend bool operator==(const Feedback&, const Feedback&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Feedback& f) {
        return os << "{receiver " << f.receiver << ", code " << f.code << ", value " << f.value
                  << "}";
    }
};

// Sees every EMAIL_FEEDBACK that the event loop delivers, to whatever receiver.
class FeedbackSpy : public QObject {
public:
    FeedbackSpy() { qApp->installEventFilter(this); }
    ~FeedbackSpy() override { qApp->removeEventFilter(this); }
    std::vector<Feedback> seen;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() == static_cast<QEvent::Type>(g_uEmailFeedbackMsg)) {
            auto* m = static_cast<tessarel::ui::CMessageEvent*>(e);
            seen.push_back({receiver, m->wParam, m->lParam});
        }
        return false;
    }
};

// Runs the event loop until done() or the time limit; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Delivers everything posted so far.
inline void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct MessageBoxSeen {
    bool seen = false;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with OK and records it. Polls the active modal widget from a
// timer, so it works inside the nested loop of the box; gives up after timeoutMs.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int timeoutMs = 10000)
        : m_result(std::make_shared<MessageBoxSeen>()) {
        m_timer = new QTimer;
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QPointer<QTimer> timer = m_timer;
        auto result = m_result;
        QObject::connect(m_timer, &QTimer::timeout, [timer, clock, result, timeoutMs] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                result->seen = true;
                result->text = box->text();
                result->title = box->windowTitle();
                result->icon = box->icon();
                timer->stop();
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->done(QMessageBox::Ok);
            } else if (clock->elapsed() > timeoutMs) {
                timer->stop();
            }
        });
        m_timer->start(10);
    }
    ~MessageBoxAnswerer() { delete m_timer.data(); }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    const MessageBoxSeen& result() const { return *m_result; }

private:
    QPointer<QTimer> m_timer;
    std::shared_ptr<MessageBoxSeen> m_result;
};

} // namespace tessarel::mailtest
