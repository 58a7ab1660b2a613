// Saving the shown page through the web engine: a page that is not a report file (complete page
// or web archive, the engine's own save), and the PDF of any page. Each waits for the engine up
// to a time limit, excluding user input, and gives the written files the saved-file mode.
#pragma once

#include <QPageLayout>
#include <QString>

class QWebEnginePage;

namespace tessarel {

// Saves page to path (absolute) as the engine saves a complete page (NAME_files/ beside it) or,
// with archive, as a single-file web archive. Throws CSaveError with the reason on failure.
void SavePageThroughEngine(QWebEnginePage* page, const QString& path, bool archive, int timeoutMs);

// The sheet of every PDF the report writes: ReportPageLayout() (reportpdf.h), the locale's paper
// with the sheet margins and room for the header and footer.
QPageLayout PdfPageLayout();

// Writes page as a vector PDF with selectable text to path (absolute), laid out by
// PdfPageLayout(), as the engine wrote it (not finished: see SaveReportPdf in reportpdf.h).
// Throws CSaveError with the reason on failure.
void SavePageAsPdf(QWebEnginePage* page, const QString& path, int timeoutMs);

// The time limit as the operator reads it: whole seconds, rounded up.
QString Seconds(int milliseconds);

} // namespace tessarel
