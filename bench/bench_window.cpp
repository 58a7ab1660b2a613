// From the call of TessarelDlgEx to the report page loaded, against a bare QWebEngineView doing
// what a user would to see the same page: open a view and load the page from its file (the same
// composed page, beside the same image and logo). BM_X_Peer<Kind> is the peer of BM_X
// (scripts/bench_table.py pairs them).
//
// Memory: peak_MiB is this process's high-water mark (run each benchmark in a process of its own
// with --benchmark_filter to compare it); tree_MiB is the largest proportional set size of this
// process and its children (the web engine's renderer and zygotes) when a page has loaded, the
// median of the loads (a renderer of the window before may still be on its way out).
//
// Each benchmark loads its page once off the clock first, so that both measure a started engine.
#include "tessarel/tessarel.h"

#include "files.h"
#include "incident.h"
#include "temp_folder.h"

#include "process_memory.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::u16string g_template;
std::u16string g_image, g_logo;

const char16_t* const kLines[] = {u"MILK 2% 1 GAL 3.49", u"TOTAL 14.81"};
constexpr const char16_t* kSite = u"Riverside Market";
constexpr const char16_t* kCamera = u"CAM 04";
constexpr const char16_t* kDate = u"2026-11-27";
constexpr const char16_t* kLiability = u"Confidential.";

// The report window's browser at the dialog's first size; the bare view gets the same.
QSize g_viewSize(751, 465);

double PeakMiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// This process and all its descendants.
double TreePssMiB() {
    return tessarel::bench::TreePssKiB(::getpid()) / 1024.0;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One run of the report window; seconds from the call to the page loaded.
double OpenReportWindow(std::vector<double>* treeMiB) {
    const TessarelStrings receipt{kLines, 2};
    QElapsedTimer clock;
    double seconds = 0;
    // Watch for the window, then for its page.
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [&, watch] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto* view = dlg->findChild<QWebEngineView*>();
        if (!view)
            return;
        watch->stop();
        watch->deleteLater();
        QObject::connect(view, &QWebEngineView::loadFinished, dlg, [&, dlg, view](bool) {
            seconds = clock.nsecsElapsed() / 1e9;
            g_viewSize = view->size();
            if (treeMiB)
                treeMiB->push_back(TreePssMiB());
            dlg->reject();
        });
    });
    watch->start(0);
    clock.start();
    TessarelDlgEx(g_image.c_str(), &receipt, kSite, kCamera, kDate, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, kLiability, g_logo.c_str(), g_template.c_str(), 0,
                  u"127.0.0.1", u"loss@example.com", nullptr, nullptr, nullptr);
    return seconds;
}

void BM_ReportWindowToPageLoaded(benchmark::State& state) {
    static bool warm = false;
    if (!warm)
        OpenReportWindow(nullptr);
    warm = true;
    std::vector<double> tree;
    for (auto _ : state)
        state.SetIterationTime(OpenReportWindow(&tree));
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["tree_MiB"] = Median(tree);
    state.counters["view_w"] = g_viewSize.width();
    state.counters["view_h"] = g_viewSize.height();
    state.counters["goal_ratio"] = 1.15;
}

// The page the window shows, composed from the same incident by the same composer, with the
// image and logo copied beside it. Written as UTF-16LE with a byte-order mark: that is how a
// browser given the file recognises its encoding.
QString BarePage() {
    static QString path;
    if (!path.isEmpty())
        return path;
    CStringArray lines;
    for (const char16_t* line : kLines)
        lines.Add(CString(line));
    CIncidentRecord record(
        tessarel::IncidentArgs{.imagePath = g_image.c_str(),
                               .receiptLines = &lines,
                               .site = kSite,
                               .camera = kCamera,
                               .date = kDate,
                               .liability = kLiability,
                               .logoPath = g_logo.c_str(),
                               .reportHtml = g_template.c_str(),
                               .mail = {.server = u"127.0.0.1", .sender = u"loss@example.com"}});
    record.ComposeReport();
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : record.m_strReportHtml.str()) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const CString file = tessarel::GetTempFolder() + u"bare-report.htm";
    tessarel::WriteBytesFile(file, bytes.data(), bytes.size());
    path = QString::fromStdU16String(file.str());
    return path;
}

double OpenBareView(std::vector<double>* treeMiB) {
    const QUrl url = QUrl::fromLocalFile(BarePage());
    QElapsedTimer clock;
    clock.start();
    auto* view = new QWebEngineView;
    view->resize(g_viewSize);
    view->show();
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view->load(url);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (treeMiB)
        treeMiB->push_back(TreePssMiB());
    delete view;
    return seconds;
}

void BM_ReportWindowToPageLoaded_PeerBareView(benchmark::State& state) {
    static bool warm = false;
    if (!warm)
        OpenBareView(nullptr);
    warm = true;
    std::vector<double> tree;
    for (auto _ : state)
        state.SetIterationTime(OpenBareView(&tree));
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["tree_MiB"] = Median(tree);
    state.counters["view_w"] = g_viewSize.width();
    state.counters["view_h"] = g_viewSize.height();
}

// The window first: its URL scheme must be registered before any web engine starts.
BENCHMARK(BM_ReportWindowToPageLoaded)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_ReportWindowToPageLoaded_PeerBareView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A private folder of the run's own for the report's files.
    std::unique_ptr<tessarel::test::TempFolder> folder;
    try {
        folder = std::make_unique<tessarel::test::TempFolder>("tessarel-bench");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const std::string base = folder->path();
    ::setenv("TMPDIR", base.c_str(), 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const std::string src = TESSAREL_SOURCE_DIR;
    QFile t(QString::fromStdString(src + "/samples/template.htm"));
    t.open(QIODevice::ReadOnly);
    g_template = QString::fromUtf8(t.readAll()).toStdU16String();
    g_image = QString::fromStdString(src + "/samples/frame.jpg").toStdU16String();
    g_logo = QString::fromStdString(src + "/samples/logo.png").toStdU16String();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
