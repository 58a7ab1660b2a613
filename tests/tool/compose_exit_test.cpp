// The compose command's exits that depend on the machine rather than on the incident file: the
// private temporary folder, unreadable inputs, OUT, the command line, and the sample incident.
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessarel::test;

namespace {

// Runs the built compose tool as a separate process and checks its exit code, its standard error,
// its output and what it leaves on disk. Each table row prepares a Scratch folder through its
// setup function, which returns the command line, and the one parameterised test runs that and
// compares the outcome with the row. The tests after the table call RunProgram directly, since
// they look at whole messages, file contents or folder modes. TMPDIR is handed to the tool as an
// environment entry pointing into the scratch folder, except in the row that names a missing base,
// so a private folder planted beforehand is the one the tool meets.
const std::string kData = TESSAREL_COMPOSE_DATA;
const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;

// An incident in the scratch folder that uses the full template of the golden cases.
std::string WriteIncident(const Scratch& s, const std::string& extraMembers = {}) {
    // extraMembers is pasted in as it stands before the closing brace, so it has to start with its
    // own comma, as in `, "image": "frame.jpg"`. The template is named by its path under kData
    // because the incident itself lies in the scratch folder.
    const std::string path = s.path("incident.json");
    WriteBytes(path, "{ \"template\": \"" + kData + "/templates/full.htm\", \"site\": \"S\"" +
                         extraMembers + " }");
    return path;
}

// args leaves out the program name, which RunProgram puts in front. An empty cwd starts the tool
// in the test's own current folder, so the rows give paths made by Scratch.
struct Invocation {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string cwd;
};

struct ExitRow {
    const char* name;
    // Called after the scratch folder exists and before the tool starts, so that it can plant what
    // the tool is to meet.
    std::function<Invocation(const Scratch&)> setup;
    int exitCode;
    const char* words; // the message must contain them; "" for none
};

// Cuts the trailing '/' off the private folder's path: a link or a plain file cannot be created
// under a name that ends in a slash.
std::string Folder(const Scratch& s) {
    std::string f = s.privateFolder();
    f.pop_back();
    return f;
}

// A private folder that cannot be used is worth a message but not a failure, so those rows expect
// 0. Unusable inputs, outputs and command lines give 2, and a template without its table gives 1.
// The names become test names, so they must be unique and hold just letters, digits and
// underscores.
const ExitRow kRows[] = {
    {"private_folder_is_a_link",
     [](const Scratch& s) {
         ::mkdir(s.path("elsewhere").c_str(), 0700);
         ::symlink(s.path("elsewhere").c_str(), Folder(s).c_str());
         return Invocation{{"compose", WriteIncident(s)}, {}, {}};
     },
     0, "is a symbolic link, so it is not used"},
    {"private_folder_is_a_file",
     [](const Scratch& s) {
         WriteBytes(Folder(s), "x");
         return Invocation{{"compose", WriteIncident(s)}, {}, {}};
     },
     0, "is not a directory, so it is not used"},
    {"private_folder_open_to_others",
     [](const Scratch& s) {
         ::mkdir(Folder(s).c_str(), 0700);
         ::chmod(Folder(s).c_str(), 0777);
         // mkdir's mode is cut down by the umask, while chmod sets 0777 exactly; without the chmod
         // the folder could stay closed to others.
         return Invocation{{"compose", WriteIncident(s)}, {}, {}};
     },
     0, "is open to other users, so it is not used"},
    {"temp_base_missing",
     [](const Scratch& s) {
         // This row brings its own TMPDIR, which keeps the test from adding the scratch one.
         return Invocation{{"compose", WriteIncident(s)}, {"TMPDIR=" + s.path("no-such-base")}, {}};
     },
     2, "no-such-base"},
    {"incident_file_missing",
     [](const Scratch& s) {
         return Invocation{{"compose", s.path("missing.json")}, {}, {}};
     },
     2, "missing.json"},
    {"incident_file_is_a_folder",
     [](const Scratch& s) {
         return Invocation{{"compose", s.dir()}, {}, {}};
     },
     2, "not a regular file"},
    {"incident_file_is_a_fifo",
     [](const Scratch& s) {
         ::mkfifo(s.path("fifo.json").c_str(), 0600);
         // With no writer on the FIFO, a plain blocking open would wait until the time limit, and
         // the test would report a hang.
         return Invocation{{"compose", s.path("fifo.json")}, {}, {}};
     },
     2, "fifo.json"},
    {"template_is_a_fifo",
     [](const Scratch& s) {
         ::mkfifo(s.path("t.htm").c_str(), 0600);
         WriteBytes(s.path("i.json"), "{ \"template\": \"t.htm\" }");
         return Invocation{{"compose", s.path("i.json")}, {}, {}};
     },
     2, "t.htm"},
    {"template_is_dev_zero",
     [](const Scratch& s) {
         // /dev/zero never reaches an end of file, so reading it to its end would not finish.
         WriteBytes(s.path("i.json"), "{ \"template\": \"/dev/zero\" }");
         return Invocation{{"compose", s.path("i.json")}, {}, {}};
     },
     2, "/dev/zero"},
    {"template_holds_nul",
     [](const Scratch& s) {
         // The explicit length keeps the text behind the embedded zero byte; built from the bare
         // literal, the string would end after the 15 bytes of the title element.
         WriteBytes(s.path("t.htm"), std::string("<title></title>\0 id=\"TrTable\">", 31));
         WriteBytes(s.path("i.json"), "{ \"template\": \"t.htm\" }");
         return Invocation{{"compose", s.path("i.json")}, {}, {}};
     },
     2, "U+0000"},
    {"out_in_missing_folder",
     [](const Scratch& s) {
         return Invocation{{"compose", WriteIncident(s), "-o", s.path("no/such/page.htm")}, {}, {}};
     },
     2, "no/such/page.htm"},
    {"no_arguments",
     [](const Scratch&) {
         return Invocation{{"compose"}, {}, {}};
     },
     2, "usage"},
    {"unknown_option",
     [](const Scratch& s) {
         return Invocation{{"compose", WriteIncident(s), "--html"}, {}, {}};
     },
     2, "usage"},
    {"o_without_value",
     [](const Scratch& s) {
         return Invocation{{"compose", WriteIncident(s), "-o"}, {}, {}};
     },
     2, "usage"},
    {"two_incident_files",
     [](const Scratch& s) {
         // Both calls write the same file and return the same path: the number of arguments is
         // what must be refused.
         return Invocation{{"compose", WriteIncident(s), WriteIncident(s)}, {}, {}};
     },
     2, "usage"},
    {"image_is_a_fifo",
     [](const Scratch& s) {
         ::mkfifo(s.path("frame.jpg").c_str(), 0600);
         // An image that cannot be read does not stop the page: exit code 0 is expected, and no
         // particular words.
         return Invocation{{"compose", WriteIncident(s, ", \"image\": \"frame.jpg\"")}, {}, {}};
     },
     0, ""},
    {"image_is_dev_zero",
     [](const Scratch& s) {
         return Invocation{{"compose", WriteIncident(s, ", \"logo\": \"/dev/zero\"")}, {}, {}};
     },
     0, ""},
    {"no_table_prints_nothing",
     [](const Scratch& s) {
         WriteBytes(s.path("i.json"), "{ \"template\": \"" + kData + "/templates/no_table.htm\" }");
         return Invocation{{"compose", s.path("i.json")}, {}, {}};
     },
     1, "TrTable"},
};

// googletest finds this overload through the argument's namespace and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const ExitRow& row, std::ostream* os) {
    *os << row.name;
}

