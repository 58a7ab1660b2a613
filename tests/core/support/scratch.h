// Test support: a fresh private folder per test, TMPDIR pointed into it, and running the
// command-line tool with a time limit. Header-only so that every suite can use it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessarel::testing {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Shows white space and control units so that a failure message makes a difference visible.
inline std::string Visible(std::u16string_view s) {
    std::string out = "\"";
    for (char16_t c : s) {
        switch (c) {
        case u'\t': out += "\\t"; break;
        case u'\r': out += "\\r"; break;
        case u'\n': out += "\\n"; break;
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
                out += buf;
            }
        }
    }
    return out + "\"";
}

// A fresh folder under the test's own temporary folder (or /tmp), removed afterwards; while it
// lives, TMPDIR points at <folder>/tmp so that the private folder is <folder>/tmp/tessarel-<uid>.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        if (base && *base)
            m_oldTmpdir = base;
        std::string tmpl = (m_oldTmpdir ? *m_oldTmpdir : std::string("/tmp")) + "/tessarel-test-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        m_dir = tmpl;
        m_tmpdir = m_dir + "/tmp";
        ::mkdir(m_tmpdir.c_str(), 0755);
        ::setenv("TMPDIR", m_tmpdir.c_str(), 1);
    }
    ~Scratch() {
        if (m_oldTmpdir)
            ::setenv("TMPDIR", m_oldTmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ec;
        // Make everything removable again (tests chmod and chown what they plant).
        for (auto it = std::filesystem::recursive_directory_iterator(
                 m_dir, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(m_dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return m_dir; }
    // The value of TMPDIR.
    const std::string& tmpdir() const { return m_tmpdir; }
    // The private folder the code under test is expected to use, with its trailing '/'.
    std::string privateFolder() const {
        return m_tmpdir + "/tessarel-" + std::to_string(::geteuid()) + "/";
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::optional<std::string> m_oldTmpdir;
    std::string m_dir;
    std::string m_tmpdir;
};

struct RunResult {
    int exitCode = -1; // -1 when killed or timed out
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs program with args in cwd (empty: the current one), with the current environment plus
// env: "NAME=value" sets or replaces a variable, "-NAME" removes it.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& scratchDir, const std::vector<std::string>& env = {},
                     const std::string& cwd = {}, int seconds = 30) {
    RunResult r;
    const std::string outPath = scratchDir + "/.stdout";
    const std::string errPath = scratchDir + "/.stderr";
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string name = kv.substr(0, kv.find('='));
        bool overridden = false;
        for (const auto& o : env) {
            const std::string oname = o[0] == '-' ? o.substr(1) : o.substr(0, o.find('='));
            overridden = overridden || oname == name;
        }
        if (!overridden)
            envStrings.push_back(kv);
    }
    for (const auto& o : env)
        if (o[0] != '-')
            envStrings.push_back(o);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timedOut && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = ReadBytes(outPath);
    r.err = ReadBytes(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return r;
}

} // namespace tessarel::testing
