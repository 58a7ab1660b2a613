/*
 * Submits a PDF to a CUPS queue and waits a bounded time for the outcome. SubmitPdfJob starts a
 * detached thread that runs Submit, the whole exchange with the scheduler: find the destination,
 * merge the options, create the job, then start, write and finish its document. The two threads
 * meet in one result guarded by a mutex, which the caller polls from a local event loop. Refusals
 * by the print server come back as the result's error text.
 */
#include "cupsjob.h"

#include "enginesave.h"
#include "eventwait.h"

#include <QTimer>

#include <cups/cups.h>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace tessarel {

namespace {

// cupsGetNamedDest gives one allocated destination, which is freed as an array of one.
struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// The options of one job, freed with it.
class Options {
public:
    Options() = default;
    ~Options() { cupsFreeOptions(m_count, m_options); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    void add(const char* name, const QByteArray& value) {
        // cupsAddOption may move the array, so count and pointer are both taken back. It copies
        // name and value, so temporaries may be passed, and it replaces an option of the same
        // name: the last add wins.
        m_count = cupsAddOption(name, value.constData(), m_count, &m_options);
    }
    void addAll(int count, cups_option_t* options) {
        for (int i = 0; i < count; ++i)
            m_count = cupsAddOption(options[i].name, options[i].value, m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

QString LastError(const char* what) {
    // libcups keeps its last error per thread, so this has to run on the thread that made the
    // failed call.
    const char* text = cupsLastErrorString();
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(what),
                                         QString::fromUtf8(text && *text ? text : "no answer"));
}

} // namespace

namespace {

CupsJobResult Submit(const QByteArray& pdf, const CupsJobRequest& request) {
    CupsJobResult result;
    // "office/draft" gives the name "office" and the instance "draft". Without a slash the
    // instance is empty and goes to the lookup as null.
    const QByteArray name = request.queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = request.queue.section(QLatin1Char('/'), 1).toUtf8();
    if (name.isEmpty()) {
        result.error = QStringLiteral("no printer was chosen");
        return result;
    }
    const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData()));
    if (!dest) {
        result.error = LastError("the printer is not known to the print server");
        return result;
    }
    Options options;
    // The instance's saved options first: the dialog's choices below take their place.
    options.addAll(dest->num_options, dest->options);
    for (const auto& [option, value] : request.more)
        options.add(option.constData(), value);
    // A count of 0 or less becomes 1. The request's own fields are added after its further
    // options, so a sides value in both places ends as the one from request.sides.
    options.add(CUPS_COPIES, QByteArray::number(qMax(1, request.copies)));
    if (request.copies > 1)
        options.add("multiple-document-handling", request.collate
                                                      ? "separate-documents-collated-copies"
                                                      : "separate-documents-uncollated-copies");
    if (!request.sides.isEmpty())
        options.add(CUPS_SIDES, request.sides.toUtf8());
    if (!request.colorMode.isEmpty())
        options.add(CUPS_PRINT_COLOR_MODE, request.colorMode.toUtf8());

    const QByteArray title = request.title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(),
                                  options.count(), options.options());
    if (job <= 0) {
        result.error = LastError("the print server did not take the job");
        return result;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(),
                          CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        // The error text is taken before the cancel, whose own outcome would replace it. The job
        // already exists on the server at this point, so it is cancelled rather than left there
        // without a document.
        result.error = LastError("the print server did not take the document");
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return result;
    }
    // Large reports go in pieces: one write of tens of MB would hold the connection's buffer.
    constexpr qsizetype kPiece = 64 * 1024;
    // A PDF of 150,000 bytes goes as pieces of 65,536, 65,536 and 18,928 bytes. An empty one skips
    // the loop and goes straight to the finish.
    for (qsizetype at = 0; at < pdf.size(); at += kPiece) {
        const qsizetype size = qMin(kPiece, pdf.size() - at);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at,
                                 static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
            result.error = LastError("sending the document to the print server failed");
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
            return result;
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) {
        result.error = LastError("the print server refused the document");
        return result;
    }
    // Set only now, since the server's verdict on the document comes with the finish: a positive
    // jobId means that the whole document was accepted, not merely that a job was created.
    result.jobId = job;
    return result;
}

} // namespace

CupsJobResult SubmitPdfJob(const QByteArray& pdf, const CupsJobRequest& request, int timeoutMs) {
    // libcups waits on its socket without a limit of its own: a stalled scheduler would hold the
    // window. Its connection state is per thread, so the job goes from a thread of its own,
    // which owns copies of what it sends and outlives the wait when it must.
    struct Shared {
        std::mutex lock;
        bool done = false;
        CupsJobResult result;
    };
    // Owned by the caller and the thread together: after a timeout the thread still has a place to
    // write its result, and the last owner frees it.
    auto shared = std::make_shared<Shared>();
    std::thread([shared, pdf, request] {
        CupsJobResult result = Submit(pdf, request);
        // Locked only for the handover, after the exchange is over, so the caller's checks do not
        // wait for the network.
        const std::lock_guard<std::mutex> hold(shared->lock);
        shared->result = std::move(result);
        shared->done = true;
    }).detach();
    const auto finished = [&] {
        const std::lock_guard<std::mutex> hold(shared->lock);
        return shared->done;
    };
    CEventWait wait;
    // The thread cannot reach the wait safely once it may be gone: the wait looks by itself.
    QTimer poll;
    // Each tick makes the wait test finished again, so an answer is noticed roughly 20 ms after it
    // arrives at the latest while events are flowing.
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, wait.context(), [&wait] { wait.wake(); });
    poll.start();
    if (!wait.until(finished, timeoutMs)) {
        // The thread goes on after this return and may still get the job queued. The error
        // therefore does not prove that nothing will print, and sending again can print twice.
        CupsJobResult late;
        late.error = QStringLiteral("the print server did not answer within %1 seconds")
                         .arg(Seconds(timeoutMs));
        return late;
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->result;
}

} // namespace tessarel
