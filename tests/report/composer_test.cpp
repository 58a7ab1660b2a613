// ComposeReport on small templates: each edge case of the page, the file it writes, and how a
// failed write is reported. (The full pages are compared byte for byte by the golden cases.)
#include "files.h"
#include "markup.h"
#include "record_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using namespace tessarel::testing;
using tessarel::IncidentArgs;

namespace {

// Every marker, in the order the composer needs them, each row closed by its own "</TR>".
const std::u16string kTemplate =
    u"<html><head><title></title></head><body>"
    u"<div id=\"logo\"></div>"
    u"<table id=\"tblTitle\" style=\"TOP: 2.4cm; LEFT: 0\"><tr><td id=\"ReportTitle\"></td></tr>"
    u"</table>"
    u"<table id=\"TrTable\"><TR id=\"TRRow\">\r\n\t\t\t</TR></table>"
    u"<table><TR><td id=\"DateTitle\"></td><td id=\"Date\"></td></TR>"
    u"<TR><td id=\"SiteTitle\"></td><td id=\"Site\"></td></TR>"
    u"<TR><td id=\"CameraTitle\"></td><td id=\"Camera\"></td></TR></table>"
    u"<p id=\"liability\"></p></body></html>";

// The class here ends in one x before the closing quote, while kNoImage has two. A search for this
// cell must therefore include the quote, or it would also hit the other text.
const std::u16string kReceiptStart =
    u"\t\t\t\t\t\t\t\t\t <DIV class = \"sizedPtx\" style=\"LEFT: .1cm; TOP: .1cm; POSITION: "
    u"relative; HEIGHT: 300px\">";
const std::u16string kNoImage =
    u"\t<DIV class = \"sizedPtxx\" align=\"center\"> \t\t\t\t\t\t\t\t\tNO IMAGE IS FOUND FOR THE "
    u"CURRENT RECEIPT \t\t\t\t\t\t\t\t</DIV>";
// The src is the bare name, not the full path held in m_strImagePath. The page and the image copy
// lie in the same folder, so the name is resolved beside the page.
const std::u16string kImage =
    u"<DIV align=\"center\">\t\t\t\t\t\t\t\t\t<IMG align=\"middle\" style=\"WIDTH: 320px; HEIGHT: "
    u"240px\" alt=\"\" src=\"image.jpg\"> \t\t\t\t\t\t\t\t</DIV>\r\n";

bool Has(const CString& page, const std::u16string& piece) {
    return page.str().find(piece) != std::u16string::npos;
}

class Compose : public ::testing::Test {
protected:
    // A record with the template and receipt lines given, its texts set afterwards by the test.
    std::unique_ptr<CIncidentRecord> Make(const std::u16string& html,
                                          std::initializer_list<const char16_t*> lines = {}) {
        // Adds to m_lines without clearing it first, so a second call in one test would pass the
        // first call's lines too. The tests that call Make in a loop give no lines.
        for (const char16_t* l : lines)
            m_lines.Add(l);
        IncidentArgs a;
        a.receiptLines = &m_lines;
        a.reportHtml = html.c_str();
        return MakeRecord(a);
    }
    std::string Folder() const { return m_s.privateFolder(); }
    Scratch m_s;
    CStringArray m_lines;
};

TEST_F(Compose, WritesUtf16leWithoutMarkTwiceTheLength) {
    auto r = Make(kTemplate, {u"line"});
    // U+00E9 takes one UTF-16 unit and U+1F600 two, a surrogate pair. The page grows by 3 units
    // and the file by 6 bytes; counting characters instead of units would come out 2 bytes short.
    r->m_strSite = u"\u00e9\U0001F600";
    ASSERT_EQ(r->ComposeReport(), 1);
    const std::string bytes = ReadBytes(Folder() + "tempIncident.htm");
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(r->m_strReportHtml.GetLength()) * 2);
    EXPECT_EQ(bytes.substr(0, 2), std::string("<\0", 2)) << "the first character, not a mark";
    std::u16string back;
    // Puts each unit together from its low and high byte. The casts matter where char is signed:
    // byte 0xE9 would otherwise widen to a negative number and give 0xFFE9 instead of 0x00E9.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        back += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    EXPECT_TRUE(back == r->m_strReportHtml.str()) << "the file is the page held in the record";
}

