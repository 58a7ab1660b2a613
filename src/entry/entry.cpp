// The two exported functions. Nothing thrown inside crosses into the host.
#include "tessarel/tessarel.h"

#include "application.h"
#include "files.h"
#include "incidentargs.h"
#include "msgbox.h"
#include "reportdlg.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

using tessarel::entry::CReportApp;

// The stderr line goes out first, so the text is recorded even when no box can be shown. The box
// needs a QApplication: with no application, or one of another kind, the cast gives null and
// stderr is all there is.
void Report(const std::string& text) {
    std::fprintf(stderr, "tessarel: %s\n", text.c_str());
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // RunReport calls this from its catch handlers and is noexcept, so an exception leaving
        // the box would end the host's process.
        try {
            AfxMessageBox(CString::FromUtf8(text), MB_ICONERROR);
        } catch (...) {
        }
    }
}

// Runs one report window; args carries everything of the call but the receipt lines, which
// arrive in the C interface's form and are converted here.
void RunReport(tessarel::IncidentArgs args, const TessarelStrings* receiptLines,
               void* parent) noexcept {
    try {
        std::string whyNot;
        // A refusal is written to stderr directly and not through Report: one of its causes is a
        // call off the host's user-interface thread, where a QApplication exists and Report would
        // try to open a box on the wrong thread.
        if (!CReportApp::InitInstance(whyNot)) {
            std::fprintf(stderr, "tessarel: %s\n", whyNot.c_str());
            return;
        }
        CStringArray lines;
        // A null list or null items gives an empty array; count is not read then.
        if (receiptLines && receiptLines->items) {
            for (size_t i = 0; i < receiptLines->count; ++i)
                lines.Add(CString(receiptLines->items[i]));
        }
        // args keeps only a pointer, so lines must outlive the dialog. Declared before dlg, it is
        // destroyed after it, also when an exception unwinds the block.
        args.receiptLines = &lines;
        // parent must have been a QWidget* when it became void*, since the cast back adjusts no
        // address; null stays null.
        CReportDlg dlg(args, static_cast<QWidget*>(parent));
        dlg.DoModal();
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("the incident report failed for an unknown reason");
    }
    // Reached after a closed window and after a caught exception alike, with dlg already
    // destroyed. Two calls register the handler twice: at exit the first run clears the
    // application pointer, and the second finds it null and returns.
    CReportApp::ArrangeExitInstance();
}

} // namespace

// Returns nothing, so a failure shows only on stderr or in the box. The mail part carries just
// askMailSettings = 1, with no server, sender or login from the host.
extern "C" void
TessarelDlg(const char16_t* imagePath, const TessarelStrings* receiptLines, const char16_t* site,
            const char16_t* camera, const char16_t* incidentDate, const char16_t* frameTime,
            const char16_t* siteNumber, const char16_t* description, const char16_t* transaction,
            const char16_t* transactionTime, const char16_t* terminal, const char16_t* liability,
            const char16_t* logoPath, const char16_t* reportTemplate, void* parent) {
    // Designated initialisers must follow the order in which IncidentArgs declares its members.
    // receiptLines is left out here because RunReport sets it after the conversion.
    RunReport({.imagePath = imagePath,
               .site = site,
               .camera = camera,
               .date = incidentDate,
               .frameTime = frameTime,
               .siteNumber = siteNumber,
               .description = description,
               .transaction = transaction,
               .transactionTime = transactionTime,
               .terminal = terminal,
               .liability = liability,
               .logoPath = logoPath,
               .reportHtml = reportTemplate,
               .mail = {.askMailSettings = 1}},
              receiptLines, parent);
}

// Differs from TessarelDlg only in the mail part: askMailSettings is 0 and the host's own mail
// values are handed on as given, unchecked here.
extern "C" void
TessarelDlgEx(const char16_t* imagePath, const TessarelStrings* receiptLines, const char16_t* site,
              const char16_t* camera, const char16_t* incidentDate, const char16_t* frameTime,
              const char16_t* siteNumber, const char16_t* description, const char16_t* transaction,
              const char16_t* transactionTime, const char16_t* terminal, const char16_t* liability,
              const char16_t* logoPath, const char16_t* reportTemplate, int authenticate,
              const char16_t* smtpServer, const char16_t* senderAddress, const char16_t* userName,
              const char16_t* password, void* parent) {
    RunReport({.imagePath = imagePath,
               .site = site,
               .camera = camera,
               .date = incidentDate,
               .frameTime = frameTime,
               .siteNumber = siteNumber,
               .description = description,
               .transaction = transaction,
               .transactionTime = transactionTime,
               .terminal = terminal,
               .liability = liability,
               .logoPath = logoPath,
               .reportHtml = reportTemplate,
               .mail = {.askMailSettings = 0,
                        .authenticate = authenticate,
                        .server = smtpServer,
                        .sender = senderAddress,
                        .user = userName,
                        .password = password}},
              receiptLines, parent);
}
