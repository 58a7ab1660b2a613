#include "webbrowser2.h"

#include "files.h"
#include "msgbox.h"
#include "reportscheme.h"
#include "savedpage.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

namespace {

const QString kHtmlFilter = QStringLiteral("Web Page, complete (*.htm *.html)");
const QString kMhtFilter = QStringLiteral("Web Archive, single file (*.mht *.mhtml)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

// Qt WebEngine 6.4 rasterises each printed page: 1200 dpi (QPrinter's high resolution) costs
// about 900 MB a page. Printer margins make it scale the page up and cut off every page's
// bottom, so the page is laid out on the full sheet.
void PreparePrinter(QPrinter& printer) {
    printer.setResolution(300);
    printer.setFullPage(true);
}

// Page ranges make 6.4 print blank pages: the whole report is always printed.
void DropPageRanges(QPrinter& printer) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
}

QPageLayout PdfPageLayout() {
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                       QPageLayout::Portrait, QMarginsF());
}

// The folder the operator saved or printed into last; shared by every report of the process.
QString& LastUsedFolder() {
    static QString folder;
    return folder;
}

void RememberFolderOf(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!file.isEmpty() && QFileInfo(folder).isDir())
        LastUsedFolder() = folder;
}

QString Seconds(int milliseconds) { return QString::number((milliseconds + 999) / 1000); }

QString InterruptText(QWebEngineDownloadRequest::DownloadInterruptReason reason) {
    // interruptReasonString() crashes in 6.4 on some finished downloads: word it ourselves.
    switch (reason) {
    case QWebEngineDownloadRequest::FileAccessDenied:
        return QStringLiteral("permission denied");
    case QWebEngineDownloadRequest::FileNoSpace:
        return QStringLiteral("the disk is full");
    case QWebEngineDownloadRequest::FileNameTooLong:
        return QStringLiteral("the file name is too long");
    case QWebEngineDownloadRequest::FileTooLarge:
        return QStringLiteral("the file is too large");
    case QWebEngineDownloadRequest::FileVirusInfected:
    case QWebEngineDownloadRequest::FileBlocked:
    case QWebEngineDownloadRequest::FileSecurityCheckFailed:
        return QStringLiteral("the file was blocked");
    default:
        return QStringLiteral("the file could not be written (reason %1)")
            .arg(static_cast<int>(reason));
    }
}

bool IsOutsideLinkScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

bool IsLocalScheme(const QString& scheme) {
    return scheme == QLatin1String(tessarel::kReportScheme) || scheme == QLatin1String("file") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("about");
}

// Holds a flag for the lifetime of a wait, so that a second command cannot start inside it.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

namespace tessarel {

// The report page: no script windows, no navigation away.
class CReportPage : public QWebEnginePage {
public:
    CReportPage(QWebEngineProfile* profile, CWebBrowser2* browser)
        : QWebEnginePage(profile, nullptr), m_browser(browser) {}

    // Links are opened from inside the engine's navigation request, which must neither see an
    // exception (thrown through the engine it ends the process) nor run a message box's event
    // loop: the link is opened on the next turn of the loop, inside the handler guard.
    static void OpenLinkLater(CWebBrowser2* browser, const QUrl& url) {
        QTimer::singleShot(0, browser, [target = QPointer<CWebBrowser2>(browser), url] {
            if (target)
                tessarel::ui::RunGuarded("a link", [&] { target->OpenLink(url); });
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type == NavigationTypeLinkClicked) {
            if (isMainFrame && m_browser->IsShownUrl(url))
                return url.hasFragment();  // a jump within the page
            OpenLinkLater(m_browser, url);
            return false;
        }
        if (isMainFrame)
            return m_browser->IsShownUrl(url);
        return IsLocalScheme(url.scheme());
    }

    // A link with a target (target="_blank") asks for a new window: hand its address to the
    // user's browser through a page that is never shown.
    QWebEnginePage* createWindow(WebWindowType) override;

private:
    CWebBrowser2* m_browser;
};

class CLinkCatcherPage : public QWebEnginePage {
public:
    CLinkCatcherPage(QWebEngineProfile* profile, QObject* parent, CWebBrowser2* browser)
        : QWebEnginePage(profile, parent), m_browser(browser) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !m_done && m_browser && !url.isEmpty() &&
            url != QUrl(QStringLiteral("about:blank"))) {
            m_done = true;
            deleteLater();
            CReportPage::OpenLinkLater(m_browser, url);
        }
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    friend class ::CWebBrowser2;
    QPointer<CWebBrowser2> m_browser;
    bool m_done = false;
};

QWebEnginePage* CReportPage::createWindow(WebWindowType) {
    // Parented to this page, so deleted before the profile.
    return new CLinkCatcherPage(profile(), this, m_browser);
}

} // namespace tessarel

