// `tessarel show` with the SMTP secrets set: while its window is up (offscreen), no process it
// started (the web engine's zygote, renderer, GPU and utility processes) holds a secret in its
// environment or its arguments, as the kernel shows them in /proc; and core files are off in
// the tool itself.
#include "bytes.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "visible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> kSecrets{
    {"TESSAREL_SMTP_PASSWORD", "pw-Show-Child-Secret-1"},
    {"TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.Show-Child-Secret-2"},
    {"TESSAREL_SMTP_TOKEN_COMMAND", "/opt/site/get-token --client-secret Show-Child-Secret-3"}};

using tessarel::test::ReadBytes;
using tessarel::test::TempFolder;
using tessarel::test::Visible;

// The parent of each process of the system, from /proc/<pid>/stat.
std::map<pid_t, pid_t> Parents() {
    std::map<pid_t, pid_t> parents;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return parents;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end || pid <= 0)
            continue;
        const std::string stat = ReadBytes("/proc/" + std::string(entry->d_name) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (state != 'Z')
            parents[static_cast<pid_t>(pid)] = static_cast<pid_t>(parent);
    }
    ::closedir(proc);
    return parents;
}

std::vector<pid_t> Descendants(pid_t root) {
    const std::map<pid_t, pid_t> parents = Parents();
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == found[i])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

// The soft limit column of "Max core file size" in /proc/<pid>/limits.
std::string SoftCoreLimit(pid_t pid) {
    std::istringstream lines(ReadBytes("/proc/" + std::to_string(pid) + "/limits"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Max core file size", 0) != 0)
            continue;
        std::istringstream fields(line.substr(std::strlen("Max core file size")));
        std::string soft;
        fields >> soft;
        return soft;
    }
    return "<no such line>";
}

struct ShowCase {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowChildren : public ::testing::TestWithParam<ShowCase> {
protected:
    void TearDown() override {
        if (m_input >= 0)
            ::close(m_input);
        if (m_tool > 0) {
            // The tool and everything it started share its process group.
            ::kill(-m_tool, SIGKILL);
            int status = 0;
            while (::waitpid(m_tool, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Starts `tessarel COMMAND INCIDENT options...` in a process group of its own, with core
    // files allowed as far as the hard limit lets, so that the tool is seen to turn them off.
    // Its standard input is a pipe whose writing end is m_input.
    void Start(const std::string& command, const std::vector<std::string>& options,
               const std::string& folder, bool withSecrets = true) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "TMPDIR" && name != "QT_QPA_PLATFORM" &&
                std::none_of(kSecrets.begin(), kSecrets.end(),
                             [&](const auto& secret) { return secret.first == name; }))
                env.push_back(entry);
        }
        env.push_back("TMPDIR=" + folder);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        for (const auto& [name, value] : kSecrets)
            if (withSecrets)
                env.push_back(name + "=" + value);
        std::vector<std::string> args{TESSAREL_TOOL, command,
                                      tessarel::test::SourceDir() + "/samples/incident.json"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string log = folder + "/show.log";

        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        m_input = input[1];
        m_tool = ::fork();
        if (m_tool == 0) {
            ::setpgid(0, 0);
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = core.rlim_max;
            ::setrlimit(RLIMIT_CORE, &core);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::dup2(input[0], STDIN_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(input[0]);
        m_log = log;
    }

    // Waits, within a limit, until a renderer runs among the tool's processes: the zygote
    // forks it without a new command line, so it is the one whose parent is not the tool.
    bool WaitForRenderer() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_tool, &status, WNOHANG) == m_tool) {
                m_tool = -1;
                return false;
            }
            const std::map<pid_t, pid_t> parents = Parents();
            for (const pid_t pid : Descendants(m_tool)) {
                const auto parent = parents.find(pid);
                if (parent != parents.end() && parent->second != m_tool)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    pid_t m_tool = -1;
    int m_input = -1;
    std::string m_log;
};

TEST_P(ShowChildren, HoldNoSecret) {
    TempFolder folder{"show-secrets"};
    ASSERT_FALSE(folder.path().empty());
    Start("show", GetParam().options, folder.path());
    ASSERT_GT(m_tool, 0);
    ASSERT_TRUE(WaitForRenderer()) << "no renderer came up; the tool said:\n" << ReadBytes(m_log);

    EXPECT_EQ(SoftCoreLimit(m_tool), "0") << "core files stay on while the password is held";

    const std::vector<pid_t> children = Descendants(m_tool);
    EXPECT_GE(children.size(), 3u) << "the two zygotes and a renderer at least";
    for (const pid_t pid : children) {
        const std::string proc = "/proc/" + std::to_string(pid);
        const std::string cmdline = ReadBytes(proc + "/cmdline");
        const std::string environment = ReadBytes(proc + "/environ");
        SCOPED_TRACE(Visible(cmdline.substr(0, 160)));
        EXPECT_NE(environment.find("QT_QPA_PLATFORM=offscreen"), std::string::npos)
            << "the environment of " << pid << " was not read";
        for (const auto& [name, value] : kSecrets) {
            EXPECT_EQ((std::string(1, '\0') + environment).find(std::string(1, '\0') + name + "="),
                      std::string::npos)
                << name << " in the environment of " << pid;
            EXPECT_EQ(environment.find(value), std::string::npos) << pid;
            EXPECT_EQ(cmdline.find(value), std::string::npos) << pid;
        }
    }
}

// `mail --user` waiting for the password on its standard input, then holding it: core files
// are off before the first byte of it arrives.
TEST_F(ShowChildren, MailWithAUserTurnsCoreFilesOffBeforeThePasswordIsRead) {
    TempFolder folder{"show-secrets"};
    ASSERT_FALSE(folder.path().empty());
    // Without TESSAREL_SMTP_PASSWORD the tool reads the password from standard input.
    Start("mail",
          {"--to", "ops@example.com", "--smtp-server", "127.0.0.1:9", "--sender",
           "loss@example.com", "--user", "ops@example.com"},
          folder.path(), false);
    ASSERT_GT(m_tool, 0);
    // Bounded: the tool sets the limit at once, then blocks reading the pipe.
    std::string limit;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && (limit = SoftCoreLimit(m_tool)) != "0")
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(limit, "0") << "core files stay on while the tool waits for the password";
    const std::string line = "pw-Typed-On-Stdin\n";
    ASSERT_EQ(::write(m_input, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(m_input);
    m_input = -1;
    int status = 0;
    ASSERT_EQ(::waitpid(m_tool, &status, 0), m_tool);
    m_tool = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
        << "no server listens there; the tool said:\n"
        << ReadBytes(m_log);
    EXPECT_EQ(ReadBytes(m_log).find("pw-Typed-On-Stdin"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShowChildren,
                         ::testing::Values(ShowCase{"window_with_the_hosts_smtp_settings",
                                                    {"--smtp-server", "127.0.0.1:9", "--sender",
                                                     "loss@example.com", "--user",
                                                     "ops@example.com", "--authenticate"}},
                                           ShowCase{"window_asking_for_the_settings", {}}),
                         tessarel::test::RowName());

} // namespace
