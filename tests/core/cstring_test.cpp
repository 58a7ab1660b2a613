// CString and CStringArray: the exact results the report and mail code build on.
#include "cstring.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <string>

using tessarel::test::Visible;

namespace {

// Goes through Visible so that a failed comparison prints readable text. The parameter is a
// CString, so a row's char16_t pointer converts on the way in, and a null pointer shows as empty
// text.
std::string V(const CString& s) {
    return Visible(s.str());
}

// Find(text, start) -------------------------------------------------------------------------

struct FindRow {
    const char* name;
    const char16_t* text;
    const char16_t* what;
    // Passed on as it stands, so rows can give values below 0 or beyond the end of the text.
    int start;
    int expected;
};

// GoogleTest picks this overload up by argument lookup and prints the row's name instead of the
// raw bytes of the struct.
void PrintTo(const FindRow& r, std::ostream* os) {
    *os << r.name;
}

class CStringFind : public ::testing::TestWithParam<FindRow> {};

TEST_P(CStringFind, Text) {
    const FindRow& r = GetParam();
    // The needle goes in as a plain pointer, so this runs the text overload of Find; the
    // single-unit overload has its own test below.
    EXPECT_EQ(CString(r.text).Find(r.what, r.start), r.expected)
        << "Find(" << V(r.what) << ", " << r.start << ") in " << V(r.text);
}

// A negative start is not clamped to 0: it gives -1 even where the text has a match at 0. In
// "abcabc", start 1 skips the match at 0 and finds the one at 3, and start 3 still counts the
// match it stands on. In "aaab" the candidate at 0 fails on its third unit, and the match at 1
// overlaps it, so a search that jumped past the whole failed candidate would miss it. An empty
// needle matches at the start position itself.
const FindRow kFindRows[] = {
    {"match_at_0", u"abcabc", u"abc", 0, 0},
    {"second_match", u"abcabc", u"abc", 1, 3},
    {"start_on_match", u"abcabc", u"abc", 3, 3},
    {"negative_start", u"abcabc", u"abc", -1, -1},
    {"very_negative_start", u"abcabc", u"a", -1000, -1},
    {"start_at_end", u"abcabc", u"abc", 6, -1},
    {"start_past_end", u"abcabc", u"abc", 7, -1},
    {"absent", u"abcabc", u"abd", 0, -1},
    {"case_sensitive", u"ABC", u"b", 0, -1},
    {"in_empty_text", u"", u"a", 0, -1},
    {"longer_than_text", u"ab", u"abc", 0, -1},
    {"overlapping_candidates", u"aaab", u"aab", 0, 1},
    {"empty_needle_at_start", u"abc", u"", 1, 1},
    {"crlf", u"a\r\nb\r\n", u"\r\n", 2, 4},
};

INSTANTIATE_TEST_SUITE_P(Rows, CStringFind, ::testing::ValuesIn(kFindRows),
                         tessarel::test::RowName());

// Long texts take a skipping search; it must agree with the plain one everywhere, also for
// units that share their low byte with a unit of the marker (U+0141 and 'A').
TEST(CStringFindLong, AgreesWithThePlainSearch) {
    // 0x0141 and 0x4241 both end in the byte 0x41, as 'A' does, so a skip table indexed by the low
    // byte sees three different units as one. 0xD83D is a surrogate without its partner: the
    // search compares units, not characters.
    const char16_t alphabet[] = {u'A', u'B', 0x0141, 0x4241, u'"', u'>', u'<', 0xD83D};
    // A fixed seed gives the same texts on each run, so the round number in a failure message is
    // enough to reproduce it.
    unsigned seed = 12345;
    // The comma expression first advances the seed, with unsigned wrap-around, and then returns
    // bits 16 to 30 of it: a value from 0 to 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 300 to 2299 units. The fill is a placeholder that the loop below
        // overwrites.
        std::u16string text(300 + next() % 2000, u'A');
        for (auto& c : text)
            c = alphabet[next() % 8];
        // Stays at least 21 units before the end, so the needle of 3 to 17 units taken here is
        // never cut short by substr.
        const std::size_t at = next() % (text.size() - 20);
        const std::u16string needle = text.substr(at, 3 + next() % 15);
        // Independent of where the needle was taken from, so the expected answer may be that
        // place, an earlier or later occurrence, or none.
        const int start = static_cast<int>(next() % text.size());
        const auto plain = text.find(needle, static_cast<std::size_t>(start));
        // std::u16string reports a miss as npos, while Find reports it as -1.
        const int expected = plain == std::u16string::npos ? -1 : static_cast<int>(plain);
        // ASSERT rather than EXPECT: the first disagreement ends the test instead of repeating for
        // up to 300 rounds.
        ASSERT_EQ(CString(text).Find(CString(needle), start), expected)
            << "round " << round << " needle " << Visible(needle) << " from " << start;
    }
    // A text of 1048576 filler units with the marker right behind them, so the expected index is
    // exactly 1 << 20.
    std::u16string page(1 << 20, u'x');
    page += u"id=\"DateTitle\">";
    EXPECT_EQ(CString(page).Find(u"id=\"DateTitle\">", 5), 1 << 20);
    // Starting one unit after the marker's first unit must miss it: a skipping search may not look
    // back before its start.
    EXPECT_EQ(CString(page).Find(u"id=\"DateTitle\">", (1 << 20) + 1), -1);
    // Shares the first eight units, id="Date, with the marker in the page and then differs, so a
    // search that stops comparing early would report a false match.
    EXPECT_EQ(CString(page).Find(u"id=\"Date\">"), -1);
}

