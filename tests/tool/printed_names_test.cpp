// Names the tool prints come from outside (the incident's file name, its template's, a list on
// standard input): a line break or an escape sequence in one must not forge a line of a batch's
// log ("a\nwrote b.pdf") or move the terminal's cursor. They are printed escaped.
#include "scratch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;

// The control characters of text other than the line ends between its lines, as "\xNN".
std::string ControlsIn(const std::string& text) {
    std::string found;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\n') || b == 0x7f)
            found += Visible(std::string(1, c));
    }
    // U+0080 to U+009F, C1 controls, in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xc2 &&
            static_cast<unsigned char>(text[i + 1]) < 0xa0)
            found += "C1 ";
    return found;
}

// Lines of text that begin with what only the tool's own lines begin with.
std::vector<std::string> LinesBeginningWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    return lines;
}

struct NameRow {
    const char* name;
    const char* file;  // the incident's file name, in the scratch folder
    const char* shown; // how the message must show it
    const char* command;
};

void PrintTo(const NameRow& r, std::ostream* os) {
    *os << r.name;
}

const NameRow kRows[] = {
    {"line_feed_compose", "a\nwrote b.json", "a\\nwrote b.json", "compose"},
    {"carriage_return_compose", "a\rwrote b.json", "a\\rwrote b.json", "compose"},
    {"escape_sequence_compose", "c\033[2Kd.json", "c\\x1b[2Kd.json", "compose"},
    {"c1_control_compose",
     "e\xc2\x9b"
     "2Kf.json",
     "e\\u009b2Kf.json", "compose"},
    {"tab_and_delete_compose", "g\th\x7f.json", "g\\th\\x7f.json", "compose"},
#ifdef TESSAREL_HAVE_MAIL_MODULE
    {"line_feed_mail", "a\nwrote b.json", "a\\nwrote b.json", "mail"},
#endif
};

class PrintedName : public ::testing::TestWithParam<NameRow> {};

// The incident is missing: the failure names it, escaped, on one line.
TEST_P(PrintedName, IsEscapedInTheMessage) {
    const NameRow& row = GetParam();
    Scratch s;
    const std::string incident = s.path(row.file);
    std::vector<std::string> args{row.command, incident};
    if (std::string(row.command) == "mail")
        args.insert(args.end(), {"--to", "ops@example.test", "--smtp-server", "127.0.0.1:1",
                                 "--sender", "loss@example.test"});
    const RunResult r = RunProgram(kTool, args, s.dir());
    EXPECT_EQ(r.exitCode, 2) << row.name << "\n" << Visible(r.err);
    EXPECT_NE(r.err.find(s.path(row.shown)), std::string::npos)
        << row.name << ": the name should be shown as " << Visible(row.shown) << "\n"
        << Visible(r.err);
    EXPECT_EQ(ControlsIn(r.err), "") << row.name << "\n" << Visible(r.err);
    EXPECT_EQ(LinesBeginningWith(r.err, "wrote").size(), 0u) << row.name << "\n" << Visible(r.err);
    for (const std::string& line : LinesBeginningWith(r.err, ""))
        EXPECT_EQ(line.rfind("tessarel: ", 0), 0u)
            << row.name << ": a line the tool did not begin: " << Visible(line);
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintedName, ::testing::ValuesIn(kRows), RowName());

// A template whose name holds a line break is named escaped when it cannot be read.
TEST(PrintedName, OfATemplateIsEscapedToo) {
    Scratch s;
    WriteBytes(s.path("i.json"), "{ \"template\": \"t\\nwrote b.htm\" }");
    const RunResult r = RunProgram(kTool, {"compose", s.path("i.json")}, s.dir());
    EXPECT_EQ(r.exitCode, 2) << Visible(r.err);
    EXPECT_NE(r.err.find("t\\nwrote b.htm"), std::string::npos) << Visible(r.err);
    EXPECT_EQ(ControlsIn(r.err), "") << Visible(r.err);
}

} // namespace
