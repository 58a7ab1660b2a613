// A private CUPS scheduler for the print tests: cupsd started by the test, listening only on a
// socket in the test's folder, with one queue (a generic PDF printer with duplex and colour, its
// device discarding the output) while the scheduler keeps every job's document as it received
// it. The folder is one other users can reach: run as root, cupsd runs its filters as lp. This
// process's libcups (and Qt's print dialog through it) talks to that scheduler for the server's
// lifetime.
#pragma once

#include "temp_folder.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessarel::test {

struct CupsJob {
    int id = 0;
    std::string title;                             // job-name
    std::string state;                             // "completed", "pending", ...
    std::map<std::string, std::string> attributes; // job attributes by name, values as text
};

class CupsServer {
public:
    // Starts cupsd and makes queue (the default destination). ok() tells whether it runs;
    // error() why not.
    explicit CupsServer(const std::string& queue = "TestPrinter");
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    const std::string& socket() const { return m_socket; }
    const std::string& queue() const { return m_queue; }

    // Every job the scheduler has, oldest first.
    std::vector<CupsJob> jobs() const;
    // The document of job id as the scheduler received it; empty when it has none.
    std::string document(int id) const;
    // Waits (bounded) until the scheduler has at least count jobs.
    bool waitForJobs(size_t count, int timeoutMs = 20000) const;

private:
    TempFolderForOthers m_folder{"tessarel-cups"};
    std::string m_queue;
    std::string m_socket;
    pid_t m_pid = -1;
    bool m_ok = false;
    std::string m_error;
    EnvGuard m_env;
};

} // namespace tessarel::test