TEST_F(Compose, TruncatesAnEarlierReport) {
    auto r = Make(kTemplate);
    // 1 << 20 is 1048576 bytes, far more than the page; without truncation the size checked below
    // would stay at that number. The record comes first because its construction makes the private
    // folder.
    WriteBytes(Folder() + "tempIncident.htm", std::string(1 << 20, 'x'));
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_EQ(ReadBytes(Folder() + "tempIncident.htm").size(),
              static_cast<std::size_t>(r->m_strReportHtml.GetLength()) * 2);
}

TEST_F(Compose, NoReceiptLinesNoHeaderNoReceiptCell) {
    auto r = Make(kTemplate);
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_FALSE(Has(r->m_strReportHtml, u"sizedPt1")) << "no header row";
    EXPECT_FALSE(Has(r->m_strReportHtml, u"sizedPtx\"")) << "no receipt cell";
    // The cell sits right behind the row's start tag and in front of the CR, LF and three tabs of
    // the template. InsertCell counts on those five units; a row without them gets its cell inside
    // the markup.
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<TR id=\"TRRow\">\t\t\t\t\t\t<TD>\t\t\t\t\t\t" +
                                            kNoImage +
                                            u"\t\t\t\t\t\t</TD>\t\t\t\t\t\t\r\n\t\t\t</TR>"));
}

TEST_F(Compose, ReceiptLinesAreTrimmedAndTheirSpacesReplacedInPlace) {
    // Outer blanks go and the two inner ones become &nbsp each. An empty line stays as a line, a
    // line of white space shrinks to an empty one, and U+00A0 inside a line is left as it is.
    auto r = Make(kTemplate, {u"  two  words ", u"", u" \t\r\n\v\f", u"a\u00A0b"});
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_TRUE(Has(r->m_strReportHtml,
                    kReceiptStart + u"two&nbsp&nbspwords\r\n<BR>\r\n\r\n<BR>\r\n\r\n<BR>\r\n"
                                    u"a\u00A0b\r\n<BR>\r\n</DIV> \t\t\t\t\t\t\t\t"));
    EXPECT_EQ(r->m_aReceiptLines[0], u"two&nbsp&nbspwords");
    EXPECT_TRUE(r->m_aReceiptLines[2].IsEmpty());
    EXPECT_EQ(m_lines[0], u"  two  words ") << "the host's array is not touched";
}

TEST_F(Compose, ImageCellUsesTheBareFileName) {
    WriteBytes(m_s.path("f.jpg"), "x");
    const CString image = U8(m_s.path("f.jpg"));
    IncidentArgs a;
    a.imagePath = image;
    a.reportHtml = kTemplate.c_str();
    auto r = MakeRecord(a);
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_TRUE(Has(r->m_strReportHtml, kImage));
    EXPECT_FALSE(Has(r->m_strReportHtml, u"NO IMAGE"));
}

// The name behind the last '/' counts only when that '/' stands at an index above 0.
TEST_F(Compose, ImagePathWithSlashAtZeroOrNoneGivesNoImageCell) {
    // Each pass needs a new record, because ComposeReport inserts into m_strReportHtml and leaves
    // its text there. The path is set after construction, so no file is copied.
    for (const char16_t* path : {u"/image.jpg", u"image.jpg"}) {
        auto r = Make(kTemplate);
        r->m_strImagePath = path;
        ASSERT_EQ(r->ComposeReport(), 1);
        EXPECT_TRUE(Has(r->m_strReportHtml, kNoImage)) << Visible(path);
    }
}

