// Running the tool with its standard error on a terminal: a pseudo-terminal that the test
// reads, standard input and output on /dev/null.
#pragma once

#include "scratch.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessarel::test {

// env: "NAME=value" sets a variable for the tool, "-NAME" removes it.
inline RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
    RunResult r;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return r;
    }
    const std::string slave = ::ptsname(master);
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
        for (const std::string& e : env) {
            if (e[0] == '-')
                ::unsetenv(e.c_str() + 1);
            else
                ::setenv(e.substr(0, e.find('=')).c_str(), e.substr(e.find('=') + 1).c_str(), 1);
        }
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    char buf[4096];
    for (;;) {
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
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace tessarel::test