CBrowserException::CBrowserException(const QString& message)
    : std::runtime_error(message.toStdString()) {}

bool RegisterReportUrlScheme() {
    if (tessarel::ReportSchemeRegistered())
        return true;
    QWebEngineUrlScheme scheme(tessarel::kReportScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: remote pages cannot load it; LocalAccessAllowed: a template may also name local
    // files by file: URL, as it could in the report file opened directly.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    return tessarel::ReportSchemeRegistered();
}

CWebBrowser2::CWebBrowser2(QWidget* parent, QByteArray persistedState)
    : QWidget(parent), m_persistedState(std::move(persistedState)) {
    RegisterReportUrlScheme();
    m_schemeHandler = std::make_unique<tessarel::CReportSchemeHandler>();
    // No storage name: off the record, nothing of the report stays on disk.
    m_profile = new QWebEngineProfile();
    tessarel::InstallReportScheme(m_profile, m_schemeHandler.get());
    m_page = new tessarel::CReportPage(m_profile, this);
    tessarel::ApplyReportPageSettings(m_page->settings());

    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_page, &QWebEnginePage::loadFinished, this, &CWebBrowser2::loadFinished);
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        m_lastPrintOk = ok;
        m_printRunning = false;
        // The engine may still touch the printer right after the signal.
        QTimer::singleShot(0, this, [this] {
            if (!m_printRunning)
                m_printerInUse.reset();
        });
    });
}

CWebBrowser2::~CWebBrowser2() {
    delete m_preview.data();
    delete m_view;
    // Pages before their profile: a profile released under a live page crashes the engine.
    delete m_page;
    m_profile->removeAllUrlSchemeHandlers();
    delete m_profile;
}

QWebEnginePage* CWebBrowser2::page() const { return m_page; }

BOOL CWebBrowser2::Create(LPCWSTR, LPCWSTR windowName, std::uint32_t style, const QRect& rect,
                          QWidget* parent, UINT id, void*) {
    constexpr std::uint32_t kVisible = 0x10000000;  // WS_VISIBLE
    setParent(parent);
    setGeometry(rect);
    setWindowTitle(QString::fromUtf16(windowName ? windowName : u""));
    setProperty("controlId", id);
    setVisible((style & kVisible) != 0);
    return TRUE;
}

void CWebBrowser2::Navigate(LPCWSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    const QString text = QString::fromUtf16(url ? url : u"");
    QUrl target;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // "file:" + a path as it stands: a '#' or '%' in a folder name is part of the path.
        const QString rest = text.mid(5);
        const QString path = rest.startsWith(QLatin1String("//")) ? QUrl(text).toLocalFile() : rest;
        m_reportFile = QFileInfo(path).absoluteFilePath();
        m_schemeHandler->setReportFile(m_reportFile);
        target = tessarel::ReportUrlForFile(m_reportFile);
    } else {
        m_reportFile.clear();
        m_schemeHandler->setReportFile(QString());
        target = QUrl::fromUserInput(text);
    }
    m_shownUrl = target;
    m_page->load(target);
}

bool CWebBrowser2::IsShownUrl(const QUrl& url) const {
    return url.adjusted(QUrl::RemoveFragment) == m_shownUrl.adjusted(QUrl::RemoveFragment);
}

void CWebBrowser2::setLinkOpener(std::function<void(const QUrl&)> opener) {
    m_linkOpener = std::move(opener);
}

void CWebBrowser2::OpenLink(const QUrl& url) {
    const QUrl outside = tessarel::OutsideFormOfUrl(url);
    // Only what a web browser or mail client shows: a file: link handed to the desktop
    // would open (or run) whatever the file's type is bound to.
    if (!IsOutsideLinkScheme(outside.scheme()))
        return;
    if (m_linkOpener)
        m_linkOpener(outside);
    else
        QDesktopServices::openUrl(outside);
}

void CWebBrowser2::ExecWB(long cmdID, long cmdexecopt, VARIANT*, VARIANT*) {
    if (cmdID == kCmdPrint && cmdexecopt == -1) {
        Print();
    } else if (cmdID == kCmdSaveAs && cmdexecopt == kExecDoDefault) {
        SaveWithDialog();
    } else if (cmdID == kCmdPrintPreview && cmdexecopt == kExecDoDefault) {
        ShowPrintPreview();
    } else {
        throw CBrowserException(QStringLiteral("The browser does not support command %1 with "
                                               "option %2.")
                                    .arg(cmdID)
                                    .arg(cmdexecopt));
    }
}

