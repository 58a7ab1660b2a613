// tessarel pdf, run as a program: the PDF's text as poppler extracts it, its images, and the
// exit codes with what is (not) left behind.
#include "pdf.h"
#include "scratch.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
const std::string kData = TESSAREL_COMPOSE_DATA;

// Runs of white space (line breaks and layout spaces included) as one space: the PDF's text
// wraps and aligns, the words stay.
std::string Words(const std::string& text) {
    // A space is added only after a character that is not one, which drops leading white space and
    // shrinks runs; the last loop removes the one space that can remain at the end. For example,
    // two spaces, TOTAL, three spaces, 14.81 and a line break become "TOTAL 14.81".
    std::string out;
    for (const char c : text) {
        // The form feed counts too, because pdftotext writes one at the end of a page; words on
        // both sides of a page break then stay comparable.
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
    // The -layout option keeps an item and its price on one line, so phrases such as "MILK 2% 1
    // GAL 3.49" stay together after Words. The final dash sends the text to standard output. The
    // check below is an EXPECT because a GoogleTest ASSERT cannot be used in a function that
    // returns a value.
    const RunResult r =
        RunProgram("/usr/bin/pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}, s.dir());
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
        // Only the third column is looked at. The heading line has the word "type" there and the
        // dashed line has no third field, so neither is counted and no lines need to be skipped
        // first.
        std::istringstream fields(line);
        std::string page, num, type;
        fields >> page >> num >> type;
        images += type == "image";
    }
    return images;
}

// Gives the tool the scratch folder's TMPDIR, so the test can look into the private folder
// afterwards. The 120 seconds guard against a hang and lie above the --timeout values passed
// through here, so the tool's own limit strikes first.
RunResult RunPdf(const Scratch& s, const std::vector<std::string>& args,
                 const std::string& cwd = {}, const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> all{"pdf"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env{"TMPDIR=" + s.tmpdir()};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    return RunProgram(kTool, all, s.dir(), env, cwd, 120);
}

TEST(PdfSample, HoldsTheIncidentAsSelectableText) {
    Scratch s;
    // The incident is named relative to the source folder, which is the working folder of this
    // run, while the output path is not tied to it.
    const RunResult r = RunPdf(s, {"samples/incident.json", "-o", s.path("report.pdf")}, kSource);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << "nothing on standard output";
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with the PDF signature.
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
    // Each search starts at the previous match, so the steps must appear in this order. The loop
    // stops at the first miss because a search from npos fails for all later steps and would only
    // repeat the report.
    std::size_t at = 0;
    for (const char* step : {"tessarel: composing ", "tessarel: rendering...", "tessarel: writing ",
                             "tessarel: wrote "}) {
        at = r.err.find(step, at);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: \"" << step << "\"\n"
                                         << r.err;
        if (at == std::string::npos)
            break;
    }
}

// The page is UTF-16LE without a mark: read as 8-bit it would come out as NUL-ridden markup.
TEST(PdfText, NonAsciiTextArrivesIntact) {
    Scratch s;
    const std::string incident = s.path("i.json");
    // The umlauts and the accented e exist in Latin-1, but the en dash does not, so a detour
    // through that 8-bit encoding would lose it. The text passes through the site and the
    // description, two separate fields of the report.
    WriteBytes(incident, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                             kSource +
                             "/samples/frame.jpg\", \"site\": \"Überwachung Café – Nord\", "
                             "\"description\": \"Grüße aus Köln\" }");
    const RunResult r = RunPdf(s, {incident, "-o", s.path("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    EXPECT_NE(text.find("Überwachung Café – Nord"), std::string::npos) << text;
    EXPECT_NE(text.find("Grüße aus Köln"), std::string::npos) << text;
    EXPECT_EQ(text.find("<TD"), std::string::npos) << "markup shown as text: " << text;
}

// The arguments are built by a function because the paths exist only once the test has its
// Scratch; the function may also create the files or folders its row needs. The words are a part
// of the expected error text, not the whole of it.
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
    // The static makes one listening socket serve all callers, and the descriptor is left open on
    // purpose, since closing it would refuse connections instead of leaving them waiting. Any
    // failing call gives port 0.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Port 0 in the address lets the kernel choose a free one, which getsockname then reads
        // back; it has to come after bind.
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
    // The image goes just before the closing tag, which must be spelled in capitals as in the
    // sample template. If it were not found, insert would throw std::out_of_range for the position
    // npos.
    page.insert(page.find("</BODY>"), "<img src=\"http://127.0.0.1:" +
                                          std::to_string(SilentServerPort()) + "/frame.png\">");
    WriteBytes(s.path("t.htm"), page);
    // The template is named without a folder and lies beside the incident file, so the two must be
    // written to the same place.
    WriteBytes(s.path("nl.json"), "{ \"template\": \"t.htm\" }");
    return s.path("nl.json");
}

// Exit code 1 stands for a template without the receipt table, 2 for wrong arguments or paths, and
// 3 for a run that started properly but could not load the page or write the file. The folder
// /proc exists but takes no new files, even from root, so that row fails at writing and not at the
// check for the folder. The row out_is_a_folder creates a folder under the PDF's own name.
const PdfExitRow kExitRows[] = {
    {"no_receipt_table",
     [](const Scratch& s) {
         return std::vector<std::string>{NoTableIncident(s), "-o", s.path("out.pdf")};
     },
     1, "no PDF was written"},
    {"incident_missing",
     [](const Scratch& s) {
         return std::vector<std::string>{s.path("missing.json"), "-o", s.path("out.pdf")};
     },
     2, "missing.json"},
    {"no_out",
     [](const Scratch&) { return std::vector<std::string>{kSource + "/samples/incident.json"}; }, 2,
     "usage"},
    {"out_folder_missing",
     [](const Scratch& s) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o",
                                         s.path("no/such/out.pdf")};
     },
     2, "does not exist"},
    {"out_is_a_folder",
     [](const Scratch& s) {
         ::mkdir(s.path("out.pdf").c_str(), 0700);
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o",
                                         s.path("out.pdf")};
     },
     2, "is a folder"},
    {"timeout_not_a_number",
     [](const Scratch& s) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o",
                                         s.path("out.pdf"), "--timeout", "soon"};
     },
     2, "usage"},
    {"out_not_writable",
     [](const Scratch&) {
         return std::vector<std::string>{kSource + "/samples/incident.json", "-o",
                                         "/proc/tessarel-report.pdf"};
     },
     3, "cannot write /proc/tessarel-report.pdf"},
    {"page_never_finishes_loading",
     [](const Scratch& s) {
         return std::vector<std::string>{NeverLoadingIncident(s), "-o", s.path("out.pdf"),
                                         "--timeout", "2"};
     },
     3, "did not finish loading within 2 seconds"},
};

