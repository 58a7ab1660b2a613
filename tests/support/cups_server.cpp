/*
 * Runs a private CUPS scheduler for tests and reads back what was printed to it. The constructor
 * writes a configuration into a temporary folder, forks cupsd, waits for its socket, points CUPS
 * clients there and adds one default queue; a step found to have failed leaves its reason in
 * m_error and returns before m_ok is set. Jobs are then asked for over the socket, while their
 * documents are read straight from the spool folder under the same root. The destructor stops the
 * scheduler. The server setting reaches beyond the object, so two instances alive at once would
 * compete for it.
 */
#include "cups_server.h"

#include "process.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessarel::test {

namespace {

// The temporary stream closes at the end of the statement, so the text is in the file before cupsd
// is started.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, which lets the error messages join logs that
// may not exist yet.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Follows links, so a dangling one counts as absent. Including bytes.h here would make calls to
// this name ambiguous with the function declared there.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Polls a condition at short steps up to a limit: the scheduler tells nobody when it is ready.
template <typename F> bool Poll(F done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is checked before the clock, so it runs at least once even with a limit of 0.
    // The limit cannot interrupt a check under way, so a slow one may overrun it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a poll step, not a wait
    }
    return true;
}

// Enum values come out as words, such as "completed" for a job's state; text beyond 1023 bytes is
// cut.
std::string ValueText(ipp_attribute_t* attr) {
    char text[1024];
    ippAttributeString(attr, text, sizeof text);
    return text;
}

} // namespace

