// What the tool takes as an incident: the JSON of the incident file (byte-order mark, keys given
// twice, numbers), the size of the files it reads, and paths on the command line that text
// cannot carry. Every refusal is one line and exit 2, and nothing is written.
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kData = TESSAREL_COMPOSE_DATA;
const std::string kTool = TESSAREL_TOOL;
const std::string kTemplate = kData + "/templates/full.htm";
constexpr long long kMiB = 1024 * 1024;

int LineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// --- The JSON of the incident file -------------------------------------------------------------

struct JsonRow {
    const char* name;
    const char* prefix;  // before the object
    const char* members; // from line 2 on, behind the template
    int exitCode;
    const char* where; // "line:column" of the refusal; "" when accepted
    const char* words;
};

// The template's path varies with the checkout, so it stands alone on line 1: the rows' positions
// are on the lines behind it.
std::string IncidentText(const JsonRow& row) {
    return std::string(row.prefix) + "{ \"template\": \"" + kTemplate + "\",\n" + row.members +
           "\n}\n";
}

const JsonRow kJsonRows[] = {
    {"byte_order_mark", "\xEF\xBB\xBF", "\"site\": \"S\"", 0, "", ""},
    {"byte_order_mark_then_leading_zero", "\xEF\xBB\xBF", "\"site\": 0123", 2, "2:9",
     "malformed JSON"},
    {"key_given_twice", "", "\"site\": \"A\",\n\"site\": \"B\"", 2, "3:1",
     "the key \"site\" is given twice"},
    {"unknown_key_given_twice", "", "\"x\": 1, \"x\": 2", 2, "2:9", "the key \"x\" is given twice"},
    {"receipt_lines_given_twice", "", "\"receiptLines\": [], \"receiptLines\": [\"a\"]", 2, "2:21",
     "\"receiptLines\" is given twice"},
    {"template_given_twice", "", "\"template\": \"other.htm\"", 2, "2:1",
     "\"template\" is given twice"},
    {"second_key_told_before_a_wrong_member", "", "\"site\": 1, \"x\": 1, \"x\": 2", 2, "2:20",
     "given twice"},
    {"same_key_in_two_objects_inside", "", "\"x\": {\"a\": 1}, \"y\": {\"a\": 2}", 0, "", ""},
    {"numbers_of_json", "", "\"x\": [0, -0, 1.5e-3, 10, -1E+2, 0.5, 2e0, 120]", 0, "", ""},
    {"number_with_leading_zero", "", "\"x\": 0123", 2, "2:6", "zero"},
    {"number_zero_one", "", "\"x\": 01", 2, "2:6", "zero"},
    {"negative_number_with_leading_zero", "", "\"x\": -012", 2, "2:6", "zero"},
    {"leading_zero_in_an_array", "", "\"x\": [1, 00]", 2, "2:10", "zero"},
    {"leading_zero_before_fraction", "", "\"x\": 01.5", 2, "2:6", "zero"},
    {"minus_alone", "", "\"x\": -", 2, "2:7", "malformed JSON"},
    {"point_without_digits", "", "\"x\": 1.", 2, "2:8", "digits after '.'"},
    {"point_first", "", "\"x\": .5", 2, "2:6", "expected a value"},
    {"exponent_without_digits", "", "\"x\": 1e", 2, "2:8", "exponent"},
    {"plus_sign", "", "\"x\": +1", 2, "2:6", "expected a value"},
    // The times' zone and instants: refused at the value's place when they cannot be read.
    {"time_keys", "",
     "\"timeZone\": \"Europe/Berlin\", \"frameTimeUtc\": \"2026-10-25T00:30:07Z\",\n"
     "\"transactionTimeUtc\": \"2026-10-25T02:29:52.250+02:00\"",
     0, "", ""},
    {"time_keys_empty_or_null", "",
     "\"timeZone\": \"\", \"frameTimeUtc\": null, \"transactionTimeUtc\": \"\"", 0, "", ""},
    {"zone_unknown", "", "\"timeZone\": \"Europe/Atlantis\"", 2, "2:13",
     "\"timeZone\" names the time zone Europe/Atlantis, which this machine's zone database"},
    {"zone_a_path", "", "\"timeZone\": \"../../etc/passwd\"", 2, "2:13",
     "\"timeZone\" is not a time zone name"},
    {"zone_an_offset", "", "\"timeZone\": \"+02:00\"", 2, "2:13", "not a time zone name"},
    {"zone_a_number", "", "\"timeZone\": 1", 2, "2:13", "\"timeZone\" must be a string"},
    {"frame_utc_without_offset", "", "\"frameTimeUtc\": \"2026-10-25T02:30:07\"", 2, "2:17",
     "\"frameTimeUtc\" is not an RFC 3339 time with its offset"},
    {"frame_utc_local_text", "", "\"frameTimeUtc\": \"02:30:07\"", 2, "2:17", "YYYY-MM-DD"},
    {"transaction_utc_a_number", "", "\"transactionTimeUtc\": 1792888207", 2, "2:23",
     "\"transactionTimeUtc\" must be a string"},
    {"transaction_utc_no_such_day", "",
     "\"site\": \"S\",\n  \"transactionTimeUtc\": \"2026-02-29T00:00:00Z\"", 2, "3:25",
     "no such day"},
    {"time_key_given_twice", "",
     "\"frameTimeUtc\": \"2026-10-25T00:30:07Z\", \"frameTimeUtc\": \"x\"", 2, "2:41",
     "the key \"frameTimeUtc\" is given twice"},
};

