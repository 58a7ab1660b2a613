// The composed pages of a `tessarel pdf` call rendered and written as PDFs by the web engine
// without a window.
#pragma once

#include "batch_scheme_handler.h"
#include "pdf_job.h"
#include "pdf_page.h"
#include "progress.h"
#include "reportpdf.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>

#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class QWebEngineLoadingInfo;

namespace tessarel::tool {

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
        ReportPdfInfo info;         // what its PDF says of itself and on every sheet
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
    // The engine's PDF in the part file made into the finished one, with the mode of a saved
    // file; the reason when it could not be.
    std::string Finish(Slot& slot);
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

} // namespace tessarel::tool