class ComposeExit : public ::testing::TestWithParam<ExitRow> {};

TEST_P(ComposeExit, ExitsAsExpected) {
    const ExitRow& row = GetParam();
    Scratch scratch;
    Invocation inv = row.setup(scratch);
    // rfind with position 0 is a prefix test. The scratch TMPDIR is added unless the row has set
    // one of its own.
    if (std::none_of(inv.env.begin(), inv.env.end(),
                     [](const std::string& e) { return e.rfind("TMPDIR=", 0) == 0; }))
        inv.env.push_back("TMPDIR=" + scratch.tmpdir());
    const RunResult r = RunProgram(kTool, inv.args, scratch.dir(), inv.env, inv.cwd);
    // Fatal, because the exit code and output of a run cut off by the time limit say nothing about
    // the row.
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\nstderr: " << r.err;
    // A row with empty words passes here by itself, as an empty string is found at position 0.
    EXPECT_NE(r.err.find(row.words), std::string::npos)
        << row.name << ": the message should contain \"" << row.words << "\"\nstderr: " << r.err;
    if (row.exitCode != 0)
        EXPECT_TRUE(r.out.empty()) << row.name << ": nothing may be written on failure";
    else
        EXPECT_FALSE(r.out.empty()) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ComposeExit, ::testing::ValuesIn(kRows), tessarel::test::RowName());

