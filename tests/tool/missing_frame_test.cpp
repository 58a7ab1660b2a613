// A report without its camera frame has lost its evidence: pdf, mail and export refuse it (exit 2,
// one line naming the file and why) unless --allow-missing-frame, which writes or sends it and says
// so. A missing logo is only a warning.
#include "mail.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;

// The sample incident with its frame and logo replaced by these paths (relative to s's folder).
std::string Incident(const Scratch& s, const std::string& image, const std::string& logo) {
    const std::string path = s.path("incident.json");
    // The paths are pasted into the JSON without escaping, so they must not contain quotes or
    // backslashes. Both keys are always written; a missing picture is a path to a file that is not
    // there, not an absent key.
    WriteBytes(path, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                         image + "\", \"logo\": \"" + logo +
                         "\", \"site\": \"Riverside\", \"receiptLines\": [\"TOTAL 1.00\"] }");
    return path;
}

std::string SampleFrame() {
    return kSource + "/samples/frame.jpg";
}
std::string SampleLogo() {
    return kSource + "/samples/logo.png";
}

// Counts occurrences that do not overlap, so two on one line count as 2. In "a b a", "a" is found
// at 0 and at 4, and the search from 5 ends the loop with 2. The words must not be empty, or the
// position would never advance.
int CountLines(const std::string& text, const std::string& words) {
    int n = 0;
    std::size_t at = 0;
    while ((at = text.find(words, at)) != std::string::npos) {
        ++n;
        at += words.size();
    }
    return n;
}

struct Row {
    const char* name;
    bool frameMissing;
    bool logoMissing;
    // Adds --allow-missing-frame to the command line. It matters only when the frame is missing; a
    // missing logo never needs it.
    bool allow;
    int exitCode;
};

// Shared by the pdf, export and mail suites, so a new row runs against all three commands. The
// only refusal is a missing frame without the flag.
const Row kRows[] = {
    {"frame_missing", true, false, false, 2},
    {"frame_missing_allowed", true, false, true, 0},
    {"logo_missing_is_a_warning", false, true, false, 0},
    {"both_missing_allowed", true, true, true, 0},
    {"nothing_missing", false, false, false, 0},
};

// The end is the system's own text for a file that does not exist, and the path must be the
// gone.jpg that the tests put into the incident.
std::string FrameLine(const Scratch& s) {
    return "The camera frame could not be read: " + s.path("gone.jpg") +
           ": No such file or directory";
}
std::string LogoLine(const Scratch& s) {
    return "The logo could not be read: " + s.path("gone.png") + ": No such file or directory";
}

// Checks standard error for one run. The caller passes the command's own phrases: refused for a
// report that was held back, such as "nothing was sent", and written for one that went ahead, such
// as "the mail is sent".
void ExpectTold(const Row& row, const Scratch& s, const std::string& err, const char* refused,
                const char* written) {
    // A refusal is an error, so its line has no "warning:" and names the flag that would let the
    // report through.
    if (row.frameMissing && !row.allow) {
        EXPECT_NE(err.find("tessarel: " + FrameLine(s) + "; " + refused +
                           " (--allow-missing-frame lets the report go without it)"),
                  std::string::npos)
            << err;
    } else if (row.frameMissing) {
        // With the flag the same fact becomes a warning, which must also say that the flag was the
        // reason.
        EXPECT_NE(err.find("tessarel: warning: " + FrameLine(s) + "; " + written +
                           " without it, as --allow-missing-frame asks"),
                  std::string::npos)
            << err;
    } else {
        // With the frame in place, even a passing mention of it would be wrong.
        EXPECT_EQ(err.find("camera frame"), std::string::npos) << err;
    }
    // The logo warning says the report goes out without it, so it is expected only when a report
    // goes out. After a refusal the logo must not be mentioned at all.
    if (row.logoMissing && !(row.frameMissing && !row.allow))
        EXPECT_NE(err.find("tessarel: warning: " + LogoLine(s) + "; " + written + " without it"),
                  std::string::npos)
            << err;
    else
        EXPECT_EQ(err.find("The logo"), std::string::npos) << err;
    // At most once, because several steps of one command could each try to read the frame and
    // repeat the message.
    EXPECT_LE(CountLines(err, "camera frame could not be read"), 1) << "told once\n" << err;
}

class MissingPicturePdf : public ::testing::TestWithParam<Row> {};

