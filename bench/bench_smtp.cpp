// Sending the report mail with a 5 MB image through the mail component, against the curl tool
// uploading the same MIME bytes to the same loopback aiosmtpd server in the same run
// (BM_X_Peer<Kind> is the peer of BM_X; scripts/bench_table.py pairs them). Run with
// --benchmark_enable_random_interleaving=true so that both see the same machine.

#include "bytes.h"
#include "mail.h"
#include "process.h"
#include "temp_folder.h"

#include "cdo/cdo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tessarel;
using Clock = std::chrono::steady_clock;

// What both benchmarks share: one server, one image and one finished message. dir comes first, so
// it is destroyed last, after the server that logs into it.
struct Setup {
    test::TempFolder dir{"tessarel-cdo"};
    std::unique_ptr<test::SmtpServer> server;
    std::string image;
    std::string mimeFile;
    std::string error;

    Setup() {
        const std::string record = dir.file("record");
        ::mkdir(record.c_str(), 0700);
        try {
            server = std::make_unique<test::SmtpServer>(
                "smtp_server.py", std::vector<std::string>{"--record", record, "--sink"},
                dir.file("server.log"));
        } catch (const std::exception& e) {
            // A server that fails to start is noted, not thrown, and the remaining members stay
            // empty. Ready has to be asked before anything uses server.
            error = e.what();
            return;
        }
        // Only the signature is that of a PNG; random bytes fill the file up to 5,242,880. The
        // fixed seed makes the same image in every run.
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        std::mt19937 random(5);
        while (bytes.size() < 5 * 1024 * 1024)
            bytes += static_cast<char>(random() & 0xFF);
        image = dir.file("image.png");
        test::WriteBytes(image, bytes);
        mimeFile = dir.file("message.eml");
        // The peer's message comes from the same BuildMessage the component sends, and is written
        // once, so curl's time holds no building.
        test::WriteBytes(mimeFile, BuildMessage()->GetStream());
    }

    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(server->Port()); }

    // Makes a fresh message on each call, owned by the caller. It needs a running server, for its
    // port, and the image file.
    std::unique_ptr<cdo::Message> BuildMessage() const {
        using namespace cdo;
        auto message = std::make_unique<Message>();
        Fields& fields = message->Configuration().Fields();
        fields.Item(cdoSendUsingMethod).Value(cdoSendUsingPort);
        fields.Item(cdoSMTPServerPort).Value(25);
        // The server's real port is known only at run time and travels inside the name as
        // host:port, while the port field holds 25. Reaching the test server depends on the port
        // in the name being the one used.
        fields.Item(cdoSMTPServer)
            .Value(CString::FromUtf8("127.0.0.1:" + std::to_string(server->Port())));
        fields.Item(cdoSendEmailAddress).Value(u"ops@example.com");
        fields.Update();
        message->put_From(u"ops@example.com");
        message->put_Sender(u"ops@example.com");
        message->put_To(u"a@example.com");
        message->put_CC(u"");
        // The first letter is not ASCII, so the subject header needs encoding too.
        message->put_Subject(u"\u00DCberwachung");
        message->put_HTMLBody(u"<html><body><p>Incident</p><img src=\"image.png\"></body></html>");
        message->HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");
        // The name given here has to equal the src of the img element in the HTML, since the part
        // is referred to by location and not by a content ID.
        message->AddRelatedBodyPart(CString::FromUtf8(image), u"image.png", cdoRefTypeLocation);
        return message;
    }
};

// Built on the first call, by whichever benchmark runs first, and kept until the process ends.
// Both call it ahead of their loops, so the setup is in neither time.
Setup& Shared() {
    static Setup setup;
    return setup;
}

// Turns a failed setup into a skipped benchmark with the reason; the caller must return on false.
bool Ready(benchmark::State& state, const Setup& s) {
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return false;
    }
    return true;
}

// The component: building the message (reading the image, encoding it) and the SMTP exchange.
void BM_SendReportWith5MbImage(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s))
        return;
    for (auto _ : state) {
        const auto start = Clock::now();
        try {
            // The message is a temporary, so its building, sending and destruction all fall
            // between the two clock readings.
            s.BuildMessage()->Send();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The target for this time over the peer's: with curl at 100 ms, up to 130 ms meets it.
    state.counters["goal_ratio"] = 1.3;
}

// The peer: the curl tool uploading the component's MIME bytes to the same server.
void BM_SendReportWith5MbImage_PeerCurl(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s))
        return;
    if (access("/usr/bin/curl", X_OK) != 0) {
        state.SkipWithError("/usr/bin/curl is missing (Debian package curl)");
        return;
    }
    for (auto _ : state) {
        // The clock also covers starting the curl process and waiting for its exit, which the
        // component does not have to pay for.
        const auto start = Clock::now();
        test::Command curl;
        // For an smtp address curl sends the uploaded file as the message, and the two mail
        // options give the envelope. -sS hides the progress meter but keeps the errors, which go
        // to curl.log for the skip message below.
        curl.argv = {
            "/usr/bin/curl",   "-sS",         "--url",         s.Url(),         "--mail-from",
            "ops@example.com", "--mail-rcpt", "a@example.com", "--upload-file", s.mimeFile};
        curl.limit = std::chrono::seconds(60);
        curl.errors = test::ErrorOutput::File;
        curl.errFile = s.dir.file("curl.log");
        const auto r = test::Run(curl);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (r.exitCode != 0) {
            state.SkipWithError(
                ("curl failed: " + test::ReadBytes(s.dir.file("curl.log"))).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Manual time takes the wall-clock seconds passed to SetIterationTime; processor time would miss
// the waiting on the server and the work of the curl process. Both benchmarks send the same fixed
// number of messages.
BENCHMARK(BM_SendReportWith5MbImage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_SendReportWith5MbImage_PeerCurl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

// The library's own main is enough, as Setup makes its folder itself.
BENCHMARK_MAIN();