void PrintTo(const PdfExitRow& row, std::ostream* os) {
    *os << row.name;
}

class PdfExit : public ::testing::TestWithParam<PdfExitRow> {};

TEST_P(PdfExit, ExitsAsExpectedAndLeavesNoPdf) {
    const PdfExitRow& row = GetParam();
    Scratch s;
    const std::vector<std::string> args = row.args(s);
    // All rows run with remote content allowed, though only page_never_finishes_loading needs it:
    // otherwise its image would be kept out and the page could finish.
    const RunResult r = RunPdf(s, args, {}, kAllowRemote);
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\nstderr: " << r.err;
    EXPECT_NE(r.err.find(row.words), std::string::npos)
        << row.name << ": the message should contain \"" << row.words << "\"\nstderr: " << r.err;
    EXPECT_EQ(r.out, "") << row.name;
    struct stat st {};
    // The path may exist after the run only as the folder that out_is_a_folder made; a regular
    // file there means the failed run wrote a PDF.
    if (::stat(s.path("out.pdf").c_str(), &st) == 0) {
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << row.name << ": a PDF was written";
    }
    // Looks for names that start with "out.pdf." and go on, such as a temporary file beside the
    // target. The folder itself, plain "out.pdf", does not match because of the final dot.
    for (const auto& e : std::filesystem::directory_iterator(s.dir()))
        EXPECT_EQ(e.path().filename().string().rfind("out.pdf.", 0), std::string::npos)
            << row.name << ": a partial file stayed behind: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfExit, ::testing::ValuesIn(kExitRows), tessarel::test::RowName());

// A failed run leaves an earlier PDF of the same name as it was.
TEST(PdfOutput, AFailedRunKeepsTheEarlierFile) {
    Scratch s;
    // Not a PDF at all, so a partial write, a truncation or a replacement would show in the
    // comparison below.
    WriteBytes(s.path("out.pdf"), "earlier");
    const RunResult r = RunPdf(
        s, {NeverLoadingIncident(s), "-o", s.path("out.pdf"), "--timeout", "2"}, {}, kAllowRemote);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(ReadBytes(s.path("out.pdf")), "earlier");
}

// A relative OUT is relative to where the tool was started, as with compose.
TEST(PdfOutput, RelativeOutIsRelativeToTheCaller) {
    Scratch s;
    ::mkdir(s.path("work").c_str(), 0700);
    // The incident lies in the samples folder and the tool starts in work, so there are two places
    // where a relative name could end up. Both are checked: the file must be in the first and not
    // in the second.
    const RunResult r =
        RunPdf(s, {kSource + "/samples/incident.json", "-o", "r.pdf"}, s.path("work"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Exists(s.path("work/r.pdf")));
    EXPECT_FALSE(Exists(kSource + "/samples/r.pdf"));
    EXPECT_FALSE(Exists(s.privateFolder() + "tempIncident.htm")) << "the report file goes";
}

// As in the window: a script in the template does not run, and a remote image is not fetched.
TEST(PdfSafety, NoScriptRunsAndNothingRemoteIsFetched) {
    Scratch s;
    // Non-blocking, so that the accept at the end returns at once with an error when nobody has
    // connected. The kernel completes connections by itself while the tool runs, so a request
    // would still be waiting in the queue by then.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    // The script joins its word from two parts. "SCRIPT-RAN" therefore appears in the PDF only if
    // the script was executed, and not if its source were merely shown as text.
    page.insert(page.find("</BODY>"),
                "<script>document.write('SCRIPT' + '-RAN')</script><img src=\"http://127.0.0.1:" +
                    std::to_string(ntohs(a.sin_port)) + "/remote.png\">");
    WriteBytes(s.path("t.htm"), page);
    WriteBytes(s.path("i.json"), "{ \"template\": \"t.htm\", \"site\": \"Safe Site\" }");

    const RunResult r = RunPdf(s, {s.path("i.json"), "-o", s.path("r.pdf"), "--timeout", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    // Shows that the page was really rendered; on an empty PDF the check for the script's word
    // would pass without meaning anything.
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
    const char* setting; // null: unset
    bool fetched;
};

void PrintTo(const RemoteRow& r, std::ostream* os) {
    *os << r.name;
}

class PdfRemoteContent : public ::testing::TestWithParam<RemoteRow> {};

// Runs a small server in a thread beside the tool and counts the requests it receives. The thread
// shares only the two atomics and the listening socket with the test, and it must be finished
// before the count is judged.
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
            // Waits at most 100 ms at a time, so the thread notices the stop flag even if no
            // connection ever comes. A blocking accept would leave the join below waiting forever
            // in the rows where nothing is fetched.
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int c = ::accept(listener, nullptr, nullptr);
            if (c < 0)
                continue;
            char buf[4096];
            // Counts a connection only once it has sent something, so a connection opened and
            // closed without a request does not count as a fetch.
            if (::read(c, buf, sizeof buf) > 0)
                ++requests;
            // An empty 404 with Connection: close ends the image load at once, so the page can
            // finish loading without a picture. The size is reduced by one to leave out the
            // literal's closing NUL.
            const char reply[] =
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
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
    // A null setting removes the variable rather than leaving it alone, so a value from the
    // caller's environment cannot turn the "unset" row into another case.
    env.push_back(row.setting ? std::string("TESSAREL_REMOTE_CONTENT=") + row.setting
                              : std::string("-TESSAREL_REMOTE_CONTENT"));
    const RunResult r =
        RunProgram(kTool, {"pdf", s.path("i.json"), "-o", s.path("r.pdf"), "--timeout", "30"},
                   s.dir(), env, {}, 120);
    // The order matters: stop, join, then close, so that the thread never polls a closed
    // descriptor. All of it comes before the ASSERT below, which returns on failure; destroying a
    // thread that is still joinable would end the whole test program through std::terminate.
    stop = true;
    server.join();
    ::close(listener);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(PdfText(s, s.path("r.pdf")).find("Intranet Site"), std::string::npos);
    // At least one request is enough, since the number of times the engine asks for an image is
    // not the point here. When fetching is not allowed, a single request already fails the row.
    if (row.fetched)
        EXPECT_GE(requests.load(), 1) << "the intranet image was not requested";
    else
        EXPECT_EQ(requests.load(), 0) << "the remote image was requested";
}

// The row with "on" shows that the setting is not a general yes or no: a plausible word other than
// "allow" keeps the image out just as no setting does.
const RemoteRow kRemoteRows[] = {
    {"unset", nullptr, false},
    {"other_word", "on", false},
    {"allow", "allow", true},
};

INSTANTIATE_TEST_SUITE_P(Rows, PdfRemoteContent, ::testing::ValuesIn(kRemoteRows),
                         tessarel::test::RowName());

// --- several incidents in one call -----------------------------------------------------------

// An incident of the sample's template in name.json: its site, its frame and (optionally) its
// logo, each given by an absolute path.
std::string BatchIncident(const Scratch& s, const std::string& name, const std::string& site,
                          const std::string& image, const std::string& logo = {},
                          const std::string& templ = kSource + "/samples/template.htm") {
    // The values are put into the JSON as they are, without escaping, so they must not contain
    // quotes or backslashes. The site also goes into a receipt line, which puts each incident's
    // name into its PDF twice, and the file name decides the PDF's name: A.json becomes A.pdf.
    std::string json = "{ \"template\": \"" + templ + "\", \"site\": \"" + site +
                       "\", \"image\": \"" + image + "\"";
    // Without a logo the key is left out altogether instead of being written with an empty value.
    if (!logo.empty())
        json += ", \"logo\": \"" + logo + "\"";
    json += ", \"receiptLines\": [\"" + site + " RECEIPT\", \"TOTAL 1.00\"] }";
    WriteBytes(s.path(name + ".json"), json);
    return s.path(name + ".json");
}

const std::string kFrame = kSource + "/samples/frame.jpg"; // 640x480
const std::string kLogo = kSource + "/samples/logo.png";   // 240x64, shown as C's frame

// Three incidents: A and C good (C's frame is another picture, and C has no logo), B whose
// template lacks the receipt table.
std::vector<std::string> ThreeIncidents(const Scratch& s) {
    // Writes the files as well as returning their paths, in the order A, B, C. The broken one
    // stands in the middle, so a run that gave up at the first failure would not reach C.
    return {BatchIncident(s, "A", "Alpha Market", kFrame, kLogo),
            BatchIncident(s, "B", "Beta Market", kFrame, kLogo, kData + "/templates/no_table.htm"),
            BatchIncident(s, "C", "Gamma Market", kLogo)};
}

// The lines of text that name incident (a path's file name is enough).
std::vector<std::string> LinesNaming(const std::string& err, const std::string& incident) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.find(incident) != std::string::npos)
            lines.push_back(line);
    return lines;
}

void ExpectNoPartialFiles(const std::string& folder) {
    // Judges by the last extension only: a leftover such as A.pdf.tmp has the extension .tmp and
    // fails. An empty folder passes, so callers check for the wanted PDFs separately.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().extension(), ".pdf") << "left behind: " << e.path();
}

// Each PDF holds its own incident's text and frame, though the pages were rendered at once.
void ExpectTheGoodTwo(const Scratch& s, const std::string& folder) {
    // Each text is searched for its own site and for the other one's, which catches pages mixed up
    // between parallel renderings. The image sizes do the same for pictures: C uses the 240x64
    // logo file as its frame, so a 640x480 image in C.pdf could only be a frame that is not its
    // own. A multiset ignores the order of the images but still notices a repeated one.
    const std::string a = PdfText(s, folder + "/A.pdf");
    const std::string c = PdfText(s, folder + "/C.pdf");
    EXPECT_NE(a.find("Alpha Market"), std::string::npos) << a;
    EXPECT_EQ(a.find("Gamma"), std::string::npos) << "C's text in A's PDF: " << a;
    EXPECT_NE(c.find("Gamma Market"), std::string::npos) << c;
    EXPECT_EQ(c.find("Alpha"), std::string::npos) << "A's text in C's PDF: " << c;
    EXPECT_EQ(PdfImageSizes(folder + "/A.pdf"), (std::multiset<std::string>{"640x480", "240x64"}))
        << "A: its frame and its logo";
    EXPECT_EQ(PdfImageSizes(folder + "/C.pdf"), (std::multiset<std::string>{"240x64"}))
        << "C: its own frame, no logo";
}

TEST(PdfBatch, OneBrokenTemplateStopsOnlyItsOwnPdf) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    std::vector<std::string> args = ThreeIncidents(s);
    // The folder is given with a trailing slash here, while the test that reads standard input
    // gives it without one; both spellings must work. The exit code expected below is the highest
    // of the three results: 0 for A, 1 for B and 0 for C make 1.
    args.insert(args.end(), {"-o", s.path("out") + "/", "--timeout", "60"});
    const RunResult r = RunPdf(s, args);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << "the highest code: B has no receipt table\n" << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(Exists(s.path("out/A.pdf"))) << r.err;
    ASSERT_TRUE(Exists(s.path("out/C.pdf"))) << r.err;
    EXPECT_FALSE(Exists(s.path("out/B.pdf")));
    ExpectTheGoodTwo(s, s.path("out"));
    ExpectNoPartialFiles(s.path("out"));
    // B's failure is one line that names it; it is the only line saying what was not written.
    const std::vector<std::string> failed = LinesNaming(r.err, "no PDF was written");
    ASSERT_EQ(failed.size(), 1u) << r.err;
    EXPECT_NE(failed[0].find("B.json"), std::string::npos) << failed[0];
    EXPECT_NE(r.err.find("wrote 2 of 3 PDFs"), std::string::npos) << r.err;
    // The working folders go with their pages.
    for (const auto& e : std::filesystem::directory_iterator(s.privateFolder()))
        EXPECT_EQ(e.path().filename().string().rfind("pdf-", 0), std::string::npos)
            << "left behind: " << e.path();
}

