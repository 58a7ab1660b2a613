// The evidence package as a user makes and checks it: whole processes of the tool.
//
//   build/bin/bench_evidence [--benchmark_filter=...]
//
// BM_ToolExport writes a signed package of the sample incident (tessarel export --sign, an RSA
// key made for the run); its peer makes the PDF of the same incident (tessarel pdf). The goal is
// at most 1.3 times the peer: the package adds hashing and one signature to the PDF's render.
// BM_ToolVerify checks that package (tessarel verify --trust); its peer is the same PDF again,
// and the goal at most 0.3 times it: a check starts no web engine.
// Files go to a private folder made for the run (TMPDIR points into it), removed at the end.
#include "temp_folder.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kIncident = std::string(TESSAREL_SOURCE_DIR) + "/samples/incident.json";

// Runs args with its output on /dev/null; its exit code, -1 when it did not exit.
int Run(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started =
        ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The run's folder, with a test CA and a signer made by openssl.
struct Setup {
    tessarel::test::TempFolder folder{"tessarel-bench-evidence"};
    std::string signer = folder.file("signer.pem");
    std::string ca = folder.file("ca.pem");
    bool ok = false;
    Setup() {
        const std::string d = folder.path();
        ::setenv("TMPDIR", d.c_str(), 1);
        ok = Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                  d + "/ca.key", "-out", ca, "-subj", "/CN=Bench CA", "-days", "2"}) == 0 &&
             Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/s.key",
                  "-out", d + "/s.csr", "-subj", "/CN=Bench signer"}) == 0 &&
             Run({"openssl", "x509", "-req", "-in", d + "/s.csr", "-CA", ca, "-CAkey",
                  d + "/ca.key", "-set_serial", "7", "-out", d + "/s.pem", "-days", "2"}) == 0 &&
             Run({"sh", "-c", "cat \"$0/s.key\" \"$0/s.pem\" > \"$0/signer.pem\"", d}) == 0;
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void Pdf(benchmark::State& state) {
    Setup& s = Shared();
    const std::string out = s.folder.file("report.pdf");
    for (auto _ : state)
        if (Run({kTool, "pdf", kIncident, "-o", out, "--quiet"}) != 0)
            state.SkipWithError("tessarel pdf failed");
}

void BM_ToolExport(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no test key (openssl)");
        return;
    }
    const std::string out = s.folder.file("case");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
        if (Run({kTool, "export", kIncident, "-o", out, "--sign", s.signer, "--quiet"}) != 0)
            state.SkipWithError("tessarel export failed");
    }
    state.counters["goal_ratio"] = 1.3;
}

void BM_ToolVerify(benchmark::State& state) {
    Setup& s = Shared();
    const std::string bag = s.folder.file("verified");
    if (!s.ok || (!std::filesystem::exists(bag) && Run({kTool, "export", kIncident, "-o", bag,
                                                        "--sign", s.signer, "--quiet"}) != 0)) {
        state.SkipWithError("no package to verify");
        return;
    }
    for (auto _ : state)
        if (Run({kTool, "verify", bag, "--trust", s.ca}) != 0)
            state.SkipWithError("tessarel verify failed");
    state.counters["goal_ratio"] = 0.3;
}

} // namespace

BENCHMARK(BM_ToolExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Pdf)
    ->Name("BM_ToolExport_PeerPdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ToolVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Pdf)
    ->Name("BM_ToolVerify_PeerPdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

BENCHMARK_MAIN();
