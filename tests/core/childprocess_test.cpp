// The child-process runner that the token command and the sendmail interface share: real
// programs through /bin/sh, their endings, their input and output, what they inherit, and the
// process group ended on time-out.

#include "childprocess.h"
#include "process_end.h"
#include "row_name.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

extern char** environ;

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using Outcome = ChildResult::Outcome;

using test::EndsWithin;

// Keeps all the child writes; enough, once the child has ended, at the first line.
class Collect : public ChildOutput {
public:
    void Feed(std::string_view piece) override { text.append(piece); }
    bool Enough() const override { return firstLineEnough && text.find('\n') != std::string::npos; }
    bool firstLineEnough = true;
    std::string text;
};

// All the child writes, however long.
Collect All() {
    Collect all;
    all.firstLineEnough = false;
    return all;
}

ChildSpawn Shell(const std::string& script, std::chrono::milliseconds limit = 30s) {
    ChildSpawn spawn;
    spawn.program = "/bin/sh";
    spawn.args = {"-c", script};
    spawn.environment = environ;
    spawn.limit = limit;
    return spawn;
}

pid_t ReadPid(const std::string& path) {
    std::ifstream in(path);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

struct EndingCase {
    const char* name;
    std::string script;
    std::chrono::milliseconds limit;
    Outcome outcome;
    int exitStatus;
    int signal;
};

void PrintTo(const EndingCase& row, std::ostream* os) {
    *os << row.name;
}

class ChildEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ChildEnding, IsToldAsItHappened) {
    const EndingCase& row = GetParam();
    // What the host ignores, the child does not.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &old);
    Collect output;
    const ChildResult r = RunChildProcess(Shell(row.script, row.limit), output);
    sigaction(SIGTERM, &old, nullptr);
    EXPECT_EQ(r.outcome, row.outcome);
    EXPECT_EQ(r.exitStatus, row.exitStatus);
    EXPECT_EQ(r.signal, row.signal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChildEnding,
    ::testing::Values(
        EndingCase{"exit_0", "exit 0", 30s, Outcome::Exited, 0, 0},
        EndingCase{"exit_75", "echo busy; exit 75", 30s, Outcome::Exited, 75, 0},
        EndingCase{"signal", "kill -KILL $$", 30s, Outcome::Signaled, 0, 9},
        // The host ignores SIGTERM; the child has it at its default.
        EndingCase{"term_at_its_default", "kill -TERM $$", 30s, Outcome::Signaled, 0, 15},
        EndingCase{"past_the_limit", "exec sleep 30", 200ms, Outcome::TimedOut, 0, 0}),
    test::RowName());

TEST(ChildInput, ArrivesWholeAndTheOutputComesBackWhileItIsWritten) {
    // Larger than a pipe holds both ways: the runner must read while it writes.
    std::string input;
    for (int i = 0; input.size() < (4u << 20); ++i)
        input += "line " + std::to_string(i) + "\n";
    ChildSpawn spawn = Shell("cat");
    spawn.hasInput = true;
    spawn.input = input;
    Collect output = All();
    const ChildResult r = RunChildProcess(spawn, output);
    EXPECT_EQ(r.outcome, Outcome::Exited);
    EXPECT_TRUE(r.inputComplete);
    EXPECT_EQ(output.text, input);
}

TEST(ChildInput, ReaderGoneEarlyIsToldAndTheHostLives) {
    ChildSpawn spawn = Shell("exit 0");
    const std::string input(4u << 20, 'x');
    spawn.hasInput = true;
    spawn.input = input;
    Collect output;
    const ChildResult r = RunChildProcess(spawn, output);
    EXPECT_EQ(r.outcome, Outcome::Exited);
    EXPECT_FALSE(r.inputComplete);
    // The write's SIGPIPE was taken back: none is left pending for the host.
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(ChildInput, WithoutInputItReadsNothing) {
    Collect output;
    const ChildResult r =
        RunChildProcess(Shell("if read x; then echo got; else echo none; fi"), output);
    EXPECT_EQ(r.outcome, Outcome::Exited);
    EXPECT_EQ(output.text, "none\n");
}

TEST(ChildOutputPipe, TakesStandardErrorOnlyWhenAsked) {
    for (const bool joined : {false, true}) {
        ChildSpawn spawn = Shell("echo out; echo err >&2");
        spawn.errorsToOutput = joined;
        Collect output = All();
        // Not joined, the child's standard error is this process's: kept off the log here.
        const int saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        const ChildResult r = RunChildProcess(spawn, output);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        ::close(null);
        EXPECT_EQ(r.outcome, Outcome::Exited);
        EXPECT_EQ(output.text, joined ? "out\nerr\n" : "out\n") << "joined " << joined;
    }
}

TEST(ChildEnvironment, IsTheOneGivenAndNoHostDescriptorReachesIt) {
    const int leaked = ::open("/dev/null", O_RDONLY); // not close-on-exec
    ASSERT_GE(leaked, 3);
    std::string a = "ONLY=this";
    char* envp[] = {a.data(), nullptr};
    ChildSpawn spawn;
    spawn.program = "/bin/sh";
    spawn.args = {"-c", "/usr/bin/env; ls /proc/$$/fd | tr '\\n' ' '"};
    spawn.environment = envp;
    spawn.limit = 30s;
    Collect output = All();
    const ChildResult r = RunChildProcess(spawn, output);
    ::close(leaked);
    EXPECT_EQ(r.outcome, Outcome::Exited);
    // dash adds PWD to what it passes on; nothing of this process's environment is there.
    EXPECT_NE(output.text.find("ONLY=this\n"), std::string::npos) << output.text;
    EXPECT_EQ(output.text.find("PATH="), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("0 1 2 "), std::string::npos) << output.text;
    EXPECT_EQ(output.text.find(" " + std::to_string(leaked) + " "), std::string::npos)
        << output.text;
}

TEST(ChildProgram, IsLookedUpInPathOnlyWhenAsked) {
    for (const bool search : {false, true}) {
        ChildSpawn spawn;
        spawn.program = "true";
        spawn.searchPath = search;
        spawn.environment = environ;
        spawn.limit = 30s;
        Collect output;
        const ChildResult r = RunChildProcess(spawn, output);
        if (search) {
            EXPECT_EQ(r.outcome, Outcome::Exited);
        } else {
            EXPECT_EQ(r.outcome, Outcome::SpawnFailed);
            EXPECT_EQ(r.error, ENOENT);
        }
    }
}

class ChildGroup : public ::testing::Test {
protected:
    test::TempFolder m_dir{"tessarel-child"};
    std::string m_pidFile = m_dir.file("helper.pid");
};

TEST_F(ChildGroup, TimeOutEndsWhatTheChildStarted) {
    Collect output;
    const ChildResult r = RunChildProcess(
        Shell("sleep 300 & echo $! > '" + m_pidFile + "'; echo started; wait", 1s), output);
    EXPECT_EQ(r.outcome, Outcome::TimedOut);
    const pid_t helper = ReadPid(m_pidFile);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(EndsWithin(helper, 10s));
}

TEST_F(ChildGroup, WhatItLeftRunningIsEndedOnlyWhenAsked) {
    for (const bool endGroup : {true, false}) {
        // The helper holds the output open: the call returns once the first line has come.
        ChildSpawn spawn = Shell("sleep 300 & echo $! > '" + m_pidFile + "'; echo token");
        spawn.endGroupOnExit = endGroup;
        Collect output;
        const ChildResult r = RunChildProcess(spawn, output);
        EXPECT_EQ(r.outcome, Outcome::Exited);
        EXPECT_EQ(output.text, "token\n");
        const pid_t helper = ReadPid(m_pidFile);
        ASSERT_GT(helper, 0);
        if (endGroup) {
            EXPECT_TRUE(EndsWithin(helper, 10s));
        } else {
            EXPECT_FALSE(EndsWithin(helper, 0ms)) << "the helper was ended";
            ::kill(helper, SIGKILL);
        }
    }
}

TEST(ChildStatus, IsLostWhereTheHostIgnoresSigchldButTheOutputIsKept) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &old);
    Collect output;
    const ChildResult r = RunChildProcess(Shell("echo token; exit 3"), output);
    sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(r.outcome, Outcome::StatusLost);
    EXPECT_EQ(output.text, "token\n");
}

} // namespace
} // namespace tessarel
