// ComposeReport builds the page once instead of inserting into it step by step. Here every case is
// composed twice: by ComposeReport, and by the plain sequence of the record's own insertion
// primitives on the whole page. The two pages (and results, and receipt lines) must agree unit
// for unit, on templates made to trip a builder: markers inside inserted values, markers that
// straddle a value and the template, missing, doubled and overlapping markers, zero units.
#include "composer.h"
#include "loadtext.h"
#include "markup.h"
#include "receiptlines.h"
#include "record_fixture.h"
#include "stringtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace tessarel::testing;
using tessarel::IncidentArgs;
using namespace tessarel::res;

namespace {

// LinesWithBreaks as first written: SplitString at "\r\n", then each piece and "<BR>".
CString JoinedWithBreaks(const CString& text) {
    CStringArray lines;
    SplitString(text, lines, u"\r\n");
    CString out;
    // The break follows the last piece too: the pieces a and b give a<BR>b<BR>.
    for (const CString& line : lines) {
        out += line;
        out += u"<BR>";
    }
    return out;
}

// The composition as a sequence of the primitives on m_strReportHtml, without the file.
int PlainSequence(CIncidentRecord& r) {
    // A reference to the record's own page, so the direct edits here and the record's insertion
    // methods work on the same text.
    CString& html = r.m_strReportHtml;
    const CString title = LoadText(IDS_REPORT_TITLE);
    int cursor = 0;
    r.InsertAfterMarker(u"<title>", title, cursor);
    // There are three outcomes. A path with a slash past index 0 gets the image, an empty path
    // moves the title table up, and a path such as logo.png gets neither.
    if (!r.m_strLogoPath.IsEmpty()) {
        // The marker id="logo"> is 10 units long, so p + 10 is the place right behind it. A marker
        // at index 0 counts as missing.
        const int p = html.Find(u"id=\"logo\">");
        if (p > 0 && r.m_strLogoPath.ReverseFind(u'/') > 0)
            html.Insert(p + 10, CString(u"<IMG style=\"LEFT: 0px \" alt=\"\" src=\"") +
                                    r.m_strLogoPath + u"\" align=\"left\" id=\"imgLogo\">");
    } else {
        // Replaces every occurrence in the page, wherever it stands, not just the one in the title
        // table.
        html.Replace(u"id=\"tblTitle\" style=\"TOP: 2.4cm;",
                     u"id=\"tblTitle\" style=\"TOP: 1.5cm;");
    }
    // The search starts over, so a report title marker in front of the page title, or inside the
    // logo path just inserted, is found as well.
    cursor = 0;
    r.InsertAfterMarker(u"id=\"ReportTitle\">", title, cursor);
    // Looks through the whole page, not from the cursor. A table marker in front of the report
    // title therefore passes this check, though the insertion after it starts from the cursor. On
    // return 0 the page keeps what was inserted so far.
    if (html.Find(u"id=\"TrTable\">") <= 0)
        return 0;
    if (r.m_aReceiptLines.GetSize() > 0) {
        CString header;
        header.Format(
            u"\t<TR> \t\t\t\t\t\t\t\t\t\t\t<TD style=\"WIDTH: 330px\"> "
            u"\t\t\t\t\t\t\t\t\t\t\t\t<DIV "
            u"class = \"sizedPt1\" style=\"FONT-WEIGHT: bold; WIDTH: 320px; HEIGHT: 31px; "
            u"TEXT-ALIGN: center\" ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> "
            u"\t\t\t\t\t\t\t\t\t\t\t</TD> \t\t\t\t\t\t\t\t\t\t\t<TD> \t\t\t\t\t\t\t\t\t\t\t<DIV "
            u"id=\"Div2\" class = \"sizedPt1\" style=\"FONT-WEIGHT: bold; WIDTH: 330px; HEIGHT: "
            u"30px; LEFT:2px\" ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> "
            u"\t\t\t\t\t\t\t\t\t\t\t</TD> \t\t\t\t\t\t\t\t\t\t</TR>",
            LoadText(IDS_IMAGE), LoadText(IDS_RECEIPT));
        r.InsertAfterMarker(u"id=\"TrTable\">", header, cursor);
    }
    // From here the cursor stands on the image row, and the cells go in before the next row end. A
    // missing row marker gives 0 as well, with the header already in the page.
    cursor = html.Find(u"<TR id=\"TRRow\">", cursor);
    if (cursor <= 0)
        return 0;
    CString name;
    // Only the file name goes into the page: /tmp/tessarel-0/image.jpg gives image.jpg. Without a
    // slash, or with one at index 0 alone, the name stays empty and the "no image" text is used.
    const int slash = r.m_strImagePath.ReverseFind(u'/');
    if (slash > 0)
        name = r.m_strImagePath.Mid(slash + 1);
    CString image;
    if (!name.IsEmpty())
        image.Format(
            u"<DIV align=\"center\">\t\t\t\t\t\t\t\t\t<IMG align=\"middle\" style=\"WIDTH: "
            u"320px; HEIGHT: 240px\" alt=\"\" src=\"%s\"> \t\t\t\t\t\t\t\t</DIV>\r\n",
            name);
    else
        image.Format(u"\t<DIV class = \"sizedPtxx\" align=\"center\"> \t\t\t\t\t\t\t\t\t%s "
                     u"\t\t\t\t\t\t\t\t</DIV>",
                     LoadText(IDS_NO_IMAGE));
    r.InsertCell(image, cursor);
    if (r.m_aReceiptLines.GetSize() > 0) {
        CString receipt(u"\t\t\t\t\t\t\t\t\t <DIV class = \"sizedPtx\" style=\"LEFT: .1cm; TOP: "
                        u".1cm; POSITION: relative; HEIGHT: 300px\">");
        // The loop takes references, so the record's own lines change, and the test compares them
        // afterwards. Trimming comes before the replacement, or outer spaces would be kept as
        // &nbsp: "  MILK  3.49 " becomes MILK&nbsp&nbsp3.49.
        for (CString& line : r.m_aReceiptLines) {
            line.TrimLeft();
            line.TrimRight();
            line.Replace(u" ", u"&nbsp");
            receipt += line;
            receipt += u"\r\n<BR>\r\n";
        }
        receipt += u"</DIV> \t\t\t\t\t\t\t\t";
        // InsertCell, but with the receipt as a counted text: its lines may hold zero units.
        const int p = html.Find(u"</TR>", cursor);
        // Without a row end the cursor becomes -1, and the insertions below start with that value.
        cursor = p;
        if (p > 0) {
            // Five units back skips the line end and three tabs that kPage has in front of the row
            // end, so the receipt cell lands behind the image cell. If the row end follows the row
            // marker directly, those five units are Row"> and the cell goes inside the tag.
            cursor = p - 5;
            html.Insert(cursor, CString(Cell(receipt.str())));
        }
    }
    // From here on the order matters: the cursor carries over from one insertion to the next.
    // Values go in as they are, so a marker inside a value can attract the insertion that follows.
    r.InsertAfterMarker(u"id=\"DateTitle\">", LoadText(IDS_INCIDENT_DATE), cursor);
    r.InsertAfterMarker(u"id=\"Date\">", r.m_strDate, cursor);
    if (!r.m_strFrameTime.IsEmpty())
        r.InsertRow(LoadText(IDS_FRAME_TIME), r.m_strFrameTime, cursor);
    r.InsertAfterMarker(u"id=\"SiteTitle\">", LoadText(IDS_SITE_NAME), cursor);
    r.InsertAfterMarker(u"id=\"Site\">", r.m_strSite, cursor);
    if (!r.m_strSiteNumber.IsEmpty())
        r.InsertRow(LoadText(IDS_SITE_NUMBER), r.m_strSiteNumber, cursor);
    r.InsertAfterMarker(u"id=\"CameraTitle\">", LoadText(IDS_CAMERA), cursor);
    r.InsertAfterMarker(u"id=\"Camera\">", r.m_strCamera, cursor);
    if (!r.m_strTerminal.IsEmpty())
        r.InsertRow(LoadText(IDS_TERMINAL), r.m_strTerminal, cursor);
    // The transaction number decides for both rows. With an empty time the second row is still
    // added; with an empty number a given time is left out.
    if (!r.m_strTransaction.IsEmpty()) {
        r.InsertRow(LoadText(IDS_TRANSACTION), r.m_strTransaction, cursor);
        r.InsertRow(LoadText(IDS_TRANSACTION_TIME), r.m_strTransactionTime, cursor);
    }
    if (!r.m_strDescription.IsEmpty())
        r.InsertRow(LoadText(IDS_DESCRIPTION), JoinedWithBreaks(r.m_strDescription), cursor);
    if (!r.m_strLiability.IsEmpty())
        r.InsertAfterMarker(u"id=\"liability\">", r.m_strLiability, cursor);
    // Says only that the table and row markers were found. A missing date, site, camera or
    // liability marker does not change the result.
    return 1;
}

// Every marker once, in the composer's order, with CRLF line ends.
const std::u16string kPage =
    u"<HTML>\r\n<HEAD><title></title></HEAD>\r\n<BODY>\r\n"
    u"<DIV id=\"logo\"></DIV>\r\n"
    u"<TABLE id=\"tblTitle\" style=\"TOP: 2.4cm; LEFT: 0.5cm\">\r\n"
    u"\t<TR><TD><DIV id=\"ReportTitle\"></DIV></TD></TR>\r\n</TABLE>\r\n"
    u"<TABLE id=\"TrTable\">\r\n\t<TR id=\"TRRow\">\r\n\t\t\t</TR>\r\n</TABLE>\r\n<TABLE>\r\n"
    u"\t<TR><TD><DIV id=\"DateTitle\"></DIV></TD><TD><DIV id=\"Date\"></DIV></TD></TR>\r\n"
    u"\t<TR><TD><DIV id=\"SiteTitle\"></DIV></TD><TD><DIV id=\"Site\"></DIV></TD></TR>\r\n"
    u"\t<TR><TD><DIV id=\"CameraTitle\"></DIV></TD><TD><DIV id=\"Camera\"></DIV></TD></TR>\r\n"
    u"</TABLE>\r\n<DIV id=\"liability\"></DIV>\r\n</BODY>\r\n</HTML>\r\n";

// kPage with the first `what` replaced by `with`.
std::u16string Edit(const std::u16string& what, const std::u16string& with,
                    std::u16string page = kPage) {
    // If `what` is not in the page, it comes back unchanged and without a warning, so a mistyped
    // marker would test plain kPage. Nested calls run from the inside out: the case
    // date_title_in_front_of_the_row first renames the old DateTitle marker, then adds the new
    // one, which the rename would otherwise hit.
    const auto at = page.find(what);
    if (at != std::u16string::npos)
        page.replace(at, what.size(), with);
    return page;
}

// Filler of n units: long enough for the skip search, free of every marker.
std::u16string Filler(std::size_t n) {
    std::u16string s;
    // Whole copies of 71 units are added until there are enough, then the end is cut: 1000 units
    // take 15 copies, 1065 units, cut back to 1000. The <TR> in the text starts like the row
    // marker without being one.
    while (s.size() < n)
        s += u"<!-- terms and conditions, clause 7(b); <TR> kept for thirty days -->\r\n";
    s.resize(n);
    return s;
}

// Every field given, with an image and without a logo; a case changes what it needs.
void AllFields(CIncidentRecord& r) {
    r.m_strImagePath = u"/tmp/tessarel-0/image.jpg";
    r.m_strDate = u"2026-11-27";
    r.m_strFrameTime = u"14:32:07";
    r.m_strSite = u"Riverside Market";
    r.m_strSiteNumber = u"0412";
    r.m_strCamera = u"CAM 04";
    r.m_strTerminal = u"POS 2";
    r.m_strTransaction = u"T-118734";
    r.m_strTransactionTime = u"14:31:52";
    r.m_strDescription = u"Scanned without payment.\r\nCustomer left.";
    r.m_strLiability = u"For staff only.";
}

// One row of the table: the template, the receipt lines, and a function that sets the record's
// fields. Make runs that function last.
struct SequenceCase {
    const char* name;
    std::u16string html;
    std::vector<std::u16string> lines;
    std::function<void(CIncidentRecord&)> fill;
};

// GoogleTest finds this overload through the argument's type and prints the name instead of the
// bytes of the object.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

using Fill = std::function<void(CIncidentRecord&)>;
Fill With(Fill more) {
    // Captures `more` by copy, because the returned function outlives the parameter. AllFields
    // runs first, so the case's own values win.
    return [more](CIncidentRecord& r) {
        AllFields(r);
        more(r);
    };
}

// A string of one zero unit. Joined to other strings it is kept, while a literal passed as a plain
// pointer would end at the zero.
const std::u16string kNul(1, u'\0');

// The rows are built from kPage and kNul when the program starts, so both must stay defined above
// this table in the same file.
const SequenceCase kCases[] = {
    {"every_field", kPage, {u"  MILK  3.49 ", u"", u" \t "}, AllFields},
    {"no_fields_no_lines", kPage, {}, [](CIncidentRecord&) {}},
    {"logo_given", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The last slash is at index 15, so the image goes in and the title table keeps its
         // 2.4cm.
         r.m_strLogoPath = u"/tmp/tessarel-0/logo.png";
     })},
    {"logo_path_without_folder", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // ReverseFind gives -1, so no image is inserted, and since the path is not empty the
         // title table does not move either.
         r.m_strLogoPath = u"logo.png";
     })},
    {"logo_marker_in_front_of_title",
     u"<DIV id=\"logo\"></DIV>" + Edit(u"<DIV id=\"logo\"></DIV>", u""),
     {u"a"},
     With([](CIncidentRecord& r) { r.m_strLogoPath = u"/tmp/x/logo.png"; })},
    {"logo_path_holds_the_report_title_marker",
     Edit(u"<DIV id=\"ReportTitle\">", u"<DIV>",
          Edit(u"<DIV id=\"logo\">", u"<DIV id=\"ReportTitle\"></DIV><DIV id=\"logo\">")),
     {u"a"},
     With([](CIncidentRecord& r) { r.m_strLogoPath = u"/tmp/x/id=\"ReportTitle\">logo.png"; })},
    {"logo_marker_at_index_0",
     Edit(u"<HTML>", u"id=\"logo\">"),
     {u"a"},
     With([](CIncidentRecord& r) { r.m_strLogoPath = u"/tmp/x/logo.png"; })},
    {"title_marker_at_index_0", u"<title>" + kPage, {u"a"}, AllFields},
    {"title_table_style_in_front_of_title",
     u"<P id=\"tblTitle\" style=\"TOP: 2.4cm;\">" + kPage,
     {u"a"},
     AllFields},
    {"title_table_style_twice_and_adjacent",
     Edit(u"<BODY>", u"<BODY>id=\"tblTitle\" style=\"TOP: 2.4cm;id=\"tblTitle\" style=\"TOP: "
                     u"2.4cm;id=\"tblTitle\" style=\"TOP: 2.4cm"),
     {},
     AllFields},
    {"no_report_title_marker", Edit(u"id=\"ReportTitle\">", u"id=\"Report\">"), {u"a"}, AllFields},
    {"no_table_marker", Edit(u"id=\"TrTable\">", u"id=\"Table\">"), {u"a"}, AllFields},
    {"table_marker_in_front_of_report_title",
     Edit(u"<TABLE id=\"TrTable\">", u"<TABLE>",
          Edit(u"<HEAD>", u"<HEAD><TABLE id=\"TrTable\"></TABLE>")),
     {u"a"},
     AllFields},
    {"table_marker_in_front_of_report_title_no_lines",
     Edit(u"<TABLE id=\"TrTable\">", u"<TABLE>",
          Edit(u"<HEAD>", u"<HEAD><TABLE id=\"TrTable\"></TABLE>")),
     {},
     AllFields},
    {"no_row_marker", Edit(u"<TR id=\"TRRow\">", u"<TR>"), {u"a"}, AllFields},
    {"no_row_end_after_the_row",
     Edit(u"\t\t\t</TR>\r\n</TABLE>\r\n<TABLE>", u"</TABLE><TABLE>",
          Edit(u"</TR>\r\n\t<TR><TD><DIV id=\"S", u"\t<TD><DIV id=\"S",
               Edit(u"</TR>\r\n\t<TR><TD><DIV id=\"C", u"\t<TD><DIV id=\"C",
                    Edit(u"</TD></TR>\r\n</TABLE>\r\n<DIV", u"</TD>\r\n</TABLE>\r\n<DIV")))),
     {u"a"},
     AllFields},
    {"row_end_right_behind_the_row_marker",
     Edit(u"<TR id=\"TRRow\">\r\n\t\t\t</TR>", u"<TR id=\"TRRow\"></TR>"),
     {u"a", u"b"},
     AllFields},
    {"date_title_in_front_of_the_row",
     Edit(u"<TABLE id=\"TrTable\">", u"<P id=\"DateTitle\"></P><TABLE id=\"TrTable\">",
          Edit(u"id=\"DateTitle\">", u"id=\"DT\">")),
     {u"a"},
     AllFields},
    {"no_camera_marker", Edit(u"id=\"Camera\">", u"id=\"Cam\">"), {u"a"}, AllFields},
    {"markers_twice",
     Edit(u"</BODY>", kPage.substr(kPage.find(u"<TABLE id=\"TrTable\">")) + u"</BODY>"),
     {u"a"},
     AllFields},
    {"no_image_and_percent_signs", kPage, {u"100% %s %d"}, With([](CIncidentRecord& r) {
         // The percent signs in the receipt line and the site have to arrive literally, as neither
         // may be read as a format string.
         r.m_strImagePath.Empty();
         r.m_strSite = u"%s%%d";
     })},
    {"image_name_with_percent_and_zero", kPage, {u"a"}, With([](CIncidentRecord& r) {
         r.m_strImagePath = CString(u"/tmp/x/im%sg" + kNul + u"e.jpg");
     })},
    // A value that holds the next marker: the next insertion goes inside the value.
    {"date_holds_the_site_markers", kPage, {u"a"}, With([](CIncidentRecord& r) {
         r.m_strDate = u"27 <i id=\"SiteTitle\">|<b id=\"Site\">| end";
     })},
    {"date_holds_a_row_end_with_text_behind", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // AllFields sets a frame time, so a row is inserted straight after the date, and its
         // search for a row end can meet the one inside the date.
         r.m_strDate = u"2026</TR>-11-27 and more text";
     })},
    {"site_holds_a_row_end", kPage, {u"a"}, With([](CIncidentRecord& r) {
         r.m_strSite = u"Riverside</TR>Market";
     })},
    {"camera_holds_the_liability_marker", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // With terminal, transaction and description empty, nothing is inserted between the
         // camera and the liability text, so the next search starts at the camera value.
         r.m_strTerminal.Empty();
         r.m_strTransaction.Empty();
         r.m_strDescription.Empty();
         r.m_strCamera = u"CAM id=\"liability\"> 04";
     })},
    {"description_holds_the_liability_marker", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The marker has a line to itself, so turning line ends into <BR> leaves it whole in the
         // page.
         r.m_strDescription = u"one\r\nid=\"liability\">\r\nthree";
     })},
    {"receipt_line_holds_markers",
     kPage,
     {u" id=\"Date\"> </TR> id=\"DateTitle\">", u"</TR>"},
     AllFields},
    // A marker that begins in a value just inserted and ends in the template.
    {"marker_straddles_value_and_template",
     Edit(u"<DIV id=\"Date\"></DIV>", u"<DIV id=\"Date\">tle\"></DIV>",
          Edit(u"id=\"SiteTitle\">", u"id=\"ST\">")),
     {u"a"},
     With([](CIncidentRecord& r) {
         // Without a frame time the site title is the next insertion after the date. The date ends
         // in id="SiteTi, the template goes on with tle">, and together they form the marker. The
         // template's own one was renamed, so no other is left to find.
         r.m_strFrameTime.Empty();
         r.m_strDate = u"id=\"SiteTi";
     })},
    {"row_end_straddles_value_and_template",
     Edit(u"<DIV id=\"Date\"></DIV></TD></TR>", u"<DIV id=\"Date\">R></DIV></TD>"),
     {u"a"},
     With([](CIncidentRecord& r) { r.m_strDate = u"x</T"; })},
    {"zero_units_in_values", kPage, {u"li" + kNul + u"ne  x", kNul}, With([](CIncidentRecord& r) {
         // The zero stands in the middle of the date, at the start of the site and at the end of
         // the terminal, so that code which stops at a zero unit shows up in each position.
         r.m_strDate = CString(u"2026" + kNul + u"-11");
         r.m_strSite = CString(kNul + u"site");
         r.m_strTerminal = CString(u"POS" + kNul);
         r.m_strLiability = CString(u"liab" + kNul + u"ility");
     })},
    {"zero_units_in_the_description", kPage, {u"a"}, With([](CIncidentRecord& r) {
         r.m_strDescription = CString(u"one\r\ntwo" + kNul + u"\r\nthree");
     })},
    {"zero_unit_after_a_carriage_return", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The zero unit parts the carriage return from the line feed, so the two are not
         // neighbours and do not form a pair.
         r.m_strDescription = CString(u"one\r" + kNul + u"\ntwo");
     })},
    {"description_starts_with_zero", kPage, {u"a"}, With([](CIncidentRecord& r) {
         r.m_strDescription = CString(kNul + u"\r\nx");
     })},
    {"description_line_ends_of_every_kind", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // Read from the left this holds four CR LF pairs. The third has a lone CR in front of it
         // and the fourth a lone LF, next to the single CR and LF between the letters.
         r.m_strDescription = u"\r\n\r\na\rb\nc\r\r\n\n\r\n";
     })},
    // Line ends and zero units at every offset of the composer's blocks of 32 units.
    {"line_ends_at_every_offset", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // Run n has n letters and ends in CR LF, or in a lone CR when n is divisible by 3, so the
         // line ends drift across the blocks. The CR of run 6 falls on unit 31, the last of the
         // first block, with a letter in unit 32. The CR added at the end has nothing behind it.
         std::u16string d;
         for (std::size_t n = 0; n < 70; ++n)
             d += std::u16string(n, u'x') + (n % 3 ? u"\r\n" : u"\r");
         r.m_strDescription = CString(d + u"\r");
     })},
    {"zero_unit_deep_in_a_long_description", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The 40 lines take 780 letters and 80 units of line ends, 860 in all. With 45 more
         // letters the zero lands on unit 905, the tenth unit of its block, with line ends on both
         // sides of it.
         std::u16string d;
         for (std::size_t n = 0; n < 40; ++n)
             d += std::u16string(n, u'y') + u"\r\n";
         r.m_strDescription = CString(d + std::u16string(45, u'z') + kNul + u"\r\nrest\r\n");
     })},
    {"zero_unit_right_after_a_line_end_in_a_block", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The line end takes units 62 and 63, the last two of the second block, and the zero is
         // unit 64, the first of the third.
         r.m_strDescription =
             CString(std::u16string(62, u'w') + u"\r\n" + kNul + std::u16string(100, u'v'));
     })},
    // A template of megabytes whose bulk lies behind the last marker: the record gives it room,
    // and the page is composed in the template's own memory.
    {"large_template_behind_the_markers",
     kPage + Filler(1500000),
     {u"  MILK  3.49 ", u"x"},
     AllFields},
    {"large_template_with_the_title_style_behind_the_markers",
     kPage + Filler(1500000) + u"id=\"tblTitle\" style=\"TOP: 2.4cm;",
     {u"a"},
     AllFields},
    // Lines longer than what the page takes in one piece, of spaces and text, with white space
    // of every kind around them.
    {"receipt_lines_of_thousands_of_units",
     kPage,
     {std::u16string(3000, u' ') + u"x" + std::u16string(5000, u' ') + u"y z",
      u"\t\r\n" + Filler(9000) + u" \v\f", std::u16string(4096, u'q'),
      std::u16string(819, u' ') + u"a b", u""},
     AllFields},
    {"transaction_without_time", kPage, {u"a"}, With([](CIncidentRecord& r) {
         // The transaction number is still set, so the time row must appear with an empty value.
         r.m_strTransactionTime.Empty();
     })},
    {"empty_template", u"", {u"a"}, AllFields},
    {"template_of_one_marker", u"<title>", {u"a"}, AllFields},
    // Long stretches between the markers, so that the searches skip and the page grows large.
    {"filler_between_every_marker",
     [] {
         std::u16string page = kPage;
         for (const char16_t* marker :
              {u"<title>", u"id=\"logo\">", u"id=\"ReportTitle\">", u"id=\"TrTable\">", u"</TR>",
               u"id=\"Date\">", u"id=\"Site\">", u"id=\"Camera\">", u"id=\"liability\">"}) {
             // Each marker listed must be in kPage: insert would throw if find returned npos. The
             // filler goes in front of the first occurrence, which for the row end is the one in
             // the title table. Nine markers take 630000 units.
             const auto at = page.find(marker);
             page.insert(at, Filler(70000));
         }
         return Filler(5000) + page + Filler(300000);
     }(),
     {u"  A  B  ", u"C"},
     With([](CIncidentRecord& r) { r.m_strSite = Filler(40000); })},
    {"long_description_and_missing_liability",
     Edit(u"id=\"liability\">", u"id=\"l\">") + Filler(1000),
     {u"a"},
     With([](CIncidentRecord& r) {
         // 20000 lines of 8 units make 160000 units. The liability marker is gone from the
         // template, so the last search finds nothing.
         std::u16string d;
         for (int i = 0; i < 20000; ++i)
             d += u"Line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
         r.m_strDescription = d;
     })},
};

class ComposeSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    // Builds a new record on each call, so the two ways of composing start from equal input. The
    // template is passed as a pointer and would end at a zero unit, so zeros belong in the values,
    // not in the template.
    std::unique_ptr<CIncidentRecord> Make(const SequenceCase& c) {
        IncidentArgs a;
        a.reportHtml = c.html.c_str();
        auto r = MakeRecord(a);
        for (const std::u16string& line : c.lines)
            r->m_aReceiptLines.Add(CString(line));
        c.fill(*r);
        return r;
    }
    Scratch m_scratch;
};

// Where two pages first differ, with a little of each around it.
std::string FirstDifference(const std::u16string& expected, const std::u16string& actual) {
    // If one page is the start of the other, i ends at the shorter length.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    // The test for 40 keeps the unsigned subtraction from wrapping. The excerpt has up to 100
    // units: for i = 1000 it covers 960 to 1059, for i = 25 it starts at 0. As i never passes
    // either length, substr cannot throw.
    const std::size_t from = i < 40 ? 0 : i - 40;
    std::ostringstream os;
    os << "lengths " << expected.size() << " (plain) and " << actual.size()
       << " (composed), first difference at unit " << i
       << "\n  plain:    " << CString(expected.substr(from, 100)).ToUtf8()
       << "\n  composed: " << CString(actual.substr(from, 100)).ToUtf8();
    return os.str();
}

