// Faults that need a process of their own: a temporary folder base that is missing, not a
// folder, unwritable for an unprivileged user, or full (a file-size limit); and no display to
// open a window on. The host prints what it was told and "returned"; it must exit normally.
#include "faults_support.h"
#include "process.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace tessarel::faults;
using namespace tessarel::test;

namespace {

// Runs argv with the environment changed as given (a nullopt value unsets), within a time
// limit; standard output and error together, in the order written.
RunResult RunChild(const std::vector<std::string>& argv,
                   const std::map<std::string, std::optional<std::string>>& change,
                   int timeoutMs = 60000) {
    Command c;
    c.argv = argv;
    for (const auto& [name, value] : change)
        c.env.push_back(value ? name + "=" + *value : "-" + name);
    c.limit = std::chrono::milliseconds(timeoutMs);
    c.errors = ErrorOutput::Merged;
    return Run(c);
}

const std::map<std::string, std::optional<std::string>> kQuiet = {
    {"TESSAREL_MAPI_LIBRARY", std::string()}, {"QT_QPA_PLATFORM", std::string("offscreen")}};

// ---- F1: the base of the private folder ----------------------------------------------------

struct BaseRow {
    const char* name;
    bool asNobody;
    // Prepares the scratch base; returns TMPDIR for the host.
    std::function<std::string(const std::string& base)> prepare;
    long fileSizeLimit; // bytes; 0: none
    bool windowOpens;
    // What the message must name: a path under the base, and the system's reason.
    std::function<std::string(const std::string& tmpdir)> named;
    const char* reason;
    friend void PrintTo(const BaseRow& r, std::ostream* os) { *os << r.name; }
};

const BaseRow kBaseRows[] = {
    {"missing", false, [](const std::string& b) { return b + "/missing/deeper"; }, 0, false,
     [](const std::string& t) { return t + "/tessarel-" + std::to_string(::geteuid()); },
     "No such file or directory"},
    {"a_regular_file", false,
     [](const std::string& b) {
         std::ofstream(b + "/file") << "x";
         return b + "/file";
     },
     0, false, [](const std::string& t) { return t + "/tessarel-" + std::to_string(::geteuid()); },
     "Not a directory"},
    {"unwritable_for_an_unprivileged_user", true,
     [](const std::string& b) {
         ::mkdir((b + "/root-only").c_str(), 0755);
         return b + "/root-only";
     },
     0, false, [](const std::string& t) { return t + "/tessarel-65534"; }, "Permission denied"},
    {"private_folder_read_only_for_an_unprivileged_user", true,
     [](const std::string& b) {
         const std::string base = b + "/nobody";
         ::mkdir(base.c_str(), 0755);
         ::mkdir((base + "/tessarel-65534").c_str(), 0500);
         ::chown(base.c_str(), 65534, 65534);
         ::chown((base + "/tessarel-65534").c_str(), 65534, 65534);
         return base;
     },
     0, true, [](const std::string& t) { return t + "/tessarel-65534/tempIncident.htm"; },
     "Permission denied"},
    // The limit stays above what the web engine's shared memory needs (it ftruncates segments
    // of a few megabytes in the host's process, and SIGXFSZ would end it there); the page is
    // made larger than the limit instead.
    {"full_file_size_limit", false, [](const std::string& b) { return b; }, 16 * 1024 * 1024, true,
     [](const std::string& t) {
         return t + "/tessarel-" + std::to_string(::geteuid()) + "/tempIncident.htm";
     },
     "File too large"},
};

// The libraries PROGRAM loads from outside the system's folders (the build tree's), as the
// loader finds them now: {name it asks for, file}.
std::vector<std::pair<std::string, std::string>> OwnLibraries(const std::string& program) {
    std::vector<std::pair<std::string, std::string>> found;
    const RunResult o = RunChild({"/usr/bin/ldd", program}, {});
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) {
        const auto arrow = line.find(" => ");
        if (arrow == std::string::npos)
            continue;
        std::string name = line.substr(0, arrow);
        name.erase(0, name.find_first_not_of(" \t"));
        std::string file = line.substr(arrow + 4);
        file = file.substr(0, file.rfind(" ("));
        if (file.rfind("/lib/", 0) == 0 || file.rfind("/lib64/", 0) == 0 ||
            file.rfind("/usr/", 0) == 0 || file.find('/') != 0)
            continue;
        found.emplace_back(name, file);
    }
    return found;
}

