// What the record tells of a camera frame or logo it could not take, and the names a report is
// suggested under (its mail's subject, the file it is saved or printed to).
#include "bytes.h"
#include "files.h"
#include "record_fixture.h"
#include "reportname.h"
#include "visible.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessarel::testing;
using tessarel::IncidentArgs;

namespace {

// Pictures the record cannot take ------------------------------------------------------------

struct PictureRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; the scratch
    // folder reaches them as the argument.
    std::string (*make)(const Scratch& s); // the path passed; may make the file
    const char* reason;                    // empty: no problem
};

// GoogleTest builds a new fixture for each row, so a file one row makes is not seen by another.
class PictureProblem : public ::testing::TestWithParam<PictureRow> {
protected:
    Scratch m_s;
};

TEST_P(PictureProblem, NamesThePathAndTheReason) {
    const PictureRow& row = GetParam();
    const std::string path = row.make(m_s);
    // The same path goes in first as the camera frame, then as the logo, each time into a fresh
    // record. The file was made once, before the loop.
    for (const bool logo : {false, true}) {
        IncidentArgs a;
        const CString given = U8(path);
        (logo ? a.logoPath : a.imagePath) = given;
        auto r = MakeRecord(a);
        const CString& problem = logo ? r->LogoProblem() : r->ImageProblem();
        // An empty reason empties the whole expected text, so the "readable" row asks for no
        // problem at all. The "missing" row as a logo expects "The logo could not be read: ", the
        // path of gone.jpg, then ": No such file or directory".
        const std::string expected =
            *row.reason ? std::string(logo ? "The logo could not be read: "
                                           : "The camera frame could not be read: ") +
                              path + ": " + row.reason
                        : std::string();
        EXPECT_EQ(Visible(problem.ToUtf8()), Visible(expected))
            << row.name << (logo ? " logo" : "");
        // One picture's trouble is never told of the other.
        EXPECT_TRUE((logo ? r->ImageProblem() : r->LogoProblem()).IsEmpty()) << row.name;
        // The page still names the missing file: a missing picture, never another.
        EXPECT_FALSE((logo ? r->m_strLogoPath : r->m_strImagePath).IsEmpty()) << row.name;
    }
}

// The reasons "No such file or directory" and "Is a directory" are the system's own error texts,
// and only match in an English or C locale. "Not a regular file", "The file is empty" and the size
// limit are no such texts, so a change of their wording must be made here too.
const PictureRow kPictureRows[] = {
    {"readable",
     [](const Scratch& s) {
         // Three bytes are no whole picture, yet the row expects no problem: the record must not
         // ask for a picture that decodes.
         WriteBytes(s.path("frame.jpg"), "\xff\xd8\xff");
         return s.path("frame.jpg");
     },
     ""},
    {"missing", [](const Scratch& s) { return s.path("gone.jpg"); }, "No such file or directory"},
    {"missing_folder", [](const Scratch& s) { return s.path("no/such/frame.jpg"); },
     "No such file or directory"},
    {"a_folder", [](const Scratch& s) { return s.dir(); }, "Is a directory"},
    {"a_fifo",
     [](const Scratch& s) {
         ::mkfifo(s.path("fifo.jpg").c_str(), 0600);
         // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test
         // rather than fail it.
         return s.path("fifo.jpg");
     },
     "Not a regular file"},
    {"a_device", [](const Scratch&) { return std::string("/dev/zero"); }, "Not a regular file"},
    {"empty",
     [](const Scratch& s) {
         // A file of length zero exists and can be opened, so it needs a reason of its own, apart
         // from that of a missing file.
         WriteBytes(s.path("empty.jpg"), "");
         return s.path("empty.jpg");
     },
     "The file is empty"},
    {"too_large",
     [](const Scratch& s) {
         // truncate() does not create a file, so one byte is written first and then stretched to
         // one byte past kMaxCopyBytes, the smallest length over the limit.
         const std::string p = s.path("huge.jpg");
         WriteBytes(p, "x");
         // Sparse: cheap to make, yet beyond what a report carries.
         EXPECT_EQ(::truncate(p.c_str(), tessarel::kMaxCopyBytes + 1), 0);
         return p;
     },
     "Larger than 256 MiB"},
};

// GoogleTest takes only letters, digits and underscores in these names, and each must be unique
// within the suite. The row "a_fifo" runs as Rows/PictureProblem.NamesThePathAndTheReason/a_fifo.
INSTANTIATE_TEST_SUITE_P(Rows, PictureProblem, ::testing::ValuesIn(kPictureRows),
                         [](const auto& i) { return std::string(i.param.name); });

// A path never given must stay apart from a path that leads nowhere: the first is silent, the
// second is told.
TEST(PictureProblemNone, NothingNamedIsNoProblem) {
    const Scratch s;
    auto r = MakeRecord(IncidentArgs{});
    EXPECT_TRUE(r->ImageProblem().IsEmpty());
    EXPECT_TRUE(r->LogoProblem().IsEmpty());
}

// A file of mode 0 cannot be read, but root reads it all the same.
TEST(PictureProblemNone, UnreadableFileSaysPermissionDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0";
    const Scratch s;
    const std::string p = s.path("locked.jpg");
    WriteBytes(p, "frame");
    // If the mode stayed as it was, the file would be readable and the check below would wrongly
    // blame the record, so the test stops here.
    ASSERT_EQ(::chmod(p.c_str(), 0), 0);
    IncidentArgs a;
    const CString given = U8(p);
    a.imagePath = given;
    auto r = MakeRecord(a);
    EXPECT_EQ(r->ImageProblem().ToUtf8(),
              "The camera frame could not be read: " + p + ": Permission denied");
}

// Suggested names ----------------------------------------------------------------------------

