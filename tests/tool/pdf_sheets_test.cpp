// What every sheet of a `tessarel pdf` PDF shows and what the PDF says of itself, looked at with
// poppler and qpdf (tests/support/check_pdf_sheets.py): margins clear of text, the incident and
// "Page n of N" on every page, title, language, XMP equal to the Info dictionary, a clean file;
// and the file's mode following the umask.
#include "bytes.h"
#include "row_name.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
const std::string kChecker = kSource + "/tests/support/check_pdf_sheets.py";

const std::string kSampleSite = "Riverside Market #0412";
const std::string kSampleTransaction = "T-0412-2-118734";

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The sample incident with its template changed by edits (from, to) and the given fields.
struct Incident {
    std::string site = kSampleSite;
    std::string transaction = kSampleTransaction;
    int receiptLines = 3; // numbered "LINE 0000 ..."
    std::vector<std::pair<std::string, std::string>> templateEdits;
    std::string date = "2026-11-27";
    std::string frameTime = "14:32:07";
    std::string transactionTime = "14:31:52";
    std::string timeZone; // none: the machine's
};

std::string WriteIncident(const Scratch& s, const std::string& name, const Incident& incident) {
    std::string page = ReadBytes(kSource + "/samples/template.htm");
    for (const auto& [from, to] : incident.templateEdits) {
        const std::string::size_type at = page.find(from);
        EXPECT_NE(at, std::string::npos) << "the sample template has no " << from;
        if (at != std::string::npos)
            page.replace(at, from.size(), to);
    }
    WriteBytes(s.path(name + ".htm"), page);
    std::string lines;
    for (int i = 0; i < incident.receiptLines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "LINE %04d ITEM WITH A PRICE 1.23", i);
        lines += (i ? ",\n" : "") + JsonString(line);
    }
    const std::string json =
        "{\"image\": " + JsonString(kSource + "/samples/frame.jpg") +
        ", \"logo\": " + JsonString(kSource + "/samples/logo.png") +
        ", \"template\": " + JsonString(name + ".htm") +
        ", \"site\": " + JsonString(incident.site) +
        ", \"camera\": \"CAM 04\", \"date\": " + JsonString(incident.date) +
        ", \"frameTime\": " + JsonString(incident.frameTime) +
        (incident.timeZone.empty() ? "" : ", \"timeZone\": " + JsonString(incident.timeZone)) +
        ", \"transaction\": " + JsonString(incident.transaction) +
        ", \"transactionTime\": " + JsonString(incident.transactionTime) + ", \"receiptLines\": [" +
        lines + "]}";
    WriteBytes(s.path(name + ".json"), json);
    return s.path(name + ".json");
}

