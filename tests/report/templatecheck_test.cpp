// Templates that compose into a broken or empty page: which notices apply, from the text a host
// passes. The sample and every other well-formed template get none.
#include "bytes.h"
#include "scratch.h"
#include "source_dir.h"
#include "templatecheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessarel::test::Scratch;

namespace {

enum class Notice { Row, File };

struct TemplateRow {
    const char* name;
    // The template; %SCRATCH% stands for a folder of the test's.
    std::u16string text;
    // In the order TemplateNotices returns them, since the test compares by index; an empty list
    // means no notice.
    std::vector<Notice> notices;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const TemplateRow& r, std::ostream* os) { *os << r.name; }
};

// Must stay above kTemplateRows, which copies it during start-up in order of definition. Its own
// CR LF comes before the row, so "lf_only" also shows that a CR LF elsewhere in the template does
// not count.
const std::u16string kTable = u"<title></title><TABLE id=\"TrTable\">\r\n";

// A closed row passes when CR LF and at least three blanks or tabs stand before its </TR>; two
// tabs give a notice. A row that is absent or never closed gives none. For the file notice the
// whole text, less surrounding blanks and line ends, must be the path of an existing file; a
// folder does not count.
const TemplateRow kTemplateRows[] = {
    {"sample_row", kTable + u"\t\t<TR id=\"TRRow\">\r\n\t\t\t</TR>\r\n\t</TABLE>", {}},
    {"three_blanks_behind_crlf", kTable + u"<TR id=\"TRRow\">\r\n   </TR>", {}},
    {"many_tabs_behind_crlf", kTable + u"<TR id=\"TRRow\">\r\n\t\t\t\t\t</TR>", {}},
    {"lf_only", kTable + u"\t\t<TR id=\"TRRow\">\n\t\t\t</TR>\n\t</TABLE>", {Notice::Row}},
    {"crlf_and_two_tabs", kTable + u"<TR id=\"TRRow\">\r\n\t\t</TR>", {Notice::Row}},
    {"row_closed_on_its_line", kTable + u"<TR id=\"TRRow\"></TR>", {Notice::Row}},
    {"cr_only", kTable + u"<TR id=\"TRRow\">\r\t\t\t</TR>", {Notice::Row}},
    {"no_row", kTable + u"</TABLE>", {}},
    {"row_never_closed", kTable + u"<TR id=\"TRRow\">\n", {}},
    {"empty", u"", {}},
    {"file_by_its_path", u"%SCRATCH%/template.htm", {Notice::File}},
    {"file_by_its_path_and_a_line_end", u"  %SCRATCH%/template.htm\r\n", {Notice::File}},
    {"missing_file", u"%SCRATCH%/missing.htm", {}},
    {"folder", u"%SCRATCH%", {}},
    {"words_without_markup", u"Incident report of the night shift", {}},
    {"markup_around_a_path", u"<p>%SCRATCH%/template.htm</p>", {}},
};

class TemplateNotices : public ::testing::TestWithParam<TemplateRow> {
protected:
    Scratch m_s;
};

TEST_P(TemplateNotices, ApplyByTheTemplatesText) {
    const TemplateRow& row = GetParam();
    // Written for every row, so "missing_file" and "folder" get no notice even with a real
    // template.htm close by.
    ASSERT_TRUE(tessarel::test::WriteBytes(m_s.path("template.htm"), "<html></html>"));
    std::u16string text = row.text;
    const std::u16string scratch = tessarel::Utf8ToUtf16(m_s.dir());
    // 9 is the length of "%SCRATCH%". Each search starts from the front, so the loop ends only
    // because the folder's path does not hold the marker itself.
    for (std::size_t at; (at = text.find(u"%SCRATCH%")) != std::u16string::npos;)
        text.replace(at, 9, scratch);
    const std::vector<CString> notices = tessarel::TemplateNotices(text);
    // Must stop the test on a mismatch: the loop below indexes row.notices by the size of notices.
    ASSERT_EQ(notices.size(), row.notices.size())
        << row.name << ": [" << tessarel::test::Visible(text) << "]";
    for (std::size_t i = 0; i < notices.size(); ++i) {
        const std::string said = notices[i].ToUtf8();
        const std::string expected =
            row.notices[i] == Notice::Row
                ? "The template's receipt row (<TR id=\"TRRow\">) has no CR LF line end"
                : "The template passed is the name of a file, " + m_s.dir() +
                      "/template.htm, not HTML";
        // rfind from position 0 can match only at the start, so this is a prefix check and the
        // rest of the notice may be reworded freely.
        EXPECT_EQ(said.rfind(expected, 0), 0u) << row.name << ": [" << said << "]";
    }
    // Looking at the first notice is enough, as no row in the table expects more than one.
    EXPECT_EQ(tessarel::ReceiptRowBreaksTheCells(text),
              !row.notices.empty() && row.notices[0] == Notice::Row);
    EXPECT_EQ(tessarel::TemplateNamesAFile(text),
              !row.notices.empty() && row.notices[0] == Notice::File);
}

INSTANTIATE_TEST_SUITE_P(Rows, TemplateNotices, ::testing::ValuesIn(kTemplateRows),
                         tessarel::test::RowName());

// The sample as shipped, read as its bytes: nothing to say.
TEST(TemplateNoticesOfTheSample, AreNone) {
    const std::string sample =
        tessarel::test::ReadBytes(tessarel::test::SourceDir() + "/samples/template.htm");
    // Empty text gets no notices either, so without this a sample that could not be read would
    // pass.
    ASSERT_FALSE(sample.empty());
    EXPECT_TRUE(tessarel::TemplateNotices(tessarel::Utf8ToUtf16(sample)).empty());
}

} // namespace