// Two records are needed because both ways change the page and the receipt lines in place.
TEST_P(ComposeSequence, GivesThePageOfThePlainSequence) {
    const SequenceCase& c = GetParam();
    auto plain = Make(c);
    const int expected = PlainSequence(*plain);
    auto composed = Make(c);
    const int result = composed->ComposeReport();
    EXPECT_EQ(result, expected) << c.name;
    const std::u16string& want = plain->m_strReportHtml.str();
    const std::u16string& got = composed->m_strReportHtml.str();
    // A plain comparison keeps pages of megabytes out of the output. FirstDifference runs only
    // when the check fails.
    EXPECT_TRUE(want == got) << c.name << ": " << FirstDifference(want, got);
    // Fatal, because the loop below indexes both lists. The lines count as a result too, since
    // composing trims them and replaces their spaces.
    ASSERT_EQ(composed->m_aReceiptLines.GetSize(), plain->m_aReceiptLines.GetSize());
    for (int i = 0; i < plain->m_aReceiptLines.GetSize(); ++i)
        EXPECT_TRUE(composed->m_aReceiptLines[i] == plain->m_aReceiptLines[i])
            << c.name << ": receipt line " << i << " is \"" << composed->m_aReceiptLines[i].ToUtf8()
            << "\", expected \"" << plain->m_aReceiptLines[i].ToUtf8() << "\"";
    const std::string file = ReadBytes(composed->m_strReportPath.ToUtf8());
    // On success the file must hold the page's units exactly as they lie in memory, two bytes each
    // and with nothing added, such as a byte-order mark. On 0 there must be no content.
    if (result == 1)
        EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(got.data()), got.size() * 2))
            << c.name << ": the file is not the page";
    else
        EXPECT_TRUE(file.empty()) << c.name << ": a page that was not composed was written";
}

