// The report's files: the name a picture goes under beside the page, and the page that names
// its logo so, whoever carries it (the mail, the fallback's copy, a PDF's working folder).
#include "record_fixture.h"
#include "reportfiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessarel::testing;
using tessarel::FileNameOf;
using tessarel::IncidentArgs;
using tessarel::NamePicturesBeside;
using tessarel::ReportFile;

namespace {

struct NameRow {
    const char* name;
    const char16_t* path;
    const char16_t* expected;
};

class FileName : public ::testing::TestWithParam<NameRow> {};

TEST_P(FileName, IsWhatFollowsTheLastSlash) {
    EXPECT_EQ(FileNameOf(GetParam().path), CString(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileName,
    ::testing::Values(NameRow{"in_a_folder", u"/tmp/tessarel-0/logo.png", u"logo.png"},
                      NameRow{"no_slash", u"logo.png", u""},
                      // A slash at the start is no folder: the page gets no file name from it.
                      NameRow{"slash_at_the_start", u"/logo.png", u""},
                      NameRow{"relative_folder", u"a/b.jpg", u"b.jpg"},
                      NameRow{"ends_with_slash", u"/tmp/x/logo.b/", u""},
                      // A logo's extension may hold a slash: only what follows the last counts.
                      NameRow{"extension_with_slash", u"/tmp/x/logo.b/c", u"c"},
                      NameRow{"empty", u"", u""}),
    [](const auto& i) { return std::string(i.param.name); });

struct PageRow {
    const char* name;
    const char16_t* page;
    const char16_t* path;
    const char16_t* logoName;
    const char16_t* expected;
};

class PicturesBeside : public ::testing::TestWithParam<PageRow> {};

// In the page's own buffer, yet exactly what CString::Replace gives: every match left to right,
// none overlapping the one before.
TEST_P(PicturesBeside, NamesTheLogoAsReplaceWould) {
    const PageRow& row = GetParam();
    std::u16string page = row.page;
    NamePicturesBeside(page, ReportFile{row.path, row.logoName, true});
    EXPECT_EQ(CString(page).ToUtf8(), CString(row.expected).ToUtf8());
    CString replaced(row.page);
    if (*row.path)
        replaced.Replace(row.path, row.logoName);
    EXPECT_EQ(CString(page).ToUtf8(), replaced.ToUtf8());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PicturesBeside,
    ::testing::Values(
        PageRow{"in_an_img", u"<img src=\"/t/f/logo.png\">", u"/t/f/logo.png", u"logo.png",
                u"<img src=\"logo.png\">"},
        PageRow{"none", u"<p>no logo</p>", u"/t/f/logo.png", u"logo.png", u"<p>no logo</p>"},
        PageRow{"at_both_ends_and_touching", u"/t/l.g/t/l.gx/t/l.g", u"/t/l.g", u"l.g",
                u"l.gl.gxl.g"},
        // "/a/a" twice in "/a/a/a/a", not three times: a match starts behind the one before.
        PageRow{"overlapping", u"/a/a/a/a/a", u"/a/a", u"a", u"aa/a"},
        PageRow{"no_name_takes_the_path_out", u"x/t/f/y", u"/t/f/", u"", u"xy"},
        PageRow{"no_path_leaves_the_page", u"x/t/f/y", u"", u"", u"x/t/f/y"},
        PageRow{"empty_page", u"", u"/t/l.png", u"l.png", u""}),
    [](const auto& i) { return std::string(i.param.name); });

class ReportFiles : public ::testing::Test {
protected:
    Scratch m_s;
};

TEST_F(ReportFiles, FrameAndLogoAreTheRecordsCopies) {
    WriteBytes(m_s.path("frame.jpg"), "frame");
    const CString image = U8(m_s.path("frame.jpg"));
    const CString logo = U8(m_s.path("missing.png"));
    IncidentArgs a;
    a.imagePath = image;
    a.logoPath = logo;
    auto r = MakeRecord(a);
    const ReportFile frame = tessarel::FrameOf(*r);
    EXPECT_EQ(frame.path, r->m_strImagePath);
    EXPECT_EQ(frame.name, CString(u"image.jpg"));
    EXPECT_TRUE(frame.copied);
    const ReportFile l = tessarel::LogoOf(*r);
    EXPECT_EQ(l.path, r->m_strLogoPath);
    EXPECT_EQ(l.name, CString(u"logo.png"));
    EXPECT_FALSE(l.copied) << "the host's logo is missing";
}

TEST_F(ReportFiles, PageBesideItsPicturesLeavesTheRecordsPage) {
    WriteBytes(m_s.path("brand.gif"), "GIF89a");
    const CString logo = U8(m_s.path("brand.gif"));
    IncidentArgs a;
    a.logoPath = logo;
    auto r = MakeRecord(a);
    r->m_strReportHtml = u"<img src=\"" + r->m_strLogoPath + u"\"><b>" + r->m_strLogoPath + u"</b>";
    const CString before = r->m_strReportHtml;
    EXPECT_EQ(tessarel::PageWithPicturesBeside(*r, u"\xFEFF"),
              CString(u"\xFEFF<img src=\"logo.gif\"><b>logo.gif</b>"));
    EXPECT_EQ(tessarel::PageWithPicturesBeside(*r),
              CString(u"<img src=\"logo.gif\"><b>logo.gif</b>"));
    EXPECT_EQ(r->m_strReportHtml, before) << "the window's page still names the private copy";
}

} // namespace
