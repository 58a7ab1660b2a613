// The finishing pass every report PDF goes through (header and footer on every sheet, metadata,
// output intent: FinishReportPdf) against the same PDF without it: the sample incident and one
// of 5,000 receipt lines, each loaded and printed by the web engine as `tessarel pdf` does. The
// pass may add at most 20 % (goal_ratio 1.2). Measured in one process with the engine already
// running (a profile and page made for each PDF, as a call makes them), so the ratio is stricter
// than that of whole `tessarel pdf` calls, which also start a process and the engine.
#include "reportpdf.h"
#include "temp_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;

std::unique_ptr<tessarel::test::TempFolder> g_folder;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The composed page of the sample incident with lines receipt lines (0: the sample's own),
// written by `tessarel compose` as UTF-8 into the benchmark's folder.
std::string ComposedPage(int lines) {
    const std::string name = "page-" + std::to_string(lines);
    std::string incident = kSource + "/samples/incident.json";
    if (lines > 0) {
        std::string receipt;
        for (int i = 0; i < lines; ++i)
            receipt += (i ? ",\n\"LINE " : "\"LINE ") + std::to_string(i) +
                       " GROCERIES ASSORTED     1.23\"";
        incident = g_folder->file(name + ".json");
        std::ofstream(incident)
            << "{\"image\": " << Quoted(kSource + "/samples/frame.jpg")
            << ", \"logo\": " << Quoted(kSource + "/samples/logo.png")
            << ", \"template\": " << Quoted(kSource + "/samples/template.htm")
            << ", \"site\": \"Riverside Market #0412\", \"camera\": \"CAM 04\""
            << ", \"date\": \"2026-11-27\", \"transaction\": \"T-0412-2-118734\""
            << ", \"receiptLines\": [" << receipt << "]}";
    }
    // Beside the copy of the frame, which the page names by its bare file name.
    const std::string page =
        g_folder->file("tessarel-" + std::to_string(::getuid()) + "/" + name + ".htm");
    const std::string command = Quoted(kTool) + " compose " + Quoted(incident) + " --utf8 -o " +
                                Quoted(page) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    return page;
}

// Loads the page and prints it to PDF bytes; finishes them too when finish. Milliseconds.
double RenderOnce(QWebEnginePage& page, const QUrl& url, bool finish, bool& ok) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QByteArray pdf;
    bool loaded = false;
    auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool good) {
        loaded = good;
        loop.quit();
    });
    page.load(url);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    if (!loaded) {
        ok = false;
        return 0;
    }
    tessarel::ReportPdfInfo info;
    info.site = QStringLiteral("Riverside Market #0412");
    info.transaction = QStringLiteral("T-0412-2-118734");
    page.printToPdf(
        [&](const QByteArray& bytes) {
            pdf = bytes;
            loop.quit();
        },
        tessarel::ReportPageLayout(tessarel::LocalePaper(), info.sheetMargins, info.headers));
    loop.exec();
    if (pdf.isEmpty()) {
        ok = false;
        return 0;
    }
    if (finish)
        benchmark::DoNotOptimize(tessarel::FinishReportPdf(pdf, info));
    ok = true;
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void Run(benchmark::State& state, bool finish) {
    const std::string path = ComposedPage(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("tessarel compose failed");
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    for (auto _ : state) {
        // A profile and a page of their own, with their renderer process, as each call of
        // `tessarel pdf` has; only the start of the process and of the engine is left out.
        QElapsedTimer clock;
        clock.start();
        auto profile = std::make_unique<QWebEngineProfile>();
        auto page = std::make_unique<QWebEnginePage>(profile.get());
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        bool ok = false;
        RenderOnce(*page, url, finish, ok);
        page.reset();
        profile.reset();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!ok) {
            state.SkipWithError("the web engine did not print the page");
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (finish)
        state.counters["goal_ratio_Engine"] = 1.2;
}

void BM_PdfPass(benchmark::State& state) {
    Run(state, true);
}

void BM_PdfPass_PeerEngine(benchmark::State& state) {
    Run(state, false);
}

} // namespace

BENCHMARK(BM_PdfPass)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPass_PeerEngine)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::setenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    g_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-bench-pdfpass");
    ::setenv("TMPDIR", g_folder->path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folder.reset();
    return 0;
}
