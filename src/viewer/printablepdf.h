// The PDF that leaves the report as paper: the one the print command sends to the queue or
// writes to a file and the print preview shows. The engine lays the page out into a vector PDF
// with sheet margins (printers cannot print the outer few millimetres); the pages a print asks
// for are picked from that PDF, so that every sheet keeps its place in the whole report.
#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>

class QWebEnginePage;

namespace tessarel {

// The margins of every printed sheet, in millimetres, until the print dialog changes them.
inline constexpr double kPrintMarginMm = 12.0;

// The locale's paper (Letter where it measures in inches, else A4), portrait, with
// kPrintMarginMm on every side.
QPageLayout PrintPageLayout();

// page as the PDF that is printed and previewed, laid out on layout (its margins kept, the
// page's content inside them): a vector PDF with selectable text. Waits for the engine,
// excluding user input, up to timeoutMs. Throws CSaveError (savedpage.h) with the reason.
QByteArray MakePrintablePdf(QWebEnginePage* page, const QPageLayout& layout, int timeoutMs);

// The number of pages of pdf; 0 when it is no PDF.
int PdfPageCount(const QByteArray& pdf);

// pdf with only the pages in ranges (1-based; empty: all of them), in their order. Ranges past
// the last page are ignored. Throws CSaveError when pdf is no PDF or no page is left.
QByteArray SelectPdfPages(const QByteArray& pdf, const QPageRanges& ranges);

} // namespace tessarel
