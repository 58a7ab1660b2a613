// tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet]
// tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]
// tessarel pdf - -o DIR/ ...  (the incidents' paths on standard input, one a line)
//
// The composed page rendered by the web engine without a window and saved as a vector PDF with
// selectable text. A batch renders several pages at a time: up to two on the tool's own engine,
// more on worker processes of the tool, each with an engine of its own.
#include "commands.h"
#include "composed_incident.h"
#include "printable.h"
#include "progress.h"
#include "usage.h"

#include "enginesave.h"
#include "files.h"
#include "incident_file.h"
#include "reportfiles.h"
#include "reportscheme.h"
#include "secretenv.h"
#include "webbrowser2.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QSet>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tessarel::tool {
namespace {

// Exit codes; a batch exits with the highest of its incidents'.
enum PdfExit { kWritten = 0, kNoReceiptTable = 1, kBadInput = 2, kRenderFailed = 3 };

// The PDF being written beside its place: this and six letters or digits.
constexpr char kPartPrefix[] = ".tessarel-pdf-";

constexpr char kUsage[] =
    "usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]\n"
    "       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
    "       [--verbose]\n"
    "  one PDF per incident in DIR with several incidents or -o ending in /: A.json\n"
    "  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)\n"
    "  with - as the only incident, the incidents' paths are read from standard input,\n"
    "  one a line\n"
    "  --timeout   the limit for loading the page and for writing the PDF, each\n"
    "              (1 to 3600 seconds; default 60)\n"
    "  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)\n"
    "  --quiet     no step lines and no progress bar; failures are still told\n"
    "  --verbose   the web engine's own messages too\n"
    "  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,\n"
    "  3 not rendered or not written; several incidents: the highest of theirs\n";

int Usage(const std::string& why) {
    return UsageError("pdf", why, kUsage);
}

// What a signal that ends the tool must not leave behind: each slot's PDF being written, its
// working folder and the files in it. Kept in fixed storage, so that the handler, which may run
// on any thread, only reads what is complete and calls only unlink and rmdir.
class Leftovers {
public:
    static constexpr std::size_t kSlots = 64 * 6;

    // Remembers path for removal at a signal (folders after every file); returns its entry,
    // or -1 when it cannot be kept.
    static int Add(const std::string& path, bool folder) {
        if (path.size() >= kPathSize)
            return -1;
        for (std::size_t i = 0; i < kSlots; ++i) {
            Entry& e = s_entries[i];
            if (e.state.load() != kFree)
                continue;
            std::memcpy(e.path, path.c_str(), path.size() + 1);
            e.folder = folder;
            e.state.store(kSet);
            return static_cast<int>(i);
        }
        return -1;
    }
    static void Remove(int entry) {
        if (entry >= 0)
            s_entries[static_cast<std::size_t>(entry)].state.store(kFree);
    }

    // A worker process that a signal ending the tool ends too.
    static void AddChild(pid_t pid) {
        for (auto& child : s_children) {
            pid_t none = 0;
            if (child.compare_exchange_strong(none, pid))
                return;
        }
    }
    static void RemoveChild(pid_t pid) {
        for (auto& child : s_children) {
            pid_t was = pid;
            child.compare_exchange_strong(was, 0);
        }
    }

    // Passes the signal on to the workers and waits for them (they remove their own files),
    // removes what is kept, then lets the signal end the process as it would have.
    static void OnSignal(int sig) {
        for (auto& child : s_children)
            if (const pid_t pid = child.load(); pid > 0)
                ::kill(pid, sig);
        for (auto& child : s_children)
            if (const pid_t pid = child.load(); pid > 0)
                ::waitpid(pid, nullptr, 0);
        for (const bool folders : {false, true})
            for (Entry& e : s_entries)
                if (e.state.load() == kSet && e.folder == folders)
                    folders ? ::rmdir(e.path) : ::unlink(e.path);
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }

    // Ending signals that still have their default action are sent to OnSignal.
    static void Install() {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction act {};
            act.sa_handler = OnSignal;
            sigemptyset(&act.sa_mask);
            ::sigaction(sig, &act, nullptr);
        }
    }

private:
    static constexpr std::size_t kPathSize = 4096;
    enum State : int { kFree, kSet };
    struct Entry {
        std::atomic<int> state;
        bool folder;
        char path[kPathSize];
    };
    static inline Entry s_entries[kSlots] = {};
    static inline std::atomic<pid_t> s_children[64] = {};
};

// Qt's and the engine's own messages (the start-up banner, graphics and sandbox notes, the
// page's console) would bury the tool's steps; the tool says what it does itself.
void DropMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

namespace {

// Chromium's switches behind the user's own, before the engine starts.
void AddEngineFlags(const char* flags) {
    std::string all;
    if (const char* f = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        all = std::string(f) + " ";
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (all + flags).c_str(), 1);
}

} // namespace

void QuietEngine(bool verbose) {
    if (verbose)
        return;
    qInstallMessageHandler(DropMessage);
    // Chromium's own log goes to standard error beside Qt's.
    AddEngineFlags("--disable-logging --log-level=3");
}

