#include "export_prompt.h"

#include "printable.h"
#include "secretenv.h"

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

termios g_saved{};
volatile sig_atomic_t g_quiet = 0;

void RestoreEcho() {
    if (g_quiet) {
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
        g_quiet = 0;
    }
}

// A signal at the prompt gives the terminal its echo back, then ends the tool as it would have.
void RestoreEchoAndDie(int sig) {
    RestoreEcho();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

} // namespace

std::optional<Secret> SigningPassword(const std::string& what) {
    // Out of the environment: no later child and no /proc/PID/environ shows it.
    if (std::optional<Secret> p = secrets::Take("TESSAREL_SIGN_PASSWORD"))
        return p;
    termios saved{};
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved) != 0)
        return std::nullopt;
    std::array<struct sigaction, kSignals.size()> previous{};
    g_saved = saved;
    g_quiet = 1;
    static const bool atExit = std::atexit(RestoreEcho) == 0;
    (void)atExit;
    struct sigaction act {};
    act.sa_handler = RestoreEchoAndDie;
    sigemptyset(&act.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &act, &previous[i]);
    // Echo off before the prompt shows: keys typed as it appears are never shown.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::fprintf(stderr, "Password for %s: ", Printable(what).c_str());
    std::fflush(stderr);
    // Grown by doubling into a fresh Secret: the old block is wiped as it goes.
    Secret line = Secret::OfSize(64);
    std::size_t used = 0;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        if (used == line.size()) {
            Secret wider = Secret::OfSize(line.size() * 2);
            std::copy_n(line.c_str(), used, wider.data());
            line = std::move(wider);
        }
        line.data()[used++] = c;
        c = 0;
    }
    RestoreEcho();
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    std::fputc('\n', stderr);
    if (used > 0 && line.c_str()[used - 1] == '\r')
        --used;
    return Secret(line.view().substr(0, used));
}

} // namespace tessarel::tool