// The lines of an incident file come as one block, which the composer reads and leaves as it
// is: the page must be the same, unit for unit.
TEST_P(ComposeSequence, GivesTheSamePageWithTheLinesAsOneBlock) {
    const SequenceCase& c = GetParam();
    auto plain = Make(c);
    const int expected = PlainSequence(*plain);
    auto record = Make(c);
    tessarel::ReceiptLineBlock block;
    for (const CString& line : record->m_aReceiptLines) {
        // The length goes along with the data, so zero units get into the block. EndLine is called
        // for an empty line too, or the block would hold fewer lines than the case.
        block.Open().append(line.str().data(), line.str().size());
        block.EndLine();
    }
    // Emptied after the copy, so that the receipt text in the page can come from the block alone.
    record->m_aReceiptLines.RemoveAll();
    const int result = tessarel::ComposeReportPage(*record, block);
    EXPECT_EQ(result, expected) << c.name;
    const std::u16string& want = plain->m_strReportHtml.str();
    const std::u16string& got = record->m_strReportHtml.str();
    EXPECT_TRUE(want == got) << c.name << ": " << FirstDifference(want, got);
    // Compared with the case's original lines, not with the trimmed ones of the plain record: here
    // composing must leave its input untouched.
    ASSERT_EQ(block.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_TRUE(block[i] == c.lines[i]) << c.name << ": receipt line " << i << " changed";
    EXPECT_EQ(record->m_aReceiptLines.GetSize(), 0);
}

// Each row runs through both tests of the suite, and its name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeSequence, ::testing::ValuesIn(kCases),
                         tessarel::test::RowName());