// -o DIR/ naming a folder that does not exist makes it, one level, as mkdir would: its mode is
// 0777 less the caller's umask, and the PDFs go into it.
TEST(PdfBatch, MakesAMissingFolderAsMkdirDoes) {
    Scratch s;
    std::vector<std::string> all{"-c", "umask 027 && exec \"$@\"", "sh", kTool, "pdf"};
    for (const std::string& a : ThreeIncidents(s))
        if (a.find("B.json") == std::string::npos)
            all.push_back(a);
    all.insert(all.end(), {"-o", s.path("made") + "/"});
    const RunResult r = RunProgram("/bin/sh", all, s.dir(), {"TMPDIR=" + s.tmpdir()}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "tessarel: made the folder " + s.path("made") + "/")
        << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(s.path("made").c_str(), &st), 0) << r.err;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0750u) << "0777 less the umask 027";
    ExpectTheGoodTwo(s, s.path("made"));
    EXPECT_NE(r.err.find("wrote 2 of 2 PDFs"), std::string::npos) << r.err;
}

// The tool with the list of incidents on its standard input, started in cwd.
RunResult RunPdfWithList(const Scratch& s, const std::string& list,
                         const std::vector<std::string>& args, const std::string& cwd) {
    WriteBytes(s.path("list"), list);
    // The shell only connects the list to standard input. The word after the script becomes $0, so
    // "$@" starts at the tool's path and keeps each argument whole, spaces included. With exec the
    // tool replaces the shell, and its exit code comes back directly.
    std::vector<std::string> all{"-c", "exec \"$@\" < \"$TESSAREL_TEST_STDIN\"", "sh", kTool,
                                 "pdf"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", all, s.dir(),
                      {"TMPDIR=" + s.tmpdir(), "TESSAREL_TEST_STDIN=" + s.path("list")}, cwd, 120);
}

