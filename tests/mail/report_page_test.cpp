// The mail's copy of the report page: the operator's text escaped, the parts referred to by
// Content-ID, and the charset the part really has.
#include "incident.h"
#include "reportmail.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Shared by the three suites below, which each turn an input text into an expected one.
struct PageCase {
    const char* name;
    const char16_t* input;
    const char16_t* expected;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

// Brings the expected text to UTF-8, like the result it is compared with, so that a failure prints
// readable text.
std::string Utf8(const char16_t* text) {
    return CString(text).ToUtf8();
}

class EscapeText : public ::testing::TestWithParam<PageCase> {};

// The escaped text, once shown by a browser, must read exactly as the operator typed it, even
// where it looks like markup.
TEST_P(EscapeText, ReadsAsTyped) {
    EXPECT_EQ(tessarel::EscapeHtmlText(GetParam().input).ToUtf8(), Utf8(GetParam().expected));
}

// Each typed character is escaped once: "<" becomes "&lt;", whose own "&" is not escaped again,
// while a typed "&amp;" becomes "&amp;amp;". Quotes and line breaks pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, EscapeText,
    ::testing::Values(PageCase{"plain", u"Please review.", u"Please review."},
                      PageCase{"lone_less_than", u"amount <5 units & more",
                               u"amount &lt;5 units &amp; more"},
                      PageCase{"looks_like_a_tag", u"drawer <no sale>", u"drawer &lt;no sale&gt;"},
                      PageCase{"reference_stays_text", u"&nbsp;&amp;", u"&amp;nbsp;&amp;amp;"},
                      PageCase{"line_breaks_kept", u"a<\r\n>b", u"a&lt;\r\n&gt;b"},
                      PageCase{"quotes_kept", u"\"q\" 'a'", u"\"q\" 'a'"}),
    tessarel::test::RowName());

class ContentIdReference : public ::testing::TestWithParam<PageCase> {};

// The function rewrites the page in place, so each row works on its own copy of the input.
TEST_P(ContentIdReference, PointsAtThePart) {
    CString page = GetParam().input;
    tessarel::PointAtContentId(page, u"logo.png", u"part1.abc@example.com");
    EXPECT_EQ(page.ToUtf8(), Utf8(GetParam().expected));
}

// A reference counts only as the whole value of a src or background attribute inside a tag, in any
// case and with either quote. So data-src, alt, "logo.png.bak" and text between tags stay. Only
// the value changes; spacing, quotes and neighbouring attributes are kept.
INSTANTIATE_TEST_SUITE_P(
    Rows, ContentIdReference,
    ::testing::Values(
        PageCase{"double_quoted", u"<IMG alt=\"\" src=\"logo.png\" align=\"left\">",
                 u"<IMG alt=\"\" src=\"cid:part1.abc@example.com\" align=\"left\">"},
        PageCase{"single_quoted_upper_case_spaced", u"<img SRC = 'logo.png'>",
                 u"<img SRC = 'cid:part1.abc@example.com'>"},
        PageCase{"background", u"<td background=\"logo.png\">",
                 u"<td background=\"cid:part1.abc@example.com\">"},
        PageCase{"every_reference", u"<img src=\"logo.png\"><img src=\"logo.png\">",
                 u"<img src=\"cid:part1.abc@example.com\"><img src=\"cid:part1.abc@example.com\">"},
        PageCase{"other_attribute_kept", u"<img alt=\"logo.png\">", u"<img alt=\"logo.png\">"},
        PageCase{"longer_attribute_name_kept", u"<img data-src=\"logo.png\">",
                 u"<img data-src=\"logo.png\">"},
        PageCase{"other_name_kept", u"<img src=\"logo.png.bak\"><img src=\"my-logo.png\">",
                 u"<img src=\"logo.png.bak\"><img src=\"my-logo.png\">"},
        PageCase{"text_kept", u"<p>\"logo.png\" src=\"x\"</p>", u"<p>\"logo.png\" src=\"x\"</p>"}),
    tessarel::test::RowName());

class MetaCharset : public ::testing::TestWithParam<PageCase> {};

// Also edits in place. Only the charset's value may change, not the spelling around it.
TEST_P(MetaCharset, DeclaresUtf8) {
    CString page = GetParam().input;
    tessarel::DeclareUtf8(page);
    EXPECT_EQ(page.ToUtf8(), Utf8(GetParam().expected));
}

