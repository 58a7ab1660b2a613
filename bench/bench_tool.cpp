// The command-line tool as a user runs it: whole processes, from exec to exit.
//
//   build/bin/bench_tool [--benchmark_filter=...]
//
// BM_ToolCompose/lines:N composes an incident of N receipt lines into a file; its peer copies a
// file of the page's size with cp --reflink=never. BM_ToolPdf/incidents:20 makes 20 PDFs in one
// call; its peer makes them in 20 calls. The peak resident size of the compose and cp processes
// is the counter peak_MiB, measured by GNU time (package time) in a run of its own.
// Files go to a private folder made for the run (TMPDIR points into it), removed at the end.
#include "temp_folder.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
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

// Runs argv to its end with standard output and error on /dev/null.
Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    Outcome o;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return o;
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