RunResult RunPdf(const Scratch& s, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}) {
    std::vector<std::string> all{"pdf"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> fullEnv{"TMPDIR=" + s.tmpdir()};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    return RunProgram(kTool, all, s.dir(), fullEnv, {}, 180);
}

struct SheetRow {
    std::string name;
    Incident incident;
    std::vector<std::string> env;
    // What the checker is told to expect; nullopt: not checked beyond being set.
    std::optional<std::string> title;
    std::optional<std::string> lang;
    bool headers = true;
    std::string paper = "a4"; // from the locale: Letter where it measures in inches
    // The sheets' own lines, in the language of the row's locale.
    std::string pageWords = "Page %d of %d";
    std::string printedWord = "Printed";
    friend void PrintTo(const SheetRow& r, std::ostream* os) { *os << r.name; }
};

Incident WithEdits(std::vector<std::pair<std::string, std::string>> edits,
                   std::string site = kSampleSite, std::string transaction = kSampleTransaction) {
    Incident i;
    i.templateEdits = std::move(edits);
    i.site = std::move(site);
    i.transaction = std::move(transaction);
    return i;
}

const SheetRow kSheetRows[] = {
    {"sample",
     Incident{},
     {},
     "Incident Report \u2013 " + kSampleSite + " \u2013 " + kSampleTransaction,
     std::nullopt},
    // Thirty-odd sheets: every one carries the incident and its number among all.
    {"receipt_of_2000_lines",
     Incident{kSampleSite, kSampleTransaction, 2000, {}},
     {},
     std::nullopt,
     std::nullopt},
    // A German site and transaction: the title made from them keeps its letters.
    {"german_title_from_the_incident",
     WithEdits({{"<HTML>", "<HTML lang=\"de\">"}}, "Filiale K\u00f6ln-S\u00fcd", "\u00dc-4711"),
     {},
     "Incident Report \u2013 Filiale K\u00f6ln-S\u00fcd \u2013 \u00dc-4711",
     "de"},
    // A Japanese title of the template's own, behind the report title the composer puts first.
    {"japanese_title_of_the_page",
     WithEdits({{"<HTML>", "<HTML lang='ja-JP'>"},
                {"<title></title>",
                 "<title> \u4e8b\u4ef6\u5831\u544a\u66f8 &amp; \u6620\u50cf</title>"}}),
     {},
     "Incident Report \u4e8b\u4ef6\u5831\u544a\u66f8 & \u6620\u50cf",
     "ja-JP"},
    {"lang_not_a_language_tag_gives_the_locale",
     WithEdits({{"<HTML>", "<HTML lang=\"&quot;x y&quot;\">"}}),
     {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"},
     std::nullopt,
     "de",
     true,
     "a4",
     "Seite %d von %d",
     "Gedruckt"},
    {"headers_off",
     Incident{kSampleSite, kSampleTransaction, 400, {}},
     {"TESSAREL_PRINT_HEADERS=off"},
     std::nullopt,
     std::nullopt,
     false},
    {"letter_paper_where_the_locale_measures_in_inches",
     Incident{kSampleSite, kSampleTransaction, 400, {}},
     {"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8"},
     std::nullopt,
     "en",
     true,
     "letter"},
};

class PdfSheets : public ::testing::TestWithParam<SheetRow> {};

TEST_P(PdfSheets, ShowTheIncidentInsideTheMarginsAndDescribeThePdf) {
    const SheetRow& row = GetParam();
    Scratch s;
    const std::string incident = WriteIncident(s, "incident", row.incident);
    const RunResult r = RunPdf(s, {incident, "-o", s.path("r.pdf")}, row.env);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> args{kChecker, s.path("r.pdf")};
    if (row.headers)
        args.insert(args.end(),
                    {"--site", row.incident.site, "--transaction", row.incident.transaction});
    else
        args.emplace_back("--no-headers");
    if (row.title)
        args.insert(args.end(), {"--title", *row.title});
    args.insert(args.end(), {"--paper", row.paper});
    if (row.lang)
        args.insert(args.end(), {"--lang", *row.lang});
    args.insert(args.end(), {"--page-words", row.pageWords, "--printed-word", row.printedWord});
    const RunResult check = RunProgram("/usr/bin/python3", args, s.dir(), {}, {}, 120);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Every receipt line once: none is lost where one sheet ends and the next begins.
    const RunResult text =
        RunProgram("/usr/bin/pdftotext", {"-enc", "UTF-8", s.path("r.pdf"), "-"}, s.dir());
    std::set<std::string> seen;
    const std::regex line("LINE (\\d{4}) ITEM");
    for (auto it = std::sregex_iterator(text.out.begin(), text.out.end(), line);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(seen.insert((*it)[1]).second) << "LINE " << (*it)[1] << " twice";
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(row.incident.receiptLines));
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfSheets, ::testing::ValuesIn(kSheetRows), RowName());

// A batch on worker processes (four lanes: two engines) finishes every PDF as one call does,
// each with its own incident on its sheets.
TEST(PdfSheets, EveryPdfOfABatchOnWorkersIsFinished) {
    Scratch s;
    std::vector<std::string> args;
    const std::vector<std::string> sites{"Alpha Market", "Bravo Market", "Charlie Market",
                                         "Delta Market", "Echo Market"};
    for (std::size_t i = 0; i < sites.size(); ++i)
        args.push_back(WriteIncident(s, "incident-" + std::to_string(i),
                                     Incident{sites[i], "T-" + std::to_string(i), 90, {}}));
    args.insert(args.end(), {"-o", s.path("out/"), "--jobs", "4", "--quiet"});
    const RunResult r = RunPdf(s, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const std::string pdf = s.path("out/incident-" + std::to_string(i) + ".pdf");
        const RunResult check = RunProgram(
            "/usr/bin/python3",
            {kChecker, pdf, "--site", sites[i], "--transaction", "T-" + std::to_string(i),
             "--title", "Incident Report \u2013 " + sites[i] + " \u2013 T-" + std::to_string(i)},
            s.dir(), {}, {}, 120);
        EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.out << check.err;
    }
}

TEST(PdfSheets, TheHeaderRowOfTheReceiptRepeatsOnEveryPage) {
    Scratch s;
    const std::string incident =
        WriteIncident(s, "incident", Incident{kSampleSite, kSampleTransaction, 300, {}});
    ASSERT_EQ(RunPdf(s, {incident, "-o", s.path("r.pdf")}).exitCode, 0);
    const RunResult text = RunProgram("/usr/bin/pdftotext",
                                      {"-layout", "-enc", "UTF-8", s.path("r.pdf"), "-"}, s.dir());
    int pages = 0;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.out.find('\f', start)) != std::string::npos;
         start = end + 1) {
        const std::string page = text.out.substr(start, end - start);
        ++pages;
        EXPECT_TRUE(std::regex_search(page, std::regex("Image +Receipt"))) << "page " << pages;
    }
    EXPECT_GE(pages, 3);
}

// The incident's times in its zone on every sheet, flagged in the hour that repeats when the
// clocks go back, and their fields in the Info dictionary and, the same, in the XMP packet.
struct TimeRow {
    std::string name;
    std::string zone, date, frameTime, transactionTime;
    std::vector<std::string> onEverySheet;
    std::vector<std::string> fields; // NAME=VALUE
    friend void PrintTo(const TimeRow& r, std::ostream* os) { *os << r.name; }
};

