// The command-line tool as a user runs it: whole processes, from exec to exit.
//
//   build/bin/bench_tool [--benchmark_filter=...]
//
// BM_ToolCompose/lines:N composes an incident of N receipt lines into a file; its peer copies a
// file of the page's size with cp --reflink=never. BM_ToolPdf/incidents:20 makes 20 PDFs in one
// call; its peer makes them in 20 calls. The peak resident size of the compose and cp processes
// is the counter peak_MiB, measured by GNU time (package time) in a run of its own.
//
// BM_ToolPdf/incidents:200/jobs:N makes 200 PDFs in one call with --jobs N. Its peers, each run
// once a repetition and set beside every N: the same 200 as 8 calls at once (--jobs 1 each, so
// 8 engines of one renderer), the composed pages through wkhtmltopdf 4 at a time (JavaScript
// off) and through chromium --headless 4 at a time, each where installed. tree_MiB is the
// largest proportional set size of every process below the benchmark during a run of its own,
// and per_job_MiB that divided by the PDFs in flight.
// Files go to a private folder made for the run (TMPDIR points into it), removed at the end.
#include "temp_folder.h"

#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSamples = std::string(TESSAREL_SOURCE_DIR) + "/samples";
std::string g_folder;

constexpr double kMiB = 1024.0 * 1024.0;

struct Outcome {
    int exitCode = -1;
};

