// The print side of the report view: the print command with its dialog, the print preview, and
// the printer the engine renders into. One handler per view; it owns the printer until the
// engine is done with it and refuses a command while a print or save has not finished.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QDialog;
class QPrinter;
class QWebEngineView;
class QWidget;

// The object name (the window class) of the print-preview window.
inline constexpr const char16_t* kPrintPreviewClassName = u"Internet Explorer_TridentDlgFrame";

namespace tessarel {

class CPrintHandler : public QObject {
public:
    // view: the view printed and previewed; owner: the control, parent of the preview window
    // (whose window() the print dialog belongs to). Both must outlive the handler's commands.
    CPrintHandler(QWebEngineView* view, QWidget* owner);
    ~CPrintHandler() override;

    CPrintHandler(const CPrintHandler&) = delete;
    CPrintHandler& operator=(const CPrintHandler&) = delete;

    // Time limit of the print and preview waits.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // True while a print or save wait runs, or while the engine has not reported the end of the
    // last print: a command started now would run inside it (a second print() never finishes).
    bool IsBusy() const { return m_busy || m_printRunning; }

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

    // Renders the page into printer and waits for the engine up to the time limit. False when
    // it failed or timed out, or when a print is still running.
    bool printInto(const std::shared_ptr<QPrinter>& printer);

    // The print dialog, then the print. Throws CBrowserException when busy or when the print
    // failed or timed out; a cancelled dialog prints nothing.
    void Print();

    // Opens the print preview window, or raises the open one. Throws CBrowserException when
    // busy.
    void ShowPrintPreview();

    // The open print-preview window, or null. A child window of the owner; deletes itself on
    // close.
    QDialog* previewWindow() const { return m_preview.data(); }
    // Closes the preview at once (the owner is going away).
    void DeletePreview();

private:
    QWebEngineView* m_view;
    QWidget* m_owner;
    int m_timeoutMs = 120000;
    QPointer<QDialog> m_preview;
    // The engine keeps a pointer to the printer until printFinished arrives, even after our
    // wait gave up: the printer lives until then.
    std::shared_ptr<QPrinter> m_printerInUse;
    bool m_printRunning = false; // the engine has not yet reported printFinished
    bool m_lastPrintOk = false;
    bool m_busy = false; // a print or save wait is running
};

} // namespace tessarel