void PrintTo(const JsonRow& row, std::ostream* os) {
    *os << row.name;
}

class IncidentJson : public ::testing::TestWithParam<JsonRow> {};

TEST_P(IncidentJson, AcceptedOrRefusedAtItsPlace) {
    const JsonRow& row = GetParam();
    Scratch s;
    const std::string incident = s.path("i.json");
    WriteBytes(incident, IncidentText(row));
    const RunResult r = RunProgram(kTool, {"compose", incident, "-o", s.path("page.htm")}, s.dir(),
                                   {"TMPDIR=" + s.tmpdir()});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    if (row.exitCode == 0) {
        EXPECT_TRUE(Exists(s.path("page.htm")));
        return;
    }
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("tessarel: " + incident + ":" + row.where + ": "), std::string::npos)
        << "the file, line and column " << row.where << "\n"
        << r.err;
    EXPECT_NE(r.err.find(row.words), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(s.path("page.htm")));
}

INSTANTIATE_TEST_SUITE_P(Rows, IncidentJson, ::testing::ValuesIn(kJsonRows),
                         tessarel::test::RowName());

// The times' zone and instants say when and where for the sheets, the PDF's metadata and the
// evidence: the page stays exactly as the host's texts make it, in both of compose's forms.
TEST(IncidentTimeKeys, LeaveThePageAsTheHostsTextsMakeIt) {
    Scratch s;
    const std::string texts = "\"date\": \"2026-10-25\", \"frameTime\": \"02:30:07\",\n"
                              "\"transactionTime\": \"02:29:52\", \"site\": \"Riverside\",\n"
                              "\"receiptLines\": [\"MILK 3.49\"]";
    const std::string times = ",\n\"timeZone\": \"Europe/Berlin\",\n"
                              "\"frameTimeUtc\": \"2026-10-25T01:30:07Z\",\n"
                              "\"transactionTimeUtc\": \"2026-10-25T02:29:52+01:00\"";
    const JsonRow plain{"plain", "", "", 0, "", ""};
    std::string without = IncidentText(plain);
    without.insert(without.rfind('}'), texts + "\n");
    std::string with = IncidentText(plain);
    with.insert(with.rfind('}'), texts + times + "\n");
    WriteBytes(s.path("without.json"), without);
    WriteBytes(s.path("with.json"), with);
    for (const char* form : {"", "--utf8"}) {
        std::string pages[2];
        int i = 0;
        for (const char* incident : {"without.json", "with.json"}) {
            std::vector<std::string> args = {"compose", s.path(incident), "-o", s.path("page")};
            if (*form)
                args.push_back(form);
            const RunResult r = RunProgram(kTool, args, s.dir(), {"TMPDIR=" + s.tmpdir()});
            ASSERT_EQ(r.exitCode, 0) << incident << ": " << r.err;
            EXPECT_EQ(r.err, "") << incident;
            pages[i++] = ReadBytes(s.path("page"));
        }
        if (*form)
            EXPECT_NE(pages[0].find("02:30:07"), std::string::npos) << pages[0];
        EXPECT_EQ(pages[0], pages[1]) << "the time keys changed the page (" << form << ")";
    }
}

// --- The size of the files read ----------------------------------------------------------------

// A file of size bytes: the text, then spaces (JSON's and HTML's white space) or, when sparse,
// a hole that takes no disk.
void MakeFile(const std::string& path, const std::string& text, long long size, bool sparse) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    if (sparse) {
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    } else {
        const std::string spaces(static_cast<std::size_t>(size) - text.size(), ' ');
        ASSERT_EQ(::write(fd, spaces.data(), spaces.size()), static_cast<ssize_t>(spaces.size()));
    }
    ::close(fd);
}

struct SizeRow {
    const char* name;
    bool templateFile; // else the incident file
    long long size;
    bool sparse;
    int exitCode;
    const char* words; // with the file's path
};

