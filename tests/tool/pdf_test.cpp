// tessarel pdf, run as a program: the PDF's text as poppler extracts it, its images, and the
// exit codes with what is (not) left behind.
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <arpa/inet.h>
#include <atomic>
#include <poll.h>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessarel::testing;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
const std::string kData = TESSAREL_COMPOSE_DATA;

// Runs of white space (line breaks and layout spaces included) as one space: the PDF's text
// wraps and aligns, the words stay.
std::string Words(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (space) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string PdfText(const Scratch& s, const std::string& pdf) {
    const RunResult r = RunProgram("/usr/bin/pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}, s.dir());
    EXPECT_EQ(r.exitCode, 0) << "pdftotext " << pdf << ": " << r.err;
    return Words(r.out);
}

// The images drawn on the PDF's pages, by poppler's list (rows of type "image"; a logo's
// transparency comes as a further "smask" row).
int PdfImageCount(const Scratch& s, const std::string& pdf) {
    const RunResult r = RunProgram("/usr/bin/pdfimages", {"-list", pdf}, s.dir());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream rows(r.out);
    std::string line;
    int images = 0;
    while (std::getline(rows, line)) {
        std::istringstream fields(line);
        std::string page, num, type;
        fields >> page >> num >> type;
        images += type == "image";
    }
    return images;
}

RunResult RunPdf(const Scratch& s, const std::vector<std::string>& args, const std::string& cwd = {},
                 const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> all{"pdf"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env{"TMPDIR=" + s.tmpdir()};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    return RunProgram(kTool, all, s.dir(), env, cwd, 120);
}

TEST(PdfSample, HoldsTheIncidentAsSelectableText) {
    Scratch s;
    const RunResult r = RunPdf(s, {"samples/incident.json", "-o", s.path("report.pdf")}, kSource);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << "nothing on standard output";
    EXPECT_EQ(ReadBytes(s.path("report.pdf")).rfind("%PDF-", 0), 0u);
    const std::string text = PdfText(s, s.path("report.pdf"));
    const std::vector<std::string> expected = {
        "Riverside Market #0412", "CAM 04 - Checkout 2", "T-0412-2-118734", "POS 2",
        // every receipt line that has text
        "RIVERSIDE MARKET #0412", "1200 River Road, Springfield", "TERM 2 OPER 017 TRAN 118734",
        "2026-11-27 14:31:52", "MILK 2% 1 GAL 3.49", "BREAD WHOLE WHEAT 2.99",
        "COFFEE BEANS 12OZ 9.99", "VOID COFFEE BEANS -9.99", "BATTERIES AA 8PK 7.49",
        "SUBTOTAL 13.97", "TAX 0.84", "TOTAL 14.81", "CASH 20.00", "CHANGE 5.19",
        "THANK YOU FOR SHOPPING",
        "Item scanned at cashier's discretion without payment. Customer left with the bag unpaid.",
        "This report is generated from recorded video and point-of-sale data. It is confidential "
        "and intended only for loss-prevention staff of the site named above."};
    for (const auto& words : expected)
        EXPECT_NE(text.find(words), std::string::npos)
            << "missing: \"" << words << "\"\nPDF text: \"" << text << "\"";
    EXPECT_EQ(PdfImageCount(s, s.path("report.pdf")), 2) << "the frame and the logo";
}

// Each step says what it does, on standard error.
TEST(PdfSample, SaysWhatItDoes) {
    Scratch s;
    const RunResult r = RunPdf(s, {kSource + "/samples/incident.json", "-o", s.path("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::size_t at = 0;
    for (const char* step : {"tessarel: composing ", "tessarel: rendering...",
                             "tessarel: writing ", "tessarel: wrote "}) {
        at = r.err.find(step, at);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: \"" << step << "\"\n" << r.err;
        if (at == std::string::npos)
            break;
    }
}

// The page is UTF-16LE without a mark: read as 8-bit it would come out as NUL-ridden markup.
TEST(PdfText, NonAsciiTextArrivesIntact) {
    Scratch s;
    const std::string incident = s.path("i.json");
    WriteBytes(incident, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                             kSource + "/samples/frame.jpg\", \"site\": \"Überwachung Café – Nord\", "
                             "\"description\": \"Grüße aus Köln\" }");
    const RunResult r = RunPdf(s, {incident, "-o", s.path("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    EXPECT_NE(text.find("Überwachung Café – Nord"), std::string::npos) << text;
    EXPECT_NE(text.find("Grüße aus Köln"), std::string::npos) << text;
    EXPECT_EQ(text.find("<TD"), std::string::npos) << "markup shown as text: " << text;
}

struct PdfExitRow {
    const char* name;
    std::function<std::vector<std::string>(const Scratch&)> args;
    int exitCode;
    const char* words;
};

std::string NoTableIncident(const Scratch& s) {
    WriteBytes(s.path("nt.json"), "{ \"template\": \"" + kData + "/templates/no_table.htm\" }");
    return s.path("nt.json");
}

// The sample page with one more image, a FIFO: the engine's read of it never ends.
// A server on the loopback that takes connections (the kernel completes them) and never
// answers: an image from it keeps the page loading. Open for the whole test program.
int SilentServerPort() {
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(fd, 64) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return 0;
        return static_cast<int>(ntohs(a.sin_port));
    }();
    return port;
}

// Remote content is allowed for the silent server's image (the runs that use this incident pass
// kAllowRemote).
const std::vector<std::string> kAllowRemote{"TESSAREL_REMOTE_CONTENT=allow"};

std::string NeverLoadingIncident(const Scratch& s) {
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    page.insert(page.find("</BODY>"), "<img src=\"http://127.0.0.1:" +
                                          std::to_string(SilentServerPort()) + "/frame.png\">");
    WriteBytes(s.path("t.htm"), page);
    WriteBytes(s.path("nl.json"), "{ \"template\": \"t.htm\" }");
    return s.path("nl.json");
}

const PdfExitRow kExitRows[] = {
    {"no_receipt_table",
     [](const Scratch& s) { return std::vector<std::string>{NoTableIncident(s), "-o", s.path("out.pdf")}; },
     1, "no PDF was written"},
    {"incident_missing",
     [](const Scratch& s) { return std::vector<std::string>{s.path("missing.json"), "-o", s.path("out.pdf")}; },
     2, "missing.json"},
    {"no_out",
     [](const Scratch&) { return std::vector<std::string>{kSource + "/samples/incident.json"}; }, 2,
     "usage"},
    {"out_folder_missing",
     [](const Scratch& s) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o", s.path("no/such/out.pdf")};
     },
     2, "does not exist"},
    {"out_is_a_folder",
     [](const Scratch& s) {
         ::mkdir(s.path("out.pdf").c_str(), 0700);
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o", s.path("out.pdf")};
     },
     2, "is a folder"},
    {"timeout_not_a_number",
     [](const Scratch& s) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o", s.path("out.pdf"),
                                         "--timeout", "soon"};
     },
     2, "usage"},
    {"out_not_writable",
     [](const Scratch&) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o", "/proc/tessarel-report.pdf"};
     },
     3, "cannot write /proc/tessarel-report.pdf"},
    {"page_never_finishes_loading",
     [](const Scratch& s) {
         return std::vector<std::string>{NeverLoadingIncident(s), "-o", s.path("out.pdf"), "--timeout", "2"};
     },
     3, "did not finish loading within 2 seconds"},
};

void PrintTo(const PdfExitRow& row, std::ostream* os) { *os << row.name; }

class PdfExit : public ::testing::TestWithParam<PdfExitRow> {};

TEST_P(PdfExit, ExitsAsExpectedAndLeavesNoPdf) {
    const PdfExitRow& row = GetParam();
    Scratch s;
    const std::vector<std::string> args = row.args(s);
    const RunResult r = RunPdf(s, args, {}, kAllowRemote);
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\nstderr: " << r.err;
    EXPECT_NE(r.err.find(row.words), std::string::npos)
        << row.name << ": the message should contain \"" << row.words << "\"\nstderr: " << r.err;
    EXPECT_EQ(r.out, "") << row.name;
    struct stat st {};
    if (::stat(s.path("out.pdf").c_str(), &st) == 0) {
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << row.name << ": a PDF was written";
    }
    for (const auto& e : std::filesystem::directory_iterator(s.dir()))
        EXPECT_EQ(e.path().filename().string().rfind("out.pdf.", 0), std::string::npos)
            << row.name << ": a partial file stayed behind: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfExit, ::testing::ValuesIn(kExitRows),
                         [](const ::testing::TestParamInfo<PdfExitRow>& row) { return std::string(row.param.name); });

// A failed run leaves an earlier PDF of the same name as it was.
TEST(PdfOutput, AFailedRunKeepsTheEarlierFile) {
    Scratch s;
    WriteBytes(s.path("out.pdf"), "earlier");
    const RunResult r =
        RunPdf(s, {NeverLoadingIncident(s), "-o", s.path("out.pdf"), "--timeout", "2"}, {}, kAllowRemote);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(ReadBytes(s.path("out.pdf")), "earlier");
}

// A relative OUT is relative to where the tool was started, as with compose.
TEST(PdfOutput, RelativeOutIsRelativeToTheCaller) {
    Scratch s;
    ::mkdir(s.path("work").c_str(), 0700);
    const RunResult r = RunPdf(s, {kSource + "/samples/incident.json", "-o", "r.pdf"}, s.path("work"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Exists(s.path("work/r.pdf")));
    EXPECT_FALSE(Exists(kSource + "/samples/r.pdf"));
    EXPECT_FALSE(Exists(s.privateFolder() + "tempIncident.htm")) << "the report file goes";
}

// As in the window: a script in the template does not run, and a remote image is not fetched.
TEST(PdfSafety, NoScriptRunsAndNothingRemoteIsFetched) {
    Scratch s;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    page.insert(page.find("</BODY>"),
                "<script>document.write('SCRIPT' + '-RAN')</script><img src=\"http://127.0.0.1:" +
                    std::to_string(ntohs(a.sin_port)) + "/remote.png\">");
    WriteBytes(s.path("t.htm"), page);
    WriteBytes(s.path("i.json"), "{ \"template\": \"t.htm\", \"site\": \"Safe Site\" }");

    const RunResult r = RunPdf(s, {s.path("i.json"), "-o", s.path("r.pdf"), "--timeout", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    EXPECT_NE(text.find("Safe Site"), std::string::npos) << text;
    EXPECT_EQ(text.find("SCRIPT-RAN"), std::string::npos) << "the script ran: " << text;
    const int fetched = ::accept(listener, nullptr, nullptr);
    EXPECT_LT(fetched, 0) << "the remote image was requested";
    if (fetched >= 0)
        ::close(fetched);
    ::close(listener);
}

// TESSAREL_REMOTE_CONTENT=allow lets a template's intranet images through; anything else
// keeps them out. The loopback server answers every request, so a fetch does not stall the run.
struct RemoteRow {
    const char* name;
    const char* setting;  // null: unset
    bool fetched;
};

void PrintTo(const RemoteRow& r, std::ostream* os) { *os << r.name; }

class PdfRemoteContent : public ::testing::TestWithParam<RemoteRow> {};

TEST_P(PdfRemoteContent, IsFetchedOnlyWhenAllowed) {
    const RemoteRow& row = GetParam();
    Scratch s;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::atomic<int> requests{0};
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int c = ::accept(listener, nullptr, nullptr);
            if (c < 0)
                continue;
            char buf[4096];
            if (::read(c, buf, sizeof buf) > 0)
                ++requests;
            const char reply[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(c, reply, sizeof reply - 1);
            ::close(c);
        }
    });
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    page.insert(page.find("</BODY>"), "<img src=\"http://127.0.0.1:" +
                                          std::to_string(ntohs(a.sin_port)) + "/intranet.png\">");
    WriteBytes(s.path("t.htm"), page);
    WriteBytes(s.path("i.json"), "{ \"template\": \"t.htm\", \"site\": \"Intranet Site\" }");

    std::vector<std::string> env{"TMPDIR=" + s.tmpdir()};
    env.push_back(row.setting ? std::string("TESSAREL_REMOTE_CONTENT=") + row.setting
                              : std::string("-TESSAREL_REMOTE_CONTENT"));
    const RunResult r = RunProgram(kTool, {"pdf", s.path("i.json"), "-o", s.path("r.pdf"), "--timeout", "30"},
                                   s.dir(), env, {}, 120);
    stop = true;
    server.join();
    ::close(listener);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(PdfText(s, s.path("r.pdf")).find("Intranet Site"), std::string::npos);
    if (row.fetched)
        EXPECT_GE(requests.load(), 1) << "the intranet image was not requested";
    else
        EXPECT_EQ(requests.load(), 0) << "the remote image was requested";
}

const RemoteRow kRemoteRows[] = {
    {"unset", nullptr, false},
    {"other_word", "on", false},
    {"allow", "allow", true},
};

INSTANTIATE_TEST_SUITE_P(Rows, PdfRemoteContent, ::testing::ValuesIn(kRemoteRows),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

// A receipt line naming a local file that must not reach the PDF, or that would block or never
// end if the engine opened it: the PDF is written within the time limit, without the file.
struct PdfLocalFileRow {
    const char* name;
    friend void PrintTo(const PdfLocalFileRow& r, std::ostream* os) { *os << r.name; }
    std::function<std::string(const Scratch&)> line;
};

class PdfLocalFile : public ::testing::TestWithParam<PdfLocalFileRow> {};

TEST_P(PdfLocalFile, IsNeitherShownNorWaitedFor) {
    Scratch s;
    WriteBytes(s.path("secret.conf"), "password=ZEBRAQUARTZ4711\n");
    ASSERT_EQ(::mkfifo(s.path("fifo.png").c_str(), 0600), 0);
    const std::string incident = s.path("i.json");
    WriteBytes(incident, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                             kSource + "/samples/frame.jpg\", \"receiptLines\": [\"TOTAL 14.81\", \"" +
                             GetParam().line(s) + "\"] }");
    const RunResult r = RunProgram(kTool, {"pdf", incident, "-o", s.path("r.pdf"), "--timeout", "30"},
                                   s.dir(), {"TMPDIR=" + s.tmpdir()}, {}, 90);
    ASSERT_FALSE(r.timedOut) << "the tool did not end";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    EXPECT_NE(text.find("TOTAL 14.81"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZEBRAQUARTZ4711"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PdfLocalFile,
    ::testing::Values(
        PdfLocalFileRow{"iframe_file_url",
                        [](const Scratch& s) { return "<iframe/src='file://" + s.path("secret.conf") + "'></iframe>"; }},
        PdfLocalFileRow{"object_text_plain",
                        [](const Scratch& s) {
                            return "<object/data='file://" + s.path("secret.conf") +
                                   "'/type='text/plain'></object>";
                        }},
        PdfLocalFileRow{"embed_path",
                        [](const Scratch& s) { return "<embed src='" + s.path("secret.conf") + "' type='text/plain'>"; }},
        PdfLocalFileRow{"img_fifo_file_url",
                        [](const Scratch& s) { return "<img src='file://" + s.path("fifo.png") + "'>"; }},
        PdfLocalFileRow{"img_fifo_path",
                        [](const Scratch& s) { return "<img src='" + s.path("fifo.png") + "'>"; }},
        PdfLocalFileRow{"img_dev_zero", [](const Scratch&) { return std::string("<img src='file:///dev/zero'>"); }},
        PdfLocalFileRow{"img_proc_pagemap",
                        [](const Scratch&) { return std::string("<img src='/proc/self/pagemap'>"); }},
        PdfLocalFileRow{"stylesheet_proc_kmsg",
                        [](const Scratch&) { return std::string("<link rel='stylesheet' href='file:///proc/kmsg'>"); }}),
    [](const auto& info) { return std::string(info.param.name); });
