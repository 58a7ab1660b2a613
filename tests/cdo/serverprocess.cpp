#include "serverprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessarel::cdotest {
namespace {

using Clock = std::chrono::steady_clock;

struct Spawned {
    pid_t pid = -1;
    int stdinWrite = -1;
    int stdoutRead = -1;
};

Spawned Spawn(const std::vector<std::string>& argv, const std::string& errFile, bool keepStdin) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Spawned s;
    const int rc = posix_spawn(&s.pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    if (keepStdin) {
        s.stdinWrite = in[1];
    } else {
        ::close(in[1]);
    }
    s.stdoutRead = out[0];
    return s;
}

// Reaps pid within limit; kills it when it is still running then.
int Reap(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        if (Clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
}

} // namespace

std::string ScriptDir() {
#ifdef TESSAREL_CDO_SCRIPT_DIR
    return TESSAREL_CDO_SCRIPT_DIR;
#else
    const char* src = std::getenv("TESSAREL_TEST_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/cdo";
#endif
}

// TMPDIR as the test program found it: the fixtures point TMPDIR into their own folders, which
// go away with each test.
const std::string g_tmpBase = [] {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp");
}();

TempDir::TempDir() {
    std::string pattern = g_tmpBase + "/tessarel-cdo-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ServerProcess::ServerProcess(const std::string& script, const std::vector<std::string>& args,
                             const std::string& logFile, std::chrono::milliseconds startLimit)
    : m_log(logFile) {
    std::vector<std::string> argv{"/usr/bin/python3", "-u", ScriptDir() + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    const Spawned s = Spawn(argv, logFile, true);
    m_pid = s.pid;
    m_stdin = s.stdinWrite;
    std::string seen;
    const auto end = Clock::now() + startLimit;
    while (m_port == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd pfd{s.stdoutRead, POLLIN, 0};
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[256];
        const ssize_t n = ::read(s.stdoutRead, buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, static_cast<std::size_t>(n));
        const auto at = seen.find("PORT ");
        const auto nl = seen.find('\n', at == std::string::npos ? 0 : at);
        if (at != std::string::npos && nl != std::string::npos)
            m_port = std::atoi(seen.c_str() + at + 5);
    }
    ::close(s.stdoutRead);
    if (m_port == 0) {
        Stop();
        throw std::runtime_error("the test server " + script + " did not start: " +
                                 ReadWholeFile(logFile));
    }
}

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Stop() {
    if (m_stdin >= 0) {
        ::close(m_stdin);
        m_stdin = -1;
    }
    if (m_pid > 0) {
        if (Reap(m_pid, std::chrono::seconds(3)) < 0) {
            // Reap killed it already if it was still running.
        }
        m_pid = -1;
    }
}

ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                         const std::string& errFile) {
    ProgramResult result;
    Spawned s;
    try {
        s = Spawn(argv, errFile, false);
    } catch (const std::exception&) {
        return result;
    }
    const auto end = Clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd{s.stdoutRead, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[65536];
        const ssize_t n = ::read(s.stdoutRead, buf, sizeof buf);
        if (n <= 0)
            break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(s.stdoutRead);
    if (timedOut)
        kill(s.pid, SIGKILL);
    const int code = Reap(s.pid, timedOut ? std::chrono::milliseconds(2000) : limit);
    result.exitCode = timedOut ? -1 : code;
    return result;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int CountLines(const std::string& path) {
    std::ifstream in(path);
    int n = 0;
    std::string line;
    while (std::getline(in, line))
        ++n;
    return n;
}

} // namespace tessarel::cdotest
