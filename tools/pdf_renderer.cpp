#include "pdf_renderer.h"

#include "commands.h"
#include "composed_incident.h"
#include "pdf_leftovers.h"
#include "pdf_page.h"
#include "printable.h"
#include "usage.h"

#include "enginesave.h"
#include "files.h"
#include "incident_file.h"
#include "incidenttimes.h"
#include "reportfiles.h"
#include "reportpdf.h"
#include "reportscheme.h"
#include "savedpage.h"
#include "secretenv.h"
#include "webbrowser2.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessarel::tool {
namespace {

// Chromium's switches behind the user's own, before the engine starts.
void AddEngineFlags(const char* flags) {
    std::string all;
    if (const char* f = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        all = std::string(f) + " ";
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (all + flags).c_str(), 1);
}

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

// Qt's and the engine's own messages (the start-up banner, graphics and sandbox notes, the
// page's console) would bury the tool's steps; the tool says what it does itself.
void DropMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void QuietEngine(bool verbose) {
    if (verbose)
        return;
    qInstallMessageHandler(DropMessage);
    // Chromium's own log goes to standard error beside Qt's.
    AddEngineFlags("--disable-logging --log-level=3");
}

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
    // A report without its camera frame has lost its evidence: it is written only when asked.
    const MissingPictures missing = MissingPicturesOf(*c.record);
    if (!missing.frame.empty() && !AllowMissingFrame()) {
        Fail(job, kBadInput, MissingFrameRefusal(missing.frame, "no PDF was written"));
        return false;
    }
    for (const std::string& warning :
         MissingPictureWarnings(missing, AllowMissingFrame(), "the PDF is written")) {
        std::string line = "tessarel: warning: ";
        if (m_batch)
            line += job.incident + ": ";
        line += warning;
        if (m_bar)
            m_bar->Say(line);
        else
            std::fprintf(stderr, "%s\n", Printable(line).c_str());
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
        slot.info = MakeReportPdfInfo(
            record.m_strReportHtml, record.m_strSite, record.m_strCamera, record.m_strDate,
            record.m_strFrameTime.IsEmpty() ? record.m_strTransactionTime : record.m_strFrameTime,
            record.m_strTransaction);
        slot.info.times = DescribeIncidentTimes(record.Times());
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
    slot.page->printToPdf(
        QString::fromStdString(slot.part),
        ReportPageLayout(LocalePaper(), slot.info.sheetMargins, slot.info.headers));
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
    if (const std::string failed = Finish(slot); !failed.empty()) {
        End(slot, kRenderFailed, failed);
        return;
    }
    if (::rename(slot.part.c_str(), slot.job->outPath.c_str()) != 0) {
        End(slot, kRenderFailed, "cannot move the PDF into place: " + ErrnoText(errno));
        return;
    }
    slot.part.clear();
    End(slot, kWritten, {});
}

std::string Renderer::Finish(Slot& slot) {
    const int in = ::open(slot.part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return "cannot read the web engine's PDF: " + ErrnoText(errno);
    QFile engineFile;
    QByteArray engineBytes;
    if (engineFile.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        engineBytes = engineFile.readAll();
    else
        ::close(in);
    engineFile.close();
    QByteArray finished;
    try {
        finished = FinishReportPdf(engineBytes, slot.info);
    } catch (const CSaveError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "not enough memory to finish the PDF";
    }
    const int out = ::open(slot.part.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0)
        return "cannot write the finished PDF: " + ErrnoText(errno);
    qsizetype at = 0;
    int error = 0;
    while (at < finished.size()) {
        const ssize_t n =
            ::write(out, finished.constData() + at, static_cast<std::size_t>(finished.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        at += n;
    }
    // The PDF is the user's file, as the window's saves are: 0666 less the umask, not the
    // private mode it was written with. A file system without modes (vfat) keeps its own.
    if (!error)
        ::fchmod(out, SavedFileMode());
    if (::close(out) != 0 && !error)
        error = errno;
    return error ? "cannot write the finished PDF: " + ErrnoText(error) : std::string();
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

} // namespace tessarel::tool