// The charset is replaced only inside a meta tag, both as an attribute and within a content value.
// A page without such a tag comes back unchanged; none is added.
INSTANTIATE_TEST_SUITE_P(
    Rows, MetaCharset,
    ::testing::Values(
        PageCase{"http_equiv",
                 u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">",
                 u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"},
        PageCase{"charset_attribute", u"<meta charset=\"UTF-16\">", u"<meta charset=\"utf-8\">"},
        PageCase{"unquoted_upper_case", u"<META CHARSET=utf-16>", u"<META CHARSET=utf-8>"},
        PageCase{"already_utf8", u"<meta charset=\"utf-8\">", u"<meta charset=\"utf-8\">"},
        PageCase{"text_outside_meta_kept", u"<p>charset=utf-16</p>", u"<p>charset=utf-16</p>"},
        PageCase{"no_meta", u"<html><body>x</body></html>", u"<html><body>x</body></html>"}),
    tessarel::test::RowName());

} // namespace

namespace {

// Without a configured sender the mail comes from $TESSAREL_MAIL_FROM, else from the user at
// this machine: a relay refuses an empty MAIL FROM.
TEST(DefaultMailSender, IsTheSettingElseTheLoginAtTheMachine) {
    ::setenv("TESSAREL_MAIL_FROM", "loss@store.example", 1);
    // A sender that is set is taken as it stands, without a login or machine name added.
    EXPECT_EQ(tessarel::DefaultMailSender().ToUtf8(), "loss@store.example");
    ::setenv("TESSAREL_MAIL_FROM", "", 1);
    // An empty variable counts as not set, so this reads the fallback. It has to be fetched before
    // the variable is removed below.
    const std::string sender = tessarel::DefaultMailSender().ToUtf8();
    ::unsetenv("TESSAREL_MAIL_FROM");
    // The expected login comes from the account database for the effective user. The entry lies in
    // storage that a later lookup may overwrite, so its name is copied straight away.
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string login = std::string(pw->pw_name) + "@";
    // Only the part up to and including '@' can be foretold. The machine name differs from host to
    // host, so the next check asks merely that something follows.
    EXPECT_EQ(sender.compare(0, login.size(), login), 0) << sender;
    EXPECT_GT(sender.size(), login.size()) << "no machine name: " << sender;
    // Blanks, line breaks or angle brackets would break the address in the MAIL FROM command.
    EXPECT_EQ(sender.find_first_of(" \t\r\n<>"), std::string::npos) << sender;
}

} // namespace

