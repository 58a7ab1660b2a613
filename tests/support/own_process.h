// For tests about process-wide state (a counter that starts at zero, a plug-in loaded once): when
// this process is no longer fresh because other tests ran in it first (the whole binary run at
// once, not one ctest process per test), the test runs again in a child process of its own and
// its outcome counts here. Under ctest the test simply runs in place.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessarel::test {

// Set in the child, so that a state that is not fresh even there fails instead of recursing.
inline constexpr const char* kOwnProcessVariable = "TESSAREL_TEST_IN_OWN_PROCESS";

// True: the caller goes on in this process. False: the test ran in a child (its failure, if any,
// is recorded here) and the caller returns at once.
inline bool RunHereOrInOwnProcess(bool processIsFresh) {
    if (processIsFresh)
        return true;
    if (std::getenv(kOwnProcessVariable)) {
        ADD_FAILURE() << "the process-wide state is not fresh even in a process of its own";
        return false;
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::setenv(kOwnProcessVariable, "1", 1);
        const char* argv[] = {"own-process", filter.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "could not run the test in a process of its own";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "in a process of its own the test failed:\n"
        << output;
    return false;
}

} // namespace tessarel::test

// The first line of a test that needs a process whose state is still as at start.
#define TESSAREL_IN_OWN_PROCESS(processIsFresh)                                                    \
    do {                                                                                           \
        if (!::tessarel::test::RunHereOrInOwnProcess(processIsFresh))                              \
            return;                                                                                \
    } while (false)
