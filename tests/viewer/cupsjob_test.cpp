// A PDF handed to CUPS as one job, against a private scheduler started by the test: what the job
// carries, a queue the scheduler does not know, and a scheduler that never answers.
#include "cups_server.h"
#include "cupsjob.h"
#include "temp_folder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tessarel::CupsJobRequest;
using tessarel::SubmitPdfJob;
using tessarel::test::CupsServer;

QByteArray SmallPdf() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is declared after the writer, so it is destroyed first and ends the document
        // while the writer still exists. The PDF is complete only once this block closes, which is
        // why the buffer is read after it.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("ITEM 0001"));
    }
    return buffer.data();
}

TEST(CupsJob, CarriesTheDocumentTitleAndOptions) {
    CupsServer cups;
    ASSERT_TRUE(cups.ok()) << cups.error();
    const QByteArray pdf = SmallPdf();
    CupsJobRequest request;
    request.queue = QString::fromStdString(cups.queue());
    // The en dash and the umlaut make the title non-ASCII, so the comparison further down also
    // checks that it comes through as UTF-8.
    request.title = QStringLiteral("Incident Report \u2013 Gr\u00fcnwald \u2013 T-1");
    request.copies = 2;
    request.sides = QStringLiteral("two-sided-long-edge");
    request.colorMode = QStringLiteral("monochrome");
    request.more = {{"number-up", "2"}};
    const tessarel::CupsJobResult result = SubmitPdfJob(pdf, request, 30000);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // A job has to be there before at(0) below, which would otherwise index an empty list.
    ASSERT_TRUE(cups.waitForJobs(1));
    const auto job = cups.jobs().at(0);
    EXPECT_EQ(job.id, result.jobId);
    EXPECT_EQ(job.title, request.title.toStdString());
    EXPECT_EQ(job.attributes.at("copies"), "2");
    EXPECT_EQ(job.attributes.at("sides"), "two-sided-long-edge");
    EXPECT_EQ(job.attributes.at("print-color-mode"), "monochrome");
    EXPECT_EQ(job.attributes.at("number-up"), "2");
    // Both sides are compared at full length, so zero bytes inside the PDF do not cut the check
    // short.
    EXPECT_EQ(cups.document(job.id), pdf.toStdString()) << "the queue got other bytes";
}

TEST(CupsJob, AQueueTheSchedulerDoesNotKnowIsNamedAsSuch) {
    CupsServer cups;
    ASSERT_TRUE(cups.ok()) << cups.error();
    CupsJobRequest request;
    request.queue = QStringLiteral("NoSuchPrinter");
    const tessarel::CupsJobResult result = SubmitPdfJob(SmallPdf(), request, 30000);
    EXPECT_FALSE(result.ok());
    // Only the start of the message is fixed; whatever follows may change without breaking the
    // test.
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("the printer is not known")))
        << result.error.toStdString();
    EXPECT_TRUE(cups.jobs().empty());
}

// A scheduler that takes the connection and never answers (the real one cannot be made to):
// the call ends at its time limit and says why.
TEST(CupsJob, ASchedulerThatNeverAnswersEndsAtTheTimeLimit) {
    tessarel::test::TempFolder folder("tessarel-cups-silent");
    const std::string path = folder.file("silent.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below writes no terminator: the zeroed struct supplies it,
    // and at least one byte must be left over.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into this backlog without an accept(), so the client
    // connects and then waits for a reply.
    ASSERT_EQ(::listen(listener, 8), 0);
    tessarel::test::EnvGuard env;
    // CUPS reads a value that starts with a slash as a domain socket path. It must be set before
    // the submit call.
    env.set("CUPS_SERVER", path);
    CupsJobRequest request;
    request.queue = QStringLiteral("AnyPrinter");
    QElapsedTimer clock;
    clock.start();
    const tessarel::CupsJobResult result = SubmitPdfJob(SmallPdf(), request, 1500);
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(result.ok());
    // The 1500 ms limit is reported in whole seconds as 2; cutting off the fraction would give 1.
    EXPECT_EQ(result.error.toStdString(), "the print server did not answer within 2 seconds");
    // Ten times the limit, so a slow machine still passes.
    EXPECT_LT(took, 15000) << "the call outlived its limit by far";
    ::close(listener);
}

} // namespace
