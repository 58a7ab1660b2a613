// How composing a report scales with its receipt, and how it compares with copying a file of the
// same size: composing and writing the 100,000-line page should stay within three copies.
//
//   build/bin/bench_compose [--benchmark_filter=...]
//
// Files go to a private folder made for the run (TMPDIR is pointed into it) and are removed at the
// end. The last lines printed give the ratio of composing to copying for the largest report.
#include "files.h"
#include "incident.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A realistic page with every marker, CRLF line ends, as hosts send it.
const char16_t* const kTemplate =
    u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
    u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">\r\n"
    u"<title></title>\r\n<STYLE type=\"text/css\">\r\n\t.sizedPt { FONT-SIZE: 10pt; }\r\n"
    u"\t.sizedPtx { FONT-FAMILY: \"Courier New\"; FONT-SIZE: 9pt; }\r\n</STYLE>\r\n</HEAD>\r\n"
    u"<BODY>\r\n<DIV style=\"LEFT: 0.5cm; TOP: 0.4cm; POSITION: absolute\" id=\"logo\"></DIV>\r\n"
    u"<TABLE id=\"tblTitle\" style=\"TOP: 2.4cm; LEFT: 0.5cm; POSITION: absolute\">\r\n"
    u"\t<TR>\r\n\t\t<TD><DIV class=\"title\" id=\"ReportTitle\"></DIV></TD>\r\n\t</TR>\r\n"
    u"</TABLE>\r\n<DIV style=\"TOP: 3.8cm; LEFT: 0.5cm; POSITION: absolute\">\r\n"
    u"\t<TABLE class=\"receipt\" id=\"TrTable\">\r\n\t\t<TR id=\"TRRow\">\r\n\t\t\t</TR>\r\n"
    u"\t</TABLE>\r\n\t<TABLE class=\"fields\">\r\n"
    u"\t\t<TR>\r\n\t\t\t<TD><DIV class=\"sizedPt\" id=\"DateTitle\"></DIV></TD>\r\n"
    u"\t\t\t<TD><DIV class=\"sizedPt\" id=\"Date\"></DIV></TD>\r\n\t\t</TR>\r\n"
    u"\t\t<TR>\r\n\t\t\t<TD><DIV class=\"sizedPt\" id=\"SiteTitle\"></DIV></TD>\r\n"
    u"\t\t\t<TD><DIV class=\"sizedPt\" id=\"Site\"></DIV></TD>\r\n\t\t</TR>\r\n"
    u"\t\t<TR>\r\n\t\t\t<TD><DIV class=\"sizedPt\" id=\"CameraTitle\"></DIV></TD>\r\n"
    u"\t\t\t<TD><DIV class=\"sizedPt\" id=\"Camera\"></DIV></TD>\r\n\t\t</TR>\r\n"
    u"\t</TABLE>\r\n\t<DIV class=\"liability\" id=\"liability\"></DIV>\r\n</DIV>\r\n"
    u"</BODY>\r\n</HTML>\r\n";

// Receipt lines as a till prints them: padded, with runs of spaces between the columns.
CStringArray ReceiptLines(int count) {
    CStringArray lines;
    lines.SetSize(count);
    for (int i = 0; i < count; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "  ITEM %06d  GROCERY      %3d.%02d  ", i, i % 997,
                      i % 100);
        lines[i] = CString::FromUtf8(buf);
    }
    return lines;
}

std::unique_ptr<CIncidentRecord> MakeRecord(const CStringArray& lines) {
    return std::make_unique<CIncidentRecord>(
        u"", &lines, u"Riverside Market #0412", u"CAM 04", u"2026-11-27", u"14:32:07", u"0412",
        u"Item scanned without payment.\r\nCustomer left.", u"T-0412-2-118734", u"14:31:52",
        u"POS 2", u"For loss-prevention staff only.", u"", kTemplate, 1, 0, nullptr, nullptr,
        nullptr, nullptr);
}

