#include "printhandler.h"

#include "browserexception.h"
#include "cstring.h"
#include "cupsjob.h"
#include "files.h"
#include "msgbox.h"
#include "printablepdf.h"
#include "printpreview.h"
#include "qstringconversion.h"
#include "reportpdf.h"
#include "savedpage.h"
#include "savetarget.h"
#include "stringtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

#include <unistd.h>

namespace tessarel {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The same sheet, in the engine's terms: paper, orientation and margins in millimetres.
bool SameSheet(const QPageLayout& a, const QPageLayout& b) {
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation() &&
           a.margins(QPageLayout::Millimeter).toMargins() ==
               b.margins(QPageLayout::Millimeter).toMargins();
}

// The sheet printed on: paper and orientation as given, each margin the widest of the report's
// own (printers cannot print the outer few millimetres), the one asked for and the printer's
// least, in millimetres.
QPageLayout SheetFor(QPrinter& printer, const QPageSize& paper,
                     QPageLayout::Orientation orientation, const QMarginsF& asked) {
    printer.setPageOrientation(orientation);
    printer.setPageSize(paper);
    QPageLayout printable = printer.pageLayout();
    printable.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = printable.minimumMargins();
    const auto widest = [](double a, double b, double c) { return std::max({a, b, c}); };
    const QMarginsF margins(widest(kPrintMarginMm, asked.left(), least.left()),
                            widest(kPrintMarginMm, asked.top(), least.top()),
                            widest(kPrintMarginMm, asked.right(), least.right()),
                            widest(kPrintMarginMm, asked.bottom(), least.bottom()));
    // A printer's paper carries its driver's key and name, which the engine does not lay out on:
    // the standard size it stands for, or its plain dimensions.
    const QPageSize plain =
        paper.id() != QPageSize::Custom
            ? QPageSize(paper.id())
            : QPageSize(paper.size(QPageSize::Millimeter), QPageSize::Millimeter);
    QPageLayout sheet(plain, orientation, margins, QPageLayout::Millimeter);
    printer.setPageLayout(sheet);
    return sheet;
}

// The options Qt's print dialog gathered for a CUPS printer from its properties (colour model,
// pages per sheet, odd or even pages, banners, ...), which it keeps on the print engine as
// pairs of name and value. The page ranges are left out: the PDF holds only the chosen pages.
QList<QPair<QByteArray, QByteArray>> DialogCupsOptions(QPrinter& printer) {
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    QList<QPair<QByteArray, QByteArray>> options;
    const QStringList pairs = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == QLatin1String("page-ranges"))
            continue;
        options.append({pairs[i].toUtf8(), pairs[i + 1].toUtf8()});
    }
    return options;
}

QString Sides(const QPrinter& printer) {
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexAuto:
        return printer.pageLayout().orientation() == QPageLayout::Landscape
                   ? QStringLiteral("two-sided-short-edge")
                   : QStringLiteral("two-sided-long-edge");
    }
    return QString();
}

// Writes the printed PDF where the dialog's "Print to File" pointed, with the mode any saved
// file gets.
void WritePdfFile(const QString& path, const QByteArray& pdf) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CSaveError(file.errorString().toStdString());
    if (file.write(pdf) != pdf.size() || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.close();
        throw CSaveError(reason);
    }
    file.close();
    ApplySavedFileMode(path);
}

} // namespace

CPrintHandler::CPrintHandler(QWebEngineView* view, QWidget* owner) : m_view(view), m_owner(owner) {}

CPrintHandler::~CPrintHandler() = default;

QDialog* CPrintHandler::previewWindow() const {
    return m_preview.data();
}

void CPrintHandler::DeletePreview() {
    delete m_preview.data();
}

ReportPdfInfo CPrintHandler::PdfInfo() const {
    ReportPdfInfo info = m_pdfInfo;
    // A page shown without an incident (no report window composed it) goes by its own title.
    if (info.pageTitle.isEmpty() && info.site.trimmed().isEmpty() &&
        info.transaction.trimmed().isEmpty())
        info.pageTitle = m_view->page()->title();
    return info;
}

QString CPrintHandler::jobTitle() const {
    return ReportPdfTitle(PdfInfo());
}

QByteArray CPrintHandler::FinishedPdf(const QPageLayout& sheet) const {
    ReportPdfInfo info = PdfInfo();
    info.sheetMargins = sheet.margins(QPageLayout::Millimeter);
    QPageLayout engine = ReportPageLayout(sheet.pageSize(), info.sheetMargins, info.headers);
    engine.setOrientation(sheet.orientation());
    return FinishReportPdf(MakePrintablePdf(m_view->page(), engine, m_timeoutMs), info);
}

void CPrintHandler::Tell(const QString& text) const {
    if (m_status)
        m_status(text);
}

