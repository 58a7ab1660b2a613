// The token command's first line is its token once the command has ended, even while a child
// it left behind holds its output open; that child is ended with it. Real commands through
// /bin/sh, run by the component as it runs the integrator's command.

#include "cdotest.h"
#include "process_end.h"
#include "row_name.h"

#include "cdo/tokensource.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

struct LeftoverCase {
    const char* name;
    std::string script;         // run as sh -c SCRIPT; @REC@ records the last child started
    std::chrono::seconds limit; // the command's time limit
    std::string token;          // empty: the command fails
    std::vector<std::string> fragments{}; // in the failure
};

void PrintTo(const LeftoverCase& row, std::ostream* os) {
    *os << row.name;
}

class TokenLeftover : public ::testing::TestWithParam<LeftoverCase> {
protected:
    TempFolder m_dir{"tessarel-token"};
};

// The command's words for sh -c SCRIPT, quoted for the splitting of the command line.
std::string ShellCommand(const std::string& script) {
    std::string quoted = "'";
    for (const char c : script)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "/bin/sh -c " + quoted + "'";
}

TEST_P(TokenLeftover, TheFirstLineCountsOnceTheCommandHasEnded) {
    const LeftoverCase& c = GetParam();
    TokenSource source;
    const std::string pidFile = m_dir.file("leftover.pid");
    std::string script = c.script;
    script.replace(script.find("@REC@"), 5, "echo $! > '" + pidFile + "'");
    source.command = ShellCommand(script);
    try {
        const tessarel::Secret token = ObtainBearerToken(source, c.limit);
        EXPECT_EQ(token, c.token);
    } catch (const CdoError& e) {
        const std::string error = e.what();
        EXPECT_TRUE(c.token.empty()) << error;
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "expected " << Visible(fragment) << " in " << Visible(error);
    }
    // The child the command left behind does not outlive it.
    const std::string pid = ReadBytes(pidFile);
    ASSERT_FALSE(pid.empty()) << "the command did not say which child it left";
    EXPECT_TRUE(EndsWithin(static_cast<pid_t>(std::stol(pid)), std::chrono::seconds(10)))
        << "the leftover child " << pid << " still runs";
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, TokenLeftover,
    ::testing::Values(LeftoverCase{"a_child_holds_the_output", "echo tok-1; sleep 300 & @REC@",
                                   std::chrono::seconds(20), "tok-1"},
                      LeftoverCase{"no_line_end_and_a_child_holds_the_output",
                                   "printf tok-2; sleep 300 & @REC@", std::chrono::seconds(20),
                                   "tok-2"},
                      LeftoverCase{"a_child_keeps_writing", "echo tok-3; yes noise & @REC@",
                                   std::chrono::seconds(20), "tok-3"},
                      LeftoverCase{"a_failure_with_a_child_holding_the_output",
                                   "echo tok-4; sleep 300 & @REC@; exit 3",
                                   std::chrono::seconds(20),
                                   "",
                                   {"failed with exit status 3"}},
                      LeftoverCase{"a_line_without_the_end_of_the_command_is_a_time_out",
                                   "sleep 300 & @REC@; echo tok-5; sleep 300",
                                   std::chrono::seconds(1),
                                   "",
                                   {"gave no token within 1 s"}}),
    tessarel::test::RowName());

// A host that ignores SIGCHLD has its children reaped for it: the command's end is still seen,
// with a child left behind or without one.
TEST(TokenCommandInAHostIgnoringSigchld, TheFirstLineIsStillTheToken) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &before), 0);
    TokenSource plain;
    plain.command = ShellCommand("echo tok-6");
    TokenSource leftover;
    leftover.command = ShellCommand("echo tok-7; sleep 2 &");
    tessarel::Secret first, second;
    EXPECT_NO_THROW(first = ObtainBearerToken(plain, std::chrono::seconds(20)));
    EXPECT_NO_THROW(second = ObtainBearerToken(leftover, std::chrono::seconds(20)));
    ::sigaction(SIGCHLD, &before, nullptr);
    EXPECT_EQ(first, "tok-6");
    EXPECT_EQ(second, "tok-7");
}

} // namespace
} // namespace tessarel::cdotest
