// Running a real report window in a test: the test's body runs once the page has loaded.
#pragma once

#include "bytes.h"
#include "incidentargs.h"
#include "modal.h"
#include "reportdlg.h"
#include "webbrowser2.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessarel::test {

// The sample incident's texts as the window suites show them, with the mail settings asked in
// the compose dialog; the caller adds the image, the logo, the receipt lines and the template.
inline IncidentArgs SampleIncidentTexts() {
    IncidentArgs args;
    args.site = u"Riverside Market";
    args.camera = u"CAM 04";
    args.date = u"2026-11-27";
    args.frameTime = u"14:32:07";
    args.siteNumber = u"0412";
    args.description = u"Shelf sweep";
    args.transaction = u"T-118734";
    args.transactionTime = u"14:31:52";
    args.terminal = u"POS 2";
    args.liability = u"Confidential.";
    args.mail.askMailSettings = 1;
    return args;
}

// The whole sample incident of sourceDir/samples: its texts, frame, logo, template and one
// receipt line. Args() points into this object, which must outlive the window built from them.
class SampleIncident {
public:
    explicit SampleIncident(const std::string& sourceDir)
        : m_template(Utf8ToUtf16(ReadBytes(sourceDir + "/samples/template.htm"))),
          m_image(Utf8ToUtf16(sourceDir + "/samples/frame.jpg")),
          m_logo(Utf8ToUtf16(sourceDir + "/samples/logo.png")) {
        m_lines.Add(u"MILK 1 GAL   3.49");
    }
    SampleIncident(const SampleIncident&) = delete;
    SampleIncident& operator=(const SampleIncident&) = delete;

    IncidentArgs Args() const {
        IncidentArgs args = SampleIncidentTexts();
        args.imagePath = m_image.c_str();
        args.receiptLines = &m_lines;
        args.logoPath = m_logo.c_str();
        args.reportHtml = m_template.c_str();
        return args;
    }

private:
    std::u16string m_template, m_image, m_logo;
    CStringArray m_lines;
};

// What script gives in the page, run in the application's world (which works with the page's
// own scripts off). An engine starved of the processor can sit on a question: it is asked again
// every ten seconds, the first answer counts, until timeoutMs. nullopt when none came.
inline std::optional<QVariant> AskPage(QWebEnginePage* page, const QString& script,
                                       int timeoutMs = 40000) {
    // Shared with the callbacks: an answer that comes after the wait still has somewhere to go.
    auto answer = std::make_shared<std::optional<QVariant>>();
    QElapsedTimer clock;
    clock.start();
    while (!*answer && clock.elapsed() < timeoutMs) {
        page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                            [answer](const QVariant& v) {
                                if (!*answer)
                                    *answer = v;
                            });
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        WaitUntil([&] { return answer->has_value(); }, std::clamp(left, 0, 10000));
    }
    return *answer;
}

// What the time limit of RunLoaded ends.
enum class TimeLimit {
    Window,   // a window still open then fails the test and ends with -2
    PageLoad, // a page not loaded by then fails the test and ends the window with IDCANCEL
};

// Runs dlg modally and calls body once its page has loaded; the window's result.
inline int RunLoaded(CReportDlg& dlg, const std::function<void()>& body, int timeoutMs = 60000,
                     TimeLimit limit = TimeLimit::Window) {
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
        if (limit == TimeLimit::PageLoad) {
            if (!loaded) {
                ADD_FAILURE() << "the page did not load";
                dlg.EndDialog(IDCANCEL);
            }
            return;
        }
        ADD_FAILURE() << "the window was still open after the time limit";
        dlg.EndDialog(-2);
    });
    return dlg.DoModal();
}

} // namespace tessarel::test
