/*
 * Starts child processes with fork and execve and limits the time they get. Run sends the output
 * to files, waits through Reap and reads the files back afterwards. BackgroundProcess holds two
 * pipes instead: closing one tells the child to end, and readLine takes lines from the other. Both
 * prepare strings and pointer arrays before the fork, since the child of a process with threads
 * must not allocate memory.
 */
#include "process.h"

#include "bytes.h"
#include "temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessarel::test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    // Both forms yield the bare name: "-HOME" and "HOME=/tmp" each give "HOME".
    auto nameOf = [](const std::string& change) {
        return change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
    };
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string name = kv.substr(0, kv.find('='));
        bool changed = false;
        for (const auto& c : changes)
            changed = changed || nameOf(c) == name;
        if (!changed)
            result.push_back(kv);
    }
    // Inherited entries with a changed name were left out above, so a new value stands in place of
    // the old one instead of beside it. A "-NAME" change adds nothing, which completes the
    // removal.
    for (const auto& c : changes)
        if (!c.empty() && c[0] != '-')
            result.push_back(c);
    return result;
}

// The pointers lead into the strings' own storage, so the vector must outlive them and stay
// unchanged until execve. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Waits for pid until deadline; kills it there. True when it ended within the limit.
bool Reap(pid_t pid, Clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid)
            return true;
        if (w < 0 && errno != EINTR)
            return false;
        // Checked only after waitpid, so a child that has already ended counts as finished even
        // when the deadline has passed.
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait may block; it collects the child so that no
            // zombie stays behind.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::string RunResult::how() const {
    // Must come first: after a failed fork status is still 0 and would read as "exit 0".
    if (!finished)
        return "did not finish in time";
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

RunResult Run(const Command& command) {
    RunResult r;
    if (command.argv.empty())
        return r;
    const TempFolder outputs("tessarel-run");
    const std::string outPath = outputs.file("stdout");
    const std::string errPath = command.errors == ErrorOutput::Separate ? outputs.file("stderr")
                                : command.errors == ErrorOutput::File && !command.errFile.empty()
                                    ? command.errFile
                                    : std::string("/dev/null");
    std::vector<std::string> argvStrings = command.argv;
    std::vector<std::string> envStrings = Environment(command.env);
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<char*> envp = Pointers(envStrings);
    const bool merged = command.errors == ErrorOutput::Merged;
    // A file named by the caller is appended to, so several runs can share one log.
    const int errFlags = command.errors == ErrorOutput::File ? O_WRONLY | O_CREAT | O_APPEND
                                                             : O_WRONLY | O_CREAT | O_TRUNC;

    // Only async-signal-safe calls after fork: the test process may have threads.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Merged output shares one descriptor and so one file offset. Opening the file a second
        // time would let the two streams overwrite each other.
        const int err = merged ? out : ::open(errPath.c_str(), errFlags, 0600);
        if (in < 0 || out < 0 || err < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Done after the opens, so a relative errFile is resolved in the test's own directory, but
        // a relative argv[0] in cwd.
        if (!command.cwd.empty() && ::chdir(command.cwd.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        r.err = "fork: " + std::string(std::strerror(errno));
        return r;
    }
    r.finished = Reap(pid, Clock::now() + command.limit, r.status);
    r.timedOut = !r.finished;
    // A child ended by a signal is finished too, yet keeps exitCode -1.
    if (r.finished && WIFEXITED(r.status))
        r.exitCode = WEXITSTATUS(r.status);
    r.out = ReadBytes(outPath);
    if (command.errors == ErrorOutput::Separate)
        r.err = ReadBytes(errPath);
    return r;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const std::string& errFile) {
    int in[2];
    int out[2];
    // O_CLOEXEC closes these descriptors at execve, while the copies made by dup2 stay open.
    // Otherwise the child would hold the write end of its own input and never see it close.
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    std::vector<std::string> argvStrings = argv;
    std::vector<char*> args = Pointers(argvStrings);
    const std::string errPath = errFile.empty() ? std::string("/dev/null") : errFile;
    // An empty argv takes the same path as a failed fork, so the pipes are closed there too.
    const pid_t pid = argv.empty() ? -1 : ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (err < 0)
            ::_exit(126);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err, 2);
        ::execve(args[0], args.data(), environ);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    if (pid < 0) {
        // The destructor does not run when a constructor throws, so the pipes are closed here.
        // m_pid is still -1, so nothing is reaped.
        stop();
        throw std::runtime_error("cannot start " +
                                 (argv.empty() ? std::string("nothing") : argv[0]));
    }
    m_pid = pid;
}

BackgroundProcess::~BackgroundProcess() {
    stop();
}

// The pipes are closed before the wait, because the end of its input is what tells the child to
// finish. Each member is reset to -1, so a second call, such as the destructor's, does nothing.
void BackgroundProcess::stop() {
    if (m_stdin >= 0) {
        ::close(m_stdin);
        m_stdin = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
    if (m_pid <= 0)
        return;
    int status = 0;
    if (!Reap(m_pid, Clock::now() + std::chrono::seconds(3), status)) {
        // Reap killed it: it did not end when its input closed.
    }
    m_pid = -1;
}

std::optional<std::string> BackgroundProcess::readLine(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // One read can bring several lines: of "a\nb\nc" this call returns "a", the next one "b"
        // without reading, and "c" waits for its line feed.
        if (const std::size_t nl = m_buffered.find('\n'); nl != std::string::npos) {
            std::string line = m_buffered.substr(0, nl);
            m_buffered.erase(0, nl + 1);
            return line;
        }
        // Worked out anew on each turn, so output that arrives in pieces without a line feed does
        // not extend the limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || m_stdout < 0)
            return std::nullopt;
        pollfd p{m_stdout, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        if (n == 0)
            return std::nullopt; // it ended without a line
        if (n > 0)
            m_buffered.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace tessarel::test