TEST_F(Compose, LogoGoesBehindItsMarker) {
    auto r = Make(kTemplate);
    r->m_strLogoPath = u"/tmp/x/logo.png";
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_TRUE(Has(r->m_strReportHtml,
                    u"<div id=\"logo\"><IMG style=\"LEFT: 0px \" alt=\"\" src=\"/tmp/x/logo.png\" "
                    u"align=\"left\" id=\"imgLogo\"></div>"));
    EXPECT_TRUE(Has(r->m_strReportHtml, u"TOP: 2.4cm;"));
}

TEST_F(Compose, LogoPathWithSlashAtZeroOrNoneIsNotInserted) {
    for (const char16_t* path : {u"/logo.png", u"logo.png"}) {
        auto r = Make(kTemplate);
        r->m_strLogoPath = path;
        ASSERT_EQ(r->ComposeReport(), 1);
        EXPECT_FALSE(Has(r->m_strReportHtml, u"imgLogo")) << Visible(path);
        // Nothing was inserted, yet the title table stays put: the move depends on an empty
        // m_strLogoPath, not on whether the logo went in.
        EXPECT_TRUE(Has(r->m_strReportHtml, u"TOP: 2.4cm;")) << Visible(path);
    }
}

TEST_F(Compose, LogoWithoutMarkerLeavesTheTitleWhereItIs) {
    std::u16string html = kTemplate;
    // 15 is the length of the logo div's start tag, so just that tag is exchanged. The search for
    // the marker then fails, but the result is still 1: this miss must not spoil the steps that
    // follow.
    html.replace(html.find(u"<div id=\"logo\">"), 15, u"<div>");
    auto r = Make(html);
    r->m_strLogoPath = u"/tmp/x/logo.png";
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_FALSE(Has(r->m_strReportHtml, u"imgLogo"));
    EXPECT_TRUE(Has(r->m_strReportHtml, u"id=\"tblTitle\" style=\"TOP: 2.4cm;"));
}

TEST_F(Compose, NoLogoMovesEveryTitleTableUp) {
    std::u16string html = kTemplate;
    html.insert(html.find(u"</body>"), u"<table id=\"tblTitle\" style=\"TOP: 2.4cm;\"></table>");
    auto r = Make(html);
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_FALSE(Has(r->m_strReportHtml, u"2.4cm"));
    EXPECT_EQ(r->m_strReportHtml.Replace(u"id=\"tblTitle\" style=\"TOP: 1.5cm;", u""), 2);
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<div id=\"logo\"></div>")) << "marker not looked for";
}

TEST_F(Compose, DescriptionLinesEndInBreaks) {
    auto r = Make(kTemplate);
    r->m_strCamera = u"CAM";
    r->m_strDescription = u"first\r\nsecond";
    ASSERT_EQ(r->ComposeReport(), 1);
    // With no other optional row, the description follows the camera's row directly.
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<td id=\"Camera\">CAM</td></TR>" +
                                            Row(u"Description", u"first<BR>second<BR>") +
                                            u"</table>"));
}

TEST_F(Compose, TransactionWithoutTimeGivesBothRows) {
    auto r = Make(kTemplate);
    r->m_strTransaction = u"TX1";
    ASSERT_EQ(r->ComposeReport(), 1);
    const std::u16string first = Row(u"Transaction", u"TX1");
    // The second row goes in right behind the first row's "</TR>" and so in front of its closing
    // CR. That CR is cut from the first row here and turns up behind the second.
    EXPECT_TRUE(Has(r->m_strReportHtml, first.substr(0, first.size() - 1) +
                                            Row(u"Transaction Time", u"") + u"\r</table>"));
}

