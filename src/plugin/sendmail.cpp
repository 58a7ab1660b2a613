/*
 * Finds the local sendmail program, hands it one message on standard input and reports how it
 * ended. RunSendmailReporting makes two pipes, spawns the program, then loops over waitpid, a
 * deadline check and one poll on input, output and the child's exit. Both pipes are served in the
 * same loop, because a child blocked on writing its output would never read the rest of the
 * message. OutcomeOf and ReportOf turn the wait status into a report, which DescribeSendmailReport
 * puts into words.
 */
#include "sendmail.h"

#include "secretenv.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarel::mapi {
namespace {

constexpr std::chrono::milliseconds kDefaultTimeout{120'000};
// Without a pidfd the child's exit is noticed by polling at this interval.
constexpr int kExitPollMs = 50;

// Owns one descriptor, with -1 for none. Moving empties the source, so a descriptor is closed
// once, and an early return from the run closes whatever pipe ends are still open.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A pipe whose ends are close-on-exec and above 2: should the host have closed its standard
// descriptors, a pipe end numbered 0 or 1 would be overwritten by the other dup2 in the child.
bool MakePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Owned from here on, so a failing fcntl closes both ends and leaves the caller's two
    // untouched.
    Fd ends[2] = {Fd(fds[0]), Fd(fds[1])};
    for (Fd& end : ends) {
        if (end.get() > 2)
            continue;
        // Takes the lowest free number from 3 up. With 0 closed in the host, pipe2 may give 0 and
        // 3; the 0 is then copied to 4, say, and the assignment below closes it.
        const int moved = ::fcntl(end.get(), F_DUPFD_CLOEXEC, 3);
        if (moved < 0)
            return false;
        end = Fd(moved);
    }
    readEnd = std::move(ends[0]);
    writeEnd = std::move(ends[1]);
    return true;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Walks PATH from left to right and returns the first executable match, else an empty string. An
// empty entry means the current directory: "/opt/bin::/usr/bin" tries /opt/bin, then ".", then
// /usr/bin.
std::string SearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

// While a message is written into a pipe whose reader may be gone, SIGPIPE would kill the
// host. Blocking it on this thread turns it into EPIPE; the signal that the failed write left
// pending is taken back before the old mask returns, unless one was pending before.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
        sigset_t pending;
        sigemptyset(&pending);
        m_wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;
    ~SigpipeBlock() {
        if (!m_wasPending) {
            // A zero time-out makes sigtimedwait take a pending signal or fail at once. This must
            // come before the mask is restored, or the signal would be delivered there and then.
            const timespec zero{};
            while (sigtimedwait(&m_pipe, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

// The order decides: a signal comes first, then a non-zero status, and unwritten input counts only
// after exit 0. A program that stops reading and exits with 75 is thus ExitedNonZero; with 0 it is
// InputRefused.
SendmailOutcome OutcomeOf(int status, bool allWritten) {
    if (WIFSIGNALED(status))
        return SendmailOutcome::Killed;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return SendmailOutcome::ExitedNonZero;
    return allWritten ? SendmailOutcome::Delivered : SendmailOutcome::InputRefused;
}

SendmailReport ReportOf(int status, bool allWritten, std::string firstLine) {
    SendmailReport report;
    report.outcome = OutcomeOf(status, allWritten);
    if (WIFEXITED(status))
        report.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        report.signal = WTERMSIG(status);
    report.firstLine = std::move(firstLine);
    return report;
}

SendmailReport ReportOf(SendmailOutcome outcome) {
    SendmailReport report;
    report.outcome = outcome;
    return report;
}

// Keeps the first non-empty line of what the program says, however it arrives in pieces.
class FirstLine {
public:
    // The partial line stays in m_line between calls. Fed "\n\nno ho" and then "st\nbye", it skips
    // the two empty lines, ends up with "no host" and ignores the rest.
    void Feed(const char* data, size_t size) {
        for (size_t i = 0; i < size && !m_done; ++i) {
            // Unsigned, because the bytes of a UTF-8 sequence would be negative in a signed char
            // and pass for control characters below 0x20.
            const auto c = static_cast<unsigned char>(data[i]);
            if (c == '\n') {
                m_done = !m_line.empty();
                continue;
            }
            if (m_line.size() >= kMax)
                continue;
            m_line += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
        }
    }
    std::string Take() {
        while (!m_line.empty() && m_line.back() == ' ')
            m_line.pop_back();
        size_t first = m_line.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : m_line.substr(first);
    }

private:
    static constexpr size_t kMax = 300;
    std::string m_line;
    bool m_done = false;
};

// Retries when a signal handler interrupts the wait. It has no time limit of its own, so callers
// send SIGKILL first.
int WaitBlocking(pid_t pid, int& status) {
    int r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

std::string FindSendmail() {
    if (const char* configured = std::getenv("TESSAREL_SENDMAIL"); configured && *configured) {
        const std::string program = configured;
        if (program.find('/') == std::string::npos)
            return SearchPath(program);
        return IsExecutableFile(program) ? program : std::string();
    }
    for (const char* candidate : {"/usr/sbin/sendmail", "/usr/lib/sendmail"}) {
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::chrono::milliseconds SendmailTimeout() {
    const char* text = std::getenv("TESSAREL_SENDMAIL_TIMEOUT");
    if (!text || !*text)
        return kDefaultTimeout;
    const std::string_view view(text);
    double seconds = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    // The whole text must be a number, so "90s" or " 90" gives the default. Written as !(seconds >
    // 0), the test also turns away NaN, which seconds <= 0 would let through.
    if (error != std::errc() || end != view.data() + view.size() || !(seconds > 0))
        return kDefaultTimeout;
    // A week is "no limit" for a mail transport; the cap keeps the conversion finite.
    seconds = std::min(seconds, 7.0 * 24 * 3600);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

SendmailOutcome RunSendmail(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, std::chrono::milliseconds limit) {
    return RunSendmailReporting(program, args, input, limit).outcome;
}

std::string DescribeSendmailReport(const SendmailReport& report, std::chrono::milliseconds limit) {
    std::string text;
    switch (report.outcome) {
    case SendmailOutcome::Delivered:
        return "delivered";
    case SendmailOutcome::SpawnFailed:
        text = "could not be started";
        break;
    case SendmailOutcome::InputRefused:
        text = "stopped reading the message before its end";
        break;
    case SendmailOutcome::ExitedNonZero:
        text = "exit status " + std::to_string(report.exitStatus);
        break;
    case SendmailOutcome::Killed:
        text = "killed by signal " + std::to_string(report.signal);
        break;
    case SendmailOutcome::TimedOut: {
        // Rounded up, so that a limit of 300 ms reads as 1 s and not as 0 s.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
        text = "no answer within " + std::to_string(seconds) + " s; stopped";
        break;
    }
    case SendmailOutcome::StatusLost:
        text = "its exit status was lost";
        break;
    }
    if (!report.firstLine.empty())
        text += ": " + report.firstLine;
    return text;
}

SendmailReport RunSendmailReporting(const std::string& program,
                                    const std::vector<std::string>& args, const std::string& input,
                                    std::chrono::milliseconds limit) {
    Fd childIn, toChild, fromChild, childOut;
    if (!MakePipe(childIn, toChild) || !MakePipe(fromChild, childOut))
        return ReportOf(SendmailOutcome::SpawnFailed);

    // The pointers borrow from program and args, so both must stay unchanged until the spawn. The
    // two extra places are for the program name and the closing null.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The dup2 copies lose close-on-exec, so 0, 1 and 2 survive the exec. closefrom has to be the
    // last action, since it closes the very descriptors that the dup2 steps copy from.
    SpawnSetup setup;
    // Only the three standard descriptors reach the child; whatever the host left open without
    // close-on-exec is closed by closefrom.
    if (posix_spawn_file_actions_adddup2(&setup.actions, childIn.get(), 0) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, childOut.get(), 1) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, childOut.get(), 2) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return ReportOf(SendmailOutcome::SpawnFailed);
    // A session of its own: no controlling terminal to prompt on, and one process group to kill
    // on time-out, helpers included. Signals start unblocked and at their defaults, whatever the
    // host ignores or blocks (SIGPIPE above all).
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (posix_spawnattr_setsigmask(&setup.attr, &none) != 0 ||
        posix_spawnattr_setsigdefault(&setup.attr, &all) != 0 ||
        posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSID) != 0)
        return ReportOf(SendmailOutcome::SpawnFailed);

    // The transport has no use for the SMTP password or token that the host's environment
    // may hold.
    const secrets::ChildEnvironment environment;
    SigpipeBlock sigpipeBlock;
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(),
                    environment.Get()) != 0)
        return ReportOf(SendmailOutcome::SpawnFailed);
    // The parent must give up the child's ends. With a read end still open here, a write after the
    // child's death would not fail with EPIPE; with a write end open, the output would never reach
    // its end.
    childIn.reset();
    childOut.reset();
    ::fcntl(toChild.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(fromChild.get(), F_SETFL, O_NONBLOCK);
    // Becomes readable when the child ends, so poll wakes for it. Where the kernel lacks the call
    // the result is -1, and the loop falls back to kExitPollMs.
    Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t written = 0;
    bool refused = false;
    // An empty message is complete from the start. Without this close the loop would write zero
    // bytes again and again, and the child would wait for an end of input that never comes.
    if (input.empty())
        toChild.reset();
    char sink[65536];
    FirstLine said;
    while (true) {
        int status = 0;
        // Asked before the deadline is looked at, so a child that has already ended is reported by
        // its status even when this thread wakes late.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // What it wrote just before it ended may still wait in the pipe.
            while (fromChild.valid()) {
                // Non-blocking, so a helper that still holds the output open cannot stall the
                // loop: the read fails with EAGAIN once the pipe is drained.
                const ssize_t n = ::read(fromChild.get(), sink, sizeof sink);
                if (n <= 0)
                    break;
                said.Feed(sink, static_cast<size_t>(n));
            }
            SendmailReport report =
                ReportOf(status, written == input.size() && !refused, said.Take());
            report.inputComplete = written == input.size() && !refused;
            return report;
        }
        if (r < 0 && errno != EINTR)
            return ReportOf(SendmailOutcome::StatusLost);

        const auto now = std::chrono::steady_clock::now();
        // The child leads its own session, so its pid is also its group's number, and -pid reaches
        // the helpers that stayed in that group.
        if (now >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            WaitBlocking(pid, status);
            SendmailReport report = ReportOf(SendmailOutcome::TimedOut);
            report.firstLine = said.Take();
            report.inputComplete = written == input.size() && !refused;
            return report;
        }
        // Rounded up, because a remainder of 0.4 ms cut to 0 would make poll return at once and
        // spin until the deadline. The cap of a minute keeps a long limit within poll's int.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        int waitMs = static_cast<int>(std::min<long long>(left, 60'000));
        if (!exitFd.valid())
            waitMs = std::min(waitMs, kExitPollMs);

        pollfd fds[3];
        nfds_t count = 0;
        int inSlot = -1, outSlot = -1;
        if (toChild.valid()) {
            inSlot = static_cast<int>(count);
            fds[count++] = pollfd{toChild.get(), POLLOUT, 0};
        }
        if (fromChild.valid()) {
            outSlot = static_cast<int>(count);
            fds[count++] = pollfd{fromChild.get(), POLLIN, 0};
        }
        // Its revents are not read: waking up is enough, as the next round starts with waitpid.
        if (exitFd.valid())
            fds[count++] = pollfd{exitFd.get(), POLLIN, 0};
        const int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            WaitBlocking(pid, status);
            return ReportOf(SendmailOutcome::SpawnFailed);
        }
        if (ready <= 0)
            continue;

        // Any event counts, not just POLLOUT: a reader that has gone shows as POLLERR, and the
        // write must be tried to learn of it.
        if (inSlot >= 0 && fds[inSlot].revents != 0) {
            const ssize_t n =
                ::write(toChild.get(), input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
                if (written == input.size())
                    toChild.reset(); // end of the message
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                refused = true; // EPIPE: the reader is gone
                toChild.reset();
            }
        }
        if (outSlot >= 0 && fds[outSlot].revents != 0) {
            const ssize_t n = ::read(fromChild.get(), sink, sizeof sink);
            if (n > 0)
                said.Feed(sink, static_cast<size_t>(n));
            // Closing the pipe at its end takes it out of the poll set, where a hung-up pipe would
            // wake the loop without pause while the child still runs.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                fromChild.reset();
        }
    }
}

} // namespace tessarel::mapi
