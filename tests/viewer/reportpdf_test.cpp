// The finishing pass of report PDFs without the web engine: what it reads from a composed page
// (title, language), the title it makes, the layout it asks the engine for, and what it does with
// PDFs of its own making (texts too long for a line, many pages, bytes that are no PDF). The
// sheets are looked at with poppler and qpdf (tests/support/check_pdf_sheets.py).
#include "cstring.h"
#include "reportpdf.h"
#include "row_name.h"
#include "savedpage.h"
#include "scratch.h"
#include "source_dir.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

struct PageTextRow {
    std::string name;
    QString html;
    QString title;
    QString lang;
    friend void PrintTo(const PageTextRow& r, std::ostream* os) { *os << r.name; }
};

const PageTextRow kPageTextRows[] = {
    {"sample_as_composed", QStringLiteral("<HTML>\r\n<HEAD><title>Incident Report</title>"),
     QStringLiteral("Incident Report"), QString()},
    {"entities_and_white_space",
     QStringLiteral(
         "<html lang=\"de-CH\"><head><TITLE id=t>\r\n  Filiale &amp; K&ouml;ln\t</TITLE>"),
     QStringLiteral("Filiale & K\u00f6ln"), QStringLiteral("de-CH")},
    {"single_quoted_lang", QStringLiteral("<HTML class=x LANG='ja'><title></title>"), QString(),
     QStringLiteral("ja")},
    {"unquoted_lang", QStringLiteral("<html lang=fr><title>x</title>"), QStringLiteral("x"),
     QStringLiteral("fr")},
    {"lang_of_another_element_is_not_the_pages",
     QStringLiteral("<html><body><p lang=\"es\"><title>y</title>"), QStringLiteral("y"), QString()},
    {"no_title_no_html", QStringLiteral("<p>receipt</p>"), QString(), QString()},
};

class ReportPdfPageText : public ::testing::TestWithParam<PageTextRow> {};

TEST_P(ReportPdfPageText, ReadsTitleAndLang) {
    EXPECT_EQ(tessarel::TitleOfPage(GetParam().html), GetParam().title);
    EXPECT_EQ(tessarel::LangOfPage(GetParam().html), GetParam().lang);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportPdfPageText, ::testing::ValuesIn(kPageTextRows),
                         tessarel::test::RowName());

TEST(ReportPdfTitle, ThePagesOwnElseTheReportTitleAndTheIncident) {
    tessarel::ReportPdfInfo info;
    info.site = QStringLiteral("  Riverside\r\nMarket ");
    info.transaction = QStringLiteral("T-1");
    EXPECT_EQ(tessarel::ReportPdfTitle(info),
              QStringLiteral("Incident Report \u2013 Riverside Market \u2013 T-1"));
    info.transaction.clear();
    EXPECT_EQ(tessarel::ReportPdfTitle(info),
              QStringLiteral("Incident Report \u2013 Riverside Market"));
    info.pageTitle = QStringLiteral("Store 12 loss report");
    EXPECT_EQ(tessarel::ReportPdfTitle(info), QStringLiteral("Store 12 loss report"));
}

// The bare report title the composer puts into a template's empty <title> is no title of the
// page's own: the PDF's title is then made from the incident.
TEST(ReportPdfInfo, TheComposersOwnTitleIsNotThePages) {
    const tessarel::ReportPdfInfo info = tessarel::MakeReportPdfInfo(
        CString(u"<html lang=\"de\"><title>Incident Report</title>"), CString(u"Köln"),
        CString(u"CAM 1"), CString(u"2026-11-27"), CString(u"14:32:07"), CString(u"T-9"));
    EXPECT_TRUE(info.pageTitle.isEmpty());
    EXPECT_EQ(info.lang, QStringLiteral("de"));
    EXPECT_EQ(tessarel::ReportPdfTitle(info),
              QStringLiteral("Incident Report \u2013 K\u00f6ln \u2013 T-9"));
}

TEST(ReportPageLayout, KeepsTheSheetMarginsAndARoomForTheHeaders) {
    const QPageLayout with =
        tessarel::ReportPageLayout(QPageSize(QPageSize::A4), QMarginsF(12, 12, 12, 12), true);
    const QPageLayout without =
        tessarel::ReportPageLayout(QPageSize(QPageSize::A4), QMarginsF(12, 12, 12, 12), false);
    EXPECT_EQ(without.margins(QPageLayout::Millimeter), QMarginsF(12, 12, 12, 12));
    const QMarginsF m = with.margins(QPageLayout::Millimeter);
    EXPECT_DOUBLE_EQ(m.left(), 12);
    EXPECT_DOUBLE_EQ(m.right(), 12);
    EXPECT_GT(m.top(), 12);
    EXPECT_GT(m.bottom(), 12);
    EXPECT_EQ(with.pageSize().id(), QPageSize::A4);
}

