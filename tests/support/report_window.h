// Running a real report window in a test: the test's body runs once the page has loaded.
#pragma once

#include "reportdlg.h"
#include "webbrowser2.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tessarel::test {

// Runs dlg modally and calls body once its page has loaded; the window's result. A window
// still open after timeoutMs fails the test and ends with -2.
inline int RunLoaded(CReportDlg& dlg, const std::function<void()>& body, int timeoutMs = 60000) {
    bool loaded = false;
    // Navigation starts inside the window's initialisation: listen from then on.
    QObject::connect(&dlg, &CReportDlg::initialised, [&] {
        if (!dlg.m_browser)
            return;
        QObject::connect(dlg.m_browser, &CWebBrowser2::loadFinished, &dlg, [&](bool) {
            if (loaded)
                return;
            loaded = true;
            QTimer::singleShot(0, &dlg, body);
        });
    });
    QTimer::singleShot(timeoutMs, &dlg, [&] {
        ADD_FAILURE() << "the window was still open after the time limit";
        dlg.EndDialog(-2);
    });
    return dlg.DoModal();
}

} // namespace tessarel::test