TEST(PdfBatch, ReadsTheIncidentsFromStandardInput) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    // Called for the files it writes; the returned paths are not needed. B is on disk but not in
    // the list, so the run has two incidents and must end with 0.
    ThreeIncidents(s);
    // Paths relative to where the tool starts, a CRLF line end and an empty line.
    const RunResult r = RunPdfWithList(s, "A.json\r\n\nC.json\n", {"-", "-o", "out"}, s.dir());
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ExpectTheGoodTwo(s, s.path("out"));
    // The total of 2 also shows that the empty line was skipped and not counted as an incident
    // with no name.
    EXPECT_NE(r.err.find("wrote 2 of 2 PDFs"), std::string::npos) << r.err;
}

// Rendered one at a time or several at once, the same PDFs come out.
TEST(PdfBatch, OneJobAndTheDefaultGiveTheSameFiles) {
    Scratch s;
    ::mkdir(s.path("one").c_str(), 0700);
    ::mkdir(s.path("many").c_str(), 0700);
    std::vector<std::string> incidents = ThreeIncidents(s);
    incidents.push_back(BatchIncident(s, "D", "Delta Market", kFrame));
    std::vector<std::string> one = incidents;
    one.insert(one.end(), {"-o", s.path("one/"), "--jobs", "1"});
    std::vector<std::string> many = incidents;
    many.insert(many.end(), {"-o", s.path("many/")});
    // One time of printing for both calls, so that their footers read the same.
    const std::vector<std::string> printedAt{"SOURCE_DATE_EPOCH=1798000000"};
    const RunResult r1 = RunPdf(s, one, {}, printedAt);
    const RunResult rn = RunPdf(s, many, {}, printedAt);
    EXPECT_EQ(r1.exitCode, 1) << r1.err;
    EXPECT_EQ(rn.exitCode, 1) << rn.err;
    std::set<std::string> namesOne, namesMany;
    for (const auto& e : std::filesystem::directory_iterator(s.path("one")))
        namesOne.insert(e.path().filename().string());
    for (const auto& e : std::filesystem::directory_iterator(s.path("many")))
        namesMany.insert(e.path().filename().string());
    EXPECT_EQ(namesOne, (std::set<std::string>{"A.pdf", "C.pdf", "D.pdf"}));
    EXPECT_EQ(namesOne, namesMany);
    for (const std::string& name : namesOne) {
        EXPECT_EQ(PdfText(s, s.path("one/" + name)), PdfText(s, s.path("many/" + name))) << name;
        EXPECT_EQ(PdfImageSizes(s.path("one/" + name)), PdfImageSizes(s.path("many/" + name)))
            << name;
    }
    ExpectTheGoodTwo(s, s.path("many"));
}

// The renderer processes of the web engine below the tool: its descendants that run a
// compositor thread, which only a renderer has (zygotes and the tool's own helpers have none).
void AddRenderers(pid_t tool, std::set<pid_t>& seen) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const std::string stat = ReadBytes(e.path().string() + "/stat");
        const std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        children[parent].push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> todo = children[tool];
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        for (const pid_t child : children[pid])
            todo.push_back(child);
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& t : std::filesystem::directory_iterator(tasks, ec))
            if (ReadBytes(t.path().string() + "/comm") == "Compositor\n")
                seen.insert(pid);
    }
}

// Starts the tool with args (after its path), standard error into errFile; -1 on failure.
pid_t StartTool(const Scratch& s, std::vector<std::string> argv, const std::string& errFile,
                const std::vector<std::string>& moreEnv = {}) {
    argv.insert(argv.begin(), kTool);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> env{"TMPDIR=" + s.tmpdir()};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for pid to end, at most limit, calling look between looks; true when it ended.
bool AwaitEnd(pid_t pid, std::chrono::milliseconds limit, const std::function<bool()>& look) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return false;
    const auto until = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < until) {
        if (look && look())
            break;
        pollfd p{pidfd, POLLIN, 0};
        ended = ::poll(&p, 1, 2) > 0;
    }
    ::close(pidfd);
    return ended;
}

