#include "printhandler.h"

#include "browserexception.h"
#include "enginesave.h"
#include "eventwait.h"
#include "files.h"
#include "msgbox.h"
#include "savedpage.h"
#include "savetarget.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace tessarel {

namespace {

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

} // namespace

CPrintHandler::CPrintHandler(QWebEngineView* view, QWidget* owner) : m_view(view), m_owner(owner) {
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

CPrintHandler::~CPrintHandler() = default;

void CPrintHandler::DeletePreview() {
    delete m_preview.data();
}

bool CPrintHandler::printInto(const std::shared_ptr<QPrinter>& printer) {
    // A second print() while one runs never finishes.
    if (!printer || m_printRunning)
        return false;
    m_printRunning = true;
    m_lastPrintOk = false;
    m_printerInUse = printer;
    CEventWait wait;
    wait.wakeOn(m_view, &QWebEngineView::printFinished);
    m_view->print(printer.get());
    wait.until([this] { return !m_printRunning; }, m_timeoutMs);
    return !m_printRunning && m_lastPrintOk;
}

void CPrintHandler::Print() {
    if (IsBusy())
        throw CBrowserException(QStringLiteral("Could not print the report: the previous print "
                                               "or save has not finished yet."));
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer);
    {
        QPrintDialog dialog(printer.get(), m_owner->window());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // The file field only, not the printer's output file name: a file name on the printer
        // makes the dialog preselect printing to a file instead of the default printer.
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            QString name = QFileInfo(file->text()).fileName();
            if (name.isEmpty())
                name = SuggestedFileNameFor(m_view, m_view->page()->title(), QStringLiteral("pdf"));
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
    const Busy busy(*this);
    if (printInto(printer))
        return;
    const QString where = target.isEmpty() ? QString() : QStringLiteral(" to %1").arg(target);
    if (m_printRunning)
        throw CBrowserException(QStringLiteral("Could not print the report%1: the printer did "
                                               "not finish within %2 seconds.")
                                    .arg(where, Seconds(m_timeoutMs)));
    throw CBrowserException(QStringLiteral("Could not print the report%1.").arg(where));
}

void CPrintHandler::ShowPrintPreview() {
    if (m_preview) {
        m_preview->raise();
        m_preview->activateWindow();
        return;
    }
    if (IsBusy())
        throw CBrowserException(QStringLiteral("Could not show the print preview: the previous "
                                               "print or save has not finished yet."));
    // A child of the control: it closes with the report window and is not blocked by the
    // modal report window it belongs to.
    auto* preview = new QDialog(m_owner, Qt::Window);
    preview->setObjectName(QString::fromUtf16(kPrintPreviewClassName));
    preview->setWindowTitle(QStringLiteral("Print Preview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->resize(800, 900);
    auto* layout = new QVBoxLayout(preview);
    // The page as the engine prints it to PDF, shown a page at a time as it scrolls into view:
    // the printer's rasterised pages would be held all at once, about 35 MB each.
    // A working folder of the report's: in the private folder, or beside it when that one is
    // refused (another user made it first), where the report itself works then. Held while the
    // window lives, so that no other process takes it for a killed run's leftover; removed with
    // the window.
    QString folder;
    int held = -1;
    try {
        folder = QString::fromStdString(MakeWorkingFolder("preview-", held));
    } catch (const CFileException&) {
    }
    connect(preview, &QObject::destroyed, [folder, held] {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (held >= 0)
            ::close(held);
    });
    bool written = false;
    const QString pdfPath = folder + QStringLiteral("/preview.pdf");
    if (!folder.isEmpty()) {
        try {
            const Busy busy(*this);
            SavePageAsPdf(m_view->page(), pdfPath, m_timeoutMs);
            written = true;
        } catch (const CSaveError&) {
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
        connect(print, &QPushButton::clicked, this,
                [this] { ui::RunGuarded("printing", [&] { Print(); }); });
    } else {
        auto* label = new QLabel(QStringLiteral("Could not generate the print preview."), preview);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    m_preview = preview;
    // Modeless: the report window looks for it right after this command returns.
    preview->show();
}

} // namespace tessarel