std::string Folder() { return tessarel::GetTempFolder().ToUtf8(); }

// Size in bytes of the page for count lines, so that the copies move the same amount.
std::size_t PageBytes(int count) {
    static std::map<int, std::size_t> sizes;
    auto& size = sizes[count];
    if (size == 0) {
        const CStringArray lines = ReceiptLines(count);
        auto record = MakeRecord(lines);
        record->ComposeReport();
        size = static_cast<std::size_t>(record->m_strReportHtml.GetLength()) * 2;
    }
    return size;
}

// ComposeReport alone: the fills, the receipt cell and the write of the file.
void BM_ComposeReport(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const CStringArray lines = ReceiptLines(count);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto record = MakeRecord(lines);
        state.ResumeTiming();
        benchmark::DoNotOptimize(record->ComposeReport());
        state.PauseTiming();
        bytes = static_cast<std::size_t>(record->m_strReportHtml.GetLength()) * 2;
        record.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["page_bytes"] = static_cast<double>(bytes);
}

// What a window does from its construction to its destruction, without the window.
void BM_ConstructComposeDestroy(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const CStringArray lines = ReceiptLines(count);
    for (auto _ : state) {
        auto record = MakeRecord(lines);
        benchmark::DoNotOptimize(record->ComposeReport());
    }
    state.SetComplexityN(count);
}

void MakeSource(const std::string& path, std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>("<TD>&nbsp\t\r\n"[i % 13]);
    tessarel::WriteBytesFile(CString::FromUtf8(path), data.data(), data.size());
}

// The peer: copying a file of the page's size with read and write, creating or truncating the
// target as the composer does.
void BM_CopyFileReadWrite(benchmark::State& state) {
    const std::size_t size = PageBytes(static_cast<int>(state.range(0)));
    const std::string from = Folder() + "copy-source";
    const std::string to = Folder() + "copy-target";
    MakeSource(from, size);
    std::vector<char> buf(1 << 16);
    for (auto _ : state) {
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (;;) {
            const ssize_t n = ::read(in, buf.data(), buf.size());
            if (n <= 0)
                break;
            if (::write(out, buf.data(), static_cast<std::size_t>(n)) != n)
                state.SkipWithError("short write");
        }
        ::close(in);
        ::close(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    ::unlink(from.c_str());
    ::unlink(to.c_str());
}

// The same with the library's copy (copy_file_range or sendfile where the system has them).
void BM_CopyFileFilesystem(benchmark::State& state) {
    const std::size_t size = PageBytes(static_cast<int>(state.range(0)));
    const std::string from = Folder() + "copy-source";
    const std::string to = Folder() + "copy-target";
    MakeSource(from, size);
    for (auto _ : state)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    ::unlink(from.c_str());
    ::unlink(to.c_str());
}

BENCHMARK(BM_ComposeReport)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ConstructComposeDestroy)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_CopyFileReadWrite)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileFilesystem)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints, after the table, how many copies of the largest page one composition costs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the means stand for the runs.
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                m_times.emplace(r.run_name.function_name + "/" + r.run_name.args, 0.0)
                    .first->second = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                m_means[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : m_means)
            m_times[name] = time;
        const auto compose = m_times.find("BM_ComposeReport/100000");
        if (compose == m_times.end())
            return;
        for (const char* peer : {"BM_CopyFileReadWrite/100000", "BM_CopyFileFilesystem/100000"}) {
            const auto copy = m_times.find(peer);
            if (copy != m_times.end() && copy->second > 0)
                std::printf("compose/copy ratio, 100000 lines vs %s: %.2f (goal <= 3)\n", peer,
                            compose->second / copy->second);
        }
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_means;
};

} // namespace

int main(int argc, char** argv) {
    // A private folder of the run's own, so that a benchmark never touches a real report.
    std::string base = std::filesystem::temp_directory_path().string() + "/tessarel-bench-XXXXXX";
    if (!::mkdtemp(base.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("TMPDIR", base.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return 0;
}