const SizeRow kSizeRows[] = {
    {"incident_file_of_a_terabyte", false, 1LL << 40, true, 2, "64 MiB"},
    {"incident_file_one_byte_over", false, 64 * kMiB + 1, false, 2, "64 MiB"},
    {"incident_file_at_the_ceiling", false, 64 * kMiB, false, 0, ""},
    {"template_of_a_terabyte", true, 1LL << 40, true, 2, "16 MiB"},
    {"template_one_byte_over", true, 16 * kMiB + 1, false, 2, "16 MiB"},
    {"template_at_the_ceiling", true, 16 * kMiB, false, 0, ""},
};

void PrintTo(const SizeRow& row, std::ostream* os) {
    *os << row.name;
}

class InputSize : public ::testing::TestWithParam<SizeRow> {};

TEST_P(InputSize, RefusedAboveItsCeilingBeforeReading) {
    const SizeRow& row = GetParam();
    Scratch s;
    const std::string incident = s.path("i.json");
    const std::string templ = s.path("t.htm");
    const std::string json = "{ \"template\": \"t.htm\", \"site\": \"S\" }";
    if (row.templateFile) {
        WriteBytes(incident, json);
        MakeFile(templ, ReadBytes(kTemplate), row.size, row.sparse);
    } else {
        WriteBytes(templ, ReadBytes(kTemplate));
        MakeFile(incident, json, row.size, row.sparse);
    }
    // A terabyte read would not end within the run's limit, nor fit in memory.
    const RunResult r = RunProgram(kTool, {"compose", incident, "-o", s.path("page.htm")}, s.dir(),
                                   {"TMPDIR=" + s.tmpdir()});
    ASSERT_FALSE(r.timedOut) << "the file was read";
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    if (row.exitCode == 0) {
        EXPECT_TRUE(Exists(s.path("page.htm")));
        return;
    }
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    const std::string named =
        row.templateFile ? "the template " + templ : "the incident file " + incident;
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(row.words), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(s.path("page.htm")));
}

INSTANTIATE_TEST_SUITE_P(Rows, InputSize, ::testing::ValuesIn(kSizeRows),
                         tessarel::test::RowName());

// --- Paths on the command line -----------------------------------------------------------------

struct PathRow {
    const char* name;
    const char* command;
    const char* incident; // in the scratch folder
    const char* out;      // in the scratch folder
    int exitCode;
    const char* shown; // the escaped name the message must hold; "" when accepted
    std::vector<const char*> mustNotExist; // in the scratch folder
};

const PathRow kPathRows[] = {
    {"compose_incident_not_utf8",
     "compose",
     "in\xff.json",
     "page.htm",
     2,
     "in\\xff.json",
     {"page.htm"}},
    {"compose_missing_incident_not_utf8",
     "compose",
     nullptr,
     "page.htm",
     2,
     "gone\\xfe.json",
     {"page.htm"}},
    {"compose_out_not_utf8",
     "compose",
     "in.json",
     "page\xff.htm",
     2,
     "page\\xff.htm",
     {"page\xff.htm", "page\xEF\xBF\xBD.htm"}},
    {"compose_out_in_folder_not_utf8",
     "compose",
     "in.json",
     "d\xc3\x28/page.htm",
     2,
     "d\\xc3(/page.htm",
     {"d\xc3\x28"}},
    {"compose_utf8_names_are_kept",
     "compose",
     "in\xc3\xa9.json",
     "page\xe2\x82\xac.htm",
     0,
     "",
     {}},
    {"pdf_incident_not_utf8", "pdf", "in\xff.json", "r.pdf", 2, "in\\xff.json", {"r.pdf"}},
    {"pdf_out_not_utf8",
     "pdf",
     "in.json",
     "r\xff.pdf",
     2,
     "r\\xff.pdf",
     {"r\xff.pdf", "r\xEF\xBF\xBD.pdf"}},
    {"pdf_out_folder_not_utf8", "pdf", "in.json", "d\xff/", 2, "d\\xff/", {"d\xff"}},
};

void PrintTo(const PathRow& row, std::ostream* os) {
    *os << row.name;
}

class CommandLinePath : public ::testing::TestWithParam<PathRow> {};