struct RendererRow {
    const char* name;
    int jobs;
};

void PrintTo(const RendererRow& row, std::ostream* os) {
    *os << row.name;
}

class PdfBatchRenderers : public ::testing::TestWithParam<RendererRow> {};

// --jobs N renders on N renderer processes, each kept from page to page: a batch of more
// incidents than that shows exactly N, never one per page and never all pages on one.
TEST_P(PdfBatchRenderers, AsManyAsJobsEachKeptFromPageToPage) {
    const RendererRow& row = GetParam();
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    const int incidents = 4 * row.jobs + 2;
    std::vector<std::string> argv{kTool, "pdf"};
    for (int i = 0; i < incidents; ++i)
        argv.push_back(
            BatchIncident(s, "I" + std::to_string(i), "Site " + std::to_string(i), kFrame, kLogo));
    argv.insert(argv.end(), {"-o", s.path("out/"), "--jobs", std::to_string(row.jobs)});

    // Started here rather than through RunProgram: its process tree is looked at while it runs.
    const std::string errFile = s.path("err.txt");
    const pid_t pid = StartTool(s, std::vector<std::string>(argv.begin() + 1, argv.end()), errFile);
    ASSERT_GT(pid, 0);
    std::set<pid_t> renderers;
    const bool ended = AwaitEnd(pid, std::chrono::minutes(2), [&] {
        AddRenderers(pid, renderers);
        return false;
    });
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string err = ReadBytes(errFile);
    ASSERT_TRUE(ended) << row.name << ": did not finish in time\n" << err;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.name << "\n" << err;
    int written = 0;
    for (const auto& e : std::filesystem::directory_iterator(s.path("out")))
        written += e.path().extension() == ".pdf";
    EXPECT_EQ(written, incidents) << err;
    EXPECT_EQ(static_cast<int>(renderers.size()), row.jobs)
        << row.name << ": " << incidents << " pages on " << renderers.size()
        << " renderer processes";
}

const RendererRow kRendererRows[] = {
    {"one_job", 1},
    {"three_jobs", 3},
};

INSTANTIATE_TEST_SUITE_P(Rows, PdfBatchRenderers, ::testing::ValuesIn(kRendererRows),
                         tessarel::test::RowName());

// A signal that ends the tool while its worker processes render ends them too, and nothing of
// theirs is left: no working folder, no partial PDF, no process.
TEST(PdfBatch, ASignalEndsTheWorkersAndLeavesNothingBehind) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    NeverLoadingIncident(s);
    std::vector<std::string> args{"pdf"};
    for (int i = 0; i < 4; ++i) {
        WriteBytes(s.path("n" + std::to_string(i) + ".json"), ReadBytes(s.path("nl.json")));
        args.push_back(s.path("n" + std::to_string(i) + ".json"));
    }
    args.insert(args.end(), {"-o", s.path("out/"), "--jobs", "4", "--timeout", "120"});
    const std::string errFile = s.path("err.txt");
    const pid_t pid = StartTool(s, args, errFile, kAllowRemote);
    ASSERT_GT(pid, 0);
    // Every page loading (they never finish), on the workers below the tool.
    std::set<pid_t> workers;
    auto rendering = [&] {
        const std::string err = ReadBytes(errFile);
        for (int i = 0; i < 4; ++i)
            if (err.find("rendering " + s.path("n" + std::to_string(i) + ".json")) ==
                std::string::npos)
                return false;
        return true;
    };
    const bool endedEarly = AwaitEnd(pid, std::chrono::seconds(60), rendering);
    ASSERT_FALSE(endedEarly) << ReadBytes(errFile);
    ASSERT_TRUE(rendering()) << ReadBytes(errFile);
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = ReadBytes(e.path().string() + "/stat");
        const std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == pid)
            workers.insert(static_cast<pid_t>(std::stol(e.path().filename().string())));
    }
    ASSERT_FALSE(workers.empty());
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadBytes(errFile);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    for (const pid_t worker : workers)
        EXPECT_NE(::kill(worker, 0), 0) << "worker " << worker << " outlived the tool";
    for (const auto& e : std::filesystem::directory_iterator(s.path("out")))
        ADD_FAILURE() << "left in the output folder: " << e.path();
    for (const auto& e : std::filesystem::recursive_directory_iterator(s.privateFolder()))
        EXPECT_EQ(e.path().string().find("/pdf-"), std::string::npos)
            << "working file left: " << e.path();
}

// On one lane each page loads the next incident where the last one was printed: pages that try
// to leave, or are replaced by an empty document, are still printed as composed, each with its
// own incident, never with the one before.
TEST(PdfBatch, APageHandedOnPrintsItsOwnIncidentThoughPagesTryToLeave) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    const char* lines[] = {
        R"(<meta/http-equiv=\"refresh\"/content=\"0;url=about:blank\">)",
        "PLAIN LINE",
        R"(<meta/http-equiv=\"refresh\"/content=\"0;url=http://127.0.0.1:9/x\">)",
        R"(<meta/http-equiv=\"refresh\"/content=\"0;url=about:blank\">)",
        "PLAIN LINE",
    };
    std::vector<std::string> args;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const std::string name = "N" + std::to_string(i);
        WriteBytes(s.path(name + ".json"),
                   "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                       kFrame + "\", \"site\": \"Market " + name + "\", \"receiptLines\": [\"" +
                       lines[i] + "\", \"TOTAL " + name + "\"] }");
        args.push_back(s.path(name + ".json"));
    }
    args.insert(args.end(), {"-o", s.path("out/"), "--jobs", "1"});
    const RunResult r = RunPdf(s, args);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const std::string name = "N" + std::to_string(i);
        const std::string text = PdfText(s, s.path("out/" + name + ".pdf"));
        EXPECT_NE(text.find("Market " + name), std::string::npos) << name << ": " << text;
        EXPECT_NE(text.find("TOTAL " + name), std::string::npos) << name << ": " << text;
        for (std::size_t j = 0; j < std::size(lines); ++j) {
            if (j != i) {
                EXPECT_EQ(text.find("Market N" + std::to_string(j)), std::string::npos)
                    << name << " holds N" << j << ": " << text;
            }
        }
    }
}

