// The composer under inputs far from the usual: tens of megabytes of text, template and receipt
// (composed and written completely, in time linear in the size), and units that are not well
// formed UTF-16 (kept as they are in the report file). No window, no web engine.
#include "faults_support.h"
#include "incident.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tessarel::faults;

namespace {

// Counts the occurrences of piece in text.
std::size_t Count(const std::u16string& text, std::u16string_view piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::u16string::npos;
         at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

struct Inputs {
    std::u16string tmpl = SampleTemplate();
    std::u16string description;
    std::u16string liability;
    std::u16string site = u"Riverside Market";
    std::vector<std::u16string> lines;
};

struct HugeRow {
    const char* name;
    std::function<void(Inputs&)> build;
    std::function<void(const std::u16string& page, const Inputs&)> check;
    friend void PrintTo(const HugeRow& r, std::ostream* os) { *os << r.name; }
};

constexpr std::size_t kMiB = 1024 * 1024;

// A line of the given number, recognisable at both ends: "L0000042 ...x... E0000042".
std::u16string Numbered(char16_t tag, std::size_t n, std::size_t width) {
    char head[16];
    std::snprintf(head, sizeof head, "%07zu", n);
    std::u16string s(1, tag);
    s += Widen(head);
    s += std::u16string(width, u'x');
    s += u'E';
    s += Widen(head);
    return s;
}

const HugeRow kHugeRows[] = {
    {"description_of_30_MB_in_250000_lines",
     [](Inputs& in) {
         for (std::size_t i = 0; i < 250000; ++i) {
             if (i)
                 in.description += u"\r\n";
             in.description += Numbered(u'D', i, 44);
         }
     },
     [](const std::u16string& page, const Inputs&) {
         EXPECT_EQ(Count(page, u"<BR>") - Count(SampleTemplate(), u"<BR>"), 250000u);
         EXPECT_NE(page.find(Numbered(u'D', 0, 44) + u"<BR>"), std::u16string::npos);
         EXPECT_NE(page.find(Numbered(u'D', 249999, 44) + u"<BR> </DIV>"), std::u16string::npos);
     }},
    {"description_of_2_million_empty_lines",
     [](Inputs& in) {
         for (std::size_t i = 0; i < 2000000; ++i)
             in.description += u"\r\n";
     },
     [](const std::u16string& page, const Inputs&) {
         // n separators, n + 1 lines, each followed by <BR>.
         EXPECT_EQ(Count(page, u"<BR>") - Count(SampleTemplate(), u"<BR>"), 2000001u);
     }},
    {"template_of_30_MB",
     [](Inputs& in) {
         // Filler between every pair of markers: each search walks over megabytes.
         const std::u16string filler = u"<!--" + std::u16string(1500000, u'f') + u"-->";
         for (const char16_t* marker :
              {u"id=\"logo\">", u"id=\"TrTable\">", u"</TR>", u"id=\"Date\">", u"id=\"Site\">",
               u"id=\"Camera\">", u"id=\"liability\">"}) {
             const auto at = in.tmpl.find(marker);
             ASSERT_NE(at, std::u16string::npos) << Hex(marker);
             in.tmpl.insert(at, filler);
         }
         in.tmpl = filler + in.tmpl + filler + filler;
         in.liability = u"LIABILITY-END";
         in.lines = {u"MILK 3.49"};
     },
     [](const std::u16string& page, const Inputs& in) {
         EXPECT_GE(page.size(), in.tmpl.size());
         EXPECT_NE(page.find(u"id=\"Site\">Riverside Market"), std::u16string::npos);
         EXPECT_NE(page.find(u"id=\"liability\">LIABILITY-END"), std::u16string::npos);
         EXPECT_NE(page.find(u"MILK&nbsp3.49\r\n<BR>\r\n"), std::u16string::npos);
         EXPECT_EQ(Count(page, std::u16string(1500000, u'f')), 10u);
     }},
    {"receipt_of_300000_lines",
     [](Inputs& in) {
         for (std::size_t i = 0; i < 300000; ++i)
             in.lines.push_back(u"  ITEM " + Numbered(u'R', i, 20) + u" 1 x 3.49  ");
     },
     [](const std::u16string& page, const Inputs&) {
         EXPECT_EQ(Count(page, u"\r\n<BR>\r\n"), 300000u);
         EXPECT_NE(page.find(u">ITEM&nbsp" + Numbered(u'R', 0, 20) + u"&nbsp1&nbspx&nbsp3.49\r\n"),
                   std::u16string::npos);
         EXPECT_NE(page.find(u"ITEM&nbsp" + Numbered(u'R', 299999, 20) +
                             u"&nbsp1&nbspx&nbsp3.49\r\n<BR>\r\n</DIV>"),
                   std::u16string::npos);
         EXPECT_NE(page.find(u"id=\"Site\">Riverside Market"), std::u16string::npos);
     }},
    {"receipt_line_of_3_million_spaces",
     [](Inputs& in) { in.lines = {u"a" + std::u16string(3000000, u' ') + u"b"}; },
     [](const std::u16string& page, const Inputs&) {
         EXPECT_EQ(Count(page, u"&nbsp"), 3000000u);
         EXPECT_NE(page.find(u"&nbspb\r\n<BR>\r\n"), std::u16string::npos);
     }},
    {"liability_and_site_of_30_MB",
     [](Inputs& in) {
         in.liability = u"L<" + std::u16string(15 * kMiB, u'l') + u">L";
         in.site = u"S<" + std::u16string(15 * kMiB, u's') + u">S";
     },
     [](const std::u16string& page, const Inputs& in) {
         EXPECT_NE(page.find(u"id=\"liability\">" + in.liability + u"</DIV>"),
                   std::u16string::npos);
         EXPECT_NE(page.find(u"id=\"Site\">" + in.site + u"</DIV>"), std::u16string::npos);
     }},
    {"title_table_style_300000_times_without_logo",
     [](Inputs& in) {
         std::u16string many;
         for (int i = 0; i < 300000; ++i)
             many += u"<i id=\"tblTitle\" style=\"TOP: 2.4cm;\">";
         in.tmpl.insert(in.tmpl.rfind(u"</"), many);
     },
     [](const std::u16string& page, const Inputs&) {
         EXPECT_EQ(Count(page, u"id=\"tblTitle\" style=\"TOP: 2.4cm;"), 0u);
         EXPECT_GE(Count(page, u"id=\"tblTitle\" style=\"TOP: 1.5cm;"), 300000u);
     }},
};

class HugeInput : public ScratchTest, public ::testing::WithParamInterface<HugeRow> {};

TEST_P(HugeInput, IsComposedAndWrittenWhole) {
    const HugeRow& r = GetParam();
    Inputs in;
    r.build(in);
    if (HasFatalFailure())
        return;
    CStringArray lines;
    for (const auto& l : in.lines)
        lines.Add(CString(l.c_str()));
    CIncidentRecord record(tessarel::IncidentArgs{.receiptLines = &lines,
                                                  .site = in.site.c_str(),
                                                  .camera = u"CAM 04",
                                                  .date = u"2026-11-27",
                                                  .description = in.description.c_str(),
                                                  .liability = in.liability.c_str(),
                                                  .reportHtml = in.tmpl.c_str()});
    ASSERT_EQ(record.ComposeReport(), 1) << r.name;
    const std::string bytes = ReadBytes(record.m_strReportPath.ToUtf8());
    const std::u16string& page = record.m_strReportHtml.str();
    ASSERT_EQ(bytes.size(), page.size() * 2) << r.name << ": the file is not the whole page";
    EXPECT_TRUE(Utf16Units(bytes) == page) << r.name << ": the file differs from the page";
    EXPECT_NE(page.find(u"id=\"Camera\">CAM 04"), std::u16string::npos) << r.name;
    r.check(page, in);
}

INSTANTIATE_TEST_SUITE_P(Rows, HugeInput, ::testing::ValuesIn(kHugeRows),
                         tessarel::test::RowName());

// ---- Units that are not well-formed UTF-16, and U+0000, inside the record's texts ---------

struct UnitsRow {
    const char* name;
    std::u16string units;
    friend void PrintTo(const UnitsRow& r, std::ostream* os) { *os << r.name; }
};

const UnitsRow kUnitsRows[] = {
    {"lone_high", std::u16string(u"A") + char16_t(0xD800) + u"Z"},
    {"lone_low", std::u16string(u"A") + char16_t(0xDC00) + u"Z"},
    {"reversed_pair", std::u16string(u"A") + char16_t(0xDC00) + char16_t(0xD800) + u"Z"},
    {"nul_inside", std::u16string(u"A\0Z", 3)},
    {"nul_and_lone_high", std::u16string(u"A\0", 2) + char16_t(0xD800) + u"Z"},
};

class UnitsInTheRecord : public ScratchTest, public ::testing::WithParamInterface<UnitsRow> {};

// The window's own texts are counted strings: a zero unit inside one (the host's C strings
// cannot carry it, the window's members can) is written like any other unit.
TEST_P(UnitsInTheRecord, AreWrittenUnitForUnit) {
    const UnitsRow& r = GetParam();
    // The template itself carries the units too, in front of the first marker.
    const std::u16string tmpl = u"<html>" + r.units + SampleTemplate().substr(6);
    CStringArray lines;
    lines.Add(CString(r.units));
    CIncidentRecord record(tessarel::IncidentArgs{.receiptLines = &lines});
    record.m_strReportHtml = CString(tmpl);
    record.m_strSite = CString(r.units);
    record.m_strDescription = CString(r.units + u"\r\n" + r.units);
    record.m_strTerminal = CString(r.units);
    ASSERT_EQ(record.ComposeReport(), 1) << r.name;
    const std::u16string file = Utf16Units(ReadBytes(record.m_strReportPath.ToUtf8()));
    EXPECT_EQ(file.substr(0, 6 + r.units.size()), u"<html>" + r.units)
        << r.name << ": " << Hex(file.substr(0, 12));
    // The values go in through the insertion primitives, which take C strings like the host's
    // own: they stop at a zero unit. The receipt lines and the template are counted texts.
    const std::u16string value = r.units.substr(0, r.units.find(u'\0'));
    EXPECT_NE(file.find(u"id=\"Site\">" + value + u"</DIV>"), std::u16string::npos) << r.name;
    const std::u16string rows = r.units + u"<BR>" + r.units + u"<BR>";
    EXPECT_NE(file.find(u">" + rows.substr(0, rows.find(u'\0')) + u" </DIV>"), std::u16string::npos)
        << r.name;
    EXPECT_NE(file.find(u">" + r.units + u"\r\n<BR>\r\n"), std::u16string::npos) << r.name;
    EXPECT_TRUE(file == record.m_strReportHtml.str()) << r.name;
    // Where UTF-8 is needed, each unit that is not text becomes U+FFFD; nothing throws.
    const std::string utf8 = record.m_strSite.ToUtf8();
    std::string expected;
    for (char16_t u : r.units)
        expected += (u >= 0xD800 && u <= 0xDFFF) ? std::string("\xEF\xBF\xBD")
                                                 : std::string(1, static_cast<char>(u));
    EXPECT_EQ(utf8, expected) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitsInTheRecord, ::testing::ValuesIn(kUnitsRows),
                         tessarel::test::RowName());

} // namespace