TEST_F(Compose, TransactionTimeWithoutTransactionGivesNoRow) {
    auto r = Make(kTemplate);
    // The time row hangs on the transaction: without m_strTransaction both are left out, while a
    // transaction without a time gives a time row with an empty value.
    r->m_strTransactionTime = u"12:00";
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_FALSE(Has(r->m_strReportHtml, u"Transaction"));
    EXPECT_FALSE(Has(r->m_strReportHtml, u"12:00"));
}

TEST_F(Compose, OptionalRowsGoBehindTheirFieldsRows) {
    auto r = Make(kTemplate);
    r->m_strDate = u"D";
    r->m_strFrameTime = u"F";
    r->m_strSite = u"S";
    r->m_strSiteNumber = u"N";
    r->m_strCamera = u"C";
    r->m_strTerminal = u"T";
    r->m_strLiability = u"L";
    ASSERT_EQ(r->ComposeReport(), 1);
    // The text runs from the field's value over the optional row to the next field's title, so a
    // row behind the wrong field fails the check. The composer must insert it before it moves on.
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<td id=\"Date\">D</td></TR>" + Row(u"Frame Time", u"F") +
                                            u"<TR><td id=\"SiteTitle\">Site Name</td>"));
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<td id=\"Site\">S</td></TR>" + Row(u"Site Number", u"N") +
                                            u"<TR><td id=\"CameraTitle\">Camera</td>"));
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<td id=\"Camera\">C</td></TR>" + Row(u"Terminal", u"T") +
                                            u"</table><p id=\"liability\">L</p>"));
}

TEST_F(Compose, DateTitleInFrontOfTheRowLosesTheFieldsButWrites) {
    std::u16string html = kTemplate;
    html.insert(html.find(u"<TR id=\"TRRow\">"), u"<b id=\"DateTitle\"></b>");
    // 24 is the length of the erased cell. The only DateTitle marker left stands in front of
    // TRRow. The cells have moved the cursor past it when the date is looked for, so that search
    // fails, and the later fields and rows fail with it.
    html.erase(html.find(u"<td id=\"DateTitle\"></td>"), 24);
    auto r = Make(html, {u"line"});
    r->m_strDate = u"D";
    r->m_strSite = u"S";
    r->m_strCamera = u"C";
    r->m_strLiability = u"L";
    r->m_strTerminal = u"T";
    ASSERT_EQ(r->ComposeReport(), 1);
    for (const char16_t* missing : {u">D<", u">S<", u">C<", u">L<", u"Terminal", u"Incident Date"})
        EXPECT_FALSE(Has(r->m_strReportHtml, missing)) << Visible(missing);
    EXPECT_TRUE(Has(r->m_strReportHtml, u"line\r\n<BR>")) << "the cells are still there";
    EXPECT_TRUE(Exists(Folder() + "tempIncident.htm"));
}

TEST_F(Compose, ValuesGoInUnescaped) {
    auto r = Make(kTemplate);
    r->m_strSite = u"<i>A&B</i> 100%s";
    r->m_strLiability = u"<script>x()</script>";
    ASSERT_EQ(r->ComposeReport(), 1);
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<td id=\"Site\"><i>A&B</i> 100%s</td>"));
    EXPECT_TRUE(Has(r->m_strReportHtml, u"<p id=\"liability\"><script>x()</script></p>"));
}

// Results 0: nothing is written, an earlier file stays, the title insertions remain.
struct MissingRow {
    const char* name;
    std::u16string html;
    bool lines;
};

void PrintTo(const MissingRow& r, std::ostream* os) {
    *os << r.name;
}

class ComposeMissing : public Compose, public ::testing::WithParamInterface<MissingRow> {};

std::u16string Without(std::u16string s, const std::u16string& piece,
                       const std::u16string& by = u"") {
    // Replaces the first hit only. piece must occur in s: otherwise find gives npos and replace
    // throws std::out_of_range, which for the table below would happen during static
    // initialisation and end the program before a test runs.
    s.replace(s.find(piece), piece.size(), by);
    return s;
}

