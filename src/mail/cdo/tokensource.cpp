#include "tokensource.h"

#include "cdoerror.h"
#include "secretenv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarel::cdo {
namespace {

using Clock = std::chrono::steady_clock;

// A token longer than this is not a token; the rest of the output is read and dropped so that
// the command never blocks on a full pipe.
constexpr std::size_t kMaxOutput = 64 * 1024;

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// A pipe end numbered above 2 (close-on-exec): should the host have closed a standard
// descriptor, an end numbered 0 or 1 would be lost to the dup2 onto it in the child.
int AboveStandard(int fd) {
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// The command's output as it is read: overwritten before its block is released.
void Wipe(std::string& text) {
    WipeMemory(text.data(), text.size());
    text.clear();
}

CdoError TokenFailure(const std::string& text) {
    return CdoError(CDO_E_LOGON_FAILURE, u"token command", CString::FromUtf8(text));
}

// RFC 6750 b64token characters; anything else (a blank, a control character, a quote) would
// change the AUTH line or is not a token.
bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~+/=", c) != nullptr;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

long MillisecondsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return std::max<long>(0, static_cast<long>(left.count()));
}

// True once the command has ended, without reaping it. A host that ignores SIGCHLD has its
// children reaped at once: no child left counts as ended.
bool HasExited(pid_t pid) {
    siginfo_t info{};
    for (;;) {
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid;
        if (errno != EINTR)
            return true;
    }
}

// Stops the command and everything it started, then reaps it.
void Stop(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

TokenSource TokenSource::FromEnvironment() {
    TokenSource source;
    if (std::optional<Secret> token = secrets::Value("TESSAREL_SMTP_OAUTH2_TOKEN"))
        source.token = std::move(*token);
    if (std::optional<Secret> command = secrets::Value("TESSAREL_SMTP_TOKEN_COMMAND"))
        source.command = std::move(*command);
    return source;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    auto refuse = [](const char16_t* why) {
        return CdoError(E_INVALIDARG, u"token command",
                        CString(u"TESSAREL_SMTP_TOKEN_COMMAND has ") + why);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            if (close == std::string::npos)
                throw refuse(u"an unclosed single quote");
            word.append(text, i + 1, close - i - 1);
            i = close;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() &&
                    std::strchr("\"\\$`\n", text[j + 1])) {
                    if (text[j + 1] != '\n')
                        word += text[j + 1];
                    ++j;
                } else {
                    word += text[j];
                }
            }
            if (j >= text.size())
                throw refuse(u"an unclosed double quote");
            i = j;
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 >= text.size())
                throw refuse(u"a backslash at its end");
            if (text[i + 1] != '\n') {
                word += text[i + 1];
                inWord = true;
            }
            ++i;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

Secret ObtainBearerToken(const TokenSource& source, std::chrono::seconds limit) {
    if (!source.token.empty()) {
        if (!IsToken(source.token.view()))
            throw TokenFailure("TESSAREL_SMTP_OAUTH2_TOKEN does not hold a bearer token (it has "
                               "a blank, a line break or another character a token cannot have)");
        return source.token;
    }
    const std::vector<std::string> argv = SplitCommandLine(source.command.view());
    if (argv.empty())
        throw TokenFailure("TESSAREL_SMTP_TOKEN_COMMAND names no program");
    const std::string program =
        "the token command \"" + argv[0] + "\" (TESSAREL_SMTP_TOKEN_COMMAND)";

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw TokenFailure(program + " cannot be started: " + std::strerror(errno));
    Fd readEnd(AboveStandard(pipeFds[0]));
    Fd writeEnd(AboveStandard(pipeFds[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0)
        throw TokenFailure(program + " cannot be started: " + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    // Only the standard descriptors reach the command; whatever the host left open without
    // close-on-exec stays with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a time-out stops what it started too; default signal
    // handling and no blocked signals, whatever the host set for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const secrets::ChildEnvironment environment;
    pid_t pid = -1;
    const int rc =
        ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environment.Get());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    writeEnd.Close();
    if (rc != 0)
        throw TokenFailure(program + " cannot be started: " + std::strerror(rc));

    const auto end = Clock::now() + limit;
    std::string output;
    bool timedOut = false;
    bool exited = false;
    bool closed = false;
    // The command's end is watched apart from its output: a child it leaves behind (a
    // "helper &") may hold the pipe open long after the token line and the command are done.
    // (Debian 12's <sys/pidfd.h> lacks C linkage, hence the system call.)
    Fd exitWatch(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    auto read = [&] {
        char buffer[4096];
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n == 0)
            closed = true;
        if (n > 0 && output.size() < kMaxOutput)
            output.append(buffer, static_cast<std::size_t>(n));
        std::fill(buffer, buffer + sizeof buffer, '\0');
        return n;
    };
    while (!exited) {
        exited = HasExited(pid);
        if (exited)
            break;
        pollfd p[2] = {{exitWatch.get(), POLLIN, 0}, {closed ? -1 : readEnd.get(), POLLIN, 0}};
        // Without a pidfd (a kernel before 5.3) the end is looked for every few milliseconds.
        const long wait = exitWatch.get() >= 0 ? MillisecondsLeft(end)
                                               : std::min<long>(MillisecondsLeft(end), 20);
        const int ready = ::poll(p, 2, static_cast<int>(wait));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || MillisecondsLeft(end) == 0) {
            timedOut = !HasExited(pid);
            exited = !timedOut;
            break;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR))
            if (read() < 0 && errno != EINTR)
                closed = true;
    }
    if (exited) {
        // What the command wrote before it ended is in the pipe now; a child it left behind
        // may still be writing, so the reading stops at the first line or the limit.
        const int flags = ::fcntl(readEnd.get(), F_GETFL);
        ::fcntl(readEnd.get(), F_SETFL, flags | O_NONBLOCK);
        while (!closed && output.find('\n') == std::string::npos && output.size() < kMaxOutput) {
            const ssize_t n = read();
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
        }
    }
    readEnd.Close();

    int status = 0;
    bool statusKnown = true;
    if (timedOut) {
        Stop(pid);
    } else {
        // Whatever the command left in its process group is ended with it. Its own id is not
        // yet reaped here, so the group's id cannot have gone to another process.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            ::kill(-pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno == EINTR)
                continue;
            // A host that ignores SIGCHLD has its children reaped for it.
            statusKnown = false;
            break;
        }
    }

    const std::string seconds = std::to_string(limit.count());
    if (timedOut) {
        Wipe(output);
        throw TokenFailure(program + " gave no token within " + seconds +
                           " s and was stopped; no sign-in was tried");
    }
    if (statusKnown && WIFSIGNALED(status)) {
        Wipe(output);
        throw TokenFailure(program + " was ended by signal " + std::to_string(WTERMSIG(status)) +
                           "; no sign-in was tried");
    }
    if (statusKnown && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        Wipe(output);
        throw TokenFailure(program + " failed with exit status " +
                           std::to_string(WEXITSTATUS(status)) + "; no sign-in was tried");
    }
    std::string_view line = std::string_view(output).substr(0, output.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    Secret token(line);
    Wipe(output);
    if (token.empty())
        throw TokenFailure(program + " printed no token (its first line is empty); no sign-in "
                                     "was tried");
    if (!IsToken(token.view())) {
        throw TokenFailure(program + " printed a first line that is not a bearer token (it has "
                                     "a blank or another character a token cannot have); no "
                                     "sign-in was tried");
    }
    return token;
}

} // namespace tessarel::cdo