namespace {

// The engine's process-wide switches, before the application object exists.
void PrepareEngine() {
    // The engine's processes inherit the environment and parse a page made from outside data:
    // no SMTP secret may reach them.
    tessarel::secrets::TakeFromEnvironment();
    // No window is ever shown: the offscreen platform renders without a display, and a DISPLAY
    // that is set but unreachable cannot abort the process. QT_QPA_PLATFORM still overrides.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As root Chromium refuses to start with its sandbox on.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The pages of one profile share one renderer process, kept while a page lives: the engine
    // would otherwise start one for every page, which costs more than rendering the page.
    AddEngineFlags("--process-per-site");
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

    // The page's next document: the one navigation of its main frame that is let through.
    void Show(QUrl shown) { m_shown = std::move(shown); }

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

// The report scheme for all pages of a call: each page's report file is served as the window
// serves its one, any other path by its type. Requests arrive on this thread, one at a time.
class BatchSchemeHandler : public CReportSchemeHandler {
public:
    void AddPage(const QString& reportFile) { m_pages.insert(reportFile); }
    void RemovePage(const QString& reportFile) {
        m_pages.remove(reportFile);
        EndPage(reportFile);
    }
    bool IsReportPage(const QString& path) const override { return m_pages.contains(path); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QString path = job->requestUrl().path(QUrl::FullyDecoded);
        setReportFile(m_pages.contains(path) ? path : QString());
        CReportSchemeHandler::requestStarted(job);
    }

private:
    QSet<QString> m_pages;
};

// One incident of the call.
struct PdfJob {
    std::string incident; // as given: it names the incident in every message
    std::string out;      // as shown in messages
    std::string outPath;  // absolute
    int result = -1;      // its exit code, once done
};

// Renders the jobs, up to `parallel` pages at a time, each page from a working folder of its
// own: the page, its frame and its logo are copied there from the record while it lives, so
// that the next incident's composition, which overwrites the shared copies, cannot reach a page
// still being rendered. Each of the `parallel` lanes is an off-the-record profile of its own:
// the engine never shares a renderer process between profiles, and within one it keeps one
// (--process-per-site), so the pages in flight render on as many processes, each handed on by
// a page finished to the next page of its lane: starting a process costs more than rendering a
// page. Their files lie in different folders, so nothing one page loads is another's.
class Renderer {
public:
    Renderer(std::vector<PdfJob>& jobs, bool batch, int parallel, int timeoutMs)
        : m_jobs(jobs), m_batch(batch), m_parallel(parallel), m_timeoutMs(timeoutMs),
          m_bar(batch && DrawsBars() ? std::make_unique<ProgressBar>() : nullptr),
          m_start(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

    ~Renderer() {
        for (auto& slot : m_active)
            Release(*slot);
        m_active.clear();
        for (PdfPage* page : m_idle)
            delete page;
        m_idle.clear();
        // Pages before their profile: a profile released under a live page crashes the engine.
        for (QWebEngineProfile* profile : m_profiles) {
            profile->removeAllUrlSchemeHandlers();
            delete profile;
        }
        m_app.reset();
        if (m_start >= 0)
            ::close(m_start);
    }

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Renders every job; true when one of them reached its time limit (an engine thread may
    // then be blocked for good, so the caller must not wait for the engine's shutdown).
    bool Run();
    // Called with each job as its page starts loading, and as it is done, written or not.
    void OnStart(std::function<void(const PdfJob&)> start) { m_onStart = std::move(start); }
    void OnDone(std::function<void(const PdfJob&)> done) { m_onDone = std::move(done); }

private:
    struct Slot {
        PdfJob* job = nullptr;
        std::size_t lane = 0; // its profile in m_profiles
        std::string folder;   // the working folder
        std::string part;     // the PDF being written, beside the output
        int folderHeld = -1;  // the working folder and the part file, held while they live
        int partHeld = -1;
        QString reportFile;
        PdfPage* page = nullptr;
        QTimer limit;
        bool printing = false;
        bool reused = false;        // the page printed an earlier incident of its lane
        bool started = false;       // the composed page's load has begun
        QUrl url;                   // the composed page's
        bool replaced = false;      // another document took the page's place while it printed
        int attempts = 0;           // loads of the composed page so far
        std::vector<int> leftovers; // its entries in Leftovers
    };

    void StartNext();
    // The lane with the fewest pages in flight: the one whose page has just finished, so that
    // its renderer passes to the next page.
    std::size_t FreeLane() const;
    // Composes the job's incident and prepares its slot; false (job done) on failure.
    bool Prepare(PdfJob& job, Slot& slot);
    void Begin(Slot& slot);
    void Loaded(Slot& slot, const QWebEngineLoadingInfo& info);
    void Print(Slot& slot);
    void Reload(Slot& slot);
    void Printed(Slot& slot, bool ok);
    void TimedOut(Slot& slot);
    // Ends the slot's job with code; failure is the message's text behind the incident.
    void End(Slot& slot, int code, const std::string& failure);
    void Release(Slot& slot);
    void Fail(PdfJob& job, int code, const std::string& text);
    void LeftOut(const Slot& slot, const PdfJob& job);
    void Step(const std::string& text);
    void Redraw();
    bool Finished() const { return m_next >= m_jobs.size() && m_active.empty(); }
    void Done(const PdfJob& job) {
        ++m_done;
        if (m_onDone)
            m_onDone(job);
    }

    std::vector<PdfJob>& m_jobs;
    const bool m_batch;
    const int m_parallel;
    const int m_timeoutMs;
    std::unique_ptr<ProgressBar> m_bar;
    std::function<void(const PdfJob&)> m_onStart;
    std::function<void(const PdfJob&)> m_onDone;
    std::unique_ptr<QApplication> m_app;
    BatchSchemeHandler m_handler;
    std::vector<QWebEngineProfile*> m_profiles; // owned; one renderer process each
    // By lane: the page of its last incident written, for its next (owned; null when none).
    std::vector<PdfPage*> m_idle;
    std::unique_ptr<QObject> m_context;
    std::list<std::unique_ptr<Slot>> m_active;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    bool m_timedOut = false;
    QEventLoop* m_loop = nullptr;
    // The caller's folder: every composition enters its incident's folder, and the next
    // incident's path, as given, is relative to the caller's.
    const int m_start;
};

void Renderer::Step(const std::string& text) {
    if (m_bar)
        Redraw();
    else
        Progress(text);
}

void Renderer::Redraw() {
    if (!m_bar)
        return;
    std::string names;
    for (const auto& slot : m_active)
        names += (names.empty() ? "rendering " : ", ") + slot->job->incident;
    m_bar->Show(static_cast<double>(m_done) / static_cast<double>(m_jobs.size()),
                std::to_string(m_done) + "/" + std::to_string(m_jobs.size()), names);
}

void Renderer::Fail(PdfJob& job, int code, const std::string& text) {
    job.result = code;
    Done(job);
    // In a batch each failure names its incident, unless the text begins with it already.
    std::string line = "tessarel: ";
    if (m_batch && text.rfind(job.incident + ":", 0) != 0)
        line += job.incident + ": ";
    line += text;
    if (m_bar)
        m_bar->Say(line);
    else
        std::fprintf(stderr, "%s\n", Printable(line).c_str());
    std::fflush(stderr);
}

bool Renderer::Run() {
    m_context = std::make_unique<QObject>();
    StartNext();
    if (!Finished()) {
        QEventLoop loop;
        m_loop = &loop;
        // The bar's clock moves while pages load.
        QTimer clock;
        if (m_bar) {
            QObject::connect(&clock, &QTimer::timeout, m_context.get(), [this] { Redraw(); });
            clock.start(500);
        }
        loop.exec();
        m_loop = nullptr;
    }
    if (m_bar)
        m_bar->Clear();
    return m_timedOut;
}

void Renderer::StartNext() {
    while (static_cast<int>(m_active.size()) < m_parallel && m_next < m_jobs.size()) {
        PdfJob& job = m_jobs[m_next++];
        auto slot = std::make_unique<Slot>();
        if (!Prepare(job, *slot)) {
            Release(*slot);
            Redraw();
            continue;
        }
        slot->lane = FreeLane();
        m_active.push_back(std::move(slot));
        Begin(*m_active.back());
    }
    if (Finished() && m_loop)
        m_loop->quit();
}

bool Renderer::Prepare(PdfJob& job, Slot& slot) {
    Step("composing " + job.incident + "...");
    ComposedIncident c;
    if (m_start >= 0 && ::fchdir(m_start) != 0) {
        Fail(job, kBadInput, "cannot return to the starting folder: " + ErrnoText(errno));
        return false;
    }
    try {
        c = ComposeIncident(job.incident, nullptr, ReportFile::Skip);
    } catch (const InputError& e) {
        Fail(job, kBadInput, e.what());
        return false;
    } catch (const CFileException& e) {
        Fail(job, kBadInput, e.what());
        return false;
    } catch (const std::bad_alloc&) {
        Fail(job, kBadInput, "not enough memory to compose " + job.incident);
        return false;
    }
    if (!c.composed) {
        job.result = kNoReceiptTable;
        Done(job);
        if (m_bar)
            m_bar->Clear();
        SayNoReceiptTable(job.incident, "no PDF was written");
        return false;
    }

    try {
        CIncidentRecord& record = *c.record;
        // Held while the page lives: a run that starts meanwhile removes only what no process
        // holds, the leftovers of a killed one.
        slot.folder = MakeWorkingFolder("pdf-", slot.folderHeld);
        slot.leftovers.push_back(Leftovers::Add(slot.folder, true));
        const CString folder = CString::FromUtf8(slot.folder + "/");
        auto inFolder = [&](const CString& name) {
            slot.leftovers.push_back(Leftovers::Add((folder + name).ToUtf8(), false));
            return folder + name;
        };
        // The page refers to the frame by its bare name and to the logo by the path of its
        // copy; here both are beside the page, as in the mail's copy of it.
        for (const tessarel::ReportFile& file : {FrameOf(record), LogoOf(record)})
            if (!file.path.IsEmpty())
                CopyFileOverwrite(file.path, inFolder(file.name));
        WriteUtf16File(inFolder(u"tempIncident.htm"), PageWithPicturesBeside(record));
    } catch (const CFileException& e) {
        Fail(job, kBadInput, e.what());
        return false;
    } catch (const std::bad_alloc&) {
        Fail(job, kBadInput, "not enough memory to compose " + job.incident);
        return false;
    }
    c.record.reset();

    // The PDF is written beside its place under a private name and moved there when complete:
    // a failed or timed-out render leaves neither a torn file nor a lost earlier one. The name
    // is short whatever the output's is, so that it fits wherever the output's name fits.
    const std::string::size_type slash = job.outPath.rfind('/');
    slot.part = job.outPath.substr(0, slash + 1) + kPartPrefix + "XXXXXX";
    slot.partHeld = MakeHeldFile(slot.part);
    if (slot.partHeld < 0) {
        slot.part.clear();
        Fail(job, kRenderFailed, "cannot write " + job.out + ": " + ErrnoText(errno));
        return false;
    }
    slot.leftovers.push_back(Leftovers::Add(slot.part, false));
    slot.job = &job;
    return true;
}

std::size_t Renderer::FreeLane() const {
    std::vector<int> pages(static_cast<std::size_t>(m_parallel), 0);
    for (const auto& slot : m_active)
        ++pages[slot->lane];
    return static_cast<std::size_t>(std::min_element(pages.begin(), pages.end()) - pages.begin());
}

void Renderer::Begin(Slot& slot) {
    if (!m_app) {
        PrepareEngine();
        static int qtArgc = 1;
        static char qtName[] = "tessarel";
        static char* qtArgv[] = {qtName, nullptr};
        m_app = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    while (m_profiles.size() <= slot.lane) {
        // No storage name: off the record, nothing of the reports stays on disk.
        m_profiles.push_back(new QWebEngineProfile());
        InstallReportScheme(m_profiles.back(), &m_handler);
    }
    m_idle.resize(m_profiles.size(), nullptr);
    slot.reportFile = QString::fromStdString(slot.folder + "/tempIncident.htm");
    m_handler.AddPage(slot.reportFile);
    const QUrl url = ReportUrlForFile(slot.reportFile);
    // A page that wrote its PDF loads the lane's next one: making a page and tearing it down
    // take a good part of a page's time on the engine's one thread, which serves every lane.
    if (PdfPage*& idle = m_idle[slot.lane]) {
        slot.page = std::exchange(idle, nullptr);
        slot.page->Show(url);
        // The earlier incident's document is not kept for going back to.
        slot.page->history()->clear();
        slot.reused = true;
    } else {
        slot.page = new PdfPage(m_profiles[slot.lane], url);
    }

    Slot* s = &slot;
    QObject::connect(slot.page, &QWebEnginePage::loadingChanged, m_context.get(),
                     [this, s](const QWebEngineLoadingInfo& info) { Loaded(*s, info); });
    QObject::connect(slot.page, &QWebEnginePage::pdfPrintingFinished, m_context.get(),
                     [this, s](const QString& path, bool ok) {
                         if (path == QString::fromStdString(s->part))
                             Printed(*s, ok);
                     });
    slot.limit.setSingleShot(true);
    QObject::connect(&slot.limit, &QTimer::timeout, m_context.get(), [this, s] { TimedOut(*s); });
    Step(m_batch ? "rendering " + slot.job->incident + "..." : std::string("rendering..."));
    slot.limit.start(m_timeoutMs);
    slot.url = url;
    slot.attempts = 1;
    if (m_onStart)
        m_onStart(*slot.job);
    slot.page->load(url);
}

// A page may try to leave (a refresh in a receipt line): the navigation is refused and the
// composed page, still in place, is printed; the refused one's end is no failure of it. A
// document that takes its place without asking (about:blank) is printed from nothing, so the
// composed page is loaded again.
void Renderer::Loaded(Slot& slot, const QWebEngineLoadingInfo& info) {
    if (!slot.job)
        return;
    const bool composed =
        info.url().adjusted(QUrl::RemoveFragment) == slot.url.adjusted(QUrl::RemoveFragment);
    const auto status = info.status();
    if (status == QWebEngineLoadingInfo::LoadStartedStatus) {
        slot.started = slot.started || composed;
        return;
    }
    // What a reused page still reports of its earlier document is not about this one.
    if (slot.reused && !slot.started)
        return;
    if (slot.printing) {
        if (!composed && status == QWebEngineLoadingInfo::LoadSucceededStatus)
            slot.replaced = true;
        return;
    }
    if (composed) {
        if (status == QWebEngineLoadingInfo::LoadSucceededStatus)
            Print(slot);
        else
            End(slot, kRenderFailed, "the web engine could not load the composed page");
    } else if (status == QWebEngineLoadingInfo::LoadSucceededStatus) {
        Reload(slot);
    } else {
        Print(slot);
    }
}

void Renderer::Print(Slot& slot) {
    slot.printing = true;
    slot.replaced = false;
    // A navigation the page has scheduled by now is not waited for.
    slot.page->triggerAction(QWebEnginePage::Stop);
    Step("writing " + slot.job->out + "...");
    slot.limit.start(m_timeoutMs);
    slot.page->printToPdf(QString::fromStdString(slot.part), PdfPageLayout());
}

void Renderer::Reload(Slot& slot) {
    // A page that replaces itself every time is not printed as something else.
    if (slot.attempts >= 3) {
        End(slot, kRenderFailed, "the page kept replacing itself with another document");
        return;
    }
    ++slot.attempts;
    slot.printing = false;
    slot.limit.start(m_timeoutMs);
    slot.page->load(slot.url);
}

void Renderer::Printed(Slot& slot, bool ok) {
    if (!slot.job)
        return;
    if (slot.replaced) {
        Reload(slot);
        return;
    }
    if (!ok) {
        End(slot, kRenderFailed, "the web engine could not write the PDF");
        return;
    }
    if (::rename(slot.part.c_str(), slot.job->outPath.c_str()) != 0) {
        End(slot, kRenderFailed, "cannot move the PDF into place: " + ErrnoText(errno));
        return;
    }
    slot.part.clear();
    End(slot, kWritten, {});
}

void Renderer::TimedOut(Slot& slot) {
    if (!slot.job)
        return;
    m_timedOut = true;
    const std::string seconds = std::to_string(m_timeoutMs / 1000);
    End(slot, kRenderFailed,
        slot.printing ? "writing the PDF did not finish within " + seconds + " seconds"
                      : "the page did not finish loading within " + seconds + " seconds");
}

void Renderer::End(Slot& slot, int code, const std::string& failure) {
    PdfJob& job = *slot.job;
    slot.job = nullptr;
    slot.limit.stop();
    if (code == kWritten) {
        job.result = kWritten;
        LeftOut(slot, job);
        Done(job);
        if (!m_bar)
            Progress("wrote " + job.out);
    } else {
        Fail(job, code, "cannot write " + job.out + ": " + failure);
    }
    // The page emitted the signal that brought us here: it goes once that has returned. A page
    // that wrote its PDF is kept for its lane's next incident; one that failed (it may hang in
    // its renderer still) goes after the next page has started, so that the renderer process
    // stays for that one.
    Slot* s = &slot;
    const bool keep = code == kWritten;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, s, keep] {
            const auto it = std::find_if(m_active.begin(), m_active.end(),
                                         [s](const auto& p) { return p.get() == s; });
            if (it == m_active.end())
                return;
            const std::unique_ptr<Slot> done = std::move(*it);
            m_active.erase(it);
            if (keep && done->page && !m_idle[done->lane]) {
                QObject::disconnect(done->page, nullptr, m_context.get(), nullptr);
                m_idle[done->lane] = std::exchange(done->page, nullptr);
            }
            StartNext();
            Release(*done);
            Redraw();
        },
        Qt::QueuedConnection);
}

// The files a page was refused because it had reached the ceiling of what one report loads.
void Renderer::LeftOut(const Slot& slot, const PdfJob& job) {
    const QStringList refused = m_handler.refusedOverCeiling(slot.reportFile);
    if (refused.isEmpty())
        return;
    std::string names;
    for (qsizetype i = 0; i < std::min<qsizetype>(refused.size(), 3); ++i)
        names += (i ? ", " : "") + refused[i].toStdString();
    if (refused.size() > 3)
        names += " and " + std::to_string(refused.size() - 3) + " more";
    const std::string line = job.out + " is without " + names + ": over the " +
                             std::to_string(kMaxReportLocalBytes >> 20) +
                             " MiB one report may load from files";
    if (m_bar)
        m_bar->Say("tessarel: " + line);
    else
        Progress(line);
}

void Renderer::Release(Slot& slot) {
    slot.limit.stop();
    delete slot.page;
    slot.page = nullptr;
    if (!slot.reportFile.isEmpty())
        m_handler.RemovePage(slot.reportFile);
    if (!slot.part.empty())
        ::unlink(slot.part.c_str());
    slot.part.clear();
    if (!slot.folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(slot.folder, ec);
        slot.folder.clear();
    }
    for (int* held : {&slot.folderHeld, &slot.partHeld})
        if (*held >= 0) {
            ::close(*held);
            *held = -1;
        }
    for (const int entry : slot.leftovers)
        Leftovers::Remove(entry);
    slot.leftovers.clear();
}

// How many pages one engine renders at once in a batch: its one thread serves the loading and
// printing of all of them, and is the limit past about two.
constexpr int kLanesPerEngine = 2;

// A worker process of the tool rendering its share of a batch with an engine of its own. It
// reads its jobs on standard input (incident, shown name and path of the PDF, each ended by a
// NUL), says on standard output "S INDEX" as each one's page starts loading and "INDEX CODE" as
// it is done, and on standard error what the tool says.
struct Engine {
    pid_t pid = -1;
    int lanes = 1;
    int out = -1;
    int err = -1;
    std::string outText, errText;
    std::vector<std::size_t> jobs; // indexes into the batch's jobs
};

// Starts the worker; false when it cannot be started.
bool StartEngine(Engine& e, const std::vector<PdfJob>& work, int timeoutSeconds, bool quiet,
                 bool verbose) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return false;
    }
    std::vector<std::string> args{"/proc/self/exe",
                                  "pdf",
                                  "--engine-worker",
                                  "--jobs",
                                  std::to_string(e.lanes),
                                  "--timeout",
                                  std::to_string(timeoutSeconds)};
    if (quiet)
        args.emplace_back("--quiet");
    if (verbose)
        args.emplace_back("--verbose");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const bool started =
        ::posix_spawn(&e.pid, argv[0], &actions, nullptr, argv.data(), ::environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (!started) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        e.pid = -1;
        return false;
    }
    Leftovers::AddChild(e.pid);
    e.out = out[0];
    e.err = err[0];
    std::string list;
    for (const std::size_t i : e.jobs) {
        for (const std::string* field : {&work[i].incident, &work[i].out, &work[i].outPath})
            list.append(*field).push_back('\0');
    }
    // The worker reads all of it before it writes anything, so this cannot block for good; a
    // worker gone already is told by its missing results, not by SIGPIPE.
    const auto pipeAction = ::signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < list.size();) {
        const ssize_t n = ::write(in[1], list.data() + at, list.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
    ::signal(SIGPIPE, pipeAction);
    return true;
}

// Renders the batch on `engines` workers sharing `parallel` lanes, saying what they say: the
// step lines, or one bar for the whole batch, and every failure.
void RunOnEngines(std::vector<PdfJob>& work, int engines, int parallel, int timeoutSeconds,
                  bool quiet, bool verbose) {
    const auto bar = DrawsBars() ? std::make_unique<ProgressBar>() : nullptr;
    std::vector<Engine> all(static_cast<std::size_t>(engines));
    // Lanes as evenly as they go, and the jobs dealt out lane by lane.
    std::vector<std::size_t> lanes;
    for (int l = 0; l < parallel; ++l) {
        Engine& e = all[static_cast<std::size_t>(l % engines)];
        e.lanes = l < engines ? 1 : e.lanes + 1;
        lanes.push_back(static_cast<std::size_t>(l % engines));
    }
    for (std::size_t i = 0; i < work.size(); ++i)
        all[lanes[i % lanes.size()]].jobs.push_back(i);
    std::vector<bool> done(work.size(), false);
    std::vector<std::size_t> rendering; // started and not done, in the order they started
    std::size_t finished = 0;

    auto say = [&](const std::string& line) {
        if (bar)
            bar->Say(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
    auto redraw = [&] {
        if (!bar)
            return;
        std::string names;
        for (const std::size_t i : rendering)
            names += (names.empty() ? "rendering " : ", ") + work[i].incident;
        bar->Show(static_cast<double>(finished) / static_cast<double>(work.size()),
                  std::to_string(finished) + "/" + std::to_string(work.size()), names);
    };

    for (Engine& e : all)
        if (!StartEngine(e, work, timeoutSeconds, quiet || bar, verbose))
            e.jobs.clear(); // its jobs fail below
    redraw();
    for (;;) {
        std::vector<pollfd> fds;
        for (const Engine& e : all)
            for (const int fd : {e.out, e.err})
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
        if (fds.empty())
            break;
        if (::poll(fds.data(), fds.size(), bar ? 500 : -1) < 0 && errno != EINTR)
            break;
        for (Engine& e : all) {
            for (int* fd : {&e.out, &e.err}) {
                if (*fd < 0)
                    continue;
                const auto it = std::find_if(fds.begin(), fds.end(),
                                             [&](const pollfd& p) { return p.fd == *fd; });
                if (it == fds.end() || !it->revents)
                    continue;
                char buf[16 * 1024];
                const ssize_t n = ::read(*fd, buf, sizeof buf);
                if (n < 0 && errno == EINTR)
                    continue;
                std::string& text = fd == &e.out ? e.outText : e.errText;
                if (n > 0)
                    text.append(buf, static_cast<std::size_t>(n));
                else
                    text.push_back('\n'); // the last line, however it ended
                for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) {
                    const std::string line = text.substr(0, nl);
                    text.erase(0, nl + 1);
                    if (fd == &e.err) {
                        if (!line.empty() || n > 0)
                            say(line);
                        continue;
                    }
                    std::size_t index = 0;
                    int code = -1;
                    if (std::sscanf(line.c_str(), "S %zu", &index) == 1 && index < e.jobs.size()) {
                        rendering.push_back(e.jobs[index]);
                    } else if (std::sscanf(line.c_str(), "%zu %d", &index, &code) == 2 &&
                               index < e.jobs.size() && !done[e.jobs[index]]) {
                        work[e.jobs[index]].result = code;
                        done[e.jobs[index]] = true;
                        ++finished;
                        rendering.erase(
                            std::remove(rendering.begin(), rendering.end(), e.jobs[index]),
                            rendering.end());
                    }
                }
                if (n <= 0) {
                    ::close(*fd);
                    *fd = -1;
                }
            }
        }
        redraw();
    }
    for (Engine& e : all) {
        if (e.pid <= 0)
            continue;
        int status = 0;
        while (::waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
        }
        Leftovers::RemoveChild(e.pid);
    }
    if (bar)
        bar->Clear();
    // A worker that could not start or ended before its jobs were done.
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!done[i]) {
            work[i].result = kRenderFailed;
            std::fprintf(stderr,
                         "tessarel: %s: cannot write %s: the rendering process ended before it\n",
                         work[i].incident.c_str(), work[i].out.c_str());
        }
    std::fflush(stderr);
}

// Standard input to its end.
std::string ReadStandardInput() {
    std::string text;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

// A worker's side: its jobs from standard input, each one's end on standard output.
int RunEngineWorker(int parallel, int timeoutSeconds, bool verbose) {
    // A tool killed outright takes its workers along, each removing its own files.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1)
        return kRenderFailed;
    const std::string text = ReadStandardInput();
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(text.substr(at, end - at));
    std::vector<PdfJob> jobs;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        jobs.push_back({fields[i], fields[i + 1], fields[i + 2], -1});
    QuietEngine(verbose);
    Leftovers::Install();
    Renderer renderer(jobs, true, parallel, timeoutSeconds * 1000);
    auto tell = [](const std::string& line) {
        std::fflush(stderr);
        for (std::size_t at = 0; at < line.size();) {
            const ssize_t n = ::write(STDOUT_FILENO, line.data() + at, line.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
    };
    renderer.OnStart([&jobs, tell](const PdfJob& job) {
        tell("S " + std::to_string(&job - jobs.data()) + "\n");
    });
    renderer.OnDone([&jobs, tell](const PdfJob& job) {
        tell(std::to_string(&job - jobs.data()) + " " + std::to_string(job.result) + "\n");
    });
    const bool timedOut = renderer.Run();
    std::fflush(stderr);
    if (timedOut)
        std::_Exit(0);
    return 0;
}

// The batch's PDF of an incident file: its name without the extension, and ".pdf".
std::string PdfName(const std::string& incident) {
    std::string name = std::filesystem::path(incident).filename().string();
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name + ".pdf";
}

// Reads the incidents' paths from standard input, one a line; empty lines are skipped.
std::vector<std::string> ReadIncidentList() {
    const std::string text = ReadStandardInput();
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(std::move(line));
        start = end + 1;
    }
    return paths;
}

// The folder of a batch's PDFs. One named with a trailing '/' that does not exist is made as
// mkdir makes it (0777 less the umask; its parent is not made), so that a batch job's first run
// needs no step of its own. Throws InputError.
void ReadyOutputFolder(const std::string& out, const std::string& absolute) {
    struct stat st {};
    if (::stat(absolute.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw InputError("cannot write into " + out + ": not a folder");
        return;
    }
    const int err = errno;
    if (err == ENOTDIR)
        throw InputError("cannot write into " + out + ": not a folder");
    if (err != ENOENT)
        throw InputError("cannot write into " + out + ": " + ErrnoText(err));
    if (out.back() != '/')
        throw InputError("cannot write into " + out +
                         ": not a folder (nothing is there; end -o with / to have it made)");
    if (::mkdir(absolute.c_str(), 0777) == 0) {
        Progress("made the folder " + out);
        return;
    }
    const int made = errno;
    // Batch jobs start at once: another run may have made it meanwhile.
    if (made == EEXIST && ::stat(absolute.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    if (made == ENOENT)
        throw InputError("cannot write into " + out + ": no such folder, and its parent is " +
                         "missing too");
    throw InputError("cannot make the folder " + out + ": " + ErrnoText(made));
}

int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

} // namespace

int RunPdf(int argc, char** argv) {
    std::vector<std::string> incidents;
    std::string out;
    int timeoutSeconds = 60;
    int parallel = DefaultJobs();
    bool verbose = false;
    bool quiet = false;
    bool worker = false;
    auto number = [](const char* text, long lo, long hi, int& value) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (!end || end == text || *end || v < lo || v > hi)
            return false;
        value = static_cast<int>(v);
        return true;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help")
            return PrintHelp(kUsage);
        if ((a == "-o" || a == "--timeout" || a == "--jobs") && i + 1 >= argc)
            return Usage(a + " needs a value");
        if (a == "-o") {
            out = argv[++i];
        } else if (a == "--timeout") {
            if (!number(argv[++i], 1, 3600, timeoutSeconds))
                return Usage(std::string("--timeout ") + argv[i] +
                             ": not a whole number of seconds from 1 to 3600");
        } else if (a == "--jobs") {
            if (!number(argv[++i], 1, 64, parallel))
                return Usage(std::string("--jobs ") + argv[i] + ": not a number from 1 to 64");
        } else if (a == "--quiet") {
            SetQuiet(true);
            quiet = true;
        } else if (a == "--engine-worker") {
            worker = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "-" || a.empty() || a[0] != '-') {
            incidents.push_back(a);
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (worker)
        return RunEngineWorker(parallel, timeoutSeconds, verbose);
    const bool fromInput = incidents.size() == 1 && incidents[0] == "-";
    if (incidents.empty())
        return Usage("no incident given");
    if (out.empty())
        return Usage("no -o given: name the PDF (-o REPORT.pdf) or a folder (-o DIR/)");
    if (!fromInput && std::find(incidents.begin(), incidents.end(), "-") != incidents.end())
        return Usage("- reads the incidents from standard input, so it must be the only one");
    const bool batch = fromInput || incidents.size() > 1 || out.back() == '/';

    std::vector<PdfJob> jobs;
    std::string absoluteOut;
    try {
        absoluteOut = AbsolutePath(out);
        struct stat st {};
        if (batch) {
            ReadyOutputFolder(out, absoluteOut);
            if (fromInput) {
                incidents = ReadIncidentList();
                if (incidents.empty())
                    throw InputError("no incident paths on standard input");
                // As on the command line: a name that is not UTF-8 would reach another file.
                for (const std::string& incident : incidents)
                    if (const std::string shown = EscapedIfNotUtf8(incident); !shown.empty())
                        throw InputError(shown + " (standard input): refused: the path is not "
                                                 "valid UTF-8 (name the file by a path that is)");
            }
            // Two incidents must not end in one PDF: the later one is refused, not written over
            // the earlier one.
            std::map<std::string, std::string> taken;
            const std::string shown = out.back() == '/' ? out : out + "/";
            const std::string folder = absoluteOut.back() == '/' ? absoluteOut : absoluteOut + "/";
            for (const std::string& incident : incidents) {
                PdfJob job;
                job.incident = incident;
                job.out = shown + PdfName(incident);
                job.outPath = folder + PdfName(incident);
                const auto [it, fresh] = taken.emplace(job.outPath, incident);
                if (!fresh)
                    job.result = kBadInput;
                jobs.push_back(std::move(job));
            }
        } else {
            if (::stat(absoluteOut.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                throw InputError(out + " is a folder, not a file name");
            const std::string::size_type slash = absoluteOut.rfind('/');
            const std::string folder = slash == 0 ? "/" : absoluteOut.substr(0, slash);
            if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                throw InputError("cannot write " + out + ": the folder " + folder +
                                 " does not exist");
            jobs.push_back({incidents[0], out, absoluteOut, -1});
        }
    } catch (const InputError& e) {
        Tell(e.what());
        return kBadInput;
    }

    for (const PdfJob& job : jobs)
        if (job.result == kBadInput)
            Tell(job.incident + ": another incident of this call is written to " + job.out +
                 "; no PDF was written");
    std::vector<PdfJob> work;
    for (const PdfJob& job : jobs)
        if (job.result < 0)
            work.push_back(job);
    // Part files that killed runs left where this one writes; those of live runs are held.
    {
        const std::string& any = jobs.front().outPath;
        RemoveAbandoned(any.substr(0, any.rfind('/') + 1), kPartPrefix, false);
    }
    Leftovers::Install();
    // Past what one engine's thread keeps up with, the lanes go to worker processes of their
    // own, a few to each.
    const int lanes = static_cast<int>(std::min<std::size_t>(parallel, work.size()));
    const int engines = (lanes + kLanesPerEngine - 1) / kLanesPerEngine;
    bool timedOut = false;
    if (batch && engines > 1) {
        RunOnEngines(work, engines, lanes, timeoutSeconds, quiet, verbose);
    } else {
        QuietEngine(verbose);
        Renderer renderer(work, batch, parallel, timeoutSeconds * 1000);
        timedOut = renderer.Run();
    }
    int code = kWritten;
    std::size_t written = 0;
    for (const PdfJob& job : jobs)
        code = std::max(code, job.result);
    for (const PdfJob& job : work) {
        code = std::max(code, job.result);
        written += job.result == kWritten;
    }
    if (batch)
        Progress("wrote " + std::to_string(written) + " of " + std::to_string(jobs.size()) +
                 " PDFs into " + out);
    std::fflush(stderr);
    // A load that timed out may hold an engine thread in a blocking read (a FIFO named by the
    // page); the engine's shutdown, when the renderer goes, would wait for it forever.
    if (timedOut)
        std::_Exit(code);
    return code;
}

} // namespace tessarel::tool
