// What the tool's commands load: compose neither Qt nor the mail libraries, mail the mail
// libraries but no Qt. Read from /proc/<pid>/maps of the running command, stopped where it
// waits on a pipe the test holds.
#include "scratch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kData = TESSAREL_COMPOSE_DATA;

// The tool with standard input and output on pipes that the test holds.
class Piped {
public:
    Piped(const std::vector<std::string>& args, const std::string& tmpdir) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> all{kTool};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TMPDIR=", 0) != 0 &&
                std::string(*e).rfind("TESSAREL_SMTP_PASSWORD=", 0) != 0)
                envStrings.push_back(*e);
        envStrings.push_back("TMPDIR=" + tmpdir);
        std::vector<char*> envp;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&m_pid, kTool.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            ADD_FAILURE() << "cannot start " << kTool;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Piped() {
        if (m_in >= 0)
            ::close(m_in);
        if (m_out >= 0)
            ::close(m_out);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Piped(const Piped&) = delete;
    Piped& operator=(const Piped&) = delete;

    // True once standard output has something to read (false after 60 s or at its end).
    bool OutputArrives() const {
        pollfd p{m_out, POLLIN, 0};
        return ::poll(&p, 1, 60000) == 1 && (p.revents & POLLIN);
    }
    enum class InputWait { ForInput, Exited, Unknown, TimedOut };
    // Until the command is blocked reading its standard input (x86-64: system call 0 on
    // descriptor 0, as /proc/<pid>/syscall shows it); Unknown when that file cannot be read,
    // TimedOut after 60 s.
    InputWait WaitForInput() {
        for (int i = 0; i < 6000; ++i) {
            std::ifstream f("/proc/" + std::to_string(m_pid) + "/syscall");
            std::string number, fd;
            if (!(f >> number))
                return InputWait::Unknown;
            f >> fd;
            if (number == "0" && fd == "0x0")
                return InputWait::ForInput;
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return InputWait::Exited;
            }
            ::usleep(10000);
        }
        return InputWait::TimedOut;
    }
    // The shared objects the process has mapped, by file name.
    std::set<std::string> Libraries() const {
        std::ifstream maps("/proc/" + std::to_string(m_pid) + "/maps");
        std::set<std::string> names;
        std::string line;
        while (std::getline(maps, line)) {
            const auto slash = line.rfind('/');
            if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
                names.insert(line.substr(slash + 1));
        }
        return names;
    }
    // Reads standard output to its end; returns the byte count.
    std::size_t Drain() {
        std::size_t total = 0;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }
    int Wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

std::string Listed(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += "\n  " + n;
    return out;
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const auto& n : names)
        if (n.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A page well beyond a pipe's 64 KiB: compose is still writing it when the test looks.
std::string LargeIncident(const Scratch& s) {
    std::string lines;
    for (int i = 0; i < 4000; ++i)
        lines += std::string(i ? "," : "") + "\"ITEM " + std::to_string(i) + "   4.99\"";
    WriteBytes(s.path("i.json"), "{ \"template\": \"" + kData + "/templates/full.htm\", " +
                                     "\"receiptLines\": [" + lines + "] }");
    return s.path("i.json");
}

TEST(LightStart, ComposeMapsNeitherQtNorTheMailLibraries) {
    Scratch s;
    Piped compose({"compose", LargeIncident(s)}, s.tmpdir());
    ASSERT_TRUE(compose.OutputArrives()) << "compose wrote nothing";
    const std::set<std::string> libraries = compose.Libraries();
    ASSERT_FALSE(libraries.empty()) << "no maps read";
    for (const char* unwanted : {"libQt6", "libtessarel", "libgmime", "libcurl", "libglib"})
        EXPECT_FALSE(AnyStartsWith(libraries, unwanted))
            << "compose maps " << unwanted << "*:" << Listed(libraries);
    EXPECT_GT(compose.Drain(), 4000u * 2 * 12) << "the page";
    EXPECT_EQ(compose.Wait(), 0);
}

#ifdef TESSAREL_HAVE_MAIL_MODULE
TEST(LightStart, MailMapsTheMailLibrariesAndNoQt) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "waiting for the password read is told by x86-64 system call numbers";
#endif
    Scratch s;
    // With --user and no password in the environment, mail reads it from standard input: it
    // waits there with its module loaded.
    Piped mail({"mail", LargeIncident(s), "--to", "a@example.org", "--smtp-server", "127.0.0.1:1",
                "--sender", "b@example.org", "--user", "ops"},
               s.tmpdir());
    const Piped::InputWait wait = mail.WaitForInput();
    if (wait == Piped::InputWait::Unknown)
        GTEST_SKIP() << "cannot tell from /proc/<pid>/syscall when mail waits for its password";
    ASSERT_TRUE(wait == Piped::InputWait::ForInput)
        << "mail ended or never waited for its password";
    const std::set<std::string> libraries = mail.Libraries();
    EXPECT_TRUE(AnyStartsWith(libraries, "libgmime-3.0")) << Listed(libraries);
    EXPECT_TRUE(AnyStartsWith(libraries, "libcurl")) << Listed(libraries);
    for (const char* unwanted : {"libQt6", "libtessarel.so", "libtessarel-tool-window"})
        EXPECT_FALSE(AnyStartsWith(libraries, unwanted))
            << "mail maps " << unwanted << "*:" << Listed(libraries);
}
#endif

} // namespace