// The single-unit search follows the same rules as the text search: a negative start finds
// nothing, and neither does a start equal to the length, here 5.
TEST(CStringFindChar, StartRules) {
    const CString s(u"a/b/c");
    EXPECT_EQ(s.Find(u'/'), 1);
    EXPECT_EQ(s.Find(u'/', 2), 3);
    EXPECT_EQ(s.Find(u'/', -1), -1);
    EXPECT_EQ(s.Find(u'/', 5), -1);
    EXPECT_EQ(s.Find(u'a', 0), 0);
}

TEST(CStringReverseFind, LastOccurrence) {
    // The slashes stand at 0, 4 and 15; the last one wins. A hit at index 0 has to stay distinct
    // from the -1 of a miss.
    EXPECT_EQ(CString(u"/tmp/tessarel-0/logo.png").ReverseFind(u'/'), 15);
    EXPECT_EQ(CString(u"/logo").ReverseFind(u'/'), 0);
    EXPECT_EQ(CString(u"logo").ReverseFind(u'/'), -1);
    EXPECT_EQ(CString(u"").ReverseFind(u'/'), -1);
}

// Left, Right, Mid --------------------------------------------------------------------------

struct SubRow {
    const char* name;
    // A plain function pointer, which the captureless lambdas in the table convert to. The lambda
    // holds the whole call, so one test body covers Left, Right and both forms of Mid.
    CString (*take)(const CString&);
    const char16_t* expected;
};

void PrintTo(const SubRow& r, std::ostream* os) {
    *os << r.name;
}

class CStringSubstring : public ::testing::TestWithParam<SubRow> {};

TEST_P(CStringSubstring, OfAbcde) {
    const SubRow& r = GetParam();
    // Both sides go through V, so a mismatch is shown as text.
    EXPECT_EQ(V(r.take(CString(u"abcde"))), V(r.expected)) << r.name;
}

// Out-of-range arguments are clamped, not refused: a negative count gives an empty result and a
// count past the end gives what is there. A negative first is moved to 0 without shortening the
// count, so Mid(-1, 2) of "abcde" is "ab" and not "a".
const SubRow kSubRows[] = {
    {"left_negative", [](const CString& s) { return s.Left(-1); }, u""},
    {"left_0", [](const CString& s) { return s.Left(0); }, u""},
    {"left_2", [](const CString& s) { return s.Left(2); }, u"ab"},
    {"left_past_end", [](const CString& s) { return s.Left(99); }, u"abcde"},
    {"right_negative", [](const CString& s) { return s.Right(-3); }, u""},
    {"right_2", [](const CString& s) { return s.Right(2); }, u"de"},
    {"right_past_end", [](const CString& s) { return s.Right(99); }, u"abcde"},
    {"mid_negative_first", [](const CString& s) { return s.Mid(-2); }, u"abcde"},
    {"mid_2", [](const CString& s) { return s.Mid(2); }, u"cde"},
    {"mid_at_end", [](const CString& s) { return s.Mid(5); }, u""},
    {"mid_past_end", [](const CString& s) { return s.Mid(9); }, u""},
    {"mid_count", [](const CString& s) { return s.Mid(1, 2); }, u"bc"},
    {"mid_negative_count", [](const CString& s) { return s.Mid(1, -1); }, u""},
    {"mid_count_past_end", [](const CString& s) { return s.Mid(3, 99); }, u"de"},
    {"mid_negative_first_with_count", [](const CString& s) { return s.Mid(-1, 2); }, u"ab"},
    {"mid_first_past_end_with_count", [](const CString& s) { return s.Mid(7, 2); }, u""},
};