CupsServer::CupsServer(const std::string& queue) : m_queue(queue) {
    const std::string root = m_folder.path();
    if (root.empty()) {
        m_error = "no temporary folder that other users can reach";
        return;
    }
    // Reachable by lp, which runs the filters when the scheduler runs as root.
    ::chmod(root.c_str(), 0755);
    for (const char* sub : {"/conf", "/spool", "/cache", "/state", "/log"})
        ::mkdir((root + sub).c_str(), 0755);
    // A Unix socket's path has room for only about 100 bytes, so the root folder's path must stay
    // short.
    m_socket = root + "/cups.sock";
    Write(root + "/conf/cups-files.conf",
          "ServerRoot " + root + "/conf\nRequestRoot " + root + "/spool\nCacheDir " + root +
              "/cache\nStateDir " + root + "/state\nTempDir " + root + "/spool\nAccessLog " + root +
              "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
              "/log/page_log\nFileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
    // The socket alone, no network port; every job's document kept for the test to read.
    Write(root + "/conf/cupsd.conf",
          "Listen " + m_socket +
              "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
              "PreserveJobFiles Yes\nPreserveJobHistory Yes\nMaxJobs 0\n"
              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
              "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"
              "<Policy default>\nJobPrivateAccess all\nJobPrivateValues none\n<Limit All>\nOrder "
              "deny,allow\n</Limit>\n</Policy>\n");
    const std::string conf = root + "/conf/cupsd.conf";
    const std::string files = root + "/conf/cups-files.conf";
    m_pid = ::fork();
    // The child gets a process group of its own, so an interrupt typed at the terminal does not
    // reach the scheduler directly. It never leaves this block: _exit ends it without running the
    // test program's exit handlers if execve fails.
    if (m_pid == 0) {
        ::setpgid(0, 0);
        std::freopen("/dev/null", "r", stdin);
        // Both streams open the same file separately; append mode keeps one from overwriting the
        // other.
        std::freopen((root + "/log/stderr").c_str(), "a", stdout);
        std::freopen((root + "/log/stderr").c_str(), "a", stderr);
        // With -f cupsd stays in the foreground, so m_pid remains the scheduler's own process for
        // the destructor to signal and reap.
        const char* argv[] = {"/usr/sbin/cupsd", "-f",   "-c", conf.c_str(), "-s",
                              files.c_str(),     nullptr};
        ::execve(argv[0], const_cast<char**>(argv), environ);
        ::_exit(127);
    }
    if (m_pid < 0) {
        m_error = "fork failed";
        return;
    }
    // The socket's appearance is the sign of readiness. On a timeout m_pid stays set, so the
    // destructor still stops the child.
    if (!Poll([&] { return Exists(m_socket); }, 20000)) {
        m_error =
            "cupsd did not start: " + Read(root + "/log/stderr") + Read(root + "/log/error_log");
        return;
    }
    // The variable serves child processes such as lp; cupsSetServer covers libcups calls in this
    // thread.
    m_env.set("CUPS_SERVER", m_socket);
    cupsSetServer(m_socket.c_str());
    Command add;
    const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // would ask for encryption. Output goes to /dev/null, since tests read the spooled document
    // instead.
    add.argv = {"/usr/sbin/lpadmin", "-h", m_socket, "-p", m_queue, "-E", "-v", "file:///dev/null"};
    if (Exists(ppd))
        add.argv.insert(add.argv.end(), {"-P", ppd});
    else
        add.argv.insert(add.argv.end(), {"-m", "raw"});
    // lpadmin's complaints land in added.out, whereas the second command keeps its errors in err;
    // the message below joins those two.
    add.errors = ErrorOutput::Merged;
    const RunResult added = Run(add);
    Command def;
    def.argv = {"/usr/sbin/lpadmin", "-h", m_socket, "-d", m_queue};
    const RunResult defaulted = Run(def);
    if (!added.exitedZero() || !defaulted.exitedZero()) {
        m_error = "lpadmin: " + added.out + defaulted.err;
        return;
    }
    m_ok = true;
}

CupsServer::~CupsServer() {
    cupsSetServer(nullptr);
    // The guard matters: kill with 0 would signal the test's own process group, and with -1 every
    // process it may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        // waitpid both tests for the exit and reaps the child. After 10 seconds SIGKILL, which
        // cannot be ignored, makes the blocking wait end. Members are destroyed after this body,
        // so the scheduler is gone before m_folder is.
        if (!Poll([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, 10000)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
}

std::vector<CupsJob> CupsServer::jobs() const {
    std::vector<CupsJob> result;
    // A host that starts with a slash is taken as a socket path. A failed connection gives an
    // empty list, the same as no jobs, so waitForJobs simply tries again.
    http_t* http = httpConnect2(m_socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1,
                                10000, nullptr);
    if (!http)
        return result;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    // Without this the scheduler lists only jobs not yet completed, and a quickly finished one
    // would be missed.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response) {
        CupsJob job;
        for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            // The response is one flat list in which an attribute outside the job group parts one
            // job from the next. With two jobs, the first is stored at the separator and the
            // second after the loop; an id of 0 marks a job not yet filled, so leading attributes
            // store nothing.
            if (ippGetGroupTag(a) != IPP_TAG_JOB) {
                if (job.id > 0)
                    result.push_back(job);
                job = CupsJob();
                continue;
            }
            const char* name = ippGetName(a);
            if (!name)
                continue;
            const std::string value = ValueText(a);
            job.attributes[name] = value;
            if (std::string(name) == "job-id")
                job.id = ippGetInteger(a, 0);
            else if (std::string(name) == "job-name")
                job.title = value;
            else if (std::string(name) == "job-state")
                job.state = value;
        }
        if (job.id > 0)
            result.push_back(job);
        ippDelete(response);
    }
    httpClose(http);
    std::sort(result.begin(), result.end(),
              [](const CupsJob& a, const CupsJob& b) { return a.id < b.id; });
    return result;
}

std::string CupsServer::document(int id) const {
    char name[64];
    // The scheduler pads the job id to five digits: job 7 has its first document in d00007-001. It
    // can still be read after printing because of PreserveJobFiles.
    std::snprintf(name, sizeof name, "/spool/d%05d-001", id);
    return Read(m_folder.path() + name);
}

bool CupsServer::waitForJobs(size_t count, int timeoutMs) const {
    // Counts jobs in any state, so success means they have arrived, not that they have finished
    // printing.
    return Poll([&] { return jobs().size() >= count; }, timeoutMs);
}

} // namespace tessarel::test