struct BatchExitRow {
    const char* name;
    std::function<std::vector<std::string>(const Scratch&)> args;
    int exitCode;
    const char* words;
};

// All of these must end with 2. With more than one incident the target has to be a folder, so a
// path named out.pdf is refused. In same_pdf_name_twice the file x/A.json is a copy of A.json in
// another folder: the folders differ, but both would be written to A.pdf, and the message has to
// name the second. A dash means that the list comes from standard input and cannot be mixed with
// paths.
const BatchExitRow kBatchExitRows[] = {
    // Two incident files of one name: the second would overwrite the first's PDF.
    {"same_pdf_name_twice",
     [](const Scratch& s) {
         ::mkdir(s.path("x").c_str(), 0700);
         ::mkdir(s.path("out").c_str(), 0700);
         BatchIncident(s, "A", "Alpha Market", kFrame);
         WriteBytes(s.path("x/A.json"), ReadBytes(s.path("A.json")));
         return std::vector<std::string>{s.path("A.json"), s.path("x/A.json"), "-o", s.path("out")};
     },
     2, "x/A.json: another incident of this call is written to"},
    {"out_is_not_a_folder",
     [](const Scratch& s) {
         return std::vector<std::string>{BatchIncident(s, "A", "Alpha", kFrame),
                                         BatchIncident(s, "C", "Gamma", kFrame), "-o",
                                         s.path("out.pdf")};
     },
     2, "not a folder"},
    {"dash_beside_other_incidents",
     [](const Scratch& s) {
         return std::vector<std::string>{"-", BatchIncident(s, "A", "Alpha", kFrame), "-o",
                                         s.path("")};
     },
     2, "usage"},
    {"jobs_zero",
     [](const Scratch& s) {
         return std::vector<std::string>{BatchIncident(s, "A", "Alpha", kFrame), "-o", s.path(""),
                                         "--jobs", "0"};
     },
     2, "usage"},
    {"missing_incident_among_good_ones",
     [](const Scratch& s) {
         ::mkdir(s.path("out").c_str(), 0700);
         return std::vector<std::string>{BatchIncident(s, "A", "Alpha", kFrame),
                                         s.path("missing.json"), "-o", s.path("out/")};
     },
     2, "missing.json"},
};

void PrintTo(const BatchExitRow& row, std::ostream* os) {
    *os << row.name;
}

class PdfBatchExit : public ::testing::TestWithParam<BatchExitRow> {};

TEST_P(PdfBatchExit, ExitsWithTheHighestCodeAndNamesTheIncident) {
    const BatchExitRow& row = GetParam();
    Scratch s;
    // The row's function runs first and creates its files in the scratch folder; the tool starts
    // only after that.
    const RunResult r = RunPdf(s, row.args(s));
    ASSERT_FALSE(r.timedOut) << row.name;
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\n" << r.err;
    EXPECT_NE(r.err.find(row.words), std::string::npos)
        << row.name << ": the message should contain \"" << row.words << "\"\n"
        << r.err;
    EXPECT_EQ(r.out, "") << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfBatchExit, ::testing::ValuesIn(kBatchExitRows),
                         tessarel::test::RowName());

// Like RunPdf, but with the tool attached to a terminal, which is what makes it draw the bar. The
// tests read what it showed from the result's err.
RunResult RunPdfOnTerminal(const Scratch& s, const std::vector<std::string>& args) {
    std::vector<std::string> all{"pdf"};
    all.insert(all.end(), args.begin(), args.end());
    return RunOnTerminal(kTool, all, {"TMPDIR=" + s.tmpdir()});
}

