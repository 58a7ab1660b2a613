// Child processes for the mail component's tests and benchmark: the Python SMTP servers, and
// the short-lived tools (openssl, the mail inspector, curl). Every wait has a time limit.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessarel::cdotest {

// Folder of the helper scripts (smtp_server.py, odd_smtp_server.py, read_mail.py).
std::string ScriptDir();

// A fresh private folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A server script run with /usr/bin/python3 (Debian's, which sees python3-aiosmtpd). It prints
// "PORT <n>" when it listens; closing its standard input ends it.
class ServerProcess {
public:
    // Throws std::runtime_error when the server does not report its port within the limit;
    // the message then holds the server's standard error.
    ServerProcess(const std::string& script, const std::vector<std::string>& args,
                  const std::string& logFile,
                  std::chrono::milliseconds startLimit = std::chrono::seconds(20));
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return m_port; }

private:
    void Stop();
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_log;
};

struct ProgramResult {
    int exitCode = -1;  // -1: killed at the time limit or could not start
    std::string output; // standard output
};

// Runs argv[0] (a path, no shell) with standard error appended to errFile (or discarded) and
// waits at most `limit`.
ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                         const std::string& errFile = std::string());

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Lines in a file; 0 when it does not exist.
int CountLines(const std::string& path);

} // namespace tessarel::cdotest
