/*
 * Turns the shown web page into PDF bytes, and counts or picks pages in such bytes with qpdf. The
 * engine delivers its PDF through a callback, so the making of it waits on a local event wait with
 * a time limit and checks the result with the page counter before handing it on. Picking works on
 * finished bytes and writes a new PDF. Failures in making or picking leave as CSaveError with a
 * reason, while the page counter answers 0 instead of throwing.
 */
#include "printablepdf.h"

#include "enginesave.h"
#include "eventwait.h"
#include "savedpage.h"

#include <QLocale>
#include <QPageSize>
#include <QStringList>
#include <QWebEnginePage>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace tessarel {

namespace {

// Being noreturn, it can end a function that returns a value, as the last handler of
// SelectPdfPages does. The reason is stored as UTF-8, and the print handler reads it back with
// fromStdString.
[[noreturn]] void Fail(const QString& reason) {
    throw CSaveError(reason.toStdString());
}

// qpdf reads from memory it does not own: the bytes must outlive the QPDF object.
std::unique_ptr<QPDF> ReadPdf(const QByteArray& pdf) {
    auto doc = std::make_unique<QPDF>();
    doc->setSuppressWarnings(true);
    // The file name is only the label qpdf puts in its error messages; no file is opened. Bytes
    // that cannot be read as a PDF make this call throw.
    doc->processMemoryFile("report.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
    return doc;
}

} // namespace

QPageLayout PrintPageLayout() {
    // Only the US system counts as Letter: a British locale reports the separate ImperialUKSystem
    // and gets A4.
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                       QPageLayout::Millimeter);
}

QByteArray MakePrintablePdf(QWebEnginePage* page, const QPageLayout& layout, int timeoutMs) {
    if (!page)
        Fail(QStringLiteral("there is no page to print"));
    CEventWait wait;
    bool finished = false;
    QByteArray pdf;
    // The callback may come after the wait gave up: it must not touch the wait's locals then.
    auto state = std::make_shared<std::pair<bool*, QByteArray*>>(&finished, &pdf);
    page->printToPdf(
        [state, &wait](const QByteArray& bytes) {
            if (!state->first)
                return;
            *state->second = bytes;
            *state->first = true;
            wait.wake();
        },
        layout);
    wait.until([&] { return finished; }, timeoutMs);
    const bool done = finished;
    // Disarms the callback before any way out of the function. The lambda shares ownership of
    // state, so a late callback still finds it, sees the null and returns without touching
    // finished, pdf or wait.
    state->first = nullptr;
    if (!done)
        Fail(QStringLiteral("the browser did not lay out the pages within %1 seconds")
                 .arg(Seconds(timeoutMs)));
    // An answer in time may still be a failure: empty bytes, or bytes without a readable page, are
    // refused here, so callers get at least one page.
    if (pdf.isEmpty() || PdfPageCount(pdf) < 1)
        Fail(QStringLiteral("the browser could not lay out the pages"));
    return pdf;
}

int PdfPageCount(const QByteArray& pdf) {
    // The signature must stand at the very first byte; empty input ends here too, without qpdf
    // being asked.
    if (!pdf.startsWith("%PDF-"))
        return 0;
    try {
        const auto doc = ReadPdf(pdf);
        return static_cast<int>(QPDFPageDocumentHelper(*doc).getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

QByteArray SelectPdfPages(const QByteArray& pdf, const QPageRanges& ranges) {
    // No ranges means the whole report: the bytes go back as they came, without being read or
    // rewritten.
    if (ranges.isEmpty())
        return pdf;
    try {
        const auto doc = ReadPdf(pdf);
        QPDFPageDocumentHelper pages(*doc);
        // This list is a copy taken before any removal, so index i keeps meaning the original page
        // i + 1. With ranges 2-3 of five pages, i = 1 and 2 are kept, and 0, 3 and 4 are removed.
        const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        int kept = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (ranges.contains(static_cast<int>(i) + 1))
                ++kept;
            else
                pages.removePage(all[i]);
        }
        if (kept == 0)
            Fail(QStringLiteral("the report has no page %1 (it has %2)")
                     .arg(ranges.toString())
                     .arg(all.size()));
        QPDFWriter writer(*doc);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        // The buffer exists only after write(), and the caller owns it. The QByteArray copies the
        // bytes before the buffer is freed.
        const std::unique_ptr<Buffer> out(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          static_cast<qsizetype>(out->getSize()));
    } catch (const CSaveError&) {
        // The "no page" reason thrown above goes out unchanged; the handler below is for qpdf's
        // own errors.
        throw;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("the pages could not be picked from the PDF (%1)")
                 .arg(QString::fromStdString(e.what())));
    }
}

} // namespace tessarel