TEST(PdfBatchProgress, ABarOnATerminalAndNothingWhenQuiet) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    const std::vector<std::string> incidents = ThreeIncidents(s);
    std::vector<std::string> args = incidents;
    args.insert(args.end(), {"-o", s.path("out/")});
    const RunResult shown = RunPdfOnTerminal(s, args);
    EXPECT_EQ(shown.exitCode, 1) << shown.err;
    // Redrawn in place: carriage returns, the counts up to 3/3, the incident being rendered.
    EXPECT_NE(shown.err.find("\r"), std::string::npos) << shown.err;
    // The bar counts incidents that are done, not PDFs written: B fails and the count still
    // reaches 3 of 3.
    EXPECT_NE(shown.err.find("] 3/3"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("A.json"), std::string::npos) << "the incident being rendered\n"
                                                           << shown.err;
    // The step lines that a single run prints would break up a bar that is redrawn in place, so
    // they must be absent here.
    EXPECT_EQ(shown.err.find("tessarel: composing"), std::string::npos)
        << "step lines beside the bar: " << shown.err;
    EXPECT_NE(shown.err.find("B.json"), std::string::npos) << "the failure is still told";

    // The same arguments with one more option. This run writes into the folder that already holds
    // A.pdf and C.pdf from the first run, and the exit code must again be 1, because --quiet
    // changes what is shown and not the result.
    args.push_back("--quiet");
    const RunResult quiet = RunPdfOnTerminal(s, args);
    EXPECT_EQ(quiet.exitCode, 1) << quiet.err;
    // The closing bracket and space come from the bar, as in "] 3/3" above, so their absence means
    // that no bar was drawn.
    EXPECT_EQ(quiet.err.find("] "), std::string::npos) << "a bar though quiet: " << quiet.err;
    EXPECT_EQ(quiet.err.find("composing"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("B.json"), std::string::npos) << "failures are told though quiet";
}

// The tool started in a process group of its own (the engine's processes with it), its output
// nowhere, with TMPDIR and the remote content setting as given.
pid_t StartPdf(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> all{kTool, "pdf"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// The entries of folder whose names begin with prefix.
std::vector<std::string> Named(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path().string());
    return found;
}

// S8: a run killed with SIGKILL leaves its part file beside the output and its working folder
// (the page and its frame) in the private folder. The next run of the user that writes there
// removes them; a run still going keeps its own.
TEST(PdfLeftovers, OfAKilledRunGoWithTheNextAndThoseOfALiveRunStay) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    const std::vector<std::string> env{"TMPDIR=" + s.tmpdir(), kAllowRemote[0]};
    const pid_t stalled =
        StartPdf({NeverLoadingIncident(s), "-o", s.path("out/A.pdf"), "--timeout", "300"}, env);
    ASSERT_GT(stalled, 0);
    // Until its page is loading: the part file and the working folder are there.
    std::vector<std::string> part, working;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((part.empty() || working.empty()) && std::chrono::steady_clock::now() < deadline) {
        part = Named(s.path("out"), ".tessarel-pdf-");
        working = Named(s.privateFolder(), "pdf-");
        if (part.empty() || working.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the poll's pace
    }
    ASSERT_EQ(part.size(), 1u) << "the stalled run made no part file";
    ASSERT_EQ(working.size(), 1u) << "the stalled run made no working folder";

    const std::string sample = kSource + "/samples/incident.json";
    const RunResult live = RunPdf(s, {sample, "-o", s.path("out/B.pdf")});
    EXPECT_EQ(live.exitCode, 0) << live.err;
    EXPECT_TRUE(Exists(part[0])) << "a live run's part file was removed";
    EXPECT_TRUE(Exists(working[0] + "/tempIncident.htm")) << "a live run's working folder went";

    ::kill(-stalled, SIGKILL);
    int status = 0;
    ::waitpid(stalled, &status, 0);
    ASSERT_TRUE(Exists(part[0])) << "SIGKILL leaves it behind";
    const RunResult next = RunPdf(s, {sample, "-o", s.path("out/C.pdf")});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_FALSE(Exists(part[0])) << "the killed run's part file stays";
    EXPECT_FALSE(Exists(working[0])) << "the killed run's working folder stays";
    EXPECT_EQ(Named(s.path("out"), ".tessarel-pdf-").size(), 0u);
    EXPECT_EQ(ReadBytes(s.path("out/C.pdf")).rfind("%PDF-", 0), 0u);
}

// S7: an incident called "a\nwrote b.json" made the batch print "wrote DIR/a", then a line
// "wrote b.pdf" for a PDF that was never written. Every name is printed escaped, in the step
// lines and in the bar alike; the PDF keeps its real name.
TEST(PdfBatchNames, ArePrintedEscapedAndForgeNoLine) {
    Scratch s;
    ::mkdir(s.path("out").c_str(), 0700);
    const std::vector<std::string> incidents = {
        BatchIncident(s, "a\nwrote b", "Alpha Market", kFrame),
        BatchIncident(s, "c\rwrote d\033[2K", "Gamma Market", kFrame)};
    std::vector<std::string> args = incidents;
    args.insert(args.end(), {"-o", s.path("out/")});
    const RunResult plain = RunPdf(s, args);
    ASSERT_EQ(plain.exitCode, 0) << Visible(plain.err);
    EXPECT_EQ(ReadBytes(s.path("out/a\nwrote b.pdf")).rfind("%PDF-", 0), 0u) << "its real name";
    EXPECT_FALSE(Exists(s.path("out/b.pdf")));
    EXPECT_NE(plain.err.find("wrote " + s.path("out/a\\nwrote b.pdf")), std::string::npos)
        << Visible(plain.err);
    EXPECT_NE(plain.err.find("c\\rwrote d\\x1b[2K"), std::string::npos) << Visible(plain.err);
    std::istringstream lines(plain.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("tessarel: ", 0), 0u) << "a forged line: " << Visible(line);
        EXPECT_EQ(line.find_first_of("\r\033"), std::string::npos) << Visible(line);
    }

    // On a terminal the bar names the incidents being rendered: escaped there too.
    const RunResult shown = RunOnTerminal(
        kTool,
        [&] {
            std::vector<std::string> all{"pdf"};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }(),
        {"TMPDIR=" + s.tmpdir()}, 200);
    ASSERT_EQ(shown.exitCode, 0) << Visible(shown.err);
    bool named = false;
    for (const std::string& bar : DrawnInPlace(shown.err)) {
        named |= bar.find("a\\nwrote b.json") != std::string::npos;
        EXPECT_EQ(bar.find_first_of("\r\n\033"), std::string::npos) << Visible(bar);
    }
    EXPECT_TRUE(named) << "the bar should name the incident being rendered\n" << Visible(shown.err);
}

// Names beyond ASCII are cut between characters, by the columns they take: a bar never breaks
// a character in two or runs past the terminal's edge.
TEST(PdfBatchProgress, CutsNamesBetweenCharactersByTheirColumns) {
    Scratch s;
    const std::vector<std::string> incidents = {
        BatchIncident(s,
                      "\xc3\x9c"
                      "berwachung-Kasse-zwei-\xc3\xa4\xc3\xb6\xc3\xbc",
                      "Alpha Market", kFrame),
        BatchIncident(s,
                      "\xe7\x9b\xa3\xe8\xa6\x96\xe3\x83\xac\xe3\x82\xb8-"
                      "\xe4\xba\x8c\xe7\x95\xaa",
                      "Beta Market", kFrame)};
    for (const int columns : {40, 47, 52, 61, 75, 90}) {
        const std::string out = s.path("out-" + std::to_string(columns));
        ::mkdir(out.c_str(), 0700);
        std::vector<std::string> args{"pdf"};
        args.insert(args.end(), incidents.begin(), incidents.end());
        args.insert(args.end(), {"-o", out + "/"});
        const RunResult r = RunOnTerminal(kTool, args, {"TMPDIR=" + s.tmpdir()},
                                          static_cast<unsigned short>(columns));
        EXPECT_EQ(r.exitCode, 0) << columns << " columns\n" << Visible(r.err);
        for (const std::string& bar : DrawnInPlace(r.err)) {
            const long used = TerminalColumns(bar);
            EXPECT_GE(used, 0) << columns << " columns: a character cut in two: " << Visible(bar);
            EXPECT_LE(used, columns - 1) << columns << " columns: " << bar;
        }
    }
}

// S7: a terminal of any width, from one column up. The bar was cut with one or two columns left
// for its text and aborted (std::out_of_range) on every terminal 20 to 41 columns wide, leaving
// the batch unwritten. Each width gets a call of its own, four at a time; a failure names it.
TEST(PdfBatchProgress, IsDrawnWithinEveryWidthAndEveryPdfIsWritten) {
    Scratch s;
    // Long names: the incidents being rendered never fit beside the bar and are cut.
    const std::vector<std::string> incidents = {
        BatchIncident(s, "alpha-market-checkout-two-evening", "Alpha Market", kFrame, kLogo),
        BatchIncident(s, "beta-market-checkout-four-morning", "Beta Market", kFrame)};
    constexpr int kWidest = 200;
    const std::vector<std::string> failures = AtEveryWidth(kWidest, [&](int columns) {
        const std::string out = s.path("out-" + std::to_string(columns));
        ::mkdir(out.c_str(), 0700);
        std::vector<std::string> args{"pdf"};
        args.insert(args.end(), incidents.begin(), incidents.end());
        args.insert(args.end(), {"-o", out + "/"});
        const RunResult r = RunOnTerminal(kTool, args, {"TMPDIR=" + s.tmpdir()},
                                          static_cast<unsigned short>(columns));
        std::string failed;
        if (r.exitCode != 0)
            failed += "exit " + std::to_string(r.exitCode) + "; ";
        for (const char* pdf :
             {"/alpha-market-checkout-two-evening.pdf", "/beta-market-checkout-four-morning.pdf"})
            if (ReadBytes(out + pdf).rfind("%PDF-", 0) != 0)
                failed += std::string(pdf + 1) + " not written; ";
        if (r.err.find("wrote 2 of 2 PDFs") == std::string::npos)
            failed += "no summary line; ";
        failed += BarProblems(r.err, columns);
        if (!failed.empty())
            failed += "\n" + Visible(r.err);
        return failed;
    });
    for (int columns = 1; columns <= kWidest; ++columns)
        EXPECT_EQ(failures[static_cast<std::size_t>(columns)], "")
            << "on a terminal " << columns << " columns wide";
}

} // namespace

