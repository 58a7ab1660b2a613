// How composing a report scales with its receipt, its description and its template, and how it
// compares with copying a file of the page's size: composing and writing a page should stay within
// three copies of it, and the time per megabyte should stay flat from 10 to 40 MB.
//
//   build/bin/bench_compose [--benchmark_filter=...]
//
// Every BM_X/ARG has its peers BM_X_Peer<Kind>/ARG, copies of a file of the same size
// (scripts/bench_table.py pairs them). Files go to a private folder made for the run (TMPDIR is
// pointed into it) and are removed at the end. The last lines printed give the ratio of composing
// to copying for the largest receipt.
#include "files.h"
#include "incident.h"
#include "temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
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
        std::snprintf(buf, sizeof buf, "  ITEM %06d  GROCERY      %3d.%02d  ", i, i % 997, i % 100);
        lines[i] = CString::FromUtf8(buf);
    }
    return lines;
}

// The inputs of one report: the receipt, the description and the template.
struct Input {
    CStringArray lines;
    CString description = u"Item scanned without payment.\r\nCustomer left.";
    CString reportHtml = kTemplate;
};

std::unique_ptr<CIncidentRecord> MakeRecord(const Input& in) {
    return std::make_unique<CIncidentRecord>(
        tessarel::IncidentArgs{.imagePath = u"",
                               .receiptLines = &in.lines,
                               .site = u"Riverside Market #0412",
                               .camera = u"CAM 04",
                               .date = u"2026-11-27",
                               .frameTime = u"14:32:07",
                               .siteNumber = u"0412",
                               .description = in.description,
                               .transaction = u"T-0412-2-118734",
                               .transactionTime = u"14:31:52",
                               .terminal = u"POS 2",
                               .liability = u"For loss-prevention staff only.",
                               .logoPath = u"",
                               .reportHtml = in.reportHtml,
                               .mail = {.askMailSettings = 1}});
}

std::string Folder() {
    return tessarel::GetTempFolder().ToUtf8();
}

constexpr std::size_t kMiB = 1024 * 1024;

// Repeats numbered lines made from pattern (one %06zu in it) up to units characters.
std::u16string NumberedText(const char* pattern, std::size_t units) {
    std::u16string text;
    text.reserve(units + 256);
    char buf[256];
    for (std::size_t i = 0; text.size() < units; ++i) {
        const int n = std::snprintf(buf, sizeof buf, pattern, i);
        text.append(buf, buf + n);
    }
    text.resize(units);
    return text;
}

// The incident of an ordinary page with count receipt lines.
Input ReceiptInput(int count) {
    Input in;
    in.lines = ReceiptLines(count);
    return in;
}

// An operator's statement of megabytes MiB of characters, in lines of about 70.
Input DescriptionInput(int megabytes) {
    Input in;
    in.lines = ReceiptLines(20);
    in.description =
        NumberedText("Line %06zu: the customer passed the till with a full trolley and left.\r\n",
                     static_cast<std::size_t>(megabytes) * kMiB);
    return in;
}

// A template with megabytes MiB of characters of fixed wording (terms, a store's notice) behind
// the fields: every insertion in front of it moves it.
Input TemplateInput(int megabytes) {
    Input in;
    in.lines = ReceiptLines(20);
    std::u16string html(kTemplate);
    const std::size_t at = html.find(u"</BODY>");
    html.insert(at, u"<DIV class=\"terms\">\r\n" +
                        NumberedText("\t<P>Clause %06zu. Recordings are kept for thirty days and "
                                     "shown to staff only.</P>\r\n",
                                     static_cast<std::size_t>(megabytes) * kMiB) +
                        u"\r\n</DIV>\r\n");
    in.reportHtml = CString(html);
    return in;
}

using MakeInput = Input (*)(int);

// Size in bytes of the composed page, so that the copies move the same amount.
std::size_t PageBytes(MakeInput make, int arg) {
    static std::map<std::pair<MakeInput, int>, std::size_t> sizes;
    auto& size = sizes[{make, arg}];
    if (size == 0) {
        auto record = MakeRecord(make(arg));
        record->ComposeReport();
        size = static_cast<std::size_t>(record->m_strReportHtml.GetLength()) * 2;
    }
    return size;
}

long MinorFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// ComposeReport alone: the fills, the receipt cell and the write of the file. The record is
// built outside the clock.
void ComposeOnly(benchmark::State& state, MakeInput make) {
    const Input in = make(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    long faults = 0;
    // One composition before the clock: the first meets memory and a report file that are new
    // to the system, which a page of 80 MB pays for with several times the steady time, and
    // with a handful of iterations that one would be a good part of the mean.
    MakeRecord(in)->ComposeReport();
    for (auto _ : state) {
        state.PauseTiming();
        auto record = MakeRecord(in);
        const long before = MinorFaults();
        state.ResumeTiming();
        benchmark::DoNotOptimize(record->ComposeReport());
        state.PauseTiming();
        faults += MinorFaults() - before;
        bytes = static_cast<std::size_t>(record->m_strReportHtml.GetLength()) * 2;
        record.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["page_bytes"] = static_cast<double>(bytes);
    state.counters["goal_ratio"] = 3;
    // Memory the system had to hand out during the composition: none where the allocator gave
    // back what the previous one freed.
    state.counters["faults_per_compose"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

void BM_ComposeReport(benchmark::State& state) {
    ComposeOnly(state, ReceiptInput);
}
void BM_ComposeHugeDescription(benchmark::State& state) {
    ComposeOnly(state, DescriptionInput);
}
void BM_ComposeHugeTemplate(benchmark::State& state) {
    ComposeOnly(state, TemplateInput);
}

// What a window does from its construction to its destruction, without the window.
void BM_ConstructComposeDestroy(benchmark::State& state) {
    const Input in = ReceiptInput(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto record = MakeRecord(in);
        benchmark::DoNotOptimize(record->ComposeReport());
    }
    state.SetComplexityN(state.range(0));
}

void MakeSource(const std::string& path, std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>("<TD>&nbsp\t\r\n"[i % 13]);
    tessarel::WriteBytesFile(CString::FromUtf8(path), data.data(), data.size());
}

// The peer: copying a file of the page's size with read and write, creating or truncating the
// target as the composer does.
void CopyReadWrite(benchmark::State& state, MakeInput make) {
    const std::size_t size = PageBytes(make, static_cast<int>(state.range(0)));
    const std::string from = Folder() + "copy-source";
    const std::string to = Folder() + "copy-target";
    MakeSource(from, size);
    std::vector<char> buf(1 << 16);
    const auto copy = [&] {
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool whole = true;
        for (;;) {
            const ssize_t n = ::read(in, buf.data(), buf.size());
            if (n <= 0)
                break;
            whole = whole && ::write(out, buf.data(), static_cast<std::size_t>(n)) == n;
        }
        ::close(in);
        ::close(out);
        return whole;
    };
    // Warmed as the composition is: one copy before the clock.
    copy();
    for (auto _ : state)
        if (!copy())
            state.SkipWithError("short write");
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    state.counters["page_bytes"] = static_cast<double>(size);
    ::unlink(from.c_str());
    ::unlink(to.c_str());
}

// The same with the library's copy (copy_file_range or sendfile where the system has them).
void CopyFilesystem(benchmark::State& state, MakeInput make) {
    const std::size_t size = PageBytes(make, static_cast<int>(state.range(0)));
    const std::string from = Folder() + "copy-source";
    const std::string to = Folder() + "copy-target";
    MakeSource(from, size);
    for (auto _ : state)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    state.counters["page_bytes"] = static_cast<double>(size);
    ::unlink(from.c_str());
    ::unlink(to.c_str());
}

void BM_ComposeReport_PeerCopy(benchmark::State& state) {
    CopyReadWrite(state, ReceiptInput);
}
void BM_ComposeReport_PeerCopyFile(benchmark::State& state) {
    CopyFilesystem(state, ReceiptInput);
}
void BM_ComposeHugeDescription_PeerCopy(benchmark::State& state) {
    CopyReadWrite(state, DescriptionInput);
}
void BM_ComposeHugeTemplate_PeerCopy(benchmark::State& state) {
    CopyReadWrite(state, TemplateInput);
}

BENCHMARK(BM_ComposeReport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ComposeReport_PeerCopy)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeReport_PeerCopyFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructComposeDestroy)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Arguments in MiB of characters of description or template (the page is twice that in
// bytes, UTF-16).
BENCHMARK(BM_ComposeHugeDescription)
    ->ArgName("MiB")
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ComposeHugeDescription_PeerCopy)
    ->ArgName("MiB")
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeHugeTemplate)
    ->ArgName("MiB")
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ComposeHugeTemplate_PeerCopy)
    ->ArgName("MiB")
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);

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
        for (const char* peer :
             {"BM_ComposeReport_PeerCopy/100000", "BM_ComposeReport_PeerCopyFile/100000"}) {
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
    std::unique_ptr<tessarel::test::TempFolder> folder;
    try {
        folder = std::make_unique<tessarel::test::TempFolder>("tessarel-bench");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const std::string base = folder->path();
    ::setenv("TMPDIR", base.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
