#include "childprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarel {
namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd (a kernel before 5.3) the child's end is looked for at this interval.
constexpr int kExitPollMs = 20;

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
// descriptors, a pipe end numbered 0 or 1 would be overwritten by another dup2 in the child.
bool MakePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    Fd ends[2] = {Fd(fds[0]), Fd(fds[1])};
    for (Fd& end : ends) {
        if (end.get() > 2)
            continue;
        const int moved = ::fcntl(end.get(), F_DUPFD_CLOEXEC, 3);
        if (moved < 0)
            return false;
        end = Fd(moved);
    }
    readEnd = std::move(ends[0]);
    writeEnd = std::move(ends[1]);
    return true;
}

// While the input is written into a pipe whose reader may be gone, SIGPIPE would kill the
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

enum class ChildState { Running, Ended, Gone };

// Whether the child has ended, without reaping it, so that its process id (and its group's)
// cannot pass to another process meanwhile. A host that ignores SIGCHLD has its children
// reaped at once: Gone.
ChildState StateOf(pid_t pid) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid ? ChildState::Ended : ChildState::Running;
        if (errno != EINTR)
            return ChildState::Gone;
    }
}

int Reap(pid_t pid, int& status) {
    int r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Ends the child and everything in its process group, then reaps it.
void Stop(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    Reap(pid, status);
}

ChildResult Failed(int error) {
    ChildResult result;
    result.outcome = ChildResult::Outcome::SpawnFailed;
    result.error = error;
    return result;
}

long MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp<long>(static_cast<long>(left.count()), 0, 60'000);
}

} // namespace

ChildResult RunChildProcess(const ChildSpawn& spawn, ChildOutput& output) {
    Fd childIn, toChild, fromChild, childOut;
    if (!MakePipe(fromChild, childOut))
        return Failed(errno);
    if (spawn.hasInput && !MakePipe(childIn, toChild))
        return Failed(errno);

    std::vector<char*> argv;
    argv.reserve(spawn.args.size() + 2);
    argv.push_back(const_cast<char*>(spawn.program.c_str()));
    for (const std::string& arg : spawn.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    // Only the three standard descriptors reach the child; whatever the host left open without
    // close-on-exec is closed by closefrom.
    const int inputAction =
        spawn.hasInput
            ? posix_spawn_file_actions_adddup2(&setup.actions, childIn.get(), STDIN_FILENO)
            : posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY,
                                               0);
    if (inputAction != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, childOut.get(), STDOUT_FILENO) != 0 ||
        (spawn.errorsToOutput &&
         posix_spawn_file_actions_adddup2(&setup.actions, childOut.get(), STDERR_FILENO) != 0) ||
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return Failed(EINVAL);
    // A process group of its own (in a session of its own when asked), so that a time-out ends
    // what it started too. Signals start unblocked and at their defaults, whatever the host
    // ignores or blocks (SIGPIPE above all).
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    const short grouping = spawn.newSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    if (posix_spawnattr_setpgroup(&setup.attr, 0) != 0 ||
        posix_spawnattr_setsigmask(&setup.attr, &none) != 0 ||
        posix_spawnattr_setsigdefault(&setup.attr, &all) != 0 ||
        posix_spawnattr_setflags(&setup.attr,
                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | grouping) != 0)
        return Failed(EINVAL);

    std::optional<SigpipeBlock> sigpipeBlock;
    if (spawn.hasInput)
        sigpipeBlock.emplace();
    pid_t pid = -1;
    const int rc = spawn.searchPath ? ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr,
                                                     argv.data(), spawn.environment)
                                    : ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attr,
                                                    argv.data(), spawn.environment);
    if (rc != 0)
        return Failed(rc);
    childIn.reset();
    childOut.reset();
    if (toChild.valid())
        ::fcntl(toChild.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(fromChild.get(), F_SETFL, O_NONBLOCK);
    // The child's end is watched apart from its output: a child it leaves behind (a
    // "helper &") may hold the pipe open long after it is done. (Debian 12's <sys/pidfd.h>
    // lacks C linkage, hence the system call.)
    Fd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    const std::string_view input = spawn.input;
    const auto deadline = Clock::now() + spawn.limit;
    std::size_t written = 0;
    bool refused = false;
    if (input.empty())
        toChild.reset();
    const auto inputComplete = [&] { return written == input.size() && !refused; };
    char buffer[kChildPieceMax];
    const auto readPiece = [&] {
        const ssize_t n = ::read(fromChild.get(), buffer, sizeof buffer);
        if (n > 0) {
            output.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            explicit_bzero(buffer, static_cast<std::size_t>(n));
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            fromChild.reset();
        return n;
    };

    ChildState state = ChildState::Running;
    while ((state = StateOf(pid)) == ChildState::Running) {
        if (Clock::now() >= deadline) {
            Stop(pid);
            ChildResult result;
            result.outcome = ChildResult::Outcome::TimedOut;
            result.inputComplete = inputComplete();
            return result;
        }
        int waitMs = static_cast<int>(MillisecondsLeft(deadline));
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
        if (exitFd.valid())
            fds[count++] = pollfd{exitFd.get(), POLLIN, 0};
        const int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) {
            const int error = errno;
            Stop(pid);
            return Failed(error);
        }
        if (ready <= 0)
            continue;
        if (inSlot >= 0 && fds[inSlot].revents != 0) {
            const ssize_t n =
                ::write(toChild.get(), input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                if (written == input.size())
                    toChild.reset(); // end of the input
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                refused = true; // EPIPE: the reader is gone
                toChild.reset();
            }
        }
        if (outSlot >= 0 && fds[outSlot].revents != 0)
            readPiece();
    }

    // What it wrote just before it ended may still wait in the pipe; a child it left behind
    // may still be writing, so the reading stops once the output has enough, or at the limit.
    while (fromChild.valid() && !output.Enough() && Clock::now() < deadline) {
        const ssize_t n = readPiece();
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    fromChild.reset();
    // Not yet reaped, so the group's id cannot have gone to another process.
    if (spawn.endGroupOnExit && state == ChildState::Ended)
        ::kill(-pid, SIGKILL);

    ChildResult result;
    result.inputComplete = inputComplete();
    int status = 0;
    if (state == ChildState::Gone || Reap(pid, status) < 0) {
        result.outcome = ChildResult::Outcome::StatusLost;
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.outcome = ChildResult::Outcome::Signaled;
        result.signal = WTERMSIG(status);
    } else {
        result.outcome = ChildResult::Outcome::Exited;
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    return result;
}

} // namespace tessarel