// Running the host as uid 65534: a base it can reach, and the host staged where it can read it.
class NobodyStaging : public ScratchTest {
protected:
    void TearDown() override {
        m_nobodyBase.reset();
        ScratchTest::TearDown();
    }

    // A base for the unprivileged user's rows that it can reach: the scratch base when the
    // caller's temporary folder is open to others, else a fresh folder in the first of the
    // system's temporary folders that is. Empty when there is none.
    std::string BaseForNobody() {
        if (OthersCanReach(CallersTempFolder()))
            return m_base;
        m_nobodyBase = std::make_unique<TempFolderForOthers>("tessarel-faults");
        return m_nobodyBase->path();
    }

    // Everything the host needs, copied where the unprivileged user can read it: the host, the
    // libraries it loads from the build tree (under the names it asks for), and the template.
    // The checkout may sit in a folder that others cannot enter.
    std::string StageForNobody(const std::string& base) {
        const std::string dir = base + "/bin";
        ::mkdir(dir.c_str(), 0755);
        const std::string host = TESSAREL_FAULTS_HOST;
        std::vector<std::pair<std::string, std::string>> files = OwnLibraries(host);
        EXPECT_FALSE(files.empty()) << "ldd found no library of the build tree for " << host;
        files.emplace_back(host.substr(host.rfind('/') + 1), host);
        files.emplace_back("template.htm", SourceDir() + "/samples/template.htm");
        for (const auto& [name, from] : files) {
            std::ofstream(dir + "/" + name, std::ios::binary) << ReadBytes(from);
            ::chmod((dir + "/" + name).c_str(), 0755);
        }
        return dir;
    }

    std::unique_ptr<TempFolderForOthers> m_nobodyBase;
};

class TempBase : public NobodyStaging, public ::testing::WithParamInterface<BaseRow> {};

TEST_P(TempBase, IsToldNamingTheFolderAndTheHostSurvives) {
    const BaseRow& r = GetParam();
    if (r.asNobody && (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0))
        GTEST_SKIP() << "running the host as uid 65534 needs root and /usr/bin/setpriv";
    std::string base = m_base;
    if (r.asNobody) {
        base = BaseForNobody();
        if (base.empty())
            GTEST_SKIP() << "no temporary folder here that uid 65534 can reach ($TMPDIR, /tmp, "
                            "/var/tmp and /dev/shm are closed to others)";
    }
    ::chmod(base.c_str(), 0755); // others may enter the scratch base
    const std::string tmpdir = r.prepare(base);
    auto env = kQuiet;
    env["TMPDIR"] = tmpdir;
    std::vector<std::string> argv;
    std::string host = TESSAREL_FAULTS_HOST;
    std::string tmpl = SourceDir() + "/samples/template.htm";
    if (r.asNobody) {
        const std::string dir = StageForNobody(base);
        host = dir + "/" + host.substr(host.rfind('/') + 1);
        tmpl = dir + "/template.htm";
        env["LD_LIBRARY_PATH"] = dir;
        env["HOME"] = tmpdir;
        env["XDG_RUNTIME_DIR"] = std::nullopt;
        // Without root the engine's sandbox would need namespaces; this test is not about it.
        env["QTWEBENGINE_DISABLE_SANDBOX"] = std::string("1");
        argv = {"/usr/bin/setpriv",
                "--reuid=65534",
                "--regid=65534",
                "--clear-groups",
                "--",
                host,
                tmpl};
    } else if (r.fileSizeLimit) {
        // A template whose page is larger than the limit: 10 million units of comment.
        std::string big = ReadBytes(tmpl);
        big.insert(big.find("<BODY"),
                   "<!--" +
                       std::string(static_cast<std::size_t>(r.fileSizeLimit) / 2 + 2000000, 'f') +
                       "-->");
        tmpl = scratch("big.htm");
        std::ofstream(tmpl, std::ios::binary) << big;
        argv = {"/usr/bin/prlimit", "--fsize=" + std::to_string(r.fileSizeLimit), "--", host, tmpl};
    } else {
        argv = {host, tmpl};
    }
    const RunResult o = RunChild(argv, env);
    EXPECT_TRUE(o.exitedZero()) << r.name << ": the host " << o.how() << "\n" << o.out;
    EXPECT_NE(o.out.find("returned"), std::string::npos) << r.name << "\n" << o.out;
    EXPECT_EQ(o.out.find("window\n") != std::string::npos, r.windowOpens) << r.name << "\n"
                                                                          << o.out;
    const std::string named = r.named(tmpdir);
    const std::string told = "box: Incident Report | " + named + ": " + r.reason;
    EXPECT_NE(o.out.find(told), std::string::npos) << r.name << ": expected [" << told << "] in\n"
                                                   << o.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, TempBase, ::testing::ValuesIn(kBaseRows), tessarel::test::RowName());

