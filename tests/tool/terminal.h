// Running the tool with its standard error on a terminal: a pseudo-terminal that the test
// reads, standard input and output on /dev/null.
#pragma once

#include "scratch.h"

#include <sys/ioctl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessarel::test {

// env: "NAME=value" sets a variable for the tool, "-NAME" removes it. columns: the terminal's
// width (0: the system's default, none set). Everything is prepared before the fork, so that
// several tests' threads may run tools at once. A tool still running after limit is killed
// (RunResult::timedOut).
inline RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, unsigned short columns = 0,
                               std::chrono::seconds limit = std::chrono::seconds(120)) {
    RunResult r;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        if (master >= 0)
            ::close(master);
        return r;
    }
    if (columns > 0) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        if (::ioctl(master, TIOCSWINSZ, &size) != 0)
            ADD_FAILURE() << "cannot set the terminal's width to " << columns;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ADD_FAILURE() << "no name for the pseudo-terminal";
        ::close(master);
        return r;
    }
    const std::string slave = name;

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const std::string& c : env)
            changed |= (c[0] == '-' ? c.substr(1) : c.substr(0, c.find('='))) == key;
        if (!changed)
            environment.push_back(entry);
    }
    for (const std::string& c : env)
        if (c[0] != '-')
            environment.push_back(c);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int tty = ::open(slave.c_str(), O_RDWR);
        const int null = ::open("/dev/null", O_RDWR);
        if (tty < 0 || null < 0)
            ::_exit(126);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(tty, 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EIO once the tool and its children have closed the terminal
        r.err.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    r.status = status;
    r.finished = !r.timedOut;
    r.exitCode = !r.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// What was drawn in place on the terminal: the texts between the bar's "\r\033[K" that end
// without a line break (a line of its own ends with "\r\n" on a terminal).
inline std::vector<std::string> DrawnInPlace(const std::string& terminal) {
    std::vector<std::string> drawn;
    const std::string erase = "\r\033[K";
    std::size_t at = terminal.find(erase);
    while (at != std::string::npos) {
        const std::size_t start = at + erase.size();
        const std::size_t next = terminal.find(erase, start);
        std::string piece = terminal.substr(start, next == std::string::npos ? next : next - start);
        if (piece.find('\n') == std::string::npos)
            drawn.push_back(piece);
        at = next;
    }
    return drawn;
}

// Columns a UTF-8 text takes on a terminal, wide East Asian characters two; -1 when it is not
// UTF-8 (a character cut in two).
inline long TerminalColumns(const std::string& text) {
    long columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > text.size())
            return -1;
        char32_t c = n == 1 ? b : b & (0x7f >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xc0) != 0x80)
                return -1;
            c = (c << 6) | (cont & 0x3f);
        }
        columns += (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
                           (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xff00 && c <= 0xff60)
                       ? 2
                       : 1;
        i += n;
    }
    return columns;
}

// What is wrong with the bars drawn in place on a terminal columns wide: one wider (in columns, a
// character cut in two counting as too wide) than the
// columns less one (a full line would wrap the cursor onto the next one), or, from four columns
// on, where the bar's frame and a cell fit, none drawn at all. Empty when nothing is.
inline std::string BarProblems(const std::string& terminal, int columns) {
    std::string failed;
    const std::size_t room = static_cast<std::size_t>(columns - 1);
    bool barSeen = false;
    for (const std::string& bar : DrawnInPlace(terminal)) {
        if (TerminalColumns(bar) < 0 || static_cast<std::size_t>(TerminalColumns(bar)) > room)
            failed += "drawn wider than " + std::to_string(room) + ": [" + bar + "]; ";
        barSeen |= bar.rfind("[", 0) == 0 && bar.find(']') != std::string::npos;
    }
    if (columns >= 4 && !barSeen)
        failed += "no bar drawn; ";
    return failed;
}

// check(columns) for every width from 1 to widest, four calls at a time; what each found, by
// width (index 0 unused).
inline std::vector<std::string> AtEveryWidth(int widest,
                                             const std::function<std::string(int)>& check) {
    std::vector<std::string> found(static_cast<std::size_t>(widest) + 1);
    std::atomic<int> next{1};
    auto work = [&] {
        for (int columns; (columns = next++) <= widest;)
            found[static_cast<std::size_t>(columns)] = check(columns);
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    return found;
}

} // namespace tessarel::test