TEST_P(CommandLinePath, NotUtf8IsRefusedByName) {
    const PathRow& row = GetParam();
#ifndef TESSAREL_HAVE_PDF
    if (std::string(row.command) == "pdf")
        GTEST_SKIP() << "the tool is built without pdf";
#endif
    Scratch s;
    const std::string incident = s.path(row.incident ? row.incident : "gone\xfe.json");
    if (row.incident)
        WriteBytes(incident, "{ \"template\": \"" + kTemplate + "\", \"site\": \"S\" }");
    std::vector<std::string> args{row.command, incident, "-o", s.path(row.out)};
    if (std::string(row.command) == "pdf")
        args.push_back("--quiet");
    const RunResult r = RunProgram(kTool, args, s.dir(),
                                   {"TMPDIR=" + s.tmpdir(), "QT_QPA_PLATFORM=offscreen"}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    if (row.exitCode == 0) {
        EXPECT_TRUE(Exists(s.path(row.out)));
        return;
    }
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(row.shown), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not valid UTF-8"), std::string::npos) << r.err;
    for (const char* name : row.mustNotExist)
        EXPECT_FALSE(Exists(s.path(name))) << "a file was made beside " << row.shown;
    // Nothing was made for the report either: the private folder is made only once paths hold.
    EXPECT_FALSE(Exists(s.privateFolder())) << "the private folder was made";
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLinePath, ::testing::ValuesIn(kPathRows),
                         tessarel::test::RowName());

// Every command's paths are held to the same rule; an option's value that is not a path (a
// sender, a subject) is not. The list of `pdf -` is held to it line by line.
struct CommandPathRow {
    const char* name;
    std::vector<std::string> args; // "@in" stands for the incident in the scratch folder
    const char* incident;          // written in the scratch folder; null: none
    bool refused;                  // refused as a path that is not UTF-8
    const char* shown;
};

const CommandPathRow kCommandPathRows[] = {
    {"show_incident_not_utf8", {"show", "@in"}, "in\xff.json", true, "in\\xff.json"},
    {"show_sender_is_not_a_path",
     {"show", "@in", "--sender", "s\xff@example.com"},
     nullptr,
     false,
     ""},
    {"mail_incident_not_utf8",
     {"mail", "@in", "--to", "a@example.com", "--smtp-server", "127.0.0.1:9", "--sender",
      "s@example.com"},
     "in\xfe.json",
     true,
     "in\\xfe.json"},
    {"mail_subject_is_not_a_path",
     {"mail", "@in", "--to", "a@example.com", "--smtp-server", "127.0.0.1:9", "--sender",
      "s@example.com", "--subject", "\xff"},
     nullptr,
     false,
     ""},
};

void PrintTo(const CommandPathRow& row, std::ostream* os) {
    *os << row.name;
}

class CommandPathText : public ::testing::TestWithParam<CommandPathRow> {};

TEST_P(CommandPathText, OnlyPathsAreHeldToUtf8) {
    const CommandPathRow& row = GetParam();
#ifndef TESSAREL_HAVE_SHOW
    // Without show, only its path check (made before any command runs) can be seen.
    if (!row.refused && row.args.front() == "show")
        GTEST_SKIP() << "the tool is built without show";
#endif
    Scratch s;
    const std::string incident = s.path(row.incident ? row.incident : "gone.json");
    if (row.incident)
        WriteBytes(incident, "{ \"template\": \"" + kTemplate + "\", \"site\": \"S\" }");
    std::vector<std::string> args;
    for (const std::string& a : row.args)
        args.push_back(a == "@in" ? incident : a);
    const RunResult r = RunProgram(
        kTool, args, s.dir(),
        {"TMPDIR=" + s.tmpdir(), "QT_QPA_PLATFORM=offscreen", "-TESSAREL_SMTP_PASSWORD"}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    if (!row.refused) {
        // Refused for what it is, a missing incident file, not for the option's bytes.
        EXPECT_EQ(r.err.find("not valid UTF-8"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("gone.json"), std::string::npos) << r.err;
        return;
    }
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(row.shown), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not valid UTF-8"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(s.privateFolder())) << "the private folder was made";
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandPathText, ::testing::ValuesIn(kCommandPathRows),
                         tessarel::test::RowName());

// One name of the list that is not UTF-8 refuses the whole list before any PDF is written.
TEST(PdfIncidentList, ANameNotUtf8RefusesTheListBeforeAnyPdf) {
#ifndef TESSAREL_HAVE_PDF
    GTEST_SKIP() << "the tool is built without pdf";
#endif
    Scratch s;
    const std::string good = s.path("a.json");
    WriteBytes(good, "{ \"template\": \"" + kTemplate + "\", \"site\": \"S\" }");
    WriteBytes(s.path("list.txt"), good + "\n" + s.path("b\xff.json") + "\n");
    ASSERT_EQ(::mkdir(s.path("out").c_str(), 0700), 0);
    const RunResult r =
        RunProgram("/bin/sh",
                   {"-c", "exec \"$0\" pdf - -o \"$1/\" --quiet < \"$2\"", kTool, s.path("out"),
                    s.path("list.txt")},
                   s.dir(), {"TMPDIR=" + s.tmpdir(), "QT_QPA_PLATFORM=offscreen"}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("b\\xff.json (standard input)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not valid UTF-8"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(s.path("out/a.pdf")));
}

} // namespace
