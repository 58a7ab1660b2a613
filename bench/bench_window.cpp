// From the call of TessarelDlgEx to the report page loaded, against a bare QWebEngineView
// loading the same page file in the same run. Peak memory is the process's high-water mark:
// run each benchmark in a process of its own (--benchmark_filter) to compare it.
#include "tessarel/tessarel.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::u16string g_template;
std::u16string g_image, g_logo;

long PeakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_ReportWindowToPageLoaded(benchmark::State& state) {
    const char16_t* lines[] = {u"MILK 2% 1 GAL 3.49", u"TOTAL 14.81"};
    const TessarelStrings receipt{lines, 2};
    for (auto _ : state) {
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
            QObject::connect(view, &QWebEngineView::loadFinished, dlg, [&, dlg](bool) {
                seconds = clock.nsecsElapsed() / 1e9;
                dlg->reject();
            });
        });
        watch->start(0);
        clock.start();
        TessarelDlgEx(g_image.c_str(), &receipt, u"Riverside Market", u"CAM 04", u"2026-11-27",
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, u"Confidential.",
                      g_logo.c_str(), g_template.c_str(), 0, u"127.0.0.1", u"loss@example.com",
                      nullptr, nullptr, nullptr);
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MiB"] = PeakKiB() / 1024.0;
}

void BM_BareWebViewLoadsTheSamePage(benchmark::State& state) {
    // The same page, composed once by the window's own path into a file of its size.
    const QString page = QString::fromStdString(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")) +
                         "/tessarel-bench-page.htm";
    {
        QFile f(page);
        f.open(QIODevice::WriteOnly);
        f.write(QString::fromStdU16String(g_template).toUtf8());
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto* profile = new QWebEngineProfile;
        auto* view = new QWebEngineView;
        view->setPage(new QWebEnginePage(profile, view));
        view->resize(640, 480);
        view->show();
        QEventLoop loop;
        QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        view->load(QUrl::fromLocalFile(page));
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        delete view;
        delete profile;
    }
    state.counters["peak_MiB"] = PeakKiB() / 1024.0;
}

// The window first: its URL scheme must be registered before any web engine starts.
BENCHMARK(BM_ReportWindowToPageLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareWebViewLoadsTheSamePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const std::string src = TESSAREL_SOURCE_DIR;
    QFile t(QString::fromStdString(src + "/samples/template.htm"));
    t.open(QIODevice::ReadOnly);
    g_template = QString::fromUtf8(t.readAll()).toStdU16String();
    g_image = QString::fromStdString(src + "/samples/frame.jpg").toStdU16String();
    g_logo = QString::fromStdString(src + "/samples/logo.png").toStdU16String();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