// LinesWithBreaks, written in one pass, against its first form over SplitString.
struct BreaksCase {
    const char* name;
    std::u16string text;
};

void PrintTo(const BreaksCase& c, std::ostream* os) {
    *os << c.name;
}

class LinesWithBreaksOnePass : public ::testing::TestWithParam<BreaksCase> {};

TEST_P(LinesWithBreaksOnePass, MatchesSplitAndJoin) {
    const CString text(GetParam().text);
    const CString want = JoinedWithBreaks(text);
    const CString got = LinesWithBreaks(text);
    EXPECT_TRUE(got == want) << GetParam().name << ": got \"" << got.ToUtf8() << "\", expected \""
                             << want.ToUtf8() << "\"";
    // The length function has to agree with the text actually built: for a, CR LF, b that is
    // a<BR>b<BR>, 10 units.
    EXPECT_EQ(LinesWithBreaksLength(text.str()), want.str().size()) << GetParam().name;
}

// The last row gives its length, 5, because the literal holds a zero: x, zero, CR, LF, y. In
// cr_crlf_lf the pair sits in the middle, between a lone CR and a lone LF.
const BreaksCase kBreaksCases[] = {
    {"empty", u""},
    {"only_crlf", u"\r\n"},
    {"two_crlf", u"\r\n\r\n"},
    {"one_line", u"a"},
    {"two_lines", u"a\r\nb"},
    {"trailing_crlf", u"a\r\n"},
    {"leading_crlf", u"\r\na"},
    {"lone_cr", u"\r"},
    {"lone_lf", u"\n"},
    {"lf_cr", u"\n\r"},
    {"cr_crlf_lf", u"\r\r\n\n"},
    {"mixed", u"a\r\n\r\nb\rc\nd"},
    {"zero_unit_inside", std::u16string(u"x\0\r\ny", 5)},
};

INSTANTIATE_TEST_SUITE_P(Texts, LinesWithBreaksOnePass, ::testing::ValuesIn(kBreaksCases),
                         tessarel::test::RowName());

} // namespace
