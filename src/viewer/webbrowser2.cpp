/*
 * Shows a report page or a web address in an embedded Qt WebEngine view and carries out print,
 * preview and save commands on it. Navigate decides what later saves work from: a local file is
 * kept in m_reportFile and saved from disk, while any other address leaves it empty and is saved
 * by the engine. ExecWB leads Save As through the dialog to SaveAs, which does the writing and
 * reports failures as CBrowserException. Printing and saving share the print handler's busy state,
 * so one has to end before the next begins.
 */
#include "webbrowser2.h"

#include "enginesave.h"
#include "pagepolicy.h"
#include "reportscheme.h"
#include "savedpage.h"
#include "savetarget.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The dialog gives the chosen filter back as this text, and SaveWithDialog compares it to pick
// suffix and format, so the offered list and the comparisons must use the same constants.
const QString kHtmlFilter = QStringLiteral("Web Page, complete (*.htm *.html)");
const QString kMhtFilter = QStringLiteral("Web Archive, single file (*.mht *.mhtml)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kPackageFilter = QStringLiteral("Evidence package (folder)");

} // namespace

bool RegisterReportUrlScheme() {
    return tessarel::RegisterReportScheme();
}

CWebBrowser2::CWebBrowser2(QWidget* parent, QByteArray persistedState)
    : QWidget(parent), m_persistedState(std::move(persistedState)),
      m_engine(std::make_unique<tessarel::CReportProfile>()) {
    m_view = new QWebEngineView(this);
    m_view->setPage(m_engine->page());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_engine->page(), &QWebEnginePage::loadFinished, this, &CWebBrowser2::loadFinished);
    // The control is one stop of the window's Tab chain: focus given to it goes to the page
    // itself, so one Tab enters the page and the next leaves it.
    setFocusProxy(m_view);
    // A screen reader names the page by its title (the report's).
    connect(m_engine->page(), &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        setAccessibleName(title);
        m_view->setAccessibleName(title);
    });
    m_print = std::make_unique<tessarel::CPrintHandler>(m_view, this);
    // SaveAs passes m_pdfInfo to a PDF save and the print handler is given the same details, so
    // both start with the same choice of headers.
    m_pdfInfo.headers = tessarel::PrintHeadersWanted();
    m_print->setPdfInfo(m_pdfInfo);
    m_print->setStatusSink([this](const QString& text) { emit printed(text); });
}

CWebBrowser2::~CWebBrowser2() {
    // The order matters: the preview goes first, then the view, while the page it shows still
    // exists, and the engine that provides the page last. Left to QWidget, the child view would be
    // deleted only after the members, so after its page.
    m_print->DeletePreview();
    delete m_view;
    m_engine.reset();
}

QWebEnginePage* CWebBrowser2::page() const {
    return m_engine->page();
}

BOOL CWebBrowser2::Create(LPCWSTR, LPCWSTR windowName, std::uint32_t style, const QRect& rect,
                          QWidget* parent, UINT id, void*) {
    constexpr std::uint32_t kVisible = 0x10000000; // WS_VISIBLE
    setParent(parent);
    setGeometry(rect);
    setWindowTitle(QString::fromUtf16(windowName ? windowName : u""));
    setProperty("controlId", id);
    setVisible((style & kVisible) != 0);
    return TRUE;
}

void CWebBrowser2::Navigate(LPCWSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    const QString text = QString::fromUtf16(url ? url : u"");
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // "file:" + a path as it stands: a '#' or '%' in a folder name is part of the path.
        const QString rest = text.mid(5);
        const QString path = rest.startsWith(QLatin1String("//")) ? QUrl(text).toLocalFile() : rest;
        m_reportFile = QFileInfo(path).absoluteFilePath();
        m_engine->ShowReportFile(m_reportFile);
    } else {
        // Must be cleared, or SaveAs would save the report shown earlier instead of this page.
        m_reportFile.clear();
        m_engine->ShowAddress(QUrl::fromUserInput(text));
    }
}

void CWebBrowser2::setLinkOpener(std::function<void(const QUrl&)> opener) {
    m_engine->page()->setLinkOpener(std::move(opener));
}

void CWebBrowser2::ExecWB(long cmdID, long cmdexecopt, VARIANT*, VARIANT*) {
    if (cmdID == OLECMDID_PRINT && cmdexecopt == -1) {
        m_print->Print();
    } else if (cmdID == OLECMDID_SAVEAS && cmdexecopt == OLECMDEXECOPT_DODEFAULT) {
        SaveWithDialog();
    } else if (cmdID == OLECMDID_PRINTPREVIEW && cmdexecopt == OLECMDEXECOPT_DODEFAULT) {
        m_print->ShowPrintPreview();
    } else {
        throw CBrowserException(QStringLiteral("The browser does not support command %1 with "
                                               "option %2.")
                                    .arg(cmdID)
                                    .arg(cmdexecopt));
    }
}

QString CWebBrowser2::StartFolder() {
    return tessarel::StartFolder();
}

