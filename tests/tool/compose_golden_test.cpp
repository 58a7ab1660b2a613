// Golden pages: every tests/data/compose/<case>.json is composed by the built tool and compared
// byte for byte with <case>.expected (the report file, UTF-16LE) and <case>.utf8.expected
// (--utf8), or checked against <case>.exit (exit code, then words the message must contain).
// In the expected pages the private temporary folder stands as /@TEMPFOLDER@/.
#include "cstring.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tessarel::test;

namespace {

// Turns the files of the data folder into test rows and compares what the compose tool writes with
// the stored pages, byte for byte. Rows() pairs each incident with the expectation files beside
// it, RowName makes a test name of each pair, and the test runs the tool in a fresh Scratch
// folder. Since that folder's path differs from run to run, the placeholder in the expected page
// is replaced by the real private folder, in the page's own encoding, before the comparison.
// FirstDifference cuts a mismatch down to a short readable window.
const std::string kData = TESSAREL_COMPOSE_DATA;
const std::string kTool = TESSAREL_TOOL;
constexpr char kPlaceholder[] = "/@TEMPFOLDER@/";

// The order of the values is also the order of rows that share a name, as Rows() sorts by it.
enum class Kind { Utf16, Utf8, Exit };

struct Row {
    std::string name;
    Kind kind;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// One incident gives up to three rows, one for each expectation file it has, and none if it has
// none. Through the error code, a folder that cannot be opened gives an empty list instead of an
// exception.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kData, ec)) {
        if (e.path().extension() != ".json")
            continue;
        const std::string name = e.path().stem().string();
        const std::string base = kData + "/" + name;
        if (fs::exists(base + ".exit"))
            rows.push_back({name, Kind::Exit});
        if (fs::exists(base + ".expected"))
            rows.push_back({name, Kind::Utf16});
        if (fs::exists(base + ".utf8.expected"))
            rows.push_back({name, Kind::Utf8});
    }
    // Directory order is unspecified; sorting keeps the order of the tests the same from one
    // machine to the next.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.name != b.name ? a.name < b.name : a.kind < b.kind;
    });
    return rows;
}

// Inside this namespace it hides the struct of the same name from row_name.h. The suffix keeps
// rows of one case apart, and characters googletest does not take in names become '_': "a-b" as
// UTF-8 gives "a_b_utf8".
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string n = info.param.name;
    n += info.param.kind == Kind::Utf8 ? "_utf8" : info.param.kind == Kind::Exit ? "_exit" : "";
    std::replace_if(
        n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
        '_');
    return n;
}

// The UTF-16LE bytes of a UTF-8 text (the private folder's path may hold any letter).
std::string Utf16le(const std::string& utf8) {
    std::string out;
    for (const char16_t unit : tessarel::Utf8ToUtf16(utf8)) {
        // The low byte goes first: '/' (0x002F) becomes 2F 00.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. from must not be empty.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Where two byte strings first differ, in a form a reader can follow.
std::string FirstDifference(const std::string& expected, const std::string& actual, bool utf16) {
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    // Rounds down to the start of a UTF-16 unit, so 81 becomes 80; from an odd offset the window
    // would pair the wrong bytes.
    if (utf16)
        i &= ~std::size_t{1};
    auto window = [&](const std::string& s) {
        // Starts up to 80 bytes before the difference: for i = 100 the window covers bytes 20 to
        // 259, or less at the end of the string.
        const std::size_t from = i >= 80 ? i - 80 : 0;
        const std::string piece = s.substr(from, 240);
        std::u16string units;
        if (utf16) {
            for (std::size_t k = 0; k + 1 < piece.size(); k += 2)
                units += static_cast<char16_t>(static_cast<unsigned char>(piece[k]) |
                                               (static_cast<unsigned char>(piece[k + 1]) << 8));
        } else {
            for (char c : piece)
                units += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
        return Visible(units);
    };
    return "sizes expected " + std::to_string(expected.size()) + ", actual " +
           std::to_string(actual.size()) + "; first difference at byte " + std::to_string(i) +
           "\n  expected: " + window(expected) + "\n  actual:   " + window(actual);
}

class ComposeGolden : public ::testing::TestWithParam<Row> {};

TEST_P(ComposeGolden, MatchesExpected) {
    const Row& row = GetParam();
    Scratch scratch;
    const std::string out = scratch.path("page.out");
    std::vector<std::string> args{"compose", kData + "/" + row.name + ".json", "-o", out};
    if (row.kind == Kind::Utf8)
        args.push_back("--utf8");
    const RunResult r = RunProgram(kTool, args, scratch.dir(), {"TMPDIR=" + scratch.tmpdir()});
    ASSERT_FALSE(r.timedOut) << row.name;

    if (row.kind == Kind::Exit) {
        const std::string exitFile = ReadBytes(kData + "/" + row.name + ".exit");
        // The code stands on the first line and the words follow it, so "2\nusage\n" gives 2 and
        // "usage". The newline after the code is needed to tell the two apart.
        const int code = std::stoi(exitFile);
        std::string words = exitFile.substr(exitFile.find('\n') + 1);
        while (!words.empty() && words.back() == '\n')
            words.pop_back();
        EXPECT_EQ(r.exitCode, code) << row.name << "\nstderr: " << r.err;
        EXPECT_NE(r.err.find(words), std::string::npos)
            << row.name << ": the message should contain \"" << words << "\"\nstderr: " << r.err;
        EXPECT_FALSE(Exists(out)) << row.name << ": nothing may be written to OUT";
        EXPECT_TRUE(r.out.empty()) << row.name;
        return;
    }

    ASSERT_EQ(r.exitCode, 0) << row.name << "\nstderr: " << r.err;
    // Templates whose receipt row lacks the CR LF and three tabs before its </TR> draw one
    // warning line; the page is composed all the same.
    static const std::set<std::string> kRowWarned = {"lf_only_template", "logo_marker_absent",
                                                     "no_logo", "tight_row"};
    if (kRowWarned.count(row.name)) {
        // One newline means exactly one line of warning.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.name << "\n" << r.err;
        EXPECT_NE(r.err.find("tessarel: warning: "), std::string::npos) << row.name;
        EXPECT_NE(r.err.find("receipt row"), std::string::npos) << row.name;
    } else {
        EXPECT_TRUE(r.err.empty()) << row.name << "\nstderr: " << r.err;
    }
    const bool utf16 = row.kind == Kind::Utf16;
    const std::string folder = scratch.privateFolder();
    std::string expected =
        ReadBytes(kData + "/" + row.name + (utf16 ? ".expected" : ".utf8.expected"));
    // The placeholder and the folder both begin and end with '/', so the slashes around it are
    // replaced too. For UTF-16 both must be encoded first, or the search would find nothing in the
    // page's bytes.
    expected = utf16 ? ReplaceAll(expected, Utf16le(kPlaceholder), Utf16le(folder))
                     : ReplaceAll(expected, kPlaceholder, folder);
    const std::string actual = ReadBytes(out);
    EXPECT_TRUE(actual == expected) << row.name << ": " << FirstDifference(expected, actual, utf16);
    // The record is destroyed before the tool exits, and with it the report file.
    EXPECT_FALSE(Exists(folder + "tempIncident.htm")) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeGolden, ::testing::ValuesIn(Rows()), RowName);

} // namespace