// A private folder of another user (another local user made its name first) is never written
// into: the page is composed in a fresh private folder, and the user is told once. Only root
// can plant one.
TEST(ComposeExitForeign, PrivateFolderOfAnotherUserIsLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to chown the folder to another user";
    Scratch s;
    ::mkdir(Folder(s).c_str(), 0700);
    // Fatal: if the owner did not change, the folder would still be root's and the checks below
    // would prove nothing.
    ASSERT_EQ(::chown(Folder(s).c_str(), 65534, 65534), 0);
    const RunResult r =
        RunProgram(kTool, {"compose", WriteIncident(s)}, s.dir(), {"TMPDIR=" + s.tmpdir()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    // The expected text stops at the dash before the fresh folder's ending, which the test cannot
    // know; for root it closes with "tessarel-0-".
    const std::string told = "tessarel: The private temporary folder " + Folder(s) +
                             " belongs to another user, so it is not used: this report keeps its "
                             "files in a fresh private folder, " +
                             s.tmpdir() + "/tessarel-" + std::to_string(::geteuid()) + "-";
    EXPECT_EQ(r.err.rfind(told, 0), 0u) << r.err;
    // Searching from position 1 skips the copy found at the start, so a hit would be a second one.
    EXPECT_EQ(r.err.find(told, 1), std::string::npos) << "told more than once: " << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(Folder(s))) << "written into the other user's folder";
    // The fresh folder went with the report.
    for (const auto& e : std::filesystem::directory_iterator(s.tmpdir()))
        EXPECT_EQ(e.path().string(), Folder(s)) << "left behind: " << e.path();
}

// The page goes to standard output without -o, and those bytes are the report file's.
TEST(ComposeOutput, StandardOutputEqualsOutFile) {
    Scratch s;
    const std::string incident = kData + "/full.json";
    // Both runs share one TMPDIR, because the private folder's path appears in the page and two
    // scratch folders would make the pages differ.
    const RunResult toStdout =
        RunProgram(kTool, {"compose", incident}, s.dir(), {"TMPDIR=" + s.tmpdir()});
    const RunResult toFile = RunProgram(kTool, {"compose", incident, "-o", s.path("p")}, s.dir(),
                                        {"TMPDIR=" + s.tmpdir()});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_FALSE(toStdout.out.empty());
    // Compared inside EXPECT_TRUE so that a failure does not print two whole pages.
    EXPECT_TRUE(toStdout.out == ReadBytes(s.path("p")));
}

// A relative OUT is relative to where the tool was started, not to the incident's folder.
TEST(ComposeOutput, RelativeOutIsRelativeToTheCaller) {
    Scratch s;
    ::mkdir(s.path("work").c_str(), 0700);
    // The starting folder and the incident's folder differ, so the two checks below show which of
    // them OUT was resolved against.
    const RunResult r = RunProgram(kTool, {"compose", kData + "/full.json", "-o", "page.htm"},
                                   s.dir(), {"TMPDIR=" + s.tmpdir()}, s.path("work"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Exists(s.path("work/page.htm")));
    EXPECT_FALSE(Exists(kData + "/page.htm"));
}

// The copies of image and logo stay in the private folder; the report file does not.
TEST(ComposeOutput, CopiesStayReportFileGoes) {
    Scratch s;
    const RunResult r = RunProgram(kTool, {"compose", kData + "/full.json", "-o", s.path("p")},
                                   s.dir(), {"TMPDIR=" + s.tmpdir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string folder = s.privateFolder();
    EXPECT_EQ(ReadBytes(folder + "image.jpg"), ReadBytes(kData + "/assets/frame.jpg"));
    EXPECT_EQ(ReadBytes(folder + "logo.png"), ReadBytes(kData + "/assets/logo.png"));
    EXPECT_FALSE(Exists(folder + "tempIncident.htm"));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so the mode must be 0700
    // exactly.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// The sample incident of the repository composes, started as the README shows it.
TEST(ComposeSample, SampleIncidentComposes) {
    Scratch s;
    const RunResult r = RunProgram(kTool, {"compose", "samples/incident.json", "-o", s.path("p")},
                                   s.dir(), {"TMPDIR=" + s.tmpdir()}, kSource);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string page = ReadBytes(s.path("p"));
    // Without --utf8 the page is UTF-16LE, two bytes for each ASCII character, so a plain
    // conversion of an ASCII template would reach twice its size and no more; a larger page has
    // been filled in.
    EXPECT_GT(page.size(), ReadBytes(kSource + "/samples/template.htm").size() * 2);
    EXPECT_EQ(ReadBytes(s.privateFolder() + "image.jpg"),
              ReadBytes(kSource + "/samples/frame.jpg"));
}

} // namespace