struct NameRow {
    const char* name;
    // Null, empty and blank-only text all count as not given: the part is left out together with
    // its " - ".
    const char16_t* site;
    const char16_t* transaction;
    const char16_t* date;
    const char16_t* subject;
    const char16_t* file; // with the extension "pdf"
};

class SuggestedName : public ::testing::TestWithParam<NameRow> {
protected:
    Scratch m_s;
};

// One record yields both names, so they differ only by the cleaning a file name needs: the date
// "11/27/2026 14:31" stays as it is in the subject and becomes "11-27-2026 14-31" in the file
// name.
TEST_P(SuggestedName, SubjectAndFileName) {
    const NameRow& row = GetParam();
    IncidentArgs a;
    a.site = row.site;
    a.transaction = row.transaction;
    a.date = row.date;
    auto r = MakeRecord(a);
    EXPECT_EQ(Visible(tessarel::SuggestedSubject(*r).str()), Visible(row.subject));
    EXPECT_EQ(Visible(tessarel::SuggestedFileName(*r, u"pdf").str()), Visible(row.file));
}

// In both names a run of line breaks and tabs becomes one space ("North\r\n\tEnd" gives "North
// End"), and so does the U+202E override. In the file name alone, slashes, backslashes and colons
// become dashes, while characters such as # * ? < > | $ are taken out. Dots inside the name stay,
// since without slashes ".." leads to no other folder.
const NameRow kNameRows[] = {
    {"the_sample", u"Riverside Market #0412", u"T-0412-2-118734", u"2026-11-27",
     u"Incident Report - Riverside Market #0412 - T-0412-2-118734 - 2026-11-27",
     u"Incident Report - Riverside Market 0412 - T-0412-2-118734 - 2026-11-27.pdf"},
    {"nothing_given", nullptr, nullptr, nullptr, u"Incident Report", u"Incident Report.pdf"},
    {"only_the_date", u"", u"  ", u"2026-11-27", u"Incident Report - 2026-11-27",
     u"Incident Report - 2026-11-27.pdf"},
    {"slashes_and_colons", u"Store 5", u"A/B\\C", u"11/27/2026 14:31",
     u"Incident Report - Store 5 - A/B\\C - 11/27/2026 14:31",
     u"Incident Report - Store 5 - A-B-C - 11-27-2026 14-31.pdf"},
    {"line_breaks_and_tabs", u"North\r\n\tEnd", u"7\n8", u"", u"Incident Report - North End - 7 8",
     u"Incident Report - North End - 7 8.pdf"},
    {"shell_and_wildcards", u"a*b?c\"d<e>f|g$h`i;j", u"../../etc/passwd", u"",
     u"Incident Report - a*b?c\"d<e>f|g$h`i;j - ../../etc/passwd",
     u"Incident Report - abcdefghij - ..-..-etc-passwd.pdf"},
    {"accents_kept", u"Müller Straße", u"Ölmann", u"", u"Incident Report - Müller Straße - Ölmann",
     u"Incident Report - Müller Straße - Ölmann.pdf"},
    {"bidi_override_dropped", u"shop\u202Egpj.exe", u"", u"", u"Incident Report - shop gpj.exe",
     u"Incident Report - shop gpj.exe.pdf"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SuggestedName, ::testing::ValuesIn(kNameRows),
                         [](const auto& i) { return std::string(i.param.name); });

struct SafeRow {
    const char* name;
    const char16_t* text;
    const char16_t* file; // extension "htm"
};

class SafeName : public ::testing::TestWithParam<SafeRow> {};

// Calls the cleaning step directly, without a record, to reach inputs that the fixed "Incident
// Report" lead would hide.
TEST_P(SafeName, IsAPlainFileName) {
    const SafeRow& row = GetParam();
    EXPECT_EQ(Visible(tessarel::SafeFileName(row.text, u"htm").str()), Visible(row.file));
}

// Dots and dashes go from the front and dots and blanks from the end, before the extension is
// added: "report...  " gives "report.htm". When nothing remains, as with "***" or "..", the
// fallback name stands in, so the result is never a bare extension.
const SafeRow kSafeRows[] = {
    {"leading_dots_and_dashes", u"..-.-hidden", u"hidden.htm"},
    {"trailing_dots", u"report...  ", u"report.htm"},
    {"nothing_left", u"***", u"Incident Report.htm"},
    {"only_dots", u"..", u"Incident Report.htm"},
    {"empty", u"", u"Incident Report.htm"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SafeName, ::testing::ValuesIn(kSafeRows),
                         [](const auto& i) { return std::string(i.param.name); });

// A site's long name must not make a name the file system refuses (255 bytes).
TEST(SafeNameLength, CutAt120WithoutSplittingAPair) {
    // The limit counts UTF-16 units before the extension: 200 letters become 120, and ".pdf" makes
    // 124.
    EXPECT_EQ(tessarel::SafeFileName(CString(std::u16string(200, u'a')), u"pdf").str(),
              std::u16string(120, u'a') + u".pdf");
    // 119 letters and a character outside the BMP: never half of its pair.
    const std::u16string pair = u"\U0001F4F7";
    // The pair would take units 120 and 121, so a cut at 120 would keep its first half. The whole
    // pair goes, leaving 119 letters.
    EXPECT_EQ(
        tessarel::SafeFileName(CString(std::u16string(119, u'a') + pair + u"b"), u"pdf").str(),
        std::u16string(119, u'a') + u".pdf");
    // Here the pair takes units 119 and 120 and just fits; only the "b" behind it is cut.
    EXPECT_EQ(
        tessarel::SafeFileName(CString(std::u16string(118, u'a') + pair + u"b"), u"pdf").str(),
        std::u16string(118, u'a') + pair + u".pdf");
}

} // namespace