// A PDF of count A4 pages, each with one line of text inside the room ReportPageLayout leaves.
QByteArray ContentPdf(int count) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        tessarel::ReportPageLayout(QPageSize(QPageSize::A4), QMarginsF(12, 12, 12, 12), true));
    QPainter painter(&writer);
    for (int i = 0; i < count; ++i) {
        if (i)
            writer.newPage();
        // The layout lays the page out on the full sheet: 20 mm in, 40 mm down is inside.
        const double mm = writer.resolution() / 25.4;
        painter.drawText(QPointF(20 * mm, 40 * mm),
                         QStringLiteral("CONTENT OF PAGE %1").arg(i + 1));
    }
    painter.end();
    return bytes;
}

std::string CheckSheets(const tessarel::test::Scratch& s, const QByteArray& pdf,
                        const std::vector<std::string>& more) {
    const std::string path = s.path("finished.pdf");
    std::ofstream(path, std::ios::binary).write(pdf.constData(), pdf.size());
    std::vector<std::string> args{
        tessarel::test::SourceDir() + "/tests/support/check_pdf_sheets.py", path};
    args.insert(args.end(), more.begin(), more.end());
    const tessarel::test::RunResult r =
        tessarel::test::RunProgram("/usr/bin/python3", args, s.dir(), {}, {}, 120);
    return r.exitCode == 0 ? std::string() : r.out + r.err;
}

// Texts far too long for one line, on a dozen pages: shortened to the sheet, never into the
// margins or over the page's content, the site and transaction kept on every page.
TEST(FinishReportPdf, FitsLongTextsIntoTheHeaderOfEveryPage) {
    tessarel::test::Scratch s;
    tessarel::ReportPdfInfo info;
    info.site = QStringLiteral("Site");
    info.transaction = QStringLiteral("T-77");
    info.camera = QString(300, QLatin1Char('C'));
    info.date = QString(200, QLatin1Char('D'));
    info.author = QStringLiteral("Operator \u00c9lodie");
    const QByteArray finished = tessarel::FinishReportPdf(ContentPdf(12), info);
    EXPECT_EQ(CheckSheets(s, finished,
                          {"--pages", "12", "--site", "Site", "--transaction", "T-77", "--title",
                           "Incident Report \u2013 Site \u2013 T-77", "--paper", "a4"}),
              "");
}

TEST(FinishReportPdf, ALongCameraNameLeavesTheDateOnEveryPage) {
    tessarel::test::Scratch s;
    tessarel::ReportPdfInfo info;
    info.site = QStringLiteral("Site");
    info.transaction = QStringLiteral("T-77");
    info.camera = QStringLiteral("CAMERA ").repeated(60);
    info.date = QStringLiteral("2026-11-27");
    info.time = QStringLiteral("14:32:07");
    const QByteArray finished = tessarel::FinishReportPdf(ContentPdf(3), info);
    EXPECT_EQ(CheckSheets(s, finished, {"--pages", "3", "--site", "2026-11-27 14:32:07"}), "");
}

TEST(FinishReportPdf, WithoutHeadersStillDescribesThePdf) {
    tessarel::test::Scratch s;
    tessarel::ReportPdfInfo info;
    info.headers = false;
    info.pageTitle = QStringLiteral("\u4e8b\u4ef6\u5831\u544a\u66f8");
    info.lang = QStringLiteral("ja");
    const QByteArray finished = tessarel::FinishReportPdf(ContentPdf(2), info);
    EXPECT_EQ(
        CheckSheets(s, finished,
                    {"--no-headers", "--title", "\u4e8b\u4ef6\u5831\u544a\u66f8", "--lang", "ja"}),
        "");
}

TEST(FinishReportPdf, RefusesBytesThatAreNoPdf) {
    tessarel::ReportPdfInfo info;
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not a pdf"), ContentPdf(3).left(200)}) {
        try {
            tessarel::FinishReportPdf(bytes, info);
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const tessarel::CSaveError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

} // namespace