TEST_P(ComposeMissing, ReturnsZeroAndWritesNothing) {
    const MissingRow& row = GetParam();
    auto r = row.lines ? Make(row.html, {u"line"}) : Make(row.html);
    WriteBytes(Folder() + "tempIncident.htm", "earlier");
    EXPECT_EQ(r->ComposeReport(), 0) << row.name;
    EXPECT_EQ(ReadBytes(Folder() + "tempIncident.htm"), "earlier") << row.name;
    // The title is inserted before the search that fails, so it stays in the record's text. The
    // empty template has no title marker to check.
    if (row.html.find(u"<title>") != std::u16string::npos) {
        EXPECT_TRUE(Has(r->m_strReportHtml, u"<title>Incident Report</title>")) << row.name;
    }
}

// In table_only_at_0 the marker stands at index 0, which counts as not found. no_table fails even
// without receipt lines, so the table must exist in either case; its place behind the title
// matters only when lines are passed, as table_in_front_of_title_with_lines and the test after
// this table show.
const MissingRow kMissingRows[] = {
    {"no_table", Without(kTemplate, u" id=\"TrTable\">", u">"), false},
    {"table_only_at_0", u"id=\"TrTable\">" + Without(kTemplate, u" id=\"TrTable\">", u">"), false},
    {"no_row", Without(kTemplate, u"<TR id=\"TRRow\">", u"<TR>"), false},
    {"no_report_title", Without(kTemplate, u" id=\"ReportTitle\">", u">"), false},
    {"table_in_front_of_title_with_lines",
     Without(Without(kTemplate, u" id=\"TrTable\">", u">"), u"<title></title>",
             u"<title></title><b id=\"TrTable\">"),
     true},
    {"empty_template", u"", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, ComposeMissing, ::testing::ValuesIn(kMissingRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Compose, TableInFrontOfTitleWithoutLinesStillComposes) {
    // The same page as table_in_front_of_title_with_lines, minus the receipt line: no header row
    // goes into the table, so its place in front of the title does no harm.
    auto r = Make(Without(Without(kTemplate, u" id=\"TrTable\">", u">"), u"<title></title>",
                          u"<title></title><b id=\"TrTable\">"));
    EXPECT_EQ(r->ComposeReport(), 1);
}

TEST_F(Compose, NullTemplateWritesNothing) {
    auto r = MakeRecord({});
    EXPECT_EQ(r->ComposeReport(), 0);
    EXPECT_FALSE(Exists(Folder() + "tempIncident.htm"));
}

// A failed write leaves ComposeReport as an exception that names the file and the reason.
TEST_F(Compose, WriteIntoAMissingFolderThrowsWithPathAndReason) {
    auto r = Make(kTemplate);
    // The path is changed after construction, and the folder "gone" is not made. Opening the file
    // fails with ENOENT, whose system text is the reason checked below.
    r->m_strReportPath = U8(m_s.path("gone/tempIncident.htm"));
    try {
        r->ComposeReport();
        FAIL() << "no exception";
    } catch (const tessarel::CFileException& e) {
        EXPECT_EQ(e.path(), m_s.path("gone/tempIncident.htm"));
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
}

TEST_F(Compose, WriteOntoAFolderThrowsWithPathAndReason) {
    auto r = Make(kTemplate);
    // A folder under the report's name makes the open for writing fail with EISDIR, also for root,
    // whom a missing write permission would not stop.
    ASSERT_EQ(::mkdir((Folder() + "tempIncident.htm").c_str(), 0700), 0);
    try {
        r->ComposeReport();
        FAIL() << "no exception";
    } catch (const tessarel::CFileException& e) {
        EXPECT_EQ(e.path(), Folder() + "tempIncident.htm");
        EXPECT_EQ(e.reason(), "Is a directory");
        EXPECT_NE(std::string(e.what()).find(Folder() + "tempIncident.htm"), std::string::npos);
    }
    ::rmdir((Folder() + "tempIncident.htm").c_str());
}

} // namespace