TEST_P(MissingPicturePdf, RefusedOrWrittenAndTold) {
    const Row& row = GetParam();
    Scratch s;
    // Nothing creates gone.jpg or gone.png in the scratch folder, so these paths are sure to fail,
    // while the sample files exist in the source tree.
    const std::string incident = Incident(s, row.frameMissing ? s.path("gone.jpg") : SampleFrame(),
                                          row.logoMissing ? s.path("gone.png") : SampleLogo());
    std::vector<std::string> args{"pdf", incident, "-o", s.path("r.pdf")};
    if (row.allow)
        args.emplace_back("--allow-missing-frame");
    const RunResult r = RunProgram(kTool, args, s.dir(), {"TMPDIR=" + s.tmpdir()}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    // Ties the file to the exit code both ways: a refusal must leave no PDF behind, and success
    // must have written one.
    EXPECT_EQ(std::filesystem::exists(s.path("r.pdf")), row.exitCode == 0) << r.err;
    ExpectTold(row, s, r.err, "no PDF was written", "the PDF is written");
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, MissingPicturePdf, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

// In a batch the refused incident is named and the others are written; the batch exits 2.
TEST(MissingPicturePdfBatch, OnlyTheIncidentWithoutItsFrameIsRefused) {
    Scratch s;
    ::mkdir(s.path("a").c_str(), 0700);
    ::mkdir(s.path("b").c_str(), 0700);
    ::mkdir(s.path("out").c_str(), 0700);
    // The two incidents differ in name and folder, so each PDF in the shared output folder can be
    // traced to its source: a/good.json gives out/good.pdf.
    const std::string good = s.path("a/good.json");
    const std::string bad = s.path("b/bad.json");
    WriteBytes(good, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                         SampleFrame() + "\" }");
    WriteBytes(bad, "{ \"template\": \"" + kSource + "/samples/template.htm\", \"image\": \"" +
                        s.path("gone.jpg") + "\" }");
    const RunResult r = RunProgram(kTool, {"pdf", good, bad, "-o", s.path("out/")}, s.dir(),
                                   {"TMPDIR=" + s.tmpdir()}, {}, 120);
    // One refusal decides the exit code of the whole batch, even though the other PDF was written.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(std::filesystem::exists(s.path("out/good.pdf"))) << r.err;
    EXPECT_FALSE(std::filesystem::exists(s.path("out/bad.pdf"))) << r.err;
    // In a batch the message starts with the incident's path, which the single runs leave out, so
    // the user can tell which one was refused.
    EXPECT_NE(r.err.find("tessarel: " + bad + ": " + FrameLine(s)), std::string::npos) << r.err;
}

// The evidence package follows the same rule: no package without its frame unless asked.
class MissingPictureExport : public ::testing::TestWithParam<Row> {};

TEST_P(MissingPictureExport, RefusedOrWrittenAndTold) {
    const Row& row = GetParam();
    Scratch s;
    const std::string incident = Incident(s, row.frameMissing ? s.path("gone.jpg") : SampleFrame(),
                                          row.logoMissing ? s.path("gone.png") : SampleLogo());
    // The case folder is not made beforehand; the tool has to create it.
    std::vector<std::string> args{"export", incident, "-o", s.path("case/")};
    if (row.allow)
        args.emplace_back("--allow-missing-frame");
    const RunResult r = RunProgram(kTool, args, s.dir(), {"TMPDIR=" + s.tmpdir()}, {}, 120);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    // The bag-info.txt file stands for the whole package: it must be there after success and
    // absent after a refusal.
    EXPECT_EQ(std::filesystem::exists(s.path("case/bag-info.txt")), row.exitCode == 0) << r.err;
    EXPECT_EQ(std::filesystem::exists(s.path("case/data/frame.jpg")), !row.frameMissing) << r.err;
    // An export uses the same phrases as the pdf command.
    ExpectTold(row, s, r.err, "no PDF was written", "the PDF is written");
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingPictureExport, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

class MissingPictureMail : public ::testing::TestWithParam<Row> {};

TEST_P(MissingPictureMail, RefusedOrSentAndTold) {
    const Row& row = GetParam();
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    const std::string incident = Incident(s, row.frameMissing ? s.path("gone.jpg") : SampleFrame(),
                                          row.logoMissing ? s.path("gone.png") : SampleLogo());
    // No certificate and no sign-in are set up, since these rows are about the pictures only. The
    // server also runs for the refused row, so that a message sent by mistake would be recorded.
    SmtpServer server("smtp_server.py", {"--record", s.path("record")}, s.path("server.log"));
    std::vector<std::string> args{"mail",          incident,
                                  "--to",          "ops@example.test",
                                  "--smtp-server", "127.0.0.1:" + std::to_string(server.Port()),
                                  "--sender",      "loss@example.test"};
    if (row.allow)
        args.emplace_back("--allow-missing-frame");
    const RunResult r = RunProgram(kTool, args, s.dir(),
                                   {"TMPDIR=" + s.tmpdir(), "-TESSAREL_SMTP_PASSWORD"}, {}, 60);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    // For mail the phrases speak of sending, not of a PDF.
    ExpectTold(row, s, r.err, "nothing was sent", "the mail is sent");
    // The tool ends only after the server has taken the message.
    EXPECT_EQ(std::filesystem::exists(s.path("record/msg-1.eml")), row.exitCode == 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, MissingPictureMail, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
