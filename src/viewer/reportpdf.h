// The one pass every PDF of a report goes through on its way out (Save As PDF, print, print to
// file, preview, `tessarel pdf`): the engine's PDF, laid out with sheet margins and room for a
// header and a footer, gets the incident's header and "Page n of N" footer drawn onto every
// sheet, and says what it is (title, language, author, XMP equal to the Info dictionary, an sRGB
// output intent, a document ID), after the PDF/A-2b rules.
#pragma once

#include "incidenttimes.h"

#include <QByteArray>
#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class CString;
class QWebEnginePage;

namespace tessarel {

// What the finished PDF says about itself and shows on every sheet. Every field may be empty.
struct ReportPdfInfo {
    // The page's own <title>; when empty, the title is made from the report title and the
    // incident ("Incident Report – SITE – TRANSACTION").
    QString pageTitle;
    // The report title (string 61638 when empty) and the incident, as far as the host gave it.
    QString reportTitle;
    QString site;
    QString camera;
    QString date;
    QString time;
    QString transaction;
    // The template's lang (BCP 47); the locale's when empty or not a language tag.
    QString lang;
    // The document's author; the user's name when empty.
    QString author;
    // When it was printed, in local time with its UTC offset; now when invalid.
    QDateTime printedAt;
    // The incident's times read in its zone (DescribeIncidentTimes): the footer of every sheet
    // shows them, flagged in a repeated or skipped hour, and the metadata carries their fields.
    IncidentTimeTexts times;
    // The sheet's margins in millimetres: nothing is drawn nearer the edges.
    QMarginsF sheetMargins = QMarginsF(12, 12, 12, 12);
    // The header and footer on every sheet; off for hosts whose templates carry their own.
    bool headers = true;
};

// False when TESSAREL_PRINT_HEADERS is "off" (any case): no header or footer then.
bool PrintHeadersWanted();

// The locale's paper: Letter where it measures in inches, else A4.
QPageSize LocalePaper();

// The layout to hand the engine's printToPdf: paper, the sheet margins (millimetres), and with
// headers a band more at the top and bottom for them, so that they never cover the page's own
// content.
QPageLayout ReportPageLayout(const QPageSize& paper = LocalePaper(),
                             const QMarginsF& sheetMargins = QMarginsF(12, 12, 12, 12),
                             bool headers = PrintHeadersWanted());

// The document title the finished PDF carries for info.
QString ReportPdfTitle(const ReportPdfInfo& info);

// The engine's PDF bytes made into the finished PDF: the header and footer on every page (unless
// info.headers is false), the metadata, the output intent and a document ID. The input must
// have been laid out with ReportPageLayout(..., info.sheetMargins, info.headers). Throws
// CSaveError (savedpage.h) with the reason when the bytes are no PDF or cannot be rewritten.
QByteArray FinishReportPdf(const QByteArray& enginePdf, const ReportPdfInfo& info);

// The info of a composed report page: its <title> (none when it is the bare report title the
// composer puts into an empty one), its lang, and the incident's identity; the headers as
// TESSAREL_PRINT_HEADERS says.
ReportPdfInfo MakeReportPdfInfo(const CString& pageHtml, const CString& site, const CString& camera,
                                const CString& date, const CString& time,
                                const CString& transaction);

// The text of the page's <title>, entities decoded and white space collapsed; empty without one.
QString TitleOfPage(const QString& html);
// The lang attribute of the page's <html> start tag; empty without one.
QString LangOfPage(const QString& html);

// Renders page with ReportPageLayout(paper from the locale, info's margins and headers),
// finishes the PDF and writes it to path (absolute) under a temporary name beside it, moved into
// place when complete, with the mode of a newly saved file (0666 less the umask). Throws
// CSaveError with the reason.
void SaveReportPdf(QWebEnginePage* page, const QString& path, const ReportPdfInfo& info,
                   int timeoutMs);

} // namespace tessarel