INSTANTIATE_TEST_SUITE_P(Rows, CStringSubstring, ::testing::ValuesIn(kSubRows),
                         tessarel::test::RowName());

// Insert ------------------------------------------------------------------------------------

struct InsertRow {
    const char* name;
    // May lie outside the text: values below 0 insert at the front and values beyond the length
    // append.
    int index;
    const char16_t* text;
    const char16_t* expected;
};

void PrintTo(const InsertRow& r, std::ostream* os) {
    *os << r.name;
}

class CStringInsert : public ::testing::TestWithParam<InsertRow> {};

TEST_P(CStringInsert, IntoAbc) {
    const InsertRow& r = GetParam();
    CString s(u"abc");
    // Insert changes s in place and returns the new length; the check below compares that with
    // GetLength.
    const int length = s.Insert(r.index, r.text);
    EXPECT_EQ(V(s), V(r.expected)) << "Insert(" << r.index << ", " << V(r.text) << ")";
    EXPECT_EQ(length, s.GetLength());
}

// With "abc", index -5 acts as 0 and 99 acts as 3. Empty and null texts insert nothing, and the
// returned length is then still 3.
const InsertRow kInsertRows[] = {
    {"below_0", -5, u"X", u"Xabc"},    {"at_0", 0, u"X", u"Xabc"},
    {"inside", 1, u"XY", u"aXYbc"},    {"at_end", 3, u"X", u"abcX"},
    {"past_end", 99, u"X", u"abcX"},   {"empty_text", 1, u"", u"abc"},
    {"null_text", 1, nullptr, u"abc"},
};

INSTANTIATE_TEST_SUITE_P(Rows, CStringInsert, ::testing::ValuesIn(kInsertRows),
                         tessarel::test::RowName());

// Replace -----------------------------------------------------------------------------------

struct ReplaceRow {
    const char* name;
    const char16_t* text;
    const char16_t* from;
    const char16_t* to;
    const char16_t* expected;
    // The number of replacements made, which Replace returns; 0 means the text is unchanged.
    int count;
};

void PrintTo(const ReplaceRow& r, std::ostream* os) {
    *os << r.name;
}

class CStringReplace : public ::testing::TestWithParam<ReplaceRow> {};

TEST_P(CStringReplace, LeftToRight) {
    const ReplaceRow& r = GetParam();
    CString s(r.text);
    // Replace edits s in place, so the text and the returned count are checked separately.
    const int n = s.Replace(r.from, r.to);
    EXPECT_EQ(V(s), V(r.expected))
        << V(r.text) << ".Replace(" << V(r.from) << ", " << V(r.to) << ")";
    EXPECT_EQ(n, r.count);
}