void CWebBrowser2::SaveWithDialog() {
    // Asked before the dialog opens, so that the operator does not choose a name for a save that
    // cannot start; SaveAs asks again for callers that come to it directly.
    if (m_print->IsBusy())
        throw CBrowserException(QStringLiteral("Could not save the report: the previous print "
                                               "or save has not finished yet."));
    QFileDialog dialog(window(), QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters = {kHtmlFilter, kMhtFilter, kPdfFilter};
    if (m_packageWriter)
        filters.append(kPackageFilter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // Keeps the suffix the dialog adds to a bare name in step with the filter; "htm" set above
    // holds until another filter is picked.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // A package is a folder: its name takes no suffix.
        dialog.setDefaultSuffix(filter == kPackageFilter ? QString()
                                : filter == kPdfFilter   ? QStringLiteral("pdf")
                                : filter == kMhtFilter   ? QStringLiteral("mht")
                                                         : QStringLiteral("htm"));
    });
    dialog.setDirectory(StartFolder());
    dialog.selectFile(
        tessarel::SuggestedFileNameFor(view(), page()->title(), QStringLiteral("htm")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Also when the save fails: the next dialog opens where the operator was looking.
    tessarel::RememberFolderOf(path);
    if (m_packageWriter && dialog.selectedNameFilter() == kPackageFilter) {
        // A package is a folder: the suffix the dialog may have put on its name goes.
        QString folder = path;
        // With the suffix "htm", "Case 12.htm" becomes the folder "Case 12". An empty suffix is
        // skipped, since the lone dot would otherwise be cut from a name that ends in one.
        const QString added = QLatin1Char('.') + dialog.defaultSuffix();
        if (!dialog.defaultSuffix().isEmpty() && folder.endsWith(added))
            folder.chop(added.size());
        // The writer takes over from here: SaveAs does not run, so its checks and the saved signal
        // do not apply to a package.
        m_packageWriter(folder);
        return;
    }
    // A known suffix in the name outranks the filter: "report.pdf" is saved as PDF even under the
    // web page filter. The filter decides only for other names, such as "Incident 4.2", whose
    // suffix reads as "2".
    const QString suffix = QFileInfo(path).suffix().toLower();
    SaveFormat format = SaveFormat::CompleteHtml;
    if (suffix == QLatin1String("pdf"))
        format = SaveFormat::Pdf;
    else if (suffix == QLatin1String("mht") || suffix == QLatin1String("mhtml"))
        format = SaveFormat::MimeHtml;
    else if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        format = SaveFormat::CompleteHtml;
    else if (dialog.selectedNameFilter() == kPdfFilter)
        format = SaveFormat::Pdf;
    else if (dialog.selectedNameFilter() == kMhtFilter)
        format = SaveFormat::MimeHtml;
    SaveAs(path, format);
}

void CWebBrowser2::SaveAs(const QString& path, SaveFormat format) {
    if (m_print->IsBusy())
        throw CBrowserException(QStringLiteral("Could not save the report to %1: the previous "
                                               "print or save has not finished yet.")
                                    .arg(path));
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        throw CBrowserException(
            QStringLiteral("Could not save the report to %1: that is not a file name.").arg(path));
    // The engine ends a save into a missing folder as silently cancelled.
    if (!QFileInfo(info.absolutePath()).isDir())
        throw CBrowserException(
            QStringLiteral("Could not save the report to %1: the folder does not exist.")
                .arg(path));
    const QString target = info.absoluteFilePath();
    // Held until the function returns or throws, so it covers the whole save, including the time
    // spent waiting for the engine.
    const tessarel::CPrintHandler::Busy busy(*m_print);
    // Emptied before the work starts, so that a PDF, an engine save or a failed save does not show
    // the list of an earlier one.
    m_leftOut.clear();
    // The engine's saves name the file as written; a report page's save names it as given.
    QString named = target;
    try {
        // PDF is tested first because it is made from the shown page, whether that came from a
        // report file or an address.
        if (format == SaveFormat::Pdf) {
            tessarel::SaveReportPdf(page(), target, m_pdfInfo, m_timeoutMs);
        } else if (m_reportFile.isEmpty()) {
            tessarel::SavePageThroughEngine(page(), target, format == SaveFormat::MimeHtml,
                                            m_timeoutMs);
        } else {
            // A report page is saved from its file with copies of its images: the engine's own
            // save would point at the private folder, which the next report overwrites.
            named = path;
            const tessarel::CReportSchemeHandler* scheme = m_engine->scheme();
            // The scheme handler's record of served files tells the page file which local files
            // the view really loaded; only those can be copied.
            const tessarel::CReportPageFile file(
                m_reportFile, [scheme](const QString& local) { return scheme->WasServed(local); });
            m_leftOut = format == SaveFormat::MimeHtml ? file.SaveArchive(target)
                                                       : file.SaveComplete(target);
        }
    } catch (const tessarel::CSaveError& e) {
        // Only CSaveError is turned into the control's own exception; its text is the reason that
        // completes this sentence.
        throw CBrowserException(QStringLiteral("Could not save the report to %1: %2.")
                                    .arg(named, QString::fromStdString(e.what())));
    }
    // Reached only when nothing was thrown, so a listener hears of successful saves alone.
    emit saved(target);
}
