#include "secret_prompt.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

// The terminal's settings from before the prompt turned its echo off, for the handlers below.
termios g_promptSaved{};
volatile sig_atomic_t g_promptQuiet = 0;

void RestoreEcho() {
    if (g_promptQuiet) {
        // Without a flush: what was typed after the password is the user's next input.
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_promptSaved);
        g_promptQuiet = 0;
    }
}

// A signal that ends the tool at the prompt must not leave the user's terminal without echo:
// the settings go back, then the signal ends the tool as it would have.
void RestoreEchoAndDie(int sig) {
    RestoreEcho();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The signals that end the tool by default while it waits at the prompt; the previous
// dispositions come back once the line is read.
class EchoGuard {
public:
    explicit EchoGuard(const termios& saved) {
        g_promptSaved = saved;
        g_promptQuiet = 1;
        static const bool atExit = std::atexit(RestoreEcho) == 0;
        (void)atExit;
        struct sigaction act {};
        act.sa_handler = RestoreEchoAndDie;
        sigemptyset(&act.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &act, &m_previous[i]);
    }
    ~EchoGuard() {
        RestoreEcho();
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    EchoGuard(const EchoGuard&) = delete;
    EchoGuard& operator=(const EchoGuard&) = delete;

private:
    static constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

} // namespace

std::optional<Secret> ReadSecretLine(const std::string& prompt) {
    termios saved{};
    std::optional<EchoGuard> echo;
    if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        // Echo goes off before the prompt shows, and nothing is flushed: keys typed as the
        // prompt appears, or before, are part of the password and are never shown.
        echo.emplace(saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
    }
    // Grown by doubling into a fresh Secret each time: the old block is wiped as it goes.
    Secret line = Secret::OfSize(64);
    std::size_t used = 0;
    bool got = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got = true;
        if (c == '\n')
            break;
        if (used == line.size()) {
            Secret wider = Secret::OfSize(line.size() * 2);
            std::copy_n(line.c_str(), used, wider.data());
            line = std::move(wider);
        }
        line.data()[used++] = c;
        c = 0;
    }
    if (echo) {
        echo.reset();
        std::fputc('\n', stderr);
    }
    if (!got)
        return std::nullopt;
    if (used > 0 && line.c_str()[used - 1] == '\r')
        --used;
    return Secret(line.view().substr(0, used));
}

} // namespace tessarel::tool