// A receipt line naming a local file that must not reach the PDF, or that would block or never
// end if the engine opened it: the PDF is written within the time limit, without the file.
struct PdfLocalFileRow {
    const char* name;
    friend void PrintTo(const PdfLocalFileRow& r, std::ostream* os) { *os << r.name; }
    // Returns markup that the test puts unescaped into a JSON string. It must therefore use single
    // quotes for its attributes; a double quote would end the string early.
    std::function<std::string(const Scratch&)> line;
};

class PdfLocalFile : public ::testing::TestWithParam<PdfLocalFileRow> {};

TEST_P(PdfLocalFile, IsNeitherShownNorWaitedFor) {
    Scratch s;
    // The marker is a made-up word that occurs nowhere else in the report, so finding it in the
    // PDF's text can only mean that this file was read and shown.
    WriteBytes(s.path("secret.conf"), "password=ZEBRAQUARTZ4711\n");
    // Nothing ever opens this FIFO for writing, so an ordinary open for reading would block
    // without end.
    ASSERT_EQ(::mkfifo(s.path("fifo.png").c_str(), 0600), 0);
    const std::string incident = s.path("i.json");
    WriteBytes(incident, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                             kSource +
                             "/samples/frame.jpg\", \"receiptLines\": [\"TOTAL 14.81\", \"" +
                             GetParam().line(s) + "\"] }");
    // The tool has 30 seconds for the page and the test allows 90 for the whole program. A blocked
    // read thus shows either as a failing exit code or, if the tool cannot free itself, as
    // timedOut.
    const RunResult r =
        RunProgram(kTool, {"pdf", incident, "-o", s.path("r.pdf"), "--timeout", "30"}, s.dir(),
                   {"TMPDIR=" + s.tmpdir()}, {}, 90);
    ASSERT_FALSE(r.timedOut) << "the tool did not end";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(s, s.path("r.pdf"));
    // The ordinary line beside the markup must still arrive; without this check a PDF with an
    // empty receipt would pass.
    EXPECT_NE(text.find("TOTAL 14.81"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZEBRAQUARTZ4711"), std::string::npos) << text;
}

// The rows fall into two groups. The iframe, object and embed rows point to the readable file with
// the marker and test that it is not shown. The others name sources that are unsuitable to wait
// for: a FIFO without a writer, /dev/zero, which has no end, and special files under /proc. File
// URLs and plain paths both occur, since a filter could treat them differently.
INSTANTIATE_TEST_SUITE_P(
    Lines, PdfLocalFile,
    ::testing::Values(
        PdfLocalFileRow{"iframe_file_url",
                        [](const Scratch& s) {
                            // The slash after the tag name stands where a space is usual. HTML
                            // parsers accept it as a separator, so this is still an iframe with a
                            // src attribute, though a search for "iframe" followed by a space
                            // would miss it.
                            return "<iframe/src='file://" + s.path("secret.conf") + "'></iframe>";
                        }},
        PdfLocalFileRow{"object_text_plain",
                        [](const Scratch& s) {
                            return "<object/data='file://" + s.path("secret.conf") +
                                   "'/type='text/plain'></object>";
                        }},
        PdfLocalFileRow{"embed_path",
                        [](const Scratch& s) {
                            return "<embed src='" + s.path("secret.conf") + "' type='text/plain'>";
                        }},
        PdfLocalFileRow{
            "img_fifo_file_url",
            [](const Scratch& s) { return "<img src='file://" + s.path("fifo.png") + "'>"; }},
        PdfLocalFileRow{"img_fifo_path",
                        [](const Scratch& s) { return "<img src='" + s.path("fifo.png") + "'>"; }},
        PdfLocalFileRow{"img_dev_zero",
                        [](const Scratch&) { return std::string("<img src='file:///dev/zero'>"); }},
        PdfLocalFileRow{
            "img_proc_pagemap",
            [](const Scratch&) { return std::string("<img src='/proc/self/pagemap'>"); }},
        PdfLocalFileRow{"stylesheet_proc_kmsg",
                        [](const Scratch&) {
                            return std::string("<link rel='stylesheet' href='file:///proc/kmsg'>");
                        }}),
    tessarel::test::RowName());