// Matches are taken from the left without overlap: in "aaa" the pair at 0 becomes "b", the scan
// resumes at 2 and the last "a" stays, giving "ba" and a count of 1. Inserted text is not scanned
// again, or replacing "a" by "aa" would never end. The rows cover replacements that are shorter,
// longer and of equal length, as well as matches at both ends of the text.
const ReplaceRow kReplaceRows[] = {
    {"aaa_aa", u"aaa", u"aa", u"b", u"ba", 1},
    {"aaaa_aa", u"aaaa", u"aa", u"b", u"bb", 2},
    {"several", u"abcabc", u"bc", u"X", u"aXaX", 2},
    {"absent", u"abc", u"x", u"y", u"abc", 0},
    {"spaces_to_nbsp", u"a b  c", u" ", u"&nbsp", u"a&nbspb&nbsp&nbspc", 3},
    {"new_holds_old", u"aa", u"a", u"aa", u"aaaa", 2},
    {"to_empty", u"a-b-c", u"-", u"", u"abc", 2},
    {"whole_text", u"abc", u"abc", u"", u"", 1},
    {"empty_text", u"", u"a", u"b", u"", 0},
    {"unit_by_unit", u"a-b-c", u"-", u"+", u"a+b+c", 2},
    {"unit_at_both_ends", u" a ", u" ", u"&nbsp", u"&nbspa&nbsp", 2},
    {"only_units", u"   ", u" ", u"&nbsp", u"&nbsp&nbsp&nbsp", 3},
    {"title_style", u"x id=\"tblTitle\" style=\"TOP: 2.4cm; y id=\"tblTitle\" style=\"TOP: 2.4cm;",
     u"id=\"tblTitle\" style=\"TOP: 2.4cm;", u"id=\"tblTitle\" style=\"TOP: 1.5cm;",
     u"x id=\"tblTitle\" style=\"TOP: 1.5cm; y id=\"tblTitle\" style=\"TOP: 1.5cm;", 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, CStringReplace, ::testing::ValuesIn(kReplaceRows),
                         tessarel::test::RowName());

// TrimLeft, TrimRight -----------------------------------------------------------------------

struct TrimRow {
    const char* name;
    char16_t unit;
    // True if the trims must remove the unit, false if the text has to come through unchanged.
    bool stripped;
};

void PrintTo(const TrimRow& r, std::ostream* os) {
    *os << r.name;
}

class CStringTrim : public ::testing::TestWithParam<TrimRow> {};

TEST_P(CStringTrim, EachWhiteSpaceUnit) {
    const TrimRow& r = GetParam();
    // Built from a count and a unit, because a string literal could not carry the U+0000 row as a
    // parameter.
    const std::u16string u(1, r.unit);
    // Two units in front, one inside and one behind: the whole leading run has to go, while the
    // inner and trailing units show that TrimLeft stops at the first other unit and leaves the far
    // end alone. The text for TrimRight below is the mirror image.
    CString left(u + u + u"a" + u + u"b" + u);
    left.TrimLeft();
    CString right(u + u"a" + u + u"b" + u + u);
    right.TrimRight();
    if (r.stripped) {
        EXPECT_EQ(V(left), V(u"a" + u + u"b" + u)) << r.name;
        EXPECT_EQ(V(right), V(u + u"a" + u + u"b")) << r.name;
    } else {
        EXPECT_EQ(V(left), V(u + u + u"a" + u + u"b" + u)) << r.name;
        EXPECT_EQ(V(right), V(u + u"a" + u + u"b" + u + u)) << r.name;
    }
}

// White space here means the six ASCII units from tab to carriage return plus space. The Unicode
// spaces U+00A0, U+0085 and U+3000 stay, so replacing the test by a locale or Unicode aware one
// would break these rows.
const TrimRow kTrimRows[] = {
    {"space", u' ', true},
    {"tab", u'\t', true},
    {"line_feed", u'\n', true},
    {"vertical_tab", u'\v', true},
    {"form_feed", u'\f', true},
    {"carriage_return", u'\r', true},
    {"no_break_space_kept", u'\u00A0', false},
    {"next_line_kept", u'\u0085', false},
    {"ideographic_space_kept", u'\u3000', false},
    {"nul_kept", u'\0', false},
};

INSTANTIATE_TEST_SUITE_P(Rows, CStringTrim, ::testing::ValuesIn(kTrimRows),
                         tessarel::test::RowName());

// The parameterised suite above runs as Rows/CStringTrim, so this plain suite can use the same
// name. A text with nothing but white space has no unit to stop at, so the trims must end at the
// text's border.
TEST(CStringTrim, WhiteSpaceOnlyBecomesEmpty) {
    CString s(u" \t\r\n\v\f ");
    s.TrimLeft();
    EXPECT_TRUE(s.IsEmpty());
    CString t(u" \t\r\n\v\f ");
    t.TrimRight();
    EXPECT_TRUE(t.IsEmpty());
    CString e;
    // TrimLeft returns an object that TrimRight can be chained on; on an empty string both have
    // nothing to do.
    e.TrimLeft().TrimRight();
    EXPECT_TRUE(e.IsEmpty());
}

// Format ------------------------------------------------------------------------------------

TEST(CStringFormat, TextArgumentIsCopiedUnchanged) {
    CString s;
    // The argument itself contains %s and %d. It must be copied as data: a second pass over the
    // result would look for arguments that were not given.
    s.Format(CString(u"<%s>"), CString(u"100%s%d"));
    EXPECT_EQ(V(s), V(u"<100%s%d>"));
    // Pairs of percent signs are collapsed in the pattern but not in an argument, so "%%" comes
    // out as two signs.
    s.Format(CString(u"%s|%s"), u"%%", u"%");
    EXPECT_EQ(V(s), V(u"%%|%"));
}

TEST(CStringFormat, PatternDirectives) {
    CString s;
    // One pattern takes a raw pointer and a CString side by side.
    s.Format(CString(u"a%sb%sc"), u"1", CString(u"2"));
    EXPECT_EQ(V(s), V(u"a1b2c"));
    s.Format(CString(u"%d/%u/%%/%d"), -42, 7u, 0);
    EXPECT_EQ(V(s), V(u"-42/7/%/0"));
    // The cast gives the null a text pointer type; a %s for it inserts nothing.
    s.Format(CString(u"[%s]"), static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(V(s), V(u"[]"));
    // A single percent sign at the end of the pattern starts no directive and is kept.
    s.Format(CString(u"100%"));
    EXPECT_EQ(V(s), V(u"100%"));
}

TEST(CStringFormat, FromStringTable) {
    CString s;
    // An unsigned first argument selects the overload that takes its pattern from the string
    // table. The text stored under 184 supplies the first line and the place for the argument.
    s.Format(184u, CString(u"Could not connect to the Internet"));
    EXPECT_EQ(V(s), V(u"Could not send e-mail.\nCould not connect to the Internet"));
}

// Construction and assignment ---------------------------------------------------------------

TEST(CStringBasics, NullIsEmptyAndLengthsAreUnits) {
    // The cast picks the text pointer constructor; assigning a null pointer below likewise empties
    // the string.
    CString s(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    s = u"x";
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    // U+1F600 lies above U+FFFF and takes a surrogate pair, so its length is 2.
    EXPECT_EQ(CString(u"\U0001F600").GetLength(), 2);
    EXPECT_EQ(CString(u"abc", 2), CString(u"ab"));
    // With a null pointer the count is ignored rather than read from.
    EXPECT_EQ(CString(nullptr, 5).GetLength(), 0);
}

// UTF-8 conversions -------------------------------------------------------------------------

struct Utf16To8Row {
    const char* name;
    // Strings with a length instead of pointers, so that rows can hold U+0000 and surrogates
    // without a partner.
    std::u16string units;
    std::string utf8;
};

void PrintTo(const Utf16To8Row& r, std::ostream* os) {
    *os << r.name;
}

class Utf16ToUtf8Rows : public ::testing::TestWithParam<Utf16To8Row> {};

TEST_P(Utf16ToUtf8Rows, Converts) {
    const Utf16To8Row& r = GetParam();
    EXPECT_EQ(tessarel::Utf16ToUtf8(r.units), r.utf8) << r.name << " " << Visible(r.units);
    // The free function and the member must give the same bytes.
    EXPECT_EQ(CString(r.units).ToUtf8(), r.utf8) << r.name;
}

// A surrogate without its partner becomes U+FFFD, the bytes EF BF BD, one for each such unit: a
// reversed pair gives two. After two high surrogates and a low one, the first is replaced and the
// other two still form a pair. The literal in lone_high is split because "\xbdb" would be read as
// one longer hex escape.
const Utf16To8Row kUtf16To8Rows[] = {
    {"ascii", u"abc", "abc"},
    {"two_and_three_bytes", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
    {"pair", u"\xD83D\xDE00", "\xf0\x9f\x98\x80"},
    {"lone_high", std::u16string{u'a', 0xD800, u'b'},
     "a\xef\xbf\xbd"
     "b"},
    {"lone_low", std::u16string{0xDC00}, "\xef\xbf\xbd"},
    {"reversed_pair", std::u16string{0xDE00, 0xD83D}, "\xef\xbf\xbd\xef\xbf\xbd"},
    {"high_at_end", std::u16string{u'x', 0xDBFF}, "x\xef\xbf\xbd"},
    {"two_highs_then_low", std::u16string{0xD83D, 0xD83D, 0xDE00}, "\xef\xbf\xbd\xf0\x9f\x98\x80"},
    {"nul_kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"highest", std::u16string{0xDBFF, 0xDFFF}, "\xf4\x8f\xbf\xbf"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Utf16ToUtf8Rows, ::testing::ValuesIn(kUtf16To8Rows),
                         tessarel::test::RowName());

struct Utf8To16Row {
    const char* name;
    std::string utf8;
    std::u16string units;
};

void PrintTo(const Utf8To16Row& r, std::ostream* os) {
    *os << r.name;
}

class Utf8ToUtf16Rows : public ::testing::TestWithParam<Utf8To16Row> {};

TEST_P(Utf8ToUtf16Rows, Converts) {
    const Utf8To16Row& r = GetParam();
    // Compared through Visible, so replacement characters and surrogates can be told apart in the
    // message.
    EXPECT_EQ(Visible(tessarel::Utf8ToUtf16(r.utf8)), Visible(r.units)) << r.name;
}

// Malformed input never fails; it turns into U+FFFD. The number of replacements is part of the
// contract: the encoded surrogate ED A0 80 and the out-of-range F4 90 80 80 give one, while C0 AF
// and the cut-off E2 82 give one per byte.
const Utf8To16Row kUtf8To16Rows[] = {
    {"ascii", "abc", u"abc"},
    {"four_bytes", "\xf0\x9f\x98\x80", u"\xD83D\xDE00"},
    {"three_bytes", "\xe2\x82\xac", u"\u20ac"},
    {"encoded_surrogate_refused", "\xed\xa0\x80", u"\uFFFD"},
    {"overlong_refused", "\xc0\xaf", u"\uFFFD\uFFFD"},
    {"truncated_at_end", "a\xe2\x82", u"a\uFFFD\uFFFD"},
    {"stray_continuation", "\x80z", u"\uFFFDz"},
    {"beyond_u10ffff", "\xf4\x90\x80\x80", u"\uFFFD"},
    {"nul_kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

INSTANTIATE_TEST_SUITE_P(Rows, Utf8ToUtf16Rows, ::testing::ValuesIn(kUtf8To16Rows),
                         tessarel::test::RowName());

TEST(Utf8RoundTrip, EveryScalarValueSurvives) {
    std::u16string all;
    // Takes each code point from 1 up to U+3000 and then one in 61, which keeps the text short
    // while still reaching all the UTF-8 lengths.
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 61)) {
        // Surrogates are not scalar values; alone they would come back as U+FFFD and spoil the
        // comparison.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c >= 0x10000) {
            // Splits the offset above 0x10000 into its upper and lower ten bits. For U+1F600 the
            // offset is 0xF600, which gives 0xD83D and 0xDE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            all += static_cast<char16_t>(c);
        }
    }
    // A plain truth check, since EXPECT_EQ would print both of the long texts on a failure.
    EXPECT_TRUE(tessarel::Utf8ToUtf16(tessarel::Utf16ToUtf8(all)) == all);
}

// CStringArray ------------------------------------------------------------------------------

TEST(CStringArray, SizeCopyAndAppend) {
    CStringArray a;
    EXPECT_EQ(a.GetSize(), 0);
    // Growing fills the new places with empty strings.
    a.SetSize(2, -1);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_TRUE(a[0].IsEmpty());
    a.SetAtGrow(a.GetSize(), u"third");
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[2], u"third");
    // Index 5 in an array of 3 grows it to 6; the skipped places 3 and 4 are empty.
    a.SetAtGrow(5, u"sixth");
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_TRUE(a[4].IsEmpty());

    CStringArray b;
    // Gives b an element of its own first, so the check shows that Copy replaces the contents
    // instead of appending to them.
    b.SetAtGrow(0, u"old");
    b.Copy(a);
    EXPECT_EQ(b.GetSize(), 6);
    EXPECT_EQ(b[5], u"sixth");
    // A copy, not a view.
    b[5] = u"changed";
    EXPECT_EQ(a[5], u"sixth");

    // Shrinking drops the elements at the end, down to an empty array.
    a.SetSize(1);
    EXPECT_EQ(a.GetSize(), 1);
    a.SetSize(0);
    EXPECT_EQ(a.GetSize(), 0);
}

} // namespace

namespace {

// A failed comparison of two texts shows them as text, a lone surrogate as U+FFFD.
TEST(CStringPrint, ShowsTheTextAsUtf8) {
    // The printed form is wrapped in double quotes, so the empty string below shows as two quotes
    // and not as nothing.
    EXPECT_EQ(::testing::PrintToString(CString(u"Caf\u00e9 \u20ac5")), "\"Caf\u00e9 \u20ac5\"");
    EXPECT_EQ(::testing::PrintToString(CString()), "\"\"");
    // Ends in 0 because the constructor used here gets only a pointer and needs the terminator.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(::testing::PrintToString(CString(lone)), "\"a\xEF\xBF\xBD"
                                                       "b\"");
    // GoogleTest prints a container by printing its elements, so the same form shows up inside a
    // vector.
    EXPECT_EQ(::testing::PrintToString(std::vector<CString>{u"x", u"y"}), "{ \"x\", \"y\" }");
}

} // namespace