void CPrintHandler::Print(QWidget* dialogParent) {
    if (IsBusy())
        throw CBrowserException(QStringLiteral("Could not print the report: the previous print "
                                               "or save has not finished yet."));
    const Busy busy(*this);
    const auto failed = [this](const QString& where, const QString& reason) {
        CString text;
        if (where.isEmpty())
            text.Format(res::IDS_PRINT_FAILED, FromQString(reason));
        else
            text.Format(res::IDS_PRINT_NOT_QUEUED, FromQString(Native(where)), FromQString(reason));
        Tell(ToQString(text));
        const QString on = where.isEmpty() ? QString() : QStringLiteral(" on %1").arg(where);
        return CBrowserException(
            QStringLiteral("Could not print the report%1: %2.").arg(on, reason));
    };

    // The pages first, on the sheet the dialog will start with: the dialog offers ranges of them.
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout locale = PrintPageLayout();
    const QPageSize printerPaper = QPrinterInfo(printer).defaultPageSize();
    QPageLayout layout =
        SheetFor(printer, printerPaper.isValid() ? printerPaper : locale.pageSize(),
                 locale.orientation(), locale.margins(QPageLayout::Millimeter));
    QByteArray pdf;
    try {
        pdf = FinishedPdf(layout);
    } catch (const CSaveError& e) {
        throw failed(QString(), QString::fromStdString(e.what()));
    }
    const int pages = PdfPageCount(pdf);

    printer.setDocName(jobTitle());
    printer.setFromTo(0, 0);
    {
        QPrintDialog dialog(&printer, dialogParent ? dialogParent : m_owner->window());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setMinMax(1, pages);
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
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString target = toFile ? printer.outputFileName() : printer.printerName();
    if (toFile)
        RememberFolderOf(target);

    try {
        // Another paper, orientation or wider margins chosen in the dialog: the pages anew on
        // that sheet.
        QPageLayout chosen = printer.pageLayout();
        chosen.setUnits(QPageLayout::Millimeter);
        const QPageLayout sheet =
            SheetFor(printer, chosen.pageSize(), chosen.orientation(), chosen.margins());
        if (!SameSheet(sheet, layout)) {
            layout = sheet;
            pdf = FinishedPdf(layout);
        }
        // Picked from the finished report, so that each sheet keeps its "Page n of N".
        QPageRanges ranges;
        if (printer.printRange() == QPrinter::PageRange)
            ranges = printer.pageRanges();
        pdf = SelectPdfPages(pdf, ranges);
        if (toFile)
            WritePdfFile(target, pdf);
    } catch (const CSaveError& e) {
        throw failed(target, QString::fromStdString(e.what()));
    }

    CString text;
    if (toFile) {
        text.Format(res::IDS_PRINT_TO_FILE, FromQString(Native(target)));
        Tell(ToQString(text));
        return;
    }
    CupsJobRequest request;
    request.queue = target;
    request.title = jobTitle();
    request.copies = printer.copyCount();
    request.collate = printer.collateCopies();
    request.sides = Sides(printer);
    // Always said: a queue left to itself may print grey (a generic driver's default). For a
    // CUPS printer the dialog takes grey as the colour model of the printer's properties.
    request.more = DialogCupsOptions(printer);
    bool grey = printer.colorMode() == QPrinter::GrayScale;
    for (const auto& [option, value] : request.more) {
        if (option == "ColorModel")
            grey = value.contains("Gray") || value.contains("gray") || value.contains("Mono") ||
                   value.contains("mono") || value == "KGray" || value == "Black";
    }
    request.colorMode = grey ? QStringLiteral("monochrome") : QStringLiteral("color");
    const CupsJobResult job = SubmitPdfJob(pdf, request, m_timeoutMs);
    if (!job.ok())
        throw failed(target, job.error);
    text.Format(res::IDS_PRINT_QUEUED, FromQString(target), job.jobId);
    Tell(ToQString(text));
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
    // The PDF that is printed, in a working folder of the report's: in the private folder, or
    // beside it when that one is refused (another user made it first), where the report itself
    // works then. Held while the window lives, so that no other process takes it for a killed
    // run's leftover; removed with the window.
    QString folder;
    int held = -1;
    try {
        folder = QString::fromStdString(MakeWorkingFolder("preview-", held));
    } catch (const CFileException&) {
    }
    QString pdfPath;
    if (!folder.isEmpty()) {
        try {
            const Busy busy(*this);
            const QByteArray pdf = FinishedPdf(PrintPageLayout());
            pdfPath = folder + QStringLiteral("/preview.pdf");
            QFile file(pdfPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush())
                pdfPath.clear();
        } catch (const CSaveError&) {
            pdfPath.clear();
        }
    }
    // A child of the control: it closes with the report window and is not blocked by the
    // modal report window it belongs to.
    auto* preview = new CPrintPreview(m_owner, pdfPath);
    connect(preview, &QObject::destroyed, [folder, held] {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        if (held >= 0)
            ::close(held);
    });
    preview->setPrintAction(
        [this](QWidget* parent) { ui::RunGuarded("printing", [&] { Print(parent); }); });
    m_preview = preview;
    // Modeless: the report window looks for it right after this command returns.
    preview->show();
}

} // namespace tessarel