// Starts argv with standard output and error on /dev/null, and standard input from input
// (/dev/null when empty); -1 when it cannot start.
pid_t Start(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO,
                                     input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs argv to its end with standard output and error on /dev/null.
Outcome Run(const std::vector<std::string>& args) {
    Outcome o;
    o.exitCode = Wait(Start(args));
    return o;
}

// Runs the commands, at most `width` at a time; true when every one exited with 0.
bool RunAtOnce(const std::vector<std::vector<std::string>>& commands, std::size_t width,
               const std::vector<std::string>& inputs = {}) {
    std::size_t next = 0, running = 0;
    bool ok = true;
    while (next < commands.size() || running > 0) {
        while (running < width && next < commands.size()) {
            const pid_t pid = Start(commands[next], next < inputs.size() ? inputs[next] : "");
            ++next;
            if (pid < 0)
                ok = false;
            else
                ++running;
        }
        if (running == 0)
            continue;
        int status = 0;
        if (::waitpid(-1, &status, 0) > 0) {
            --running;
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else if (errno != EINTR) {
            break;
        }
    }
    return ok;
}

// Runs work on a thread of its own and samples the processes below this one until it returns:
// their largest sum of proportional set sizes, in MiB. Measured once for each key, in a run of
// its own; later repetitions report the same figure.
template <typename Work> double TreePeakMiB(const std::string& key, Work work) {
    static std::map<std::string, double> measured;
    if (const auto it = measured.find(key); it != measured.end())
        return it->second;
    std::atomic<bool> done{false};
    long peak = 0;
    std::thread sampler([&] {
        while (!done.load()) {
            peak = std::max(peak, tessarel::bench::TreePssKiB(::getpid(), false));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    work();
    done.store(true);
    sampler.join();
    return measured[key] = static_cast<double>(peak) / 1024.0;
}

// The peak resident size of args, in MiB, as GNU time reports it (0 without it). Not from the
// timed runs: a child spawned sharing this process's memory (posix_spawn) takes this
// process's resident size into its own peak until it executes the program.
double PeakMiB(const std::vector<std::string>& args) {
    const std::string report = g_folder + "/peak.txt";
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), args.begin(), args.end());
    if (::access(timed[0].c_str(), X_OK) != 0 || Run(timed).exitCode != 0)
        return 0;
    std::ifstream in(report);
    double kib = 0;
    in >> kib;
    return kib / 1024.0;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The sample incident with lines receipt lines of a till's width, by absolute paths.
std::string Incident(const std::string& name, const std::string& site, int lines) {
    std::string json = "{ \"template\": \"" + kSamples + "/template.htm\", \"image\": \"" +
                       kSamples + "/frame.jpg\", \"logo\": \"" + kSamples +
                       "/logo.png\", \"site\": \"" + site +
                       "\", \"camera\": \"CAM 04\", \"date\": \"2026-11-27\", \"receiptLines\": [";
    char buf[96];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(buf, sizeof buf, "%s\"  ITEM %06d  GROCERY      %3d.%02d  \"", i ? "," : "",
                      i, i % 997, i % 100);
        json += buf;
    }
    json += "] }";
    const std::string path = g_folder + "/" + name + ".json";
    WriteText(path, json);
    return path;
}

std::size_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

void BM_ToolCompose(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string incident = Incident("compose-" + std::to_string(lines), "Riverside", lines);
    const std::string out = g_folder + "/composed.htm";
    const std::vector<std::string> args{kTool, "compose", incident, "-o", out};
    for (auto _ : state)
        if (Run(args).exitCode != 0)
            state.SkipWithError("tessarel compose failed");
    const double pageBytes = static_cast<double>(FileSize(out));
    state.counters["page_bytes"] = pageBytes;
    state.counters["peak_MiB"] = PeakMiB(args);
    state.counters["goal_ratio"] = lines == 0 ? 3 : 4;
    // No more than 20 MiB of its own, and three times the page besides.
    state.counters["goal_peak_MiB"] = 3 * pageBytes / kMiB + 20;
}

// The page of the same incident, copied as a file.
void BM_ToolCompose_PeerCp(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string incident = Incident("compose-" + std::to_string(lines), "Riverside", lines);
    const std::string page = g_folder + "/page-" + std::to_string(lines) + ".htm";
    if (Run({kTool, "compose", incident, "-o", page}).exitCode != 0)
        state.SkipWithError("tessarel compose failed");
    const std::string out = g_folder + "/copied.htm";
    const std::vector<std::string> args{"/bin/cp", "--reflink=never", page, out};
    for (auto _ : state)
        if (Run(args).exitCode != 0)
            state.SkipWithError("cp failed");
    state.counters["page_bytes"] = static_cast<double>(FileSize(page));
    state.counters["peak_MiB"] = PeakMiB(args);
}

// 20 incidents of the sample, each with its own site.
std::vector<std::string> PdfIncidents(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(Incident("pdf-" + std::to_string(i), "Site " + std::to_string(i), 20));
    return paths;
}

void BM_ToolPdf(benchmark::State& state) {
    const std::vector<std::string> incidents = PdfIncidents(static_cast<int>(state.range(0)));
    const std::string out = g_folder + "/pdf-one-call/";
    std::filesystem::create_directories(out);
    std::vector<std::string> args{kTool, "pdf"};
    args.insert(args.end(), incidents.begin(), incidents.end());
    args.insert(args.end(), {"-o", out});
    for (auto _ : state)
        if (Run(args).exitCode != 0)
            state.SkipWithError("tessarel pdf failed");
    // One call is to be at least five times faster than one call per incident.
    state.counters["goal_ratio"] = 0.2;
}

void BM_ToolPdf_PeerCalls(benchmark::State& state) {
    const std::vector<std::string> incidents = PdfIncidents(static_cast<int>(state.range(0)));
    const std::string out = g_folder + "/pdf-calls/";
    std::filesystem::create_directories(out);
    for (auto _ : state) {
        for (std::size_t i = 0; i < incidents.size(); ++i)
            if (Run({kTool, "pdf", incidents[i], "-o", out + std::to_string(i) + ".pdf"})
                    .exitCode != 0)
                state.SkipWithError("tessarel pdf failed");
    }
}

// --- 200 PDFs: one call at --jobs N against other ways of making them --------------------------

constexpr int kManyPdfs = 200;

// The default of --jobs: the number of cores, at most 8.
int DefaultJobs() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

const std::vector<std::string>& ManyIncidents() {
    static const std::vector<std::string> paths = PdfIncidents(kManyPdfs);
    return paths;
}

void BM_ToolPdfJobs(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(1));
    const std::string out = g_folder + "/pdf-jobs/";
    std::filesystem::create_directories(out);
    std::vector<std::string> args{kTool, "pdf"};
    args.insert(args.end(), ManyIncidents().begin(), ManyIncidents().end());
    args.insert(args.end(), {"-o", out, "--jobs", std::to_string(jobs), "--quiet"});
    for (auto _ : state)
        if (Run(args).exitCode != 0)
            state.SkipWithError("tessarel pdf failed");
    const double tree = TreePeakMiB("jobs:" + std::to_string(jobs), [&] { Run(args); });
    state.counters["tree_MiB"] = tree;
    state.counters["per_job_MiB"] = tree / jobs;
    // At the default: no more than a quarter slower than 8 calls at once, and at least twice
    // as fast as wkhtmltopdf.
    if (jobs == DefaultJobs()) {
        state.counters["goal_ratio_EightCalls"] = 1.25;
        state.counters["goal_ratio_Wkhtmltopdf"] = 0.5;
    }
}

// The 200 incidents as 8 calls at once, their paths on standard input.
void BM_ToolPdfEightCalls(benchmark::State& state) {
    const std::string out = g_folder + "/pdf-eight/";
    std::filesystem::create_directories(out);
    std::vector<std::string> lists(8);
    std::vector<std::string> texts(8);
    for (std::size_t i = 0; i < ManyIncidents().size(); ++i)
        texts[i % 8] += ManyIncidents()[i] + "\n";
    for (std::size_t k = 0; k < 8; ++k) {
        lists[k] = g_folder + "/list-" + std::to_string(k);
        WriteText(lists[k], texts[k]);
    }
    const std::vector<std::vector<std::string>> calls(
        8, {kTool, "pdf", "-", "-o", out, "--jobs", "1", "--quiet"});
    for (auto _ : state)
        if (!RunAtOnce(calls, 8, lists))
            state.SkipWithError("tessarel pdf failed");
    const double tree = TreePeakMiB("eight calls", [&] { RunAtOnce(calls, 8, lists); });
    state.counters["tree_MiB"] = tree;
    state.counters["per_job_MiB"] = tree / 8;
}

// The composed pages of the 200 incidents, each beside a copy of its frame as the page names
// it, for the other programs to print; empty when the tool cannot compose them.
const std::vector<std::string>& ComposedPages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> paths;
        const std::string folder = g_folder + "/composed/";
        std::filesystem::create_directories(folder);
        std::error_code ec;
        std::filesystem::copy_file(kSamples + "/frame.jpg", folder + "image.jpg",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        for (int i = 0; i < kManyPdfs; ++i) {
            const std::string page = folder + "page-" + std::to_string(i) + ".htm";
            if (Run({kTool, "compose", ManyIncidents()[static_cast<std::size_t>(i)], "--utf8", "-o",
                     page})
                    .exitCode != 0)
                return std::vector<std::string>{};
            paths.push_back(page);
        }
        return paths;
    }();
    return pages;
}

// Prints every composed page with the command that make gives for (page, pdf), 4 at a time.
void PrintPages(
    benchmark::State& state, const std::string& program,
    const std::function<std::vector<std::string>(const std::string&, const std::string&)>& make) {
    if (::access(program.c_str(), X_OK) != 0) {
        state.SkipWithError((program + " is not installed").c_str());
        return;
    }
    const std::vector<std::string>& pages = ComposedPages();
    if (pages.empty()) {
        state.SkipWithError("tessarel compose failed");
        return;
    }
    const std::string out = g_folder + "/pdf-other/";
    std::filesystem::create_directories(out);
    std::vector<std::vector<std::string>> commands;
    for (std::size_t i = 0; i < pages.size(); ++i)
        commands.push_back(make(pages[i], out + std::to_string(i) + ".pdf"));
    for (auto _ : state)
        if (!RunAtOnce(commands, 4))
            state.SkipWithError((program + " failed").c_str());
    const double tree = TreePeakMiB(program, [&] { RunAtOnce(commands, 4); });
    state.counters["tree_MiB"] = tree;
    state.counters["per_job_MiB"] = tree / 4;
}

void BM_ToolPdfWkhtmltopdf(benchmark::State& state) {
    PrintPages(state, "/usr/bin/wkhtmltopdf", [](const std::string& page, const std::string& pdf) {
        return std::vector<std::string>{
            "/usr/bin/wkhtmltopdf",       "--quiet", "--disable-javascript",
            "--enable-local-file-access", page,      pdf};
    });
}

void BM_ToolPdfChromium(benchmark::State& state) {
    PrintPages(state, "/usr/bin/chromium", [](const std::string& page, const std::string& pdf) {
        std::vector<std::string> args{"/usr/bin/chromium", "--headless", "--no-pdf-header-footer",
                                      "--print-to-pdf=" + pdf, "file://" + page};
        // As root chromium runs only without its sandbox.
        if (::geteuid() == 0)
            args.insert(args.begin() + 1, "--no-sandbox");
        return args;
    });
}

BENCHMARK(BM_ToolCompose)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolCompose_PeerCp)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolPdf)
    ->ArgName("incidents")
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolPdf_PeerCalls)
    ->ArgName("incidents")
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolPdfJobs)
    ->Name("BM_ToolPdf")
    ->ArgNames({"incidents", "jobs"})
    ->Args({kManyPdfs, 1})
    ->Args({kManyPdfs, 2})
    ->Args({kManyPdfs, 4})
    ->Args({kManyPdfs, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Set beside every BM_ToolPdf/incidents:200/jobs:N of the table.
BENCHMARK(BM_ToolPdfEightCalls)
    ->Name("BM_ToolPdf_PeerEightCalls")
    ->ArgName("incidents")
    ->Arg(kManyPdfs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolPdfWkhtmltopdf)
    ->Name("BM_ToolPdf_PeerWkhtmltopdf")
    ->ArgName("incidents")
    ->Arg(kManyPdfs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ToolPdfChromium)
    ->Name("BM_ToolPdf_PeerChromium")
    ->ArgName("incidents")
    ->Arg(kManyPdfs)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<tessarel::test::TempFolder> folder;
    try {
        folder = std::make_unique<tessarel::test::TempFolder>("tessarel-bench");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const std::string base = folder->path();
    g_folder = base;
    ::setenv("TMPDIR", (base + "/").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
