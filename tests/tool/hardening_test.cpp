// The tool against what a hostile receipt, an impatient user or a starved machine does to it:
// a page that tries to leave, signals at the prompt and while rendering, odd output paths, a
// relative TMPDIR, the engine's chatter and an allocation that cannot be had.
#include "mail.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace tessarel::test;

namespace {

// Runs the built tool as a separate process under awkward conditions and judges it by exit status,
// standard error and the files it leaves. Each test that runs works in its own Scratch folder,
// mostly on a copy of the sample incident made by SampleIncident, with TMPDIR pointing inside that
// folder. Tests that only need a result go through Tool or RunProgram, which wait for the end. The
// prompt and signal tests fork the tool themselves, because they need its process id while it runs
// and must first wait for its output to show that it has reached the right moment.
const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;

// Folds each run of white space into one space, so a phrase is found even where the PDF breaks it
// over lines: "MILK 2%\n1 GAL" reads as "MILK 2% 1 GAL". A failing pdftotext is recorded by
// EXPECT, and the caller goes on with whatever text came out.
std::string PdfWords(const Scratch& s, const std::string& pdf) {
    const RunResult r = RunProgram("/usr/bin/pdftotext", {"-enc", "UTF-8", pdf, "-"}, s.dir());
    EXPECT_EQ(r.exitCode, 0) << "pdftotext " << pdf << ": " << r.err;
    std::string out;
    for (const char c : r.out) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// The sample incident in folder, with the sample's files beside it and extra receipt lines
// before its own.
std::string SampleIncident(const Scratch& s, const std::string& folder,
                           const std::vector<std::string>& extraLines = {}) {
    const std::string dir = s.path(folder);
    std::filesystem::create_directories(dir);
    for (const char* f : {"frame.jpg", "logo.png", "template.htm"})
        std::filesystem::copy_file(kSource + "/samples/" + f, dir + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    std::string json = ReadBytes(kSource + "/samples/incident.json");
    std::string lines;
    for (const std::string& l : extraLines) {
        // Only the double quote is escaped for JSON, so an extra line must hold no backslash or
        // control character.
        std::string quoted;
        for (const char c : l)
            quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        lines += "\"" + quoted + "\", ";
    }
    // 17 is the length of the searched text, so the lines go in right behind the opening bracket.
    // The sample must keep this exact spacing, and its list must not be empty, because each added
    // line ends in a comma.
    json.insert(json.find("\"receiptLines\": [") + 17, lines);
    WriteBytes(dir + "/incident.json", json);
    return dir + "/incident.json";
}

// Runs the tool with the scratch TMPDIR. A test that needs another TMPDIR calls RunProgram itself,
// as RelativeTmpdir does.
RunResult Tool(const Scratch& s, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}, const std::string& cwd = {}) {
    std::vector<std::string> all{"TMPDIR=" + s.tmpdir()};
    all.insert(all.end(), env.begin(), env.end());
    return RunProgram(kTool, args, s.dir(), all, cwd, 120);
}

// --- A page that tries to go elsewhere is printed as composed ---------------------------------

struct NavigationRow {
    const char* name;
    const char* line;
    bool batch;
};

// Puts a refresh tag into the receipt lines and expects the sample's own text in the PDF; a page
// that had followed the refresh would no longer hold it.
class RefusedNavigation : public ::testing::TestWithParam<NavigationRow> {};

TEST_P(RefusedNavigation, ThePdfHoldsTheComposedPage) {
    Scratch s;
    const NavigationRow& row = GetParam();
    const std::string incident = SampleIncident(s, "in", {row.line});
    ::mkdir(s.path("out").c_str(), 0700);
    // In the batch form -o names a folder, and the tool names the PDF after incident.json. Both
    // forms therefore end at this same path.
    const std::string pdf = s.path("out/incident.pdf");
    const RunResult r = row.batch ? Tool(s, {"pdf", incident, "-o", s.path("out") + "/", "--quiet"})
                                  : Tool(s, {"pdf", incident, "-o", pdf, "--quiet"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string words = PdfWords(s, pdf);
    EXPECT_NE(words.find("MILK 2% 1 GAL"), std::string::npos) << words;
    EXPECT_NE(words.find("Riverside Market #0412"), std::string::npos) << words;
}

// HTML takes a slash after the tag name as a separator, so each line is still a complete meta
// refresh with a delay of zero seconds. The targets cover a remote address, a blank page, a local
// file and a data URL.
const NavigationRow kNavigationRows[] = {
    {"refresh_to_remote", R"(<meta/http-equiv="refresh"/content="0;url=http://127.0.0.1:9/x">)",
     false},
    {"refresh_to_remote_batch",
     R"(<meta/http-equiv="refresh"/content="0;url=http://127.0.0.1:9/x">)", true},
    {"refresh_to_blank", R"(<meta/http-equiv="refresh"/content="0;url=about:blank">)", false},
    {"refresh_to_blank_batch", R"(<meta/http-equiv="refresh"/content="0;url=about:blank">)", true},
    {"refresh_to_local_file", R"(<meta/http-equiv="refresh"/content="0;url=file:///etc/hostname">)",
     false},
    {"refresh_to_data", R"(<meta/http-equiv="refresh"/content="0;url=data:text/html,gone">)",
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, RefusedNavigation, ::testing::ValuesIn(kNavigationRows),
                         tessarel::test::RowName());

// --- The password prompt gives the terminal back ---------------------------------------------

struct PromptRow {
    const char* name;
    std::function<void(int master, pid_t pid)> act;
    int signal; // the signal that ends the tool, 0 when it exits
};

// Runs the tool on a pseudo-terminal, ends it at the password prompt and checks that echo is on
// afterwards.
class PasswordPrompt : public ::testing::TestWithParam<PromptRow> {};

// Reads from master until text has arrived, within a minute by the clock.
bool ReadUntil(int master, const std::string& text, std::string& seen) {
    char buf[512];
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            return false;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return seen.find(text) != std::string::npos;
}

// `tessarel mail --check ... --user clerk` with a pseudo-terminal as its standard input and
// error, as a person at a terminal starts it. The test keeps its own view of the terminal open
// (slave), so that its settings can be read before, during and after the tool.
struct ToolOnTerminal {
    int master = -1;
    int slave = -1;
    pid_t pid = -1;
    std::string seen; // what the tool wrote to the terminal (and what the terminal echoed)

    ~ToolOnTerminal() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    // Opens the terminal; typeAhead is written to it before the tool starts, as keys typed
    // before the prompt appears.
    bool Open(const std::string& typeAhead = {}) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        m_slaveName = ::ptsname(master);
        slave = ::open(m_slaveName.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        return typeAhead.empty() || Type(typeAhead);
    }

    void Start(const Scratch& s, const std::string& server) {
        pid = ::fork();
        if (pid == 0) {
            ::setsid();
            const int tty = ::open(m_slaveName.c_str(), O_RDWR); // the controlling terminal
            const int null = ::open("/dev/null", O_RDWR);
            if (tty < 0 || null < 0)
                ::_exit(126);
            ::dup2(tty, 0);
            ::dup2(null, 1);
            ::dup2(tty, 2);
            ::unsetenv("TESSAREL_SMTP_PASSWORD");
            ::setenv("TMPDIR", s.tmpdir().c_str(), 1);
            ::execl(kTool.c_str(), kTool.c_str(), "mail", "--check", "--smtp-server",
                    server.c_str(), "--security", "none", "--user", "clerk",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    bool Type(const std::string& keys) const {
        return ::write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }

    bool Echoing() const {
        termios t{};
        return ::tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO);
    }

    // Reads what the tool writes until it has ended, within a minute by the clock; its wait
    // status, or nullopt when it did not end.
    std::optional<int> WaitForEnd() {
        int status = 0;
        pid_t ended = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < limit) {
            pollfd p{master, POLLIN, 0};
            char buf[512];
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    seen.append(buf, static_cast<std::size_t>(n));
            }
        }
        if (ended != pid)
            return std::nullopt;
        pid = -1;
        return status;
    }

private:
    std::string m_slaveName;
};

const char kPrompt[] = "SMTP password for clerk: ";

TEST_P(PasswordPrompt, LeavesTheTerminalEchoing) {
    Scratch s;
    const PromptRow& row = GetParam();
    ToolOnTerminal t;
    ASSERT_TRUE(t.Open());
    ASSERT_TRUE(t.Echoing());
    t.Start(s, "127.0.0.1:9");
    ASSERT_TRUE(ReadUntil(t.master, kPrompt, t.seen)) << t.seen;
    EXPECT_FALSE(t.Echoing()) << "the prompt showed while the terminal still echoed";
    row.act(t.master, t.pid);
    const std::optional<int> status = t.WaitForEnd();
    ASSERT_TRUE(status) << "the tool did not end: " << t.seen;
    if (row.signal) {
        ASSERT_TRUE(WIFSIGNALED(*status)) << t.seen;
        EXPECT_EQ(WTERMSIG(*status), row.signal);
    } else {
        EXPECT_TRUE(WIFEXITED(*status)) << t.seen;
    }
    EXPECT_TRUE(t.Echoing()) << "the terminal was left without echo";
}

// Bytes 03, 1C and 04 are the usual interrupt, quit and end-of-file characters. The terminal
// driver turns the first two into signals, and the third ends the pending read. SIGTERM and SIGHUP
// go straight to the process.
const PromptRow kPromptRows[] = {
    {"ctrl_c", [](int master, pid_t) { ASSERT_EQ(::write(master, "\x03", 1), 1); }, SIGINT},
    {"sigterm", [](int, pid_t pid) { ::kill(pid, SIGTERM); }, SIGTERM},
    {"sighup", [](int, pid_t pid) { ::kill(pid, SIGHUP); }, SIGHUP},
    {"ctrl_backslash", [](int master, pid_t) { ASSERT_EQ(::write(master, "\x1c", 1), 1); },
     SIGQUIT},
    {"end_of_input", [](int master, pid_t) { ASSERT_EQ(::write(master, "\x04", 1), 1); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, PasswordPrompt, ::testing::ValuesIn(kPromptRows),
                         tessarel::test::RowName());

// The password typed at the terminal reaches the server whenever it is typed: right as the
// prompt appears, or already before (nothing typed is thrown away when the echo goes off).
struct TypedRow {
    const char* name;
    const char* typedBefore; // before the tool starts
    const char* typedAfter;  // once the prompt has shown
};

void PrintTo(const TypedRow& r, std::ostream* os) {
    *os << r.name;
}

class PasswordTyped : public ::testing::TestWithParam<TypedRow> {};

constexpr char kTypedPassword[] = "s3cret-Pw";

TEST_P(PasswordTyped, IsThePasswordThatWasTyped) {
    Scratch s;
    const TypedRow& row = GetParam();
    ::mkdir(s.path("record").c_str(), 0700);
    SmtpServer server(
        "smtp_server.py",
        {"--record", s.path("record"), "--auth", std::string("clerk:") + kTypedPassword},
        s.path("server.log"));
    ToolOnTerminal t;
    ASSERT_TRUE(t.Open(row.typedBefore));
    t.Start(s, "127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_TRUE(ReadUntil(t.master, kPrompt, t.seen)) << Visible(t.seen);
    // A line typed ahead may have been read, and the echo given back, by now.
    if (!std::strchr(row.typedBefore, '\n'))
        EXPECT_FALSE(t.Echoing()) << "the prompt showed while the terminal still echoed";
    const std::size_t prompted = t.seen.find(kPrompt) + std::strlen(kPrompt);
    ASSERT_TRUE(t.Type(row.typedAfter));
    const std::optional<int> status = t.WaitForEnd();
    ASSERT_TRUE(status) << "the tool did not end: " << Visible(t.seen);
    ASSERT_TRUE(WIFEXITED(*status)) << Visible(t.seen);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << Visible(t.seen);
    EXPECT_EQ(ReadBytes(s.path("record/auth")), "tls=0 ok=1\n") << Visible(t.seen);
    const std::string typed(row.typedAfter, std::strcspn(row.typedAfter, "\n"));
    if (!typed.empty())
        EXPECT_EQ(t.seen.find(typed, prompted), std::string::npos)
            << "what was typed at the prompt was echoed: " << Visible(t.seen);
    EXPECT_TRUE(t.Echoing()) << "the terminal was left without echo";
}

const TypedRow kTypedRows[] = {
    {"right_after_the_prompt", "", "s3cret-Pw\n"},
    {"before_the_prompt", "s3cret-Pw\n", ""},
    {"begun_before_the_prompt", "s3cr", "et-Pw\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PasswordTyped, ::testing::ValuesIn(kTypedRows), RowName());

// --- A signal during pdf leaves nothing behind ------------------------------------------------

class PdfSignal : public ::testing::TestWithParam<int> {};

// Interrupts the tool in the middle of rendering and then looks for leftovers in both places where
// it writes: the output folder and the private folder.
TEST_P(PdfSignal, RemovesThePartialPdfAndTheWorkingFiles) {
    Scratch s;
    const int sig = GetParam();
    // A frame that is a FIFO keeps the page loading: the signal comes while it renders.
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    ::mkfifo(s.path("pipe.png").c_str(), 0600);
    // Nothing opens the FIFO for writing, so a read of the image has no data and no end to arrive
    // at. The template must contain </BODY>, the place of insertion.
    page.insert(page.find("</BODY>"), "<img src=\"file://" + s.path("pipe.png") + "\">");
    // This copies the plain sample template, so it has to come before the changed page is written
    // over it.
    const std::string incident = SampleIncident(s, "in");
    WriteBytes(s.path("in/template.htm"), page);
    ::mkdir(s.path("out").c_str(), 0700);
    // Standard error goes to a file that the test can read while the tool is still running.
    const std::string errPath = s.path("err.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        ::setenv("TMPDIR", s.tmpdir().c_str(), 1);
        ::execl(kTool.c_str(), kTool.c_str(), "pdf", incident.c_str(), "-o",
                s.path("out/REPORT.pdf").c_str(), "--timeout", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Looks every 10 ms, for about 60 seconds at most. A signal sent before the rendering message
    // could find no partial file yet and would prove nothing.
    for (int i = 0; i < 6000 && ReadBytes(errPath).find("rendering") == std::string::npos; ++i)
        ::usleep(10000);
    ASSERT_NE(ReadBytes(errPath).find("rendering"), std::string::npos) << ReadBytes(errPath);
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadBytes(errPath);
    EXPECT_EQ(WTERMSIG(status), sig);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(s.path("out")))
        left.push_back(e.path().filename().string());
    // left.front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(left.empty()) << "left in the output folder: " << left.front();
    // The private folder itself may stay, and has to: the iterator throws if it is missing. Only
    // paths containing "/pdf-" count as working files.
    for (const auto& e : std::filesystem::recursive_directory_iterator(s.privateFolder()))
        EXPECT_EQ(e.path().string().find("/pdf-"), std::string::npos)
            << "working file left: " << e.path();
}

// The generator gives the tests readable names; without it they would be numbered.
INSTANTIATE_TEST_SUITE_P(Rows, PdfSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& row) {
                             return std::string(row.param == SIGINT    ? "sigint"
                                                : row.param == SIGTERM ? "sigterm"
                                                                       : "sighup");
                         });

// --- Output paths -----------------------------------------------------------------------------

struct OutputRow {
    const char* name;
    const char* command;
    // Prepares the scratch folder; returns the -o argument.
    std::function<std::string(const Scratch&)> out;
    // What is checked afterwards, given the -o argument.
    std::function<void(const Scratch&, const std::string&)> check;
};

// Each row prepares a difficult -o path, lets the tool write there and inspects the result. The
// preparation must run before the tool, as it may create the link that is to be replaced.
class OutputPath : public ::testing::TestWithParam<OutputRow> {};

TEST_P(OutputPath, IsWrittenWhereAsked) {
    Scratch s;
    const OutputRow& row = GetParam();
    const std::string incident = SampleIncident(s, "in");
    const std::string out = row.out(s);
    const RunResult r = Tool(s, {row.command, incident, "-o", out});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    row.check(s, out);
}

// Makes the output path a symbolic link to an existing file with known content, so that a write
// through the link shows up as changed content.
std::string LinkToElsewhere(const Scratch& s) {
    WriteBytes(s.path("elsewhere.txt"), "untouched");
    const std::string link = s.path("report.out");
    EXPECT_EQ(::symlink(s.path("elsewhere.txt").c_str(), link.c_str()), 0);
    return link;
}

void LinkReplaced(const Scratch& s, const std::string& out) {
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and report a regular file even if the
    // link were still there.
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link was not replaced by the file";
    EXPECT_EQ(ReadBytes(s.path("elsewhere.txt")), "untouched") << "written through the link";
}

std::string LongName(const Scratch& s) {
    // 251 letters and the four of ".pdf" make 255. A temporary name formed by adding to this one
    // would be too long to create.
    return s.path(std::string(255 - 4, 'r') + ".pdf"); // the longest name a folder holds
}

void PdfThereAlone(const Scratch& s, const std::string& out) {
    // rfind with position 0 can match only at the start, so this tests the PDF signature without
    // searching the whole file.
    EXPECT_EQ(ReadBytes(out).rfind("%PDF-", 0), 0u);
    for (const auto& e : std::filesystem::directory_iterator(s.dir()))
        EXPECT_EQ(e.path().filename().string().find(".tessarel-pdf-"), std::string::npos)
            << "temporary file left: " << e.path();
}

const OutputRow kOutputRows[] = {
    {"compose_to_link", "compose", LinkToElsewhere, LinkReplaced},
    {"pdf_to_link", "pdf", LinkToElsewhere, LinkReplaced},
    {"pdf_longest_name", "pdf", LongName, PdfThereAlone},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutputPath, ::testing::ValuesIn(kOutputRows),
                         tessarel::test::RowName());

// --- A relative TMPDIR names a folder from the working folder ---------------------------------

class RelativeTmpdir : public ::testing::TestWithParam<const char*> {};

// The incident lies in "in" and the tool runs in "work", so the two folders from which "tmp" could
// be resolved are told apart by where the private folder appears.
TEST_P(RelativeTmpdir, IsTakenFromTheWorkingFolder) {
    Scratch s;
    const std::string command = GetParam();
    const std::string incident = SampleIncident(s, "in");
    std::filesystem::create_directories(s.path("work/tmp"));
    const RunResult r = RunProgram(kTool, {command, incident, "-o", s.path("out")}, s.dir(),
                                   {"TMPDIR=tmp"}, s.path("work"), 120);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The private folder's name ends in the effective user id: for id 1000 it is
    // work/tmp/tessarel-1000.
    const std::string uid = std::to_string(::geteuid());
    EXPECT_TRUE(Exists(s.path("work/tmp/tessarel-" + uid))) << "private folder not under work/tmp";
    EXPECT_FALSE(Exists(s.path("in/tmp"))) << "resolved from the incident's folder";
}

INSTANTIATE_TEST_SUITE_P(Rows, RelativeTmpdir, ::testing::Values("compose", "pdf"),
                         [](const auto& row) { return std::string(row.param); });

// --- The engine's own messages only when asked for --------------------------------------------

TEST(EngineMessages, OnlyTheToolSpeaksUnlessVerbose) {
    Scratch s;
    const std::string incident = SampleIncident(s, "in");
    const RunResult r = Tool(s, {"pdf", incident, "-o", s.path("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.err);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("tessarel: ", 0), 0u) << "not the tool's: \"" << line << "\"";
    }
    EXPECT_EQ(count, 4) << "composing, rendering, writing, wrote:\n" << r.err;
}

// --- Running out of memory --------------------------------------------------------------------

struct MemoryRow {
    // Serves both as the test's name and as the command given to the tool.
    const char* name;
    std::vector<std::string> args; // behind the incident
};

class OutOfMemory : public ::testing::TestWithParam<MemoryRow> {};

// A template of a terabyte that takes no disk: refused by the template's size ceiling before
// anything is read, and in no case an abort.
TEST_P(OutOfMemory, EndsInOneLineAndExitTwo) {
    Scratch s;
    const MemoryRow& row = GetParam();
    const std::string incident = SampleIncident(s, "in");
    const int fd = ::open(s.path("in/template.htm").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
    ::close(fd);
    // The tool's path comes first because prlimit takes the program to run as an argument. The
    // sanitizer build starts the tool directly and removes it again.
    std::vector<std::string> args{kTool, row.name, incident};
    args.insert(args.end(), row.args.begin(), row.args.end());
    std::vector<std::string> env{"TMPDIR=" + s.tmpdir(), "QT_QPA_PLATFORM=offscreen"};
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator needs its own address space; it is told to fail as malloc does.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "allocator_may_return_null=1");
    const std::string program = kTool;
    args.erase(args.begin());
#else
    // Whatever the machine's overcommit, the allocation cannot be had.
    const std::string program = "/usr/bin/prlimit";
    // 17179869184 bytes are 16 GiB, far less than the template's 2^40 bytes, so the file cannot be
    // held in memory.
    args.insert(args.begin(), "--as=17179869184");
#endif
    // The working folder is the scratch folder, so a relative never.pdf would land there and not
    // in the source tree.
    const RunResult r = RunProgram(program, args, s.dir(), env, s.dir(), 120);
    ASSERT_FALSE(r.timedOut);
    // Exit code 2 together with exactly one prefixed line separates an orderly refusal from an
    // abort, which would end in a signal.
    EXPECT_EQ(r.exitCode, 2) << "ended by a signal, or another code: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("tessarel: ", 0), 0u) << r.err;
}

const MemoryRow kMemoryRows[] = {
    {"compose", {}},
    {"pdf", {"-o", "never.pdf", "--quiet"}},
    {"mail",
     {"--to", "a@example.com", "--smtp-server", "127.0.0.1:9", "--sender", "b@example.com",
      "--quiet"}},
    {"show", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutOfMemory, ::testing::ValuesIn(kMemoryRows),
                         tessarel::test::RowName());

// A template under the ceiling, in an address space too small to compose it: the allocation
// that fails ends in one line and exit 2, not an abort.
TEST(OutOfMemoryUnderTheCeiling, ComposeEndsInOneLineAndExitTwo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator needs more address space than the limit leaves";
#else
    Scratch s;
    const std::string incident = SampleIncident(s, "in");
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    // The comment adds 15 MiB, which stays under the 16 MiB ceiling only while the sample template
    // itself is smaller than 1 MiB. The template must contain "<BODY".
    page.insert(page.find("<BODY"), "<!--" + std::string(15u << 20, 'x') + "-->");
    WriteBytes(s.path("in/template.htm"), page);
    // The limit is 48 MiB of address space, which also has to hold the program and its libraries.
    // The page takes over 15 MiB as read and about 30 MiB as UTF-16.
    const RunResult r = RunProgram(
        "/usr/bin/prlimit",
        {"--as=" + std::to_string(48u << 20), kTool, "compose", incident, "-o", s.path("out.htm")},
        s.dir(), {"TMPDIR=" + s.tmpdir()}, s.dir(), 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2) << "ended by a signal, or another code: " << r.err;
    // The whole message is compared here, because a refusal for the template's size would also
    // give one line and exit code 2.
    EXPECT_EQ(r.err, "tessarel: not enough memory to go on\n");
#endif
}

// A path as a receipt line's attribute names it, its spaces (and percent signs) encoded.
std::string InAttribute(const std::string& path) {
    std::string out;
    for (const char c : path)
        out += c == ' ' ? std::string("%20") : c == '%' ? std::string("%25") : std::string(1, c);
    return out;
}

// --- SC2: one report naming one large file hundreds of times (saved and mailed copies, S2) -

// 400 references to a 64 MiB file, each under an address of its own so that the engine asks
// for every one: 25 GiB if each load were held. Under a 2 GiB data limit the PDF is written,
// the references over the ceiling of one report are named, and nothing aborts.
TEST(LocalFileCeiling, FourHundredReferencesStayWithinAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator needs more memory than the limit leaves";
#else
    Scratch s;
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i)
        // A receipt line's spaces become "&nbsp": a space of TMPDIR is written as a URL writes it.
        lines.push_back("<img/src=\"" + InAttribute(s.path("in/big.jpg")) + "?" +
                        std::to_string(i) + "\">");
    const std::string incident = SampleIncident(s, "in", lines);
    {
        std::ofstream big(s.path("in/big.jpg"), std::ios::binary);
        const std::string chunk(1 << 20, 'x'); // no picture: the engine only fetches it
        for (int i = 0; i < 64; ++i)
            big << chunk;
    }
    const RunResult r = RunProgram(
        "/usr/bin/prlimit",
        {"--data=" + std::to_string(2LL << 30), kTool, "pdf", incident, "-o", s.path("r.pdf")},
        s.dir(), {"TMPDIR=" + s.tmpdir(), "QT_QPA_PLATFORM=offscreen"}, s.dir(), 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("r.pdf is without " + s.path("in/big.jpg") +
                         ": over the 512 MiB one report may load from files\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(PdfWords(s, s.path("r.pdf")).find("Riverside"), std::string::npos);
#endif
}

} // namespace
