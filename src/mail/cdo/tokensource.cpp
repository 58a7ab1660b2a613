/*
 * Supplies the bearer token for an SMTP sign-in, either a ready-made one or the first line printed
 * by a command that is run for it. The environment fills a TokenSource, whose destructor wipes
 * both of its texts. ObtainBearerToken prefers the token; otherwise it splits the command into
 * words, starts the program without a shell, and reads its standard output through a pipe. A
 * single deadline covers both the reading and the wait for the program's exit. Whichever way the
 * token came, it is returned only after its characters pass IsToken.
 */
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
    // A copy would close the same number a second time, by when it could belong to another open
    // file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Resetting to -1 makes a second call harmless, so ObtainBearerToken can close an end early
    // and still let the destructor run.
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
    // A negative number from a failed call passes through, for the caller to test. A descriptor of
    // 0 to 2 is replaced by the lowest free one from 3 up, and the original is closed.
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

using secrets::Wipe;

CdoError TokenFailure(const std::string& text) {
    return CdoError(CDO_E_LOGON_FAILURE, u"token command", CString::FromUtf8(text));
}

// RFC 6750 b64token characters; anything else (a blank, a control character, a quote) would
// change the AUTH line or is not a token.
bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~+/=", c) != nullptr;
}

bool IsToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// Rounds down and stops at 0: 2.7 ms left gives 2, and a passed deadline gives 0. A negative
// number must not reach poll, which would take it as "wait without limit".
long MillisecondsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return std::max<long>(0, static_cast<long>(left.count()));
}

// Stops the command and everything it started, then reaps it.
void Stop(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // This wait may block because SIGKILL cannot be caught or ignored; a signal that interrupts
    // the host's wait just restarts it.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

TokenSource::~TokenSource() {
    Wipe(token);
    Wipe(command);
}

// The local copies are wiped here because the destructor of TokenSource reaches only its own
// fields.
TokenSource TokenSource::FromEnvironment() {
    TokenSource source;
    if (std::optional<std::string> token = secrets::Value("TESSAREL_SMTP_OAUTH2_TOKEN")) {
        source.token = *token;
        Wipe(*token);
    }
    if (std::optional<std::string> command = secrets::Value("TESSAREL_SMTP_TOKEN_COMMAND")) {
        source.command = *command;
        Wipe(*command);
    }
    return source;
}

// Follows the shell's quoting rules but expands nothing: $, *, | and # are ordinary characters.
// Adjacent pieces join, so get "a b"'c' \d gives the three words get, a bc and d. Blank text gives
// no words, which the caller must handle.
std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that '' still yields an empty argument.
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
            // With i on the opening quote, 'ab' at 0 closes at 3, and 3 - 0 - 1 = 2 characters are
            // taken, backslashes included.
            word.append(text, i + 1, close - i - 1);
            i = close;
            inWord = true;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                // Inside double quotes a backslash escapes only these characters; before another,
                // such as the letter n, it stays in the word. An escaped line break vanishes.
                if (text[j] == '\\' && j + 1 < text.size() &&
                    std::strchr("\"\\$`\n", text[j + 1])) {
                    if (text[j + 1] != '\n')
                        word += text[j + 1];
                    ++j;
                } else {
                    word += text[j];
                }
            }
            // An escaped quote does not close the word: "a\" runs to the end of the text and is
            // refused.
            if (j >= text.size())
                throw refuse(u"an unclosed double quote");
            i = j;
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 >= text.size())
                throw refuse(u"a backslash at its end");
            // A backslash before a line break continues the line and does not start a word by
            // itself.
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

// Throws CdoError when no token results; a quoting mistake in the command carries E_INVALIDARG,
// the other failures CDO_E_LOGON_FAILURE.
std::string ObtainBearerToken(const TokenSource& source, std::chrono::seconds limit) {
    if (!source.token.empty()) {
        if (!IsToken(source.token))
            throw TokenFailure("TESSAREL_SMTP_OAUTH2_TOKEN does not hold a bearer token (it has "
                               "a blank, a line break or another character a token cannot have)");
        return source.token;
    }
    const std::vector<std::string> argv = SplitCommandLine(source.command);
    if (argv.empty())
        throw TokenFailure("TESSAREL_SMTP_TOKEN_COMMAND names no program");
    // Error texts name the program alone, leaving out its arguments and whatever it printed.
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
    // The copy made by dup2 lacks close-on-exec, so it survives into the program. The actions run
    // in the order added: closing from 3 up before this one would take the pipe end away.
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
    // Group 0 means a new group numbered like the child's pid, which is what Stop signals with
    // -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The group, mask and default signals set above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    // These pointers lead into argv's strings, so argv must stay unchanged until the spawn call
    // returns.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const secrets::ChildEnvironment environment;
    pid_t pid = -1;
    // The error comes back as the return value, not in errno, hence strerror(rc) below.
    const int rc =
        ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environment.Get());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the host held this end open, the read loop would never see the end of the output.
    writeEnd.Close();
    if (rc != 0)
        throw TokenFailure(program + " cannot be started: " + std::strerror(rc));

    const auto end = Clock::now() + limit;
    std::string output;
    bool timedOut = false;
    for (;;) {
        pollfd p{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(MillisecondsLeft(end)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that every holder of the write end has closed it, including processes the
        // command left running with the same output.
        if (n <= 0)
            break;
        if (output.size() < kMaxOutput)
            output.append(buffer, static_cast<std::size_t>(n));
        std::fill(buffer, buffer + sizeof buffer, '\0');
    }
    readEnd.Close();

    int status = 0;
    bool reaped = false;
    bool statusKnown = true;
    // Closing the output is not exiting, so the exit is polled for every 10 ms under the same
    // deadline. The loop ends with the child reaped or with timedOut set.
    while (!timedOut) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            reaped = true;
            break;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            // A host that ignores SIGCHLD has its children reaped for it.
            reaped = true;
            // With no status to judge by, both status checks below are skipped and the output
            // alone decides.
            statusKnown = false;
            break;
        }
        if (MillisecondsLeft(end) == 0) {
            timedOut = true;
            break;
        }
        ::usleep(10000);
    }
    if (!reaped)
        Stop(pid);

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
    // Without a line break, find gives npos and the whole output is taken. "abc\r\nmore" gives
    // "abc" once the carriage return is dropped below.
    std::string token = output.substr(0, output.find('\n'));
    Wipe(output);
    if (!token.empty() && token.back() == '\r')
        token.pop_back();
    if (token.empty())
        throw TokenFailure(program + " printed no token (its first line is empty); no sign-in "
                                     "was tried");
    if (!IsToken(token)) {
        Wipe(token);
        throw TokenFailure(program + " printed a first line that is not a bearer token (it has "
                                     "a blank or another character a token cannot have); no "
                                     "sign-in was tried");
    }
    return token;
}

} // namespace tessarel::cdo
