// Child processes for tests: one runner for short-lived programs (the tool, hosts, openssl, the
// mail readers), and a program running beside the test (a server). Every wait has a limit.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessarel::test {

// Where the child's standard error goes.
enum class ErrorOutput {
    Separate, // captured into RunResult::err
    Merged,   // into the same stream as standard output, in the order written
    File,     // appended to Command::errFile (nowhere when that is empty)
};

struct Command {
    std::vector<std::string> argv; // argv[0] is a path; no shell
    // Changes to this process's environment: "NAME=value" sets or replaces, "-NAME" removes.
    std::vector<std::string> env;
    std::string cwd; // empty: this process's
    std::chrono::milliseconds limit = std::chrono::seconds(30);
    ErrorOutput errors = ErrorOutput::Separate;
    std::string errFile;
};

struct RunResult {
    bool finished = false; // exited or was ended by a signal within the limit
    bool timedOut = false; // killed at the limit
    int status = 0;        // as waitpid returned it
    int exitCode = -1;     // -1: killed, timed out, or could not start
    std::string out;       // standard output (with standard error when Merged)
    std::string err;       // standard error when Separate

    bool exitedZero() const { return exitCode == 0; }
    // "exit 3", "killed by signal 9", "did not finish in time": for failure messages.
    std::string how() const;
};

// Runs the command with standard input on /dev/null and waits for it, at most its limit; past
// that it is killed. Its output is kept in files while it runs, so a helper that it leaves
// behind holding them open does not hold up the test. A program that cannot be started ends
// with exit code 127.
RunResult Run(const Command& command);

// A program running beside the test, such as a test server. Its standard input is a pipe that
// the test holds: closing it (the destructor, or the test dying) tells the program to end.
// Standard error goes to errFile (appended), or nowhere.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::vector<std::string>& argv,
                               const std::string& errFile = std::string());
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // The next line of its standard output, or nullopt when none came within the limit or it
    // ended first.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);
    // Closes its standard input and reaps it: three seconds to end on its own, then SIGKILL.
    void stop();

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_buffered;
};

} // namespace tessarel::test
