// A fresh private folder per test with TMPDIR pointed into it, and running a program (the
// command-line tool) with a time limit: the pieces the Qt-free suites share.
#pragma once

#include "bytes.h"
#include "process.h"
#include "row_name.h"
#include "temp_folder.h"
#include "visible.h"

#include <gtest/gtest.h>

// What the suites that include this have long had from it.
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

namespace tessarel::test {

// A fresh folder under the caller's temporary folder, removed afterwards; while it lives,
// TMPDIR points at <folder>/tmp so that the private folder is <folder>/tmp/tessarel-<uid>.
class Scratch {
public:
    // base: where the folder is made (another user's test needs one it can reach).
    explicit Scratch(const std::string& base = CallersTempFolder())
        : m_folder("tessarel-test", base), m_tmpdir(m_folder.file("tmp")) {
        ::mkdir(m_tmpdir.c_str(), 0755);
        m_env.set("TMPDIR", m_tmpdir);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return m_folder.path(); }
    // The value of TMPDIR.
    const std::string& tmpdir() const { return m_tmpdir; }
    // The private folder the code under test is expected to use, with its trailing '/'.
    std::string privateFolder() const { return PrivateFolderIn(m_tmpdir); }
    std::string path(const std::string& name) const { return m_folder.file(name); }

private:
    TempFolder m_folder;
    std::string m_tmpdir;
    EnvGuard m_env;
};

// Runs program with args in cwd (empty: the current one), with the current environment changed
// by env ("NAME=value" sets or replaces a variable, "-NAME" removes it). The third argument, the
// test's scratch folder, is no longer used: Run keeps the output in a folder of its own.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& /*scratchDir*/,
                            const std::vector<std::string>& env = {}, const std::string& cwd = {},
                            int seconds = 30) {
    Command c;
    c.argv = {program};
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    c.env = env;
    c.cwd = cwd;
    c.limit = std::chrono::seconds(seconds);
    return Run(c);
}

} // namespace tessarel::test

// The suites that name these helpers through tessarel::testing.
namespace tessarel::testing {
using namespace ::tessarel::test;
} // namespace tessarel::testing
