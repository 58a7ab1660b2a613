// The print side of the report view: the print command with its dialog, and the print preview.
// Both go through the PDF of the page (printablepdf.h): the print dialog is told its pages, the
// pages chosen go to the CUPS queue as a vector PDF job (cupsjob.h) or, printing to a file, into
// the file; the preview shows the same PDF. One handler per view; it refuses a command while a
// print or save has not finished.
#pragma once

#include "reportpdf.h"

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QWebEngineView;
class QWidget;

// The object name (the window class) of the print-preview window.
inline constexpr const char16_t* kPrintPreviewClassName = u"Internet Explorer_TridentDlgFrame";

namespace tessarel {

class CPrintPreview;

class CPrintHandler : public QObject {
public:
    // view: the view printed and previewed; owner: the control, parent of the preview window
    // (whose window() the print dialog belongs to). Both must outlive the handler's commands.
    CPrintHandler(QWebEngineView* view, QWidget* owner);
    ~CPrintHandler() override;

    CPrintHandler(const CPrintHandler&) = delete;
    CPrintHandler& operator=(const CPrintHandler&) = delete;

    // Time limit of the waits for the engine's PDF.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // What the printed and previewed PDF says about itself and shows on every sheet.
    void setPdfInfo(const ReportPdfInfo& info) { m_pdfInfo = info; }
    // The title of every print job (what the queue shows): the title the PDF carries.
    QString jobTitle() const;

    // Where the outcome of each print goes, in the operator's words: handed to the queue (and
    // its job number), written to a file, or why not.
    void setStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }

    // True while a print, preview or save waits for the engine: a command started now would run
    // inside that wait.
    bool IsBusy() const { return m_busy; }

    // Keeps the handler busy for its lifetime: held by a save, so that no print or preview
    // starts inside the save's wait.
    class Busy {
    public:
        explicit Busy(CPrintHandler& handler) : m_flag(handler.m_busy) { m_flag = true; }
        ~Busy() { m_flag = false; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        bool& m_flag;
    };

    // The print dialog, told the report's pages, then the pages chosen to the queue or the file.
    // dialogParent: the window the dialog belongs to (the owner's window when null). Throws
    // CBrowserException when busy or when the print failed; a cancelled dialog prints nothing.
    void Print(QWidget* dialogParent = nullptr);

    // Opens the print preview window, or raises the open one. Throws CBrowserException when
    // busy.
    void ShowPrintPreview();

    // The open print-preview window, or null. A child window of the owner; deletes itself on
    // close.
    QDialog* previewWindow() const;
    // Closes the preview at once (the owner is going away).
    void DeletePreview();

private:
    void Tell(const QString& text) const;
    // m_pdfInfo, with the page's own title when it names no incident.
    ReportPdfInfo PdfInfo() const;
    // The page rendered on sheet (paper, orientation, sheet margins) and finished: header,
    // footer and metadata on every page of the whole report. Throws CSaveError.
    QByteArray FinishedPdf(const QPageLayout& sheet) const;

    QWebEngineView* m_view;
    QWidget* m_owner;
    int m_timeoutMs = 120000;
    ReportPdfInfo m_pdfInfo;
    std::function<void(const QString&)> m_status;
    QPointer<CPrintPreview> m_preview;
    bool m_busy = false; // a print, preview or save wait is running
};

} // namespace tessarel
