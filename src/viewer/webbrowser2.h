// CWebBrowser2: the browser control of the report window, a QWebEngineView in a private,
// off-the-record profile. Navigate shows a page; ExecWB runs the print, Save As and print
// preview commands. The report view runs no script, opens no window and never navigates away
// from the page it was given: a clicked link goes to the user's own browser.
// The control dispatches; the jobs live beside it: the print and preview in CPrintHandler
// (printhandler.h), the page and link policy and the private profile in CReportPage and
// CReportProfile (pagepolicy.h), saving in CReportPageFile (savedpage.h) and the engine saves
// (enginesave.h).
#pragma once

#include "automationvariant.h"
#include "browserexception.h"
#include "cstring.h"
#include "printhandler.h"
#include "reportpdf.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWebEngineView;
class QWebEnginePage;

namespace tessarel {
class CReportProfile;
}

// A class identifier in its four-part form.
struct CLSID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

// {8856F961-340A-11D0-A96B-00C04FD705A2}
inline constexpr CLSID CLSID_WebBrowser = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
inline constexpr const char16_t* CLSID_WebBrowserText = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";

// Registers the URL scheme through which local report pages are shown. Qt WebEngine accepts
// schemes only before it starts (before the first profile or page anywhere in the process);
// call this early when the process may use Qt WebEngine elsewhere first. CWebBrowser2 calls it
// too. Returns true when the scheme is registered.
bool RegisterReportUrlScheme();

// The browser commands ExecWB runs, and its default execution option, by their Windows names.
inline constexpr long OLECMDID_SAVEAS = 4;
inline constexpr long OLECMDID_PRINT = 6;
inline constexpr long OLECMDID_PRINTPREVIEW = 7;
inline constexpr long OLECMDEXECOPT_DODEFAULT = 0;

class CWebBrowser2 : public QWidget {
    Q_OBJECT

public:
    enum class SaveFormat { CompleteHtml, MimeHtml, Pdf };

    // persistedState: the control's saved state bytes (its initialisation data); kept as given.
    explicit CWebBrowser2(QWidget* parent = nullptr, QByteArray persistedState = {});
    ~CWebBrowser2() override;

    CWebBrowser2(const CWebBrowser2&) = delete;
    CWebBrowser2& operator=(const CWebBrowser2&) = delete;

    // Places the control in parent at rect (style bit 0x10000000, WS_VISIBLE, shows it) and
    // records id as the property "controlId". className and context are not used. TRUE.
    BOOL Create(LPCWSTR className, LPCWSTR windowName, std::uint32_t style, const QRect& rect,
                QWidget* parent, UINT id, void* context = nullptr);

    // Starts loading url and returns at once. "file:" followed by a local path (no "//"
    // needed) or a file URL shows that local page; any other text is loaded as a URL. The
    // VARIANTs may be null; their contents are not used.
    void Navigate(LPCWSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                  VARIANT* headers);

    // Print (6) with option -1, Save As (4) with option 0, Print Preview (7) with option 0.
    // Anything else, and a failed command, throws CBrowserException. in and out are not used and
    // may be null.
    void ExecWB(long cmdID, long cmdexecopt, VARIANT* in, VARIANT* out);

    // Saves the shown page to path without asking (the second half of Save As). Throws
    // CBrowserException naming path on failure. Every file saved gets the mode of a newly
    // saved file (0666 less the umask; a folder 0777).
    void SaveAs(const QString& path, SaveFormat format);

    // Offers "Evidence package (folder)" in the Save As dialog while set: writer gets the folder
    // chosen and writes the package itself. An empty function: not offered.
    void setPackageWriter(std::function<void(const QString& folder)> writer) {
        m_packageWriter = std::move(writer);
    }

    // The local files the page names that the last save of a report page did not carry with
    // it (not an image or stylesheet the view showed, not what it claims to be, a system file,
    // over the limits), by path; empty after any other save.
    const QStringList& leftOutOfLastSave() const { return m_leftOut; }

    // Where the Save As dialog and a print to a file start: the folder saved or printed into
    // last in this process, else the user's documents folder, else the home folder.
    static QString StartFolder();

    // The bytes given at construction.
    const QByteArray& persistedState() const { return m_persistedState; }
    // The local file shown when Navigate was given one, else empty.
    QString reportFilePath() const { return m_reportFile; }
    // Owned by the control; never null.
    QWebEngineView* view() const { return m_view; }
    QWebEnginePage* page() const;
    // The open print-preview window, or null. Owned by the control; deletes itself on close.
    // It shows the PDF of the page and renders only the pages in view, so any length of report
    // previews in bounded memory.
    QDialog* previewWindow() const { return m_print->previewWindow(); }

    // Where a clicked link goes (http, https, ftp and mailto only); QDesktopServices::openUrl
    // unless replaced. An empty function restores the default.
    void setLinkOpener(std::function<void(const QUrl&)> opener);

    // What a PDF of the page says about itself and shows on every sheet (the incident's
    // identity, its title and language); set by the report window once it has composed the page.
    void setReportPdfInfo(const tessarel::ReportPdfInfo& info) {
        m_pdfInfo = info;
        m_print->setPdfInfo(info);
    }
    const tessarel::ReportPdfInfo& reportPdfInfo() const { return m_pdfInfo; }

    // Time limits of the print and save waits.
    void setOperationTimeout(int milliseconds) {
        m_timeoutMs = milliseconds;
        m_print->setTimeout(milliseconds);
    }

signals:
    // The page finished loading (ok false: it could not be loaded).
    void loadFinished(bool ok);
    // A save finished and wrote path (absolute).
    void saved(const QString& path);
    // A print ended: text says where it went (the queue and its job, or the file) or why not.
    void printed(const QString& text);

private:
    void SaveWithDialog();

    QByteArray m_persistedState;
    int m_timeoutMs = 120000;
    std::unique_ptr<tessarel::CReportProfile> m_engine;
    QWebEngineView* m_view = nullptr; // child
    std::unique_ptr<tessarel::CPrintHandler> m_print;
    QString m_reportFile;
    QStringList m_leftOut;
    tessarel::ReportPdfInfo m_pdfInfo;
    std::function<void(const QString& folder)> m_packageWriter;
};