bool CWebBrowser2::printInto(const std::shared_ptr<QPrinter>& printer) {
    // A second print() while one runs never finishes.
    if (!printer || m_printRunning)
        return false;
    m_printRunning = true;
    m_lastPrintOk = false;
    m_printerInUse = printer;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_view, &QWebEngineView::printFinished, &loop, [&loop](bool) { loop.quit(); });
    m_view->print(printer.get());
    if (m_printRunning) {
        timer.start(m_timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_printRunning && m_lastPrintOk;
}

void CWebBrowser2::Print() {
    if (m_busy || m_printRunning)
        throw CBrowserException(QStringLiteral("Could not print the report: the previous print "
                                               "or save has not finished yet."));
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer);
    {
        QPrintDialog dialog(printer.get(), window());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // The file field only, not the printer's output file name: a file name on the printer
        // makes the dialog preselect printing to a file instead of the default printer.
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            QString name = QFileInfo(file->text()).fileName();
            if (name.isEmpty())
                name = SuggestedFileName(QStringLiteral("pdf"));
            file->setText(QDir(StartFolder()).filePath(name));
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (printer->outputFormat() == QPrinter::PdfFormat)
        RememberFolderOf(printer->outputFileName());
    PreparePrinter(*printer);
    DropPageRanges(*printer);
    const QString target = printer->outputFileName();
    BusyGuard busy(m_busy);
    if (printInto(printer))
        return;
    const QString where = target.isEmpty() ? QString() : QStringLiteral(" to %1").arg(target);
    if (m_printRunning)
        throw CBrowserException(QStringLiteral("Could not print the report%1: the printer did "
                                               "not finish within %2 seconds.")
                                    .arg(where, Seconds(m_timeoutMs)));
    throw CBrowserException(QStringLiteral("Could not print the report%1.").arg(where));
}

void CWebBrowser2::ShowPrintPreview() {
    if (m_preview) {
        m_preview->raise();
        m_preview->activateWindow();
        return;
    }
    if (m_busy || m_printRunning)
        throw CBrowserException(QStringLiteral("Could not show the print preview: the previous "
                                               "print or save has not finished yet."));
    // A child of the control: it closes with the report window and is not blocked by the
    // modal report window it belongs to.
    auto* preview = new QDialog(this, Qt::Window);
    preview->setObjectName(QString::fromUtf16(kPrintPreviewClassName));
    preview->setWindowTitle(QStringLiteral("Print Preview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->resize(800, 900);
    auto* layout = new QVBoxLayout(preview);
    // The page as the engine prints it to PDF, shown a page at a time as it scrolls into view:
    // the printer's rasterised pages would be held all at once, about 35 MB each.
    // In the user's private folder, which is checked (and refused when $TMPDIR cannot be
    // carried as text); a folder of its own, removed with the window.
    QString base;
    try {
        base = QString::fromStdU16String(tessarel::GetTempFolder().str());
    } catch (const tessarel::CFileException&) {
    }
    auto* folder = new QTemporaryDir(base + QStringLiteral("preview-XXXXXX"));
    const QString pdfPath = folder->filePath(QStringLiteral("preview.pdf"));
    connect(preview, &QObject::destroyed, [folder] { delete folder; });
    bool written = false;
    if (!base.isEmpty() && folder->isValid()) {
        try {
            BusyGuard busy(m_busy);
            SaveAsPdf(pdfPath);
            written = true;
        } catch (const CBrowserException&) {
        }
    }
    auto* document = new QPdfDocument(preview);
    if (written && document->load(pdfPath) == QPdfDocument::Error::None &&
        document->pageCount() > 0) {
        auto* bar = new QHBoxLayout();
        auto* print = new QPushButton(QStringLiteral("&Print..."), preview);
        print->setObjectName(QStringLiteral("printButton"));
        auto* close = new QPushButton(QStringLiteral("Close"), preview);
        bar->addWidget(print);
        bar->addStretch();
        bar->addWidget(close);
        layout->addLayout(bar);
        auto* view = new QPdfView(preview);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view->setDocument(document);
        layout->addWidget(view);
        connect(close, &QPushButton::clicked, preview, &QDialog::close);
        connect(print, &QPushButton::clicked, this, [this] {
            tessarel::ui::RunGuarded("printing", [&] { Print(); });
        });
    } else {
        auto* label = new QLabel(QStringLiteral("Could not generate the print preview."), preview);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    m_preview = preview;
    // Modeless: the report window looks for it right after this command returns.
    preview->show();
}

QString CWebBrowser2::StartFolder() {
    if (!LastUsedFolder().isEmpty() && QFileInfo(LastUsedFolder()).isDir())
        return LastUsedFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString CWebBrowser2::SuggestedFileName(const QString& suffix) const {
    const QString title = m_page->title().trimmed();
    QString name = title.isEmpty() ? QStringLiteral("Incident Report") : title;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QLatin1Char('.') + suffix;
}

void CWebBrowser2::SaveWithDialog() {
    if (m_busy || m_printRunning)
        throw CBrowserException(QStringLiteral("Could not save the report: the previous print "
                                               "or save has not finished yet."));
    QFileDialog dialog(window(), QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kHtmlFilter, kMhtFilter, kPdfFilter});
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kPdfFilter   ? QStringLiteral("pdf")
                                : filter == kMhtFilter ? QStringLiteral("mht")
                                                       : QStringLiteral("htm"));
    });
    dialog.setDirectory(StartFolder());
    dialog.selectFile(SuggestedFileName(QStringLiteral("htm")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Also when the save fails: the next dialog opens where the operator was looking.
    RememberFolderOf(path);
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
    if (m_busy || m_printRunning)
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
    BusyGuard busy(m_busy);
    if (format == SaveFormat::Pdf) {
        SaveAsPdf(info.absoluteFilePath());
    } else if (m_reportFile.isEmpty()) {
        SaveThroughDownload(info.absoluteFilePath(), format);
    } else {
        // A report page is saved from its file with copies of its images: the engine's own
        // save would point at the private folder, which the next report overwrites.
        try {
            const tessarel::CReportPageFile page(m_reportFile);
            if (format == SaveFormat::MimeHtml)
                page.SaveArchive(info.absoluteFilePath());
            else
                page.SaveComplete(info.absoluteFilePath());
        } catch (const tessarel::CSaveError& e) {
            throw CBrowserException(QStringLiteral("Could not save the report to %1: %2.")
                                        .arg(path, QString::fromStdString(e.what())));
        }
    }
    emit saved(info.absoluteFilePath());
}

void CWebBrowser2::SaveThroughDownload(const QString& path, SaveFormat format) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QPointer<QWebEngineDownloadRequest> download;
    connect(m_profile, &QWebEngineProfile::downloadRequested, &loop,
            [&](QWebEngineDownloadRequest* request) {
                if (download || !request->isSavePageDownload())
                    return;
                download = request;
                // A page save arrives already accepted; accept() again is harmless.
                if (request->state() == QWebEngineDownloadRequest::DownloadRequested)
                    request->accept();
                connect(request, &QWebEngineDownloadRequest::isFinishedChanged, &loop,
                        &QEventLoop::quit);
                if (request->isFinished())
                    loop.quit();
            });
    m_page->save(path, format == SaveFormat::MimeHtml
                           ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
                           : QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
    timer.start(m_timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!download)
        throw CBrowserException(QStringLiteral("Could not save the report to %1: the browser "
                                               "did not start saving.")
                                    .arg(path));
    if (!download->isFinished()) {
        download->cancel();
        throw CBrowserException(QStringLiteral("Could not save the report to %1: saving did "
                                               "not finish within %2 seconds.")
                                    .arg(path, Seconds(m_timeoutMs)));
    }
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        ApplySavedFileModes(path, format);
        return;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        throw CBrowserException(QStringLiteral("Could not save the report to %1: %2.")
                                    .arg(path, InterruptText(download->interruptReason())));
    default:
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw CBrowserException(
                QStringLiteral("Could not save the report to %1: the folder does not exist.")
                    .arg(path));
        throw CBrowserException(
            QStringLiteral("Could not save the report to %1: saving was cancelled.").arg(path));
    }
}

void CWebBrowser2::SaveAsPdf(const QString& path) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool finished = false;
    bool success = false;
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, &loop,
            [&](const QString& filePath, bool ok) {
                if (filePath != path)
                    return;
                finished = true;
                success = ok;
                loop.quit();
            });
    // A vector PDF with selectable text, unlike the rasterised print path.
    m_page->printToPdf(path, PdfPageLayout());
    timer.start(m_timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished)
        throw CBrowserException(QStringLiteral("Could not save the report to %1: writing the PDF "
                                               "did not finish within %2 seconds.")
                                    .arg(path, Seconds(m_timeoutMs)));
    if (!success || !QFileInfo(path).isFile())
        throw CBrowserException(
            QStringLiteral("Could not save the report to %1: the PDF could not be written.")
                .arg(path));
    ApplySavedFileModes(path, SaveFormat::Pdf);
}

void CWebBrowser2::ApplySavedFileModes(const QString& path, SaveFormat format) {
    tessarel::ApplySavedFileMode(path);
    if (format != SaveFormat::CompleteHtml)
        return;
    // The engine's complete page puts its resources into NAME_files beside it.
    const QFileInfo info(path);
    const QString folder =
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_files");
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return;
    tessarel::ApplySavedFileMode(folder, true);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        tessarel::ApplySavedFileMode(entry.filePath());
}
