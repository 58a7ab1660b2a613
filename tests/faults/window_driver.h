// Driving the modal "Incident Report" window that an exported call opens in this process: wait
// for it, read what it wrote and shows, and close it, every wait with a time limit.
#pragma once

#include "faults_support.h"
#include "modal.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <string>

namespace tessarel::faults {

inline bool IsReportWindow(QWidget* w) {
    return qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w) &&
           w->windowTitle() == QStringLiteral("Incident Report");
}

// The text that the window's web view shows, polled until done() holds or the time is up.
inline QString ShownText(QWidget* window, const std::function<bool(const QString&)>& done,
                         int timeoutMs = 20000) {
    auto* view = window->findChild<QWebEngineView*>();
    if (!view)
        return QStringLiteral("<no web view>");
    struct Answer {
        bool got = false;
        QString text;
    };
    QString last;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Shared: a late answer must not write into a frame that is gone.
        auto answer = std::make_shared<Answer>();
        view->page()->toPlainText([answer](const QString& t) {
            answer->text = t;
            answer->got = true;
        });
        tessarel::test::WaitUntil([answer] { return answer->got; }, 5000);
        if (answer->got) {
            last = answer->text;
            if (done(last))
                break;
        }
        tessarel::test::WaitUntil([] { return false; }, 100);
    }
    return last;
}

struct WindowSeen {
    bool armed = true; // set false to stop waiting for a window that did not come
    bool seen = false;
    bool hadReport = false;
    std::string reportBytes;
    QString shownText;
};

// When the report window is up: read the report file at reportPath, optionally wait for the
// view to show something for which shown() holds, then press Escape's way out (reject).
inline std::shared_ptr<WindowSeen> ReadAndClose(const std::string& reportPath,
                                                std::function<bool(const QString&)> shown = {}) {
    auto seen = std::make_shared<WindowSeen>();
    tessarel::test::WhenModal([seen](QWidget* w) { return seen->armed && IsReportWindow(w); },
                              [=](QWidget* w) {
                                  seen->seen = true;
                                  seen->hadReport = Exists(reportPath);
                                  seen->reportBytes = ReadBytes(reportPath);
                                  if (shown)
                                      seen->shownText = ShownText(w, shown);
                                  qobject_cast<QDialog*>(w)->reject();
                              });
    return seen;
}

} // namespace tessarel::faults