const TimeRow kTimeRows[] = {
    {"a_normal_day_in_its_zone",
     "Europe/Berlin",
     "2026-11-27",
     "14:32:07",
     "14:31:52",
     {"Frame Time: 2026-11-27 14:32:07 CET (UTC+01:00), that is 2026-11-27 13:32:07 UTC"},
     {"TimeZone=Europe/Berlin", "TimeZoneSource=incident", "FrameTimeReading=normal",
      "FrameTimeLocal=2026-11-27T14:32:07+01:00", "FrameTimeUtc=2026-11-27T13:32:07Z",
      "FrameTimeZone=CET", "TillMinusCameraSeconds=-15"}},
    {"the_repeated_hour_is_flagged",
     "Europe/Berlin",
     "2026-10-25",
     "02:30:07",
     "02:29:52",
     {"Repeated hour: Frame Time: 2026-10-25 02:30:07 CEST (UTC+02:00) or"},
     {"TimeZone=Europe/Berlin", "FrameTimeReading=repeated-hour",
      "FrameTimeClock=2026-10-25T02:30:07", "TransactionTimeReading=repeated-hour"}},
    {"the_skipped_hour_is_flagged",
     "America/New_York",
     "2026-03-08",
     "02:30:07",
     "02:29:52",
     {"Skipped hour: Frame Time:"},
     {"TimeZone=America/New_York", "FrameTimeReading=skipped-hour",
      "FrameTimeClock=2026-03-08T02:30:07"}},
};

class PdfSheetTimes : public ::testing::TestWithParam<TimeRow> {};

TEST_P(PdfSheetTimes, ShowOnEverySheetAndInTheMetadata) {
    const TimeRow& row = GetParam();
    Scratch s;
    Incident incident{kSampleSite, kSampleTransaction, 300, {}};
    incident.timeZone = row.zone;
    incident.date = row.date;
    incident.frameTime = row.frameTime;
    incident.transactionTime = row.transactionTime;
    const std::string input = WriteIncident(s, "incident", incident);
    const RunResult r = RunPdf(s, {input, "-o", s.path("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> args{kChecker,    s.path("r.pdf"), "--site",
                                  kSampleSite, "--transaction", kSampleTransaction};
    for (const std::string& text : row.onEverySheet)
        args.insert(args.end(), {"--sheet-text", text});
    for (const std::string& field : row.fields)
        args.insert(args.end(), {"--field", field});
    const RunResult check = RunProgram("/usr/bin/python3", args, s.dir(), {}, {}, 120);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    if (const char* keep = std::getenv("TESSAREL_TEST_KEEP_PDF"); keep && *keep)
        WriteBytes(std::string(keep) + "/" + row.name + ".pdf", ReadBytes(s.path("r.pdf")));
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfSheetTimes, ::testing::ValuesIn(kTimeRows), RowName());

// With the time of printing fixed, the same incident gives the same file, byte for byte: its
// document ID and XMP are made from what it holds, not drawn at random.
TEST(PdfSheets, AFixedTimeOfPrintingGivesTheSameFile) {
    Scratch s;
    const std::string sample = kSource + "/samples/incident.json";
    const std::vector<std::string> at{"SOURCE_DATE_EPOCH=1798000000"};
    ASSERT_EQ(RunPdf(s, {sample, "-o", s.path("a.pdf")}, at).exitCode, 0);
    ASSERT_EQ(RunPdf(s, {sample, "-o", s.path("b.pdf")}, at).exitCode, 0);
    const std::string a = ReadBytes(s.path("a.pdf"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadBytes(s.path("b.pdf")));
    const RunResult text =
        RunProgram("/usr/bin/pdftotext", {"-enc", "UTF-8", s.path("a.pdf"), "-"}, s.dir());
    EXPECT_NE(text.out.find("Printed 2026-12-23 04:26 UTC+00:00"), std::string::npos) << text.out;
}

struct ModeRow {
    std::string name;
    unsigned umask;
    friend void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }
};

class PdfMode : public ::testing::TestWithParam<ModeRow> {};

// The PDF is the user's document, as the window's saves are: 0666 less the umask.
TEST_P(PdfMode, FollowsTheUmask) {
    Scratch s;
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", GetParam().umask);
    const RunResult r =
        RunProgram("/bin/sh",
                   {"-c", std::string("umask ") + mask + " && exec \"$@\"", "sh", kTool, "pdf",
                    kSource + "/samples/incident.json", "-o", s.path("r.pdf")},
                   s.dir(), {"TMPDIR=" + s.tmpdir()}, {}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(s.path("r.pdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~GetParam().umask);
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfMode,
                         ::testing::Values(ModeRow{"umask_022", 022}, ModeRow{"umask_002", 002},
                                           ModeRow{"umask_077", 077}),
                         RowName());

} // namespace