namespace {

// The mail's page one step after the other, each step copying the page: what MailPage gives in
// two copies.
CString MailPageStepByStep(const CString& page, const char16_t* content,
                           const tessarel::ReportFile& logo, const CString& logoId,
                           const tessarel::ReportFile& frame, const CString& frameId) {
    // Works on a copy, and the order of the steps matters: the operator's lines go in first, so
    // that the later steps act on them too, and the charset comes last.
    CString body = page;
    const CString marker = u"<div style=\"top:0\">";
    // A marker at position 0 is treated like an absent one, and the content is then dropped. Rows
    // that begin with the marker's div therefore have a tag in front of it.
    if (const int at = body.Find(marker); at > 0)
        body.Insert(at + marker.GetLength(),
                    LinesWithBreaks(tessarel::EscapeHtmlText(CString(content))));
    // The path has to become the bare name first, because the next step matches whole attribute
    // values: "/t/f/logo.png" is not "logo.png".
    if (!logo.path.IsEmpty())
        body.Replace(logo.path, logo.name);
    // An empty id means that the picture is not joined to the mail; its reference then keeps the
    // plain name.
    if (!logoId.IsEmpty())
        tessarel::PointAtContentId(body, logo.name, logoId);
    if (!frameId.IsEmpty())
        tessarel::PointAtContentId(body, frame.name, frameId);
    // Last, because a file name inside a meta tag may itself read as a charset until it has been
    // replaced by its Content-ID.
    tessarel::DeclareUtf8(body);
    return body;
}

// A row holds no expected page: the result is compared with what the single steps give for the
// same input.
struct MailPageRow {
    const char* name;
    const char16_t* page;
    const char16_t* content;
    bool logoJoined;
    bool frameJoined;
};

void PrintTo(const MailPageRow& row, std::ostream* os) {
    *os << row.name;
}

class MailPageTest : public ::testing::TestWithParam<MailPageRow> {};

// Runs both ways on the same page and the same parts and compares the outcome.
TEST_P(MailPageTest, IsTheStepsOneAfterTheOther) {
    const MailPageRow& row = GetParam();
    // Only the logo's path is turned into its name; the pages refer to the frame by name from the
    // start.
    const tessarel::ReportFile logo{u"/t/f/logo.png", u"logo.png", true};
    const tessarel::ReportFile frame{u"/t/f/image.jpg", u"image.jpg", true};
    const CString logoId = row.logoJoined ? CString(u"part1.x@h") : CString();
    const CString frameId = row.frameJoined ? CString(u"part2.y@h") : CString();
    const CString page(row.page);
    const CString expected = MailPageStepByStep(page, row.content, logo, logoId, frame, frameId);
    // MailPage takes the finished reference with its "cid:" prefix, while the single steps take
    // the bare id. Both are empty for a part that is not joined.
    const std::u16string logoRef = logoId.IsEmpty() ? u"" : u"cid:" + logoId.str();
    const std::u16string frameRef = frameId.IsEmpty() ? u"" : u"cid:" + frameId.str();
    EXPECT_EQ(tessarel::MailPage(page, row.content, logo, logoRef, frame, frameRef).ToUtf8(),
              expected.ToUtf8());
}

// The rows aim at places where the steps meet. In logo_path_in_the_lines, for instance, the typed
// "see /t/f/logo.png" ends as "see logo.png", while the typed src stays, as it stands outside a
// tag.
INSTANTIATE_TEST_SUITE_P(
    Rows, MailPageTest,
    ::testing::Values(
        MailPageRow{"report",
                    u"<html><head><meta charset=\"windows-1252\"></head><body>"
                    u"<div style=\"top:0\"></div><IMG src=\"/t/f/logo.png\" id=\"imgLogo\">"
                    u"<IMG src=\"image.jpg\"></body></html>",
                    u"Please <review>\r\nsecond line", true, true},
        MailPageRow{"no_marker", u"<p><img src=\"/t/f/logo.png\"><img src='image.jpg'></p>",
                    u"lost", true, true},
        MailPageRow{"parts_not_joined",
                    u"<x><div style=\"top:0\"><img src=\"/t/f/logo.png\"><img src=\"image.jpg\">",
                    u"note", false, false},
        // The operator's lines are part of the page that is named and pointed.
        MailPageRow{"logo_path_in_the_lines", u"<x><div style=\"top:0\"></div>",
                    u"see /t/f/logo.png and src=\"image.jpg\"", true, true},
        MailPageRow{"frame_right_behind_logo",
                    u"<x><img src=\"/t/f/logo.png\"src=\"image.jpg\"background=\"logo.png\">", u"",
                    true, true},
        // A reference inside a <meta> tag: the charset is looked for once the parts are named.
        MailPageRow{"reference_in_a_meta",
                    u"<head><meta src=\"logo.png\" charset=latin1><meta content=\"text/html; "
                    u"charset=iso-8859-1\" background='image.jpg'></head>",
                    u"", true, true},
        MailPageRow{"meta_without_end",
                    u"<x><div style=\"top:0\"><meta charset=\"x\" src=\"logo.png\"", u"a", true,
                    false},
        MailPageRow{"empty_page", u"", u"text", true, true}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace

namespace {

// A logo's extension is the host's: here it reads as a charset inside the <meta> that refers to
// it. Pointed at its part first, it is no charset any more.
TEST(MailPageNames, ALogoNamedLikeACharsetIsPointedAtFirst) {
    // The name holds "charset=q". Were the charset replaced first, this part of the name could
    // change, the reference would no longer equal the logo's name and would never be pointed at
    // its part.
    const tessarel::ReportFile logo{u"/t/f/logo.charset=q", u"logo.charset=q", true};
    const tessarel::ReportFile frame{u"/t/f/image.jpg", u"image.jpg", true};
    const CString page(u"<head><meta src=\"/t/f/logo.charset=q\" charset=\"latin1\"></head>");
    EXPECT_EQ(tessarel::MailPage(page, u"", logo, u"cid:part1.x@h", frame, u"").ToUtf8(),
              "<head><meta src=\"cid:part1.x@h\" charset=\"utf-8\"></head>");
    // Checked against the same literal page as MailPage, so that the step-by-step model is itself
    // tied to a known result and not only to its counterpart.
    EXPECT_EQ(MailPageStepByStep(page, u"", logo, u"part1.x@h", frame, CString()).ToUtf8(),
              "<head><meta src=\"cid:part1.x@h\" charset=\"utf-8\"></head>");
}

} // namespace
