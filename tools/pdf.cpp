// tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet]
// tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
// tessarel pdf - -o DIR/ ...  (the incidents' paths on standard input, one a line)
//
// The composed page rendered by the web engine without a window and saved as a vector PDF with
// selectable text. A batch renders several pages at a time: up to two on the tool's own engine,
// more on worker processes of the tool, each with an engine of its own.
#include "commands.h"
#include "composed_incident.h"
#include "pdf_job.h"
#include "pdf_leftovers.h"
#include "pdf_renderer.h"
#include "printable.h"
#include "progress.h"
#include "usage.h"

#include "files.h"
#include "incident_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessarel::tool {
namespace {

constexpr char kUsage[] =
    "usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]\n"
    "       [--allow-missing-frame]\n"
    "       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
    "       [--verbose] [--allow-missing-frame]\n"
    "  one PDF per incident in DIR with several incidents or -o ending in /: A.json\n"
    "  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)\n"
    "  with - as the only incident, the incidents' paths are read from standard input,\n"
    "  one a line\n"
    "  --timeout   the limit for loading the page and for writing the PDF, each\n"
    "              (1 to 3600 seconds; default 60)\n"
    "  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)\n"
    "  --quiet     no step lines and no progress bar; failures are still told\n"
    "  --verbose   the web engine's own messages too\n"
    "  --allow-missing-frame  write the PDF when the camera frame cannot be read,\n"
    "              saying so on standard error (else that is bad input, exit 2)\n"
    "  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,\n"
    "  3 not rendered or not written; several incidents: the highest of theirs\n";

int Usage(const std::string& why) {
    return UsageError("pdf", why, kUsage);
}

// How many pages one engine renders at once in a batch: its one thread serves the loading and
// printing of all of them, and is the limit past about two.
constexpr int kLanesPerEngine = 2;

// A worker process of the tool rendering its share of a batch with an engine of its own. It
// reads its jobs on standard input (incident, shown name and path of the PDF, each ended by a
// NUL), says on standard output "S INDEX" as each one's page starts loading and "INDEX CODE" as
// it is done, and on standard error what the tool says.
struct Engine {
    pid_t pid = -1;
    int lanes = 1;
    int out = -1;
    int err = -1;
    std::string outText, errText;
    std::vector<std::size_t> jobs; // indexes into the batch's jobs
};

// Starts the worker; false when it cannot be started.
bool StartEngine(Engine& e, const std::vector<PdfJob>& work, int timeoutSeconds, bool quiet,
                 bool verbose) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return false;
    }
    std::vector<std::string> args{"/proc/self/exe",
                                  "pdf",
                                  "--engine-worker",
                                  "--jobs",
                                  std::to_string(e.lanes),
                                  "--timeout",
                                  std::to_string(timeoutSeconds)};
    if (quiet)
        args.emplace_back("--quiet");
    if (verbose)
        args.emplace_back("--verbose");
    if (AllowMissingFrame())
        args.emplace_back("--allow-missing-frame");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const bool started =
        ::posix_spawn(&e.pid, argv[0], &actions, nullptr, argv.data(), ::environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (!started) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        e.pid = -1;
        return false;
    }
    Leftovers::AddChild(e.pid);
    e.out = out[0];
    e.err = err[0];
    std::string list;
    for (const std::size_t i : e.jobs) {
        for (const std::string* field : {&work[i].incident, &work[i].out, &work[i].outPath})
            list.append(*field).push_back('\0');
    }
    // The worker reads all of it before it writes anything, so this cannot block for good; a
    // worker gone already is told by its missing results, not by SIGPIPE.
    const auto pipeAction = ::signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < list.size();) {
        const ssize_t n = ::write(in[1], list.data() + at, list.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
    ::signal(SIGPIPE, pipeAction);
    return true;
}

// Renders the batch on `engines` workers sharing `parallel` lanes, saying what they say: the
// step lines, or one bar for the whole batch, and every failure.
void RunOnEngines(std::vector<PdfJob>& work, int engines, int parallel, int timeoutSeconds,
                  bool quiet, bool verbose) {
    const auto bar = DrawsBars() ? std::make_unique<ProgressBar>() : nullptr;
    std::vector<Engine> all(static_cast<std::size_t>(engines));
    // Lanes as evenly as they go, and the jobs dealt out lane by lane.
    std::vector<std::size_t> lanes;
    for (int l = 0; l < parallel; ++l) {
        Engine& e = all[static_cast<std::size_t>(l % engines)];
        e.lanes = l < engines ? 1 : e.lanes + 1;
        lanes.push_back(static_cast<std::size_t>(l % engines));
    }
    for (std::size_t i = 0; i < work.size(); ++i)
        all[lanes[i % lanes.size()]].jobs.push_back(i);
    std::vector<bool> done(work.size(), false);
    std::vector<std::size_t> rendering; // started and not done, in the order they started
    std::size_t finished = 0;

    auto say = [&](const std::string& line) {
        if (bar)
            bar->Say(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
    auto redraw = [&] {
        if (!bar)
            return;
        std::string names;
        for (const std::size_t i : rendering)
            names += (names.empty() ? "rendering " : ", ") + work[i].incident;
        bar->Show(static_cast<double>(finished) / static_cast<double>(work.size()),
                  std::to_string(finished) + "/" + std::to_string(work.size()), names);
    };

    for (Engine& e : all)
        if (!StartEngine(e, work, timeoutSeconds, quiet || bar, verbose))
            e.jobs.clear(); // its jobs fail below
    redraw();
    for (;;) {
        std::vector<pollfd> fds;
        for (const Engine& e : all)
            for (const int fd : {e.out, e.err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        if (fds.empty())
            break;
        if (::poll(fds.data(), fds.size(), bar ? 500 : -1) < 0 && errno != EINTR)
            break;
        for (Engine& e : all) {
            for (int* fd : {&e.out, &e.err}) {
                if (*fd < 0)
                    continue;
                const auto it = std::find_if(fds.begin(), fds.end(),
                                             [&](const pollfd& p) { return p.fd == *fd; });
                if (it == fds.end() || !it->revents)
                    continue;
                char buf[16 * 1024];
                const ssize_t n = ::read(*fd, buf, sizeof buf);
                if (n < 0 && errno == EINTR)
                    continue;
                std::string& text = fd == &e.out ? e.outText : e.errText;
                if (n > 0)
                    text.append(buf, static_cast<std::size_t>(n));
                else
                    text.push_back('\n'); // the last line, however it ended
                for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) {
                    const std::string line = text.substr(0, nl);
                    text.erase(0, nl + 1);
                    if (fd == &e.err) {
                        if (!line.empty() || n > 0)
                            say(line);
                        continue;
                    }
                    std::size_t index = 0;
                    int code = -1;
                    if (std::sscanf(line.c_str(), "S %zu", &index) == 1 && index < e.jobs.size()) {
                        rendering.push_back(e.jobs[index]);
                    } else if (std::sscanf(line.c_str(), "%zu %d", &index, &code) == 2 &&
                               index < e.jobs.size() && !done[e.jobs[index]]) {
                        work[e.jobs[index]].result = code;
                        done[e.jobs[index]] = true;
                        ++finished;
                        rendering.erase(
                            std::remove(rendering.begin(), rendering.end(), e.jobs[index]),
                            rendering.end());
                    }
                }
                if (n <= 0) {
                    ::close(*fd);
                    *fd = -1;
                }
            }
        }
        redraw();
    }
    for (Engine& e : all) {
        if (e.pid <= 0)
            continue;
        int status = 0;
        while (::waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
        }
        Leftovers::RemoveChild(e.pid);
    }
    if (bar)
        bar->Clear();
    // A worker that could not start or ended before its jobs were done.
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!done[i]) {
            work[i].result = kRenderFailed;
            std::fprintf(stderr,
                         "tessarel: %s: cannot write %s: the rendering process ended before it\n",
                         work[i].incident.c_str(), work[i].out.c_str());
        }
    std::fflush(stderr);
}

// Standard input to its end.
std::string ReadStandardInput() {
    std::string text;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// A worker's side: its jobs from standard input, each one's end on standard output.
int RunEngineWorker(int parallel, int timeoutSeconds, bool verbose) {
    // A tool killed outright takes its workers along, each removing its own files.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1)
        return kRenderFailed;
    const std::string text = ReadStandardInput();
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(text.substr(at, end - at));
    std::vector<PdfJob> jobs;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        jobs.push_back({fields[i], fields[i + 1], fields[i + 2], -1});
    QuietEngine(verbose);
    Leftovers::Install();
    Renderer renderer(jobs, true, parallel, timeoutSeconds * 1000);
    auto tell = [](const std::string& line) {
        std::fflush(stderr);
        for (std::size_t at = 0; at < line.size();) {
            const ssize_t n = ::write(STDOUT_FILENO, line.data() + at, line.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
    };
    renderer.OnStart([&jobs, tell](const PdfJob& job) {
        tell("S " + std::to_string(&job - jobs.data()) + "\n");
    });
    renderer.OnDone([&jobs, tell](const PdfJob& job) {
        tell(std::to_string(&job - jobs.data()) + " " + std::to_string(job.result) + "\n");
    });
    const bool timedOut = renderer.Run();
    std::fflush(stderr);
    if (timedOut)
        std::_Exit(0);
    return 0;
}

// The batch's PDF of an incident file: its name without the extension, and ".pdf".
std::string PdfName(const std::string& incident) {
    std::string name = std::filesystem::path(incident).filename().string();
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name + ".pdf";
}

// Reads the incidents' paths from standard input, one a line; empty lines are skipped.
std::vector<std::string> ReadIncidentList() {
    const std::string text = ReadStandardInput();
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(std::move(line));
        start = end + 1;
    }
    return paths;
}

// The folder of a batch's PDFs. One named with a trailing '/' that does not exist is made as
// mkdir makes it (0777 less the umask; its parent is not made), so that a batch job's first run
// needs no step of its own. Throws InputError.
void ReadyOutputFolder(const std::string& out, const std::string& absolute) {
    struct stat st {};
    if (::stat(absolute.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw InputError("cannot write into " + out + ": not a folder");
        return;
    }
    const int err = errno;
    if (err == ENOTDIR)
        throw InputError("cannot write into " + out + ": not a folder");
    if (err != ENOENT)
        throw InputError("cannot write into " + out + ": " + ErrnoText(err));
    if (out.back() != '/')
        throw InputError("cannot write into " + out +
                         ": not a folder (nothing is there; end -o with / to have it made)");
    if (::mkdir(absolute.c_str(), 0777) == 0) {
        Progress("made the folder " + out);
        return;
    }
    const int made = errno;
    // Batch jobs start at once: another run may have made it meanwhile.
    if (made == EEXIST && ::stat(absolute.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    if (made == ENOENT)
        throw InputError("cannot write into " + out + ": no such folder, and its parent is " +
                         "missing too");
    throw InputError("cannot make the folder " + out + ": " + ErrnoText(made));
}

int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

// What a call asks for, read from its arguments before anything is done.
struct PdfOptions {
    std::vector<std::string> incidents;
    std::string out;
    int timeoutSeconds = 60;
    int parallel = DefaultJobs();
    bool verbose = false;
    bool quiet = false;
    bool worker = false;
    bool fromInput = false; // the incidents' paths on standard input
};

// Reads the arguments into options; the exit code when the call ends there (--help, a usage
// error), else nothing.
std::optional<int> ParsePdfOptions(int argc, char** argv, PdfOptions& o) {
    auto number = [](const char* text, long lo, long hi, int& value) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (!end || end == text || *end || v < lo || v > hi)
            return false;
        value = static_cast<int>(v);
        return true;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        if ((a == "-o" || a == "--timeout" || a == "--jobs") && i + 1 >= argc)
            return Usage(a + " needs a value");
        if (a == "-o") {
            o.out = argv[++i];
        } else if (a == "--timeout") {
            if (!number(argv[++i], 1, 3600, o.timeoutSeconds))
                return Usage(std::string("--timeout ") + argv[i] +
                             ": not a whole number of seconds from 1 to 3600");
        } else if (a == "--jobs") {
            if (!number(argv[++i], 1, 64, o.parallel))
                return Usage(std::string("--jobs ") + argv[i] + ": not a number from 1 to 64");
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--engine-worker") {
            o.worker = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--allow-missing-frame") {
            SetAllowMissingFrame(true);
        } else if (a == "-" || a.empty() || a[0] != '-') {
            o.incidents.push_back(a);
        } else {
            return Usage("unknown option " + a);
        }
    }
    // A worker's jobs come on standard input.
    if (o.worker)
        return std::nullopt;
    o.fromInput = o.incidents.size() == 1 && o.incidents[0] == "-";
    if (o.incidents.empty())
        return Usage("no incident given");
    if (o.out.empty())
        return Usage("no -o given: name the PDF (-o REPORT.pdf) or a folder (-o DIR/)");
    if (!o.fromInput && std::find(o.incidents.begin(), o.incidents.end(), "-") != o.incidents.end())
        return Usage("- reads the incidents from standard input, so it must be the only one");
    return std::nullopt;
}

} // namespace

int RunPdf(int argc, char** argv) {
    PdfOptions o;
    if (const std::optional<int> ended = ParsePdfOptions(argc, argv, o))
        return *ended;
    if (o.quiet)
        SetQuiet(true);
    if (o.worker)
        return RunEngineWorker(o.parallel, o.timeoutSeconds, o.verbose);
    std::vector<std::string>& incidents = o.incidents;
    const std::string& out = o.out;
    const int timeoutSeconds = o.timeoutSeconds;
    const int parallel = o.parallel;
    const bool verbose = o.verbose;
    const bool quiet = o.quiet;
    const bool fromInput = o.fromInput;
    const bool batch = fromInput || incidents.size() > 1 || out.back() == '/';

    std::vector<PdfJob> jobs;
    std::string absoluteOut;
    try {
        absoluteOut = AbsolutePath(out);
        struct stat st {};
        if (batch) {
            ReadyOutputFolder(out, absoluteOut);
            if (fromInput) {
                incidents = ReadIncidentList();
                if (incidents.empty())
                    throw InputError("no incident paths on standard input");
                // As on the command line: a name that is not UTF-8 would reach another file.
                for (const std::string& incident : incidents)
                    if (const std::string shown = EscapedIfNotUtf8(incident); !shown.empty())
                        throw InputError(shown + " (standard input): refused: the path is not "
                                                 "valid UTF-8 (name the file by a path that is)");
            }
            // Two incidents must not end in one PDF: the later one is refused, not written over
            // the earlier one.
            std::map<std::string, std::string> taken;
            const std::string shown = out.back() == '/' ? out : out + "/";
            const std::string folder = absoluteOut.back() == '/' ? absoluteOut : absoluteOut + "/";
            for (const std::string& incident : incidents) {
                PdfJob job;
                job.incident = incident;
                job.out = shown + PdfName(incident);
                job.outPath = folder + PdfName(incident);
                const auto [it, fresh] = taken.emplace(job.outPath, incident);
                if (!fresh)
                    job.result = kBadInput;
                jobs.push_back(std::move(job));
            }
        } else {
            if (::stat(absoluteOut.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                throw InputError(out + " is a folder, not a file name");
            const std::string::size_type slash = absoluteOut.rfind('/');
            const std::string folder = slash == 0 ? "/" : absoluteOut.substr(0, slash);
            if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                throw InputError("cannot write " + out + ": the folder " + folder +
                                 " does not exist");
            jobs.push_back({incidents[0], out, absoluteOut, -1});
        }
    } catch (const InputError& e) {
        Tell(e.what());
        return kBadInput;
    }

    for (const PdfJob& job : jobs)
        if (job.result == kBadInput)
            Tell(job.incident + ": another incident of this call is written to " + job.out +
                 "; no PDF was written");
    std::vector<PdfJob> work;
    for (const PdfJob& job : jobs)
        if (job.result < 0)
            work.push_back(job);
    // Part files that killed runs left where this one writes; those of live runs are held.
    {
        const std::string& any = jobs.front().outPath;
        RemoveAbandoned(any.substr(0, any.rfind('/') + 1), kPartPrefix, false);
    }
    Leftovers::Install();
    // Past what one engine's thread keeps up with, the lanes go to worker processes of their
    // own, a few to each.
    const int lanes = static_cast<int>(std::min<std::size_t>(parallel, work.size()));
    const int engines = (lanes + kLanesPerEngine - 1) / kLanesPerEngine;
    bool timedOut = false;
    if (batch && engines > 1) {
        RunOnEngines(work, engines, lanes, timeoutSeconds, quiet, verbose);
    } else {
        QuietEngine(verbose);
        Renderer renderer(work, batch, parallel, timeoutSeconds * 1000);
        timedOut = renderer.Run();
    }
    int code = kWritten;
    std::size_t written = 0;
    for (const PdfJob& job : jobs)
        code = std::max(code, job.result);
    for (const PdfJob& job : work) {
        code = std::max(code, job.result);
        written += job.result == kWritten;
    }
    if (batch)
        Progress("wrote " + std::to_string(written) + " of " + std::to_string(jobs.size()) +
                 " PDFs into " + out);
    std::fflush(stderr);
    // A load that timed out may hold an engine thread in a blocking read (a FIFO named by the
    // page); the engine's shutdown, when the renderer goes, would wait for it forever.
    if (timedOut)
        std::_Exit(code);
    return code;
}

} // namespace tessarel::tool
