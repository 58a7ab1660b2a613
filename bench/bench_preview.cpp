// Print Preview of a long report: the peak memory of this process (peak_MiB) and the largest
// proportional set size of it and its children (tree_MiB, the web engine's renderer included)
// while the preview of a 5,000-line receipt is open and scrolled from the first page to the
// last. The goal is under 300 MB; the printer-based preview held every rasterised page.
#include "files.h"
#include "temp_folder.h"
#include "webbrowser2.h"
#include "windowsearch.h"

#include "process_memory.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double PeakMiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB, so 307200 becomes 300 MiB. It is a high-water mark that never
    // falls, so loading the page counts as well as the preview.
    return u.ru_maxrss / 1024.0;
}

// Runs a nested event loop instead of sleeping, so that paints, timers and signals on this thread
// are still handled during the wait.
void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Row 123 reads ITEM 00123 with the price 3.23 (123 % 40, then 123 % 100 padded to two digits).
// The pre element keeps each line feed, so every row takes a line of its own.
QString LongPage(int lines) {
    QString rows;
    for (int i = 0; i < lines; ++i)
        rows += QStringLiteral("ITEM %1 GROCERIES ASSORTED          %2.%3\n")
                    .arg(i, 5, 10, QLatin1Char('0'))
                    .arg(i % 40)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral("<!DOCTYPE html><html><head><title>Incident</title></head><body><pre>") +
           rows + QStringLiteral("TOTAL 14.81</pre></body></html>");
}

void BM_PrintPreview5000Lines(benchmark::State& state) {
    // QDir::temp follows TMPDIR, which main points into the run's private folder before this runs.
    const QString path = QDir::temp().filePath(QStringLiteral("bench-preview.htm"));
    tessarel::WriteUtf16File(CString(path.toStdU16String()),
                             CString(LongPage(static_cast<int>(state.range(0))).toStdU16String()));
    CWebBrowser2 browser(nullptr, QByteArray(160, '\x01'));
    browser.resize(751, 465);
    browser.show();
    bool loaded = false;
    QEventLoop wait;
    // Connected before Navigate, so that a load that ends early is not missed.
    QObject::connect(&browser, &CWebBrowser2::loadFinished, &wait, [&](bool ok) {
        loaded = ok;
        wait.quit();
    });
    // Ends the wait after two minutes without a signal; loaded is then still false and the
    // benchmark is skipped.
    QTimer::singleShot(120000, &wait, &QEventLoop::quit);
    const std::u16string url = (QStringLiteral("file:") + path).toStdU16String();
    browser.Navigate(url.c_str(), nullptr, nullptr, nullptr, nullptr);
    wait.exec();
    if (!loaded) {
        state.SkipWithError("the page did not load");
        return;
    }
    long treeKiB = 0;
    int pages = 0;
    for (auto _ : state) {
        browser.ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        QWidget* preview =
            tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame"));
        auto* view = preview ? preview->findChild<QPdfView*>() : nullptr;
        if (!view) {
            state.SkipWithError("no preview");
            return;
        }
        pages = view->document()->pageCount();
        // Through the whole report, as a reader scrolling to the end would.
        QScrollBar* bar = view->verticalScrollBar();
        // Takes 21 stops from the top to exactly the end: with a maximum of 1000 they are 0, 50,
        // 100 and so on to 1000. The maximum is read anew at each stop, in case the range changes
        // as the view lays itself out.
        for (int step = 0; step <= 20; ++step) {
            bar->setValue(bar->maximum() * step / 20);
            // Gives the view time to draw the new position before the sample. These waits alone
            // add over a second to the measured time, so the memory counters are the result to
            // read.
            Settle(50);
            treeKiB = std::max(treeKiB, tessarel::bench::TreePssKiB(::getpid()));
        }
        preview->close();
        // Carries out pending deleteLater calls now, without waiting for an event loop to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["pages"] = pages;
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["tree_MiB"] = treeKiB / 1024.0;
    QFile::remove(path);
}
BENCHMARK(BM_PrintPreview5000Lines)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Declared before the QApplication, so it is destroyed after it.
    std::unique_ptr<tessarel::test::TempFolder> folder;
    try {
        folder = std::make_unique<tessarel::test::TempFolder>("tessarel-bench");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const std::string base = folder->path();
    ::setenv("TMPDIR", base.c_str(), 1);
    // Qt requires this attribute to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Comes after QApplication, which takes Qt's own options out of argv; the check below would
    // otherwise reject them.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
