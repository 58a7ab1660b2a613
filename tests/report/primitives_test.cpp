// The insertion primitives and their shared cursor, and SplitString.
#include "markup.h"
#include "record_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessarel::testing;

namespace {

// One row: a text, a cursor, a list of insertions run in order, the text and cursor afterwards.
using Step = std::function<void(CIncidentRecord&, int&)>;

// The cursor ends right behind the marker and in front of the new text: in "xx<m>yy" the marker is
// at 2 and 3 units long, which gives 5. The next search therefore also sees the inserted text, as
// in text_holds_next_marker, where the second marker is found inside the first step's text.
Step After(const char16_t* marker, const char16_t* text) {
    // The capture copies the pointers, not the texts, and the steps run long after the table is
    // built, so the arguments must be string literals or null.
    return [=](CIncidentRecord& r, int& c) { r.InsertAfterMarker(marker, text, c); };
}
// The cell goes five units in front of the next "</TR>". In "x<TR>12345</TR>" the row end is at
// 10, so the cell and the cursor go to 5. With the row end at 1 the cursor becomes -4: the cell
// lands at the start of the text and later searches fail.
Step CellOf(const char16_t* content) {
    return [=](CIncidentRecord& r, int& c) { r.InsertCell(content, c); };
}
// The row goes behind the next "</TR>": that is at 6 in "x<TR>a</TR>y", so the cursor becomes 11.
// It stays in front of the new row, whose own "</TR>" is what the next call finds; that keeps rows
// in call order.
Step RowOf(const char16_t* label, const char16_t* value) {
    return [=](CIncidentRecord& r, int& c) { r.InsertRow(label, value, c); };
}

struct PrimitiveRow {
    const char* name;
    std::u16string html;
    // Where the first step starts to search; -1 stands for an earlier search that failed.
    int cursor;
    std::vector<Step> steps;
    std::u16string expected;
    // -1 after a marker that was not found, and then for the steps after it too. A marker at index
    // 0 is not used either, but leaves 0, so the next step searches from the start.
    int expectedCursor;
};

void PrintTo(const PrimitiveRow& r, std::ostream* os) {
    *os << r.name;
}

class Primitives : public ::testing::TestWithParam<PrimitiveRow> {
protected:
    Scratch m_scratch;
};

TEST_P(Primitives, InsertAndMoveTheCursor) {
    const PrimitiveRow& row = GetParam();
    auto record = MakeRecord({});
    record->m_strReportHtml = CString(row.html);
    // One cursor runs through all the steps by reference, so a row with two steps tests what the
    // first leaves for the second.
    int cursor = row.cursor;
    for (const Step& step : row.steps)
        step(*record, cursor);
    EXPECT_EQ(Visible(record->m_strReportHtml.str()), Visible(row.expected))
        << row.name << "\n  input: " << Visible(row.html) << " cursor " << row.cursor;
    EXPECT_EQ(cursor, row.expectedCursor) << row.name;
}

// Puts the marker of marker_of_10_at_120 at index 120; with its length of 10 the cursor must end
// at 130.
const std::u16string k120(120, u'a');

const PrimitiveRow kRows[] = {
    // InsertAfterMarker
    {"marker_found", u"xx<m>yy", 0, {After(u"<m>", u"T")}, u"xx<m>Tyy", 5},
    {"marker_of_10_at_120",
     k120 + u"0123456789z",
     0,
     {After(u"0123456789", u"T")},
     k120 + u"0123456789Tz",
     130},
    {"marker_absent", u"xx<m>yy", 0, {After(u"<n>", u"T")}, u"xx<m>yy", -1},
    {"absent_then_present_still_fails",
     u"xx<m>yy",
     0,
     {After(u"<n>", u"T"), After(u"<m>", u"U")},
     u"xx<m>yy",
     -1},
    {"marker_at_0", u"<m>yy<m>", 0, {After(u"<m>", u"T")}, u"<m>yy<m>", 0},
    {"marker_at_0_then_search_from_start",
     u"<m>yy<n>",
     0,
     {After(u"<m>", u"T"), After(u"<n>", u"U")},
     u"<m>yy<n>U",
     8},
    {"negative_cursor_finds_nothing", u"xx<m>yy", -1, {After(u"<m>", u"T")}, u"xx<m>yy", -1},
    {"marker_before_cursor", u"a<m>b<n>", 4, {After(u"<m>", u"T")}, u"a<m>b<n>", -1},
    {"empty_text_moves_cursor", u"xx<m>yy", 0, {After(u"<m>", u"")}, u"xx<m>yy", 5},
    {"null_text_moves_cursor", u"xx<m>yy", 0, {After(u"<m>", nullptr)}, u"xx<m>yy", 5},
    {"text_holds_next_marker",
     u"x<a>y<b>z",
     0,
     {After(u"<a>", u"[<b>]"), After(u"<b>", u"B")},
     u"x<a>[<b>B]y<b>z",
     8},
    {"cursor_on_inserted_text",
     u"x<a>y",
     0,
     {After(u"<a>", u"<a>"), After(u"<a>", u"2")},
     u"x<a><a>2y",
     7},
    // InsertCell
    {"cell_in_front_of_five_units",
     u"x<TR id=\"TRRow\">\r\n\t\t\t</TR>",
     1,
     {CellOf(u"C")},
     u"x<TR id=\"TRRow\">" + Cell(u"C") + u"\r\n\t\t\t</TR>",
     16},
    {"two_cells_in_call_order",
     u"x<TR>\r\n\t\t\t</TR>",
     1,
     {CellOf(u"A"), CellOf(u"B")},
     u"x<TR>" + Cell(u"A") + Cell(u"B") + u"\r\n\t\t\t</TR>",
     5 + 34},
    {"cell_inside_markup_when_row_is_tight",
     u"x<TR id=\"TRRow\"></TR>",
     1,
     {CellOf(u"C")},
     u"x<TR id=\"TR" + Cell(u"C") + u"Row\"></TR>",
     11},
    {"row_end_at_1_goes_to_the_start", u"a</TR>b", 0, {CellOf(u"C")}, Cell(u"C") + u"a</TR>b", -4},
    {"row_end_at_4_then_later_steps_fail",
     u"abcd</TR>e<m>",
     0,
     {CellOf(u"C"), After(u"<m>", u"T")},
     Cell(u"C") + u"abcd</TR>e<m>",
     -1},
    {"row_end_at_0", u"</TR>x</TR>", 0, {CellOf(u"C")}, u"</TR>x</TR>", 0},
    {"row_end_absent", u"x<TR>", 0, {CellOf(u"C")}, u"x<TR>", -1},
    {"cell_content_keeps_percent_signs",
     u"x<TR>12345</TR>",
     0,
     {CellOf(u"100%s%d%%")},
     u"x<TR>" + Cell(u"100%s%d%%") + u"12345</TR>",
     5},
    {"cell_null_content",
     u"x<TR>12345</TR>",
     0,
     {CellOf(nullptr)},
     u"x<TR>" + Cell(u"") + u"12345</TR>",
     5},
    // InsertRow
    {"row_behind_row_end",
     u"x<TR>a</TR>y",
     0,
     {RowOf(u"L", u"V")},
     u"x<TR>a</TR>" + Row(u"L", u"V") + u"y",
     11},
    {"two_rows_in_call_order",
     u"x<TR>a</TR>y",
     0,
     {RowOf(u"L1", u"V1"), RowOf(u"L2", u"V2")},
     // The second row goes right behind the first row's "</TR>", in front of its lone CR.
     u"x<TR>a</TR>" + Row(u"L1", u"V1").substr(0, Row(u"L1", u"V1").size() - 1) +
         Row(u"L2", u"V2") + u"\ry",
     11 + static_cast<int>(Row(u"L1", u"V1").size()) - 1},
    {"row_values_unescaped",
     u"x</TR>",
     0,
     {RowOf(u"<b>%s</b>", u"a&b \"q\"")},
     u"x</TR>" + Row(u"<b>%s</b>", u"a&b \"q\""),
     6},
    {"row_null_label_and_value",
     u"x</TR>",
     0,
     {RowOf(nullptr, nullptr)},
     u"x</TR>" + Row(u"", u""),
     6},
    {"row_end_at_0_for_row", u"</TR>", 0, {RowOf(u"L", u"V")}, u"</TR>", 0},
    {"row_end_absent_for_row", u"x<TR>", 0, {RowOf(u"L", u"V")}, u"x<TR>", -1},
    {"row_from_negative_cursor", u"x</TR>", -1, {RowOf(u"L", u"V")}, u"x</TR>", -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, Primitives, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

// SplitString -------------------------------------------------------------------------------

struct SplitRow {
    const char* name;
    std::u16string text;
    std::u16string separator;
    // A text with n separators gives n + 1 pieces, empty ones included.
    std::vector<std::u16string> pieces;
};

void PrintTo(const SplitRow& r, std::ostream* os) {
    *os << r.name;
}

class Split : public ::testing::TestWithParam<SplitRow> {};

// The blank after each piece makes empty pieces count: no piece gives "[]", one empty piece does
// not. Both overloads must build the text alike, because the test compares their results.
std::string Show(const CStringArray& a) {
    std::string out = "[";
    for (const CString& s : a)
        out += Visible(s.str()) + " ";
    return out + "]";
}

std::string Show(const std::vector<std::u16string>& v) {
    std::string out = "[";
    for (const auto& s : v)
        out += Visible(s) + " ";
    return out + "]";
}

TEST_P(Split, Pieces) {
    const SplitRow& r = GetParam();
    CStringArray parts;
    SplitString(CString(r.text), parts, CString(r.separator));
    CStringArray expected;
    for (const auto& p : r.pieces)
        expected.Add(CString(p));
    EXPECT_EQ(Show(parts), Show(r.pieces))
        << r.name << ": " << Visible(r.text) << " at " << Visible(r.separator);
}

// Matches are taken from the left and do not overlap: "aaa" at "aa" is cut at 0, the search goes
// on at 2, and "a" is left over.
const SplitRow kSplitRows[] = {
    {"two_lines", u"first\r\nsecond", u"\r\n", {u"first", u"second"}},
    {"line_ending_in_crlf", u"line\r\n", u"\r\n", {u"line", u""}},
    {"crlf_only", u"\r\n", u"\r\n", {u"", u""}},
    {"empty_text", u"", u"\r\n", {u""}},
    {"no_separator", u"one", u"\r\n", {u"one"}},
    {"leading_separator", u"\r\nx", u"\r\n", {u"", u"x"}},
    {"adjacent_semicolons", u"ann;;bob", u";", {u"ann", u"", u"bob"}},
    {"lone_cr_and_lf_are_not_separators", u"a\rb\nc", u"\r\n", {u"a\rb\nc"}},
    {"cr_cr_lf_lf", u"\r\r\n\n", u"\r\n", {u"\r", u"\n"}},
    {"overlapping_separator", u"aaa", u"aa", {u"", u"a"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Split, ::testing::ValuesIn(kSplitRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SplitAppends, PartsAreNotEmptiedFirst) {
    CStringArray parts;
    parts.Add(u"kept");
    // Adds two pieces behind the one already there, 3 in all. A caller that wants just the pieces
    // has to pass an empty array.
    SplitString(CString(u"a;b"), parts, CString(u";"));
    ASSERT_EQ(parts.GetSize(), 3);
    EXPECT_EQ(parts[0], u"kept");
    EXPECT_EQ(parts[1], u"a");
    EXPECT_EQ(parts[2], u"b");
}

// An empty separator would match everywhere without moving on: the text stays one piece.
TEST(SplitEmptySeparator, DoesNotLoop) {
    CStringArray parts;
    SplitString(CString(u"abc"), parts, CString());
    ASSERT_EQ(parts.GetSize(), 1);
    EXPECT_EQ(parts[0], u"abc");
}

} // namespace