// ---- S4: another user made the private folder's name first -------------------------------

class SquattedPrivateFolder : public NobodyStaging {};

// The host runs as uid 65534 in a base open to all (mode 1777, as /tmp is), where another user
// (root here) made tessarel-65534 first. The window opens all the same, on a fresh private
// folder; standard error says so once; the squatted folder is never written into, and the
// fresh one goes when the window closes.
TEST_F(SquattedPrivateFolder, TheWindowOpensOnAFreshFolderAndSaysSoOnce) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running the host as uid 65534 needs root and /usr/bin/setpriv";
    const std::string base = BaseForNobody();
    if (base.empty())
        GTEST_SKIP() << "no temporary folder here that uid 65534 can reach";
    ::chmod(base.c_str(), 0755);
    const std::string shared = base + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string squatted = shared + "/tessarel-65534";
    ASSERT_EQ(::mkdir(squatted.c_str(), 0700), 0);
    const std::string dir = StageForNobody(base);
    const std::string frame = dir + "/frame.jpg";
    std::ofstream(frame, std::ios::binary) << ReadBytes(SourceDir() + "/samples/frame.jpg");
    ::chmod(frame.c_str(), 0644);
    const std::string host = std::string(TESSAREL_FAULTS_HOST);
    auto env = kQuiet;
    env["TMPDIR"] = shared;
    env["LD_LIBRARY_PATH"] = dir;
    env["HOME"] = shared;
    env["XDG_RUNTIME_DIR"] = std::nullopt;
    env["QTWEBENGINE_DISABLE_SANDBOX"] = std::string("1");
    const RunResult o =
        RunChild({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                  dir + host.substr(host.rfind('/')), dir + "/template.htm", frame},
                 env);
    EXPECT_TRUE(o.exitedZero()) << "the host " << o.how() << "\n" << o.out;
    EXPECT_NE(o.out.find("window\n"), std::string::npos) << "no window opened\n" << o.out;
    EXPECT_EQ(o.out.find("box: "), std::string::npos) << "a failure was told\n" << o.out;
    const std::string told = "tessarel: The private temporary folder " + squatted +
                             " belongs to another user, so it is not used: this report keeps its "
                             "files in a fresh private folder, " +
                             squatted + "-";
    const auto at = o.out.find(told);
    EXPECT_NE(at, std::string::npos) << o.out;
    if (at != std::string::npos)
        EXPECT_EQ(o.out.find(told, at + 1), std::string::npos) << "told twice\n" << o.out;
    EXPECT_TRUE(std::filesystem::is_empty(squatted)) << "written into the squatted folder";
    struct stat st {};
    ASSERT_EQ(::lstat(squatted.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    for (const auto& e : std::filesystem::directory_iterator(shared))
        EXPECT_EQ(e.path().filename().string().rfind("tessarel-65534-", 0), std::string::npos)
            << "left behind: " << e.path();
}

// ---- A template that composes into a broken or empty page ---------------------------------

// The host's standard error holds the warning once a call, and its window's status line the
// same words; a template like the sample gets neither.
struct TemplateWarningRow {
    const char* name;
    bool lfOnly;      // the sample with LF line ends, else the sample as it is
    bool asPath;      // the template file's path passed as the template's text
    int calls;        // calls of the host, one after the other
    const char* said; // behind "tessarel: warning: " and "status: "; null: nothing
    friend void PrintTo(const TemplateWarningRow& r, std::ostream* os) { *os << r.name; }
};

constexpr const char* kRowLineEnd = "The template's receipt row (<TR id=\"TRRow\">) has no CR LF "
                                    "line end and three tabs before its </TR>, so the receipt "
                                    "cell lands inside the row's markup";
constexpr const char* kFileName = "The template passed is the name of a file, ";

const TemplateWarningRow kTemplateWarningRows[] = {
    {"sample", false, false, 1, nullptr},
    {"lf_line_ends", true, false, 1, kRowLineEnd},
    {"lf_line_ends_two_calls", true, false, 2, kRowLineEnd},
    {"path_as_the_template", false, true, 1, kFileName},
    {"path_as_the_template_two_calls", false, true, 2, kFileName},
};

class TemplateWarning : public ScratchTest,
                        public ::testing::WithParamInterface<TemplateWarningRow> {};

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_P(TemplateWarning, IsOnStandardErrorOnceACallAndInTheStatusLine) {
    const TemplateWarningRow& r = GetParam();
    std::string tmpl = SourceDir() + "/samples/template.htm";
    if (r.lfOnly) {
        std::string text = ReadBytes(tmpl);
        for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        tmpl = scratch("lf-template.htm");
        std::ofstream(tmpl, std::ios::binary) << text;
    }
    auto env = kQuiet;
    env["TMPDIR"] = m_base;
    env["FAULTS_HOST_CALLS"] = std::to_string(r.calls);
    if (r.asPath)
        env["FAULTS_HOST_TEMPLATE_AS_PATH"] = std::string("1");
    const RunResult o = RunChild({TESSAREL_FAULTS_HOST, tmpl}, env);
    EXPECT_TRUE(o.exitedZero()) << r.name << ": the host " << o.how() << "\n" << o.out;
    EXPECT_EQ(Occurrences(o.out, "returned\n"), static_cast<std::size_t>(r.calls)) << o.out;
    EXPECT_EQ(Occurrences(o.out, "window\n"), static_cast<std::size_t>(r.calls)) << o.out;
    if (!r.said) {
        EXPECT_EQ(o.out.find("tessarel: "), std::string::npos) << r.name << "\n" << o.out;
        EXPECT_EQ(o.out.find("status: "), std::string::npos) << r.name << "\n" << o.out;
        return;
    }
    std::string said = r.said;
    if (r.asPath)
        said += tmpl + ", not HTML";
    EXPECT_EQ(Occurrences(o.out, "tessarel: warning: " + said), static_cast<std::size_t>(r.calls))
        << r.name << ": once a call\n"
        << o.out;
    EXPECT_EQ(Occurrences(o.out, "tessarel: "), static_cast<std::size_t>(r.calls))
        << r.name << ": nothing else on standard error\n"
        << o.out;
    EXPECT_EQ(Occurrences(o.out, "status: " + said), static_cast<std::size_t>(r.calls))
        << r.name << ": each window's status line\n"
        << o.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, TemplateWarning, ::testing::ValuesIn(kTemplateWarningRows),
                         tessarel::test::RowName());

// ---- U3: no display ------------------------------------------------------------------------

struct DisplayRow {
    const char* name;
    std::map<std::string, std::optional<std::string>> env;
    const char* told;
    friend void PrintTo(const DisplayRow& r, std::ostream* os) { *os << r.name; }
};

const std::optional<std::string> kUnset;

const DisplayRow kDisplayRows[] = {
    {"x_display_that_nobody_serves",
     {{"DISPLAY", std::string(":1987")}, {"WAYLAND_DISPLAY", kUnset}, {"QT_QPA_PLATFORM", kUnset}},
     "cannot open the display :1987"},
    {"xcb_asked_for_without_display",
     {{"DISPLAY", kUnset}, {"WAYLAND_DISPLAY", kUnset}, {"QT_QPA_PLATFORM", std::string("xcb")}},
     "no display"},
    {"wayland_socket_that_does_not_exist",
     {{"DISPLAY", kUnset},
      {"WAYLAND_DISPLAY", std::string("tessarel-no-such-socket")},
      {"QT_QPA_PLATFORM", kUnset}},
     "no display"},
    {"wayland_socket_missing_in_a_wayland_session",
     {{"DISPLAY", kUnset},
      {"WAYLAND_DISPLAY", std::string("tessarel-no-such-socket")},
      {"XDG_SESSION_TYPE", std::string("wayland")},
      {"QT_QPA_PLATFORM", kUnset}},
     "no display"},
    {"platform_plugin_that_does_not_exist",
     {{"DISPLAY", kUnset},
      {"WAYLAND_DISPLAY", kUnset},
      {"QT_QPA_PLATFORM", std::string("nosuchplatform")}},
     "nosuchplatform"},
};

class NoDisplay : public ScratchTest, public ::testing::WithParamInterface<DisplayRow> {};

TEST_P(NoDisplay, IsToldOnStandardErrorAndTheCallReturns) {
    const DisplayRow& r = GetParam();
    auto env = r.env;
    env["TMPDIR"] = m_base;
    env["XDG_RUNTIME_DIR"] = m_base;
    const RunResult o = RunChild({TESSAREL_HOST_C, SourceDir() + "/samples/template.htm"}, env);
    EXPECT_TRUE(o.exitedZero()) << r.name << ": the host " << o.how() << "\n" << o.out;
    EXPECT_NE(o.out.find("returned"), std::string::npos) << r.name << "\n" << o.out;
    EXPECT_NE(o.out.find(std::string("tessarel: ")), std::string::npos) << r.name << "\n" << o.out;
    EXPECT_NE(o.out.find(r.told), std::string::npos) << r.name << "\n" << o.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, NoDisplay, ::testing::ValuesIn(kDisplayRows),
                         tessarel::test::RowName());

// ---- Files the page names that would block or never end if opened as they are -------------

struct NamedFileRow {
    const char* name;
    friend void PrintTo(const NamedFileRow& r, std::ostream* os) { *os << r.name; }
    // The markup, given the scratch base (which holds the FIFO "fifo.png").
    std::function<std::string(const std::string& base)> markup;
};

const NamedFileRow kNamedFileRows[] = {
    {"img_fifo_file_url",
     [](const std::string& b) { return "<img src=\"file://" + b + "/fifo.png\">"; }},
    {"img_fifo_path", [](const std::string& b) { return "<img src=\"" + b + "/fifo.png\">"; }},
    {"stylesheet_fifo",
     [](const std::string& b) {
         return "<link rel=\"stylesheet\" href=\"file://" + b + "/fifo.png\">";
     }},
    {"img_dev_zero",
     [](const std::string&) { return std::string("<img src=\"file:///dev/zero\">"); }},
    {"img_proc_pagemap",
     [](const std::string&) { return std::string("<img src=\"/proc/self/pagemap\">"); }},
    {"img_proc_kmsg",
     [](const std::string&) { return std::string("<img src=\"file:///proc/kmsg\">"); }},
};

class NamedByThePage : public ScratchTest, public ::testing::WithParamInterface<NamedFileRow> {};

TEST_P(NamedByThePage, TheWindowClosesAndTheHostExits) {
    ASSERT_EQ(::mkfifo((m_base + "/fifo.png").c_str(), 0600), 0);
    std::string page = ReadBytes(SourceDir() + "/samples/template.htm");
    const auto body = page.find("<BODY>");
    ASSERT_NE(body, std::string::npos);
    page.insert(body + 6, GetParam().markup(m_base));
    const std::string tmpl = scratch("named.htm");
    std::ofstream(tmpl, std::ios::binary) << page;
    auto env = kQuiet;
    env["TMPDIR"] = m_base;
    const RunResult o = RunChild({TESSAREL_FAULTS_HOST, tmpl}, env, 60000);
    EXPECT_TRUE(o.exitedZero()) << "the host " << o.how() << "\n" << o.out;
    EXPECT_NE(o.out.find("window\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("returned"), std::string::npos) << o.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, NamedByThePage, ::testing::ValuesIn(kNamedFileRows),
                         tessarel::test::RowName());

} // namespace
