// tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS]: the composed page rendered by
// the web engine without a window and saved as a vector PDF with selectable text.
#include "commands.h"
#include "composed.h"

#include "files.h"
#include "incident_file.h"
#include "reportscheme.h"
#include "webbrowser2.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

constexpr int kRenderFailed = 3;

int Usage() {
    std::fprintf(stderr, "usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS]\n");
    return 2;
}

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's process-wide switches, before the application object exists.
void PrepareEngine() {
    // No window is ever shown: the offscreen platform renders without a display, and a DISPLAY
    // that is set but unreachable cannot abort the process. QT_QPA_PLATFORM still overrides.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As root Chromium refuses to start with its sandbox on.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The engine's start-up banner would bury the tool's own lines on standard error.
    ::setenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false", 0);
    // Qt WebEngine accepts URL schemes only before it starts.
    RegisterReportUrlScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The report page as the viewer shows it: no script, no other window, no navigation away.
class PdfPage : public QWebEnginePage {
public:
    PdfPage(QWebEngineProfile* profile, QUrl shown)
        : QWebEnginePage(profile, nullptr), m_shown(std::move(shown)) {
        ApplyReportPageSettings(settings());
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame)
            return url.adjusted(QUrl::RemoveFragment) == m_shown.adjusted(QUrl::RemoveFragment);
        const QString scheme = url.scheme();
        return scheme == QLatin1String(kReportScheme) || scheme == QLatin1String("file") ||
               scheme == QLatin1String("data") || scheme == QLatin1String("about");
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl m_shown;
};

// As the window's Save As writes PDF: A4, or Letter where the locale measures in inches,
// portrait, the page laid out on the full sheet.
QPageLayout PdfPageLayout() {
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                       QPageLayout::Portrait, QMarginsF());
}

// Runs the event loop until done() or the time limit; false at the limit.
bool WaitFor(const bool& done, int timeoutMs) {
    if (done)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    limit.start(timeoutMs);
    poll.start(10);
    loop.exec();
    return done;
}

// Renders reportFile into partPath. Throws RenderError.
void Render(const QString& reportFile, const QString& partPath, const std::string& outName,
            int timeoutMs) {
    CReportSchemeHandler handler;
    handler.setReportFile(reportFile);
    // No storage name: off the record, nothing of the report stays on disk.
    auto* profile = new QWebEngineProfile();
    InstallReportScheme(profile, &handler);
    const QUrl url = ReportUrlForFile(reportFile);
    auto* page = new PdfPage(profile, url);
    auto cleanUp = [&] {
        // Pages before their profile: a profile released under a live page crashes the engine.
        delete page;
        profile->removeAllUrlSchemeHandlers();
        delete profile;
    };
    try {
        bool loaded = false;
        bool loadOk = false;
        QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) {
            loaded = true;
            loadOk = ok;
        });
        Progress("rendering...");
        page->load(url);
        if (!WaitFor(loaded, timeoutMs))
            throw RenderError("the page did not finish loading within " +
                              std::to_string(timeoutMs / 1000) + " seconds");
        if (!loadOk)
            throw RenderError("the web engine could not load the composed page");

        bool printed = false;
        bool printOk = false;
        QObject::connect(page, &QWebEnginePage::pdfPrintingFinished,
                         [&](const QString& path, bool ok) {
                             if (path != partPath)
                                 return;
                             printed = true;
                             printOk = ok;
                         });
        Progress("writing " + outName + "...");
        page->printToPdf(partPath, PdfPageLayout());
        if (!WaitFor(printed, timeoutMs))
            throw RenderError("writing the PDF did not finish within " +
                              std::to_string(timeoutMs / 1000) + " seconds");
        if (!printOk)
            throw RenderError("the web engine could not write the PDF");
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

} // namespace

int RunPdf(int argc, char** argv) {
    std::string incidentPath;
    std::string out;
    int timeoutSeconds = 60;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--timeout" && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 1 || v > 3600)
                return Usage();
            timeoutSeconds = static_cast<int>(v);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (incidentPath.empty()) {
            incidentPath = a;
        } else {
            return Usage();
        }
    }
    if (incidentPath.empty() || out.empty())
        return Usage();

    ComposedIncident c;
    std::string absoluteOut;
    try {
        absoluteOut = AbsolutePath(out);
        struct stat st {};
        if (::stat(absoluteOut.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw InputError(out + " is a folder, not a file name");
        const std::string::size_type slash = absoluteOut.rfind('/');
        const std::string folder = slash == 0 ? "/" : absoluteOut.substr(0, slash);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw InputError("cannot write " + out + ": the folder " + folder +
                             " does not exist");
        Progress("composing " + incidentPath + "...");
        c = ComposeIncident(incidentPath);
    } catch (const InputError& e) {
        std::fprintf(stderr, "tessarel: %s\n", e.what());
        return 2;
    } catch (const CFileException& e) {
        std::fprintf(stderr, "tessarel: %s\n", e.what());
        return 2;
    }
    if (!c.composed) {
        SayNoReceiptTable(incidentPath, "no PDF was written");
        return 1;
    }

    // The PDF is written beside OUT under a private name and moved into place when complete:
    // a failed or timed-out render leaves neither a torn file nor a lost earlier one.
    std::string part = absoluteOut + ".XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        std::fprintf(stderr, "tessarel: cannot write %s: %s\n", out.c_str(),
                     ErrnoText(errno).c_str());
        return kRenderFailed;
    }
    ::close(fd);

    PrepareEngine();
    int qtArgc = 1;
    char qtName[] = "tessarel";
    char* qtArgv[] = {qtName, nullptr};
    QApplication app(qtArgc, qtArgv);
    try {
        Render(QString::fromStdString(c.record->m_strReportPath.ToUtf8()), QString::fromStdString(part), out,
               timeoutSeconds * 1000);
        if (::rename(part.c_str(), absoluteOut.c_str()) != 0)
            throw RenderError("cannot move the PDF into place: " + ErrnoText(errno));
    } catch (const RenderError& e) {
        ::unlink(part.c_str());
        // The record's own end: the report file, and a folder of its own when it had one.
        c.record.reset();
        std::fprintf(stderr, "tessarel: cannot write %s: %s\n", out.c_str(), e.what());
        std::fflush(stderr);
        // A load that timed out may hold an engine thread in a blocking read (a FIFO named by
        // the page); the engine's shutdown would wait for it forever.
        std::_Exit(kRenderFailed);
    }
    Progress("wrote " + out);
    return 0;
}

} // namespace tessarel::tool
