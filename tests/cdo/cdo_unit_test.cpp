// The mail component's parts that need no server: variants, configuration fields, address
// lists, the plain-text rendering, server texts, related files and the MIME it builds.

#include "cdotest.h"
#include "row_name.h"

#include "cdo/addresses.h"
#include "cdo/htmltext.h"
#include "cdo/mimebuilder.h"
#include "cdo/smtptransport.h"

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

// Variant conversion to text, as the platform's VariantChangeType to VT_BSTR gives it.
struct VariantCase {
    const char* name;
    Variant value;
    const char16_t* text;
};
void PrintTo(const VariantCase& row, std::ostream* os) {
    *os << row.name;
}
class VariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantTest, ChangeTypeToBstr) {
    EXPECT_EQ(GetParam().value.ChangeTypeToBstr().ToUtf8(), CString(GetParam().text).ToUtf8());
}

INSTANTIATE_TEST_SUITE_P(Values, VariantTest,
                         ::testing::Values(VariantCase{"i4", Variant(25), u"25"},
                                           VariantCase{"i4_negative", Variant(-7), u"-7"},
                                           VariantCase{"i4_zero", Variant(0), u"0"},
                                           VariantCase{"empty", Variant(), u""},
                                           VariantCase{"bstr", Variant(u"a@b"), u"a@b"},
                                           VariantCase{"bstr_empty", Variant(u""), u""}),
                         tessarel::test::RowName());

// A plain TEST that shares only its name with the fixture above: it derives from ::testing::Test
// and has no GetParam(). The rows run under Values/VariantTest, so the two suites do not clash.
TEST(VariantTest, TextToNumber) {
    EXPECT_EQ(Variant(u" 587 ").ChangeTypeToI4(), 587);
    EXPECT_EQ(Variant().ChangeTypeToI4(), 0);
    // An empty text is refused although an empty variant counts as 0. 99999999999 is all digits
    // but above 2147483647, the largest signed 32-bit value, so it must be refused and not
    // wrapped.
    for (const char16_t* bad : {u"", u"25x", u"x", u"99999999999"}) {
        try {
            Variant(bad).ChangeTypeToI4();
            ADD_FAILURE() << Visible(CString(bad).ToUtf8()) << " converted";
        } catch (const CdoError& e) {
            EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
        }
    }
}

TEST(FieldsTest, DefaultsLookupAndUpdate) {
    Message message;
    Fields& fields = message.Configuration().Fields();
    EXPECT_EQ(fields.Item(cdoSMTPServerPort).Value().lVal(), 25);
    EXPECT_EQ(fields.Item(cdoSendUsingMethod).Value().lVal(), cdoSendUsingPort);
    EXPECT_EQ(fields.Item(cdoSendEmailAddress).Value().vt(), VT_EMPTY);
    // The same field whatever the case of the name; any other name is kept.
    EXPECT_EQ(&fields.Item(cdoSMTPServer),
              &fields.Item(u"HTTP://schemas.microsoft.com/cdo/configuration/SMTPServer"));
    fields.Item(u"urn:example:custom").Value(u"kept");
    EXPECT_EQ(fields.Item(u"urn:example:custom").Value().bstrVal().ToUtf8(), "kept");
    // Written values are read back at once but take effect with Update().
    fields.Item(cdoSendEmailAddress).Value(u"ops@example.com");
    EXPECT_EQ(fields.Item(cdoSendEmailAddress).Value().bstrVal().ToUtf8(), "ops@example.com");
    EXPECT_EQ(fields.Committed(cdoSendEmailAddress).vt(), VT_EMPTY);
    fields.Update();
    EXPECT_EQ(fields.Committed(cdoSendEmailAddress).bstrVal().ToUtf8(), "ops@example.com");
}

// The password field holds its value as a Secret only: written as a text (the CDO way) or as a
// Secret, it reads back empty, takes effect with Update() and goes back with CancelUpdate().
TEST(FieldsTest, ThePasswordIsKeptOnlyAsASecret) {
    Message message;
    Fields& fields = message.Configuration().Fields();
    // The name differs from cdoSendPassword in case only. The next check compares addresses, so
    // whichever spelling a caller uses, the rule about the secret applies to the one field.
    Field& password = fields.Item(u"HTTP://schemas.microsoft.com/cdo/configuration/SendPassword");
    EXPECT_EQ(&password, &fields.Item(cdoSendPassword));
    password.Value(u"pw-\u00e9-As-Text-1");
    EXPECT_EQ(password.Value().vt(), VT_EMPTY) << "no text of the password is kept";
    EXPECT_EQ(password.SecretValue(), "pw-\xc3\xa9-As-Text-1");
    EXPECT_TRUE(fields.CommittedPassword().empty());
    fields.Update();
    EXPECT_EQ(fields.Committed(cdoSendPassword).vt(), VT_EMPTY);
    EXPECT_EQ(fields.CommittedPassword(), "pw-\xc3\xa9-As-Text-1");
    // Replaces the pending secret only. CancelUpdate() then brings the committed one back as the
    // pending value, which is why the same secret is written again before the Update() that makes
    // it count.
    password.SetSecretValue(Secret("pw-As-Secret-2"));
    EXPECT_EQ(fields.CommittedPassword(), "pw-\xc3\xa9-As-Text-1") << "not before Update()";
    fields.CancelUpdate();
    EXPECT_EQ(password.SecretValue(), "pw-\xc3\xa9-As-Text-1");
    password.SetSecretValue(Secret("pw-As-Secret-2"));
    fields.Update();
    EXPECT_EQ(fields.CommittedPassword(), "pw-As-Secret-2");
    // Any other field takes no secret.
    fields.Item(cdoSendUserName).SetSecretValue(Secret("not-here"));
    EXPECT_TRUE(fields.Item(cdoSendUserName).SecretValue().empty());
}

// Address lists as CDO takes them.
struct AddressListCase {
    const char* name;
    const char16_t* text;
    std::vector<std::pair<std::string, std::string>> expected; // name, address
    bool refused = false;
};
void PrintTo(const AddressListCase& row, std::ostream* os) {
    *os << row.name;
}
class AddressListTest : public ::testing::TestWithParam<AddressListCase> {};

TEST_P(AddressListTest, Parse) {
    const AddressListCase& c = GetParam();
    try {
        std::vector<std::pair<std::string, std::string>> got;
        // The second argument names the list being parsed and comes back as Step() of the error,
        // so a caller learns which list was wrong.
        for (const auto& box : ParseAddressList(c.text, u"To"))
            got.emplace_back(tessarel::Utf16ToUtf8(box.name), tessarel::Utf16ToUtf8(box.address));
        EXPECT_FALSE(c.refused) << Visible(CString(c.text).ToUtf8()) << " was accepted";
        EXPECT_EQ(got, c.expected) << "input " << Visible(CString(c.text).ToUtf8());
    } catch (const CdoError& e) {
        EXPECT_TRUE(c.refused) << "input " << Visible(CString(c.text).ToUtf8()) << ": " << e.what();
        EXPECT_EQ(e.Step().ToUtf8(), "To");
    }
}

// Commas and semicolons separate entries outside quotes, and empty entries are skipped: "a@x;
// b@y;" gives two addresses, not three. Quotes are taken off a display name but kept on a local
// part, because "a,b"@x without them would read as two entries. A line break is refused rather
// than taken as a separator, since in a header it could start a new line.
INSTANTIATE_TEST_SUITE_P(
    Lists, AddressListTest,
    ::testing::Values(
        AddressListCase{"empty", u"", {}}, AddressListCase{"only_separators", u" ; , ", {}},
        AddressListCase{"bare", u"a@x", {{"", "a@x"}}},
        AddressListCase{"semicolons", u"a@x; b@y;", {{"", "a@x"}, {"", "b@y"}}},
        AddressListCase{"commas", u"a@x,b@y", {{"", "a@x"}, {"", "b@y"}}},
        AddressListCase{"display_name", u"Bob Builder <b@y>", {{"Bob Builder", "b@y"}}},
        AddressListCase{
            "quoted_comma", u"\"Last, First\" <c@z>; d@w", {{"Last, First", "c@z"}, {"", "d@w"}}},
        AddressListCase{"quoted_semicolon", u"\"A;B\" <c@z>", {{"A;B", "c@z"}}},
        AddressListCase{"umlaut_name", u"J\u00FCrgen <j@x>", {{"J\xC3\xBCrgen", "j@x"}}},
        AddressListCase{"comment", u"a@x (Anna)", {{"", "a@x"}}},
        AddressListCase{"angle_only", u"<a@x>", {{"", "a@x"}}},
        AddressListCase{"space_inside", u"a b@x", {}, true},
        AddressListCase{"empty_angle", u"Name <>", {}, true},
        AddressListCase{"text_after_angle", u"<a@x> trailing", {}, true},
        AddressListCase{"crlf", u"a@x\r\nb@y", {}, true},
        AddressListCase{"tab_in_address", u"a\t@x", {}, true},
        // Found by fuzz_cdo_headers: the address goes into the header bare, where an unquoted
        // special makes another recipient, a group or a comment of it.
        AddressListCase{"comma_inside_angle", u"<a,evil@x>", {}, true},
        AddressListCase{"colon_makes_a_group", u"team:a@x", {}, true},
        AddressListCase{"comment_inside_angle", u"<a(b)@x>", {}, true},
        AddressListCase{"two_at_signs", u"a@b@x", {}, true},
        AddressListCase{"backslash", u"a\\b@x", {}, true},
        AddressListCase{"bracket_in_local_part", u"a[1]@x", {}, true},
        AddressListCase{"unclosed_domain_literal", u"a@[192.0.2.1", {}, true},
        AddressListCase{"domain_literal", u"<a@[192.0.2.1]>", {{"", "a@[192.0.2.1]"}}},
        AddressListCase{
            "ipv6_domain_literal", u"a@[IPv6:2001:db8::1]", {{"", "a@[IPv6:2001:db8::1]"}}},
        AddressListCase{"quoted_local_part", u"\"a,b\"@x", {{"", "\"a,b\"@x"}}}),
    tessarel::test::RowName());

struct PlainCase {
    const char* name;
    const char16_t* html;
    // The expected text ends with exactly one line end in each row, whether or not the HTML ends
    // with a break.
    const char16_t* text;
};
void PrintTo(const PlainCase& row, std::ostream* os) {
    *os << row.name;
}
class PlainTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextTest, Render) {
    EXPECT_EQ(tessarel::Utf16ToUtf8(HtmlToPlainText(GetParam().html)),
              CString(GetParam().text).ToUtf8())
        << "html " << Visible(CString(GetParam().html).ToUtf8());
}

// A block or <BR> ends a line, but a block after a finished line adds no empty one:
// "<p>one</p><div>two</div>three" gives three lines, while two <BR> in a row leave an empty line.
// Ordinary white space shrinks to one space, but TOTAL&nbsp&nbsp14.81 keeps its two. In the
// numeric row D800 is half of a surrogate pair and 1114112 is 0x110000, one past the last code
// point, so both become U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Pages, PlainTextTest,
    ::testing::Values(
        PlainCase{"br_breaks", u"a<BR>b<br/>c", u"a\nb\nc\n"},
        PlainCase{"empty_lines_from_br", u"a<BR><BR>b", u"a\n\nb\n"},
        PlainCase{"blocks", u"<p>one</p><div>two</div>three", u"one\ntwo\nthree\n"},
        PlainCase{"head_and_style_dropped",
                  u"<html><head><title>T</title><style>p{}</style></head><body>x</body>", u"x\n"},
        PlainCase{"script_dropped", u"a<script>if (a<b) x();</script>b", u"ab\n"},
        PlainCase{"entities", u"&lt;a&gt; &amp; &quot;q&quot; &#65;&#x42; &uuml;",
                  u"<a> & \"q\" AB \u00FC\n"},
        PlainCase{"nbsp_without_semicolon", u"a&nbspb&nbsp;c", u"a b c\n"},
        PlainCase{"unknown_entity_kept", u"&bogus; &", u"&bogus; &\n"},
        PlainCase{"whitespace_collapses", u"  a \n\t b  ", u"a b\n"},
        PlainCase{"table_cells",
                  u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr>"
                  u"</table>",
                  u"a b\nc\n"},
        PlainCase{"attribute_with_gt", u"<img alt=\"a>b\">x", u"x\n"},
        PlainCase{"comment", u"a<!-- <p>hidden</p> -->b", u"ab\n"},
        PlainCase{"lone_less_than", u"1 < 2", u"1 < 2\n"},
        PlainCase{"numeric_out_of_range", u"&#xD800;&#1114112;", u"\uFFFD\uFFFD\n"},
        // A "<" that starts no tag keeps the text behind it; non-breaking spaces stay spaces, so
        // the receipt keeps its columns.
        PlainCase{"less_than_before_a_digit", u"amount <5 units & more",
                  u"amount <5 units & more\n"},
        PlainCase{"escaped_note",
                  u"<div>amount &lt;5 units &amp; more, drawer &lt;no sale&gt;<BR>"
                  u"Thanks<BR></div>",
                  u"amount <5 units & more, drawer <no sale>\nThanks\n"},
        PlainCase{"meta_charset_other_than_the_text",
                  u"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; "
                  u"charset=utf-16\"></head><body>CAF\u00C9&nbspM\u00DCLLER</body></html>",
                  u"CAF\u00C9 M\u00DCLLER\n"},
        PlainCase{"receipt_rows_in_order",
                  u"<table><tr><td>MILK&nbsp2%&nbsp1&nbspGAL<BR>TOTAL&nbsp&nbsp14.81<BR></td></tr>"
                  u"</table><div>Site Name</div><div>Riverside</div>",
                  u"MILK 2% 1 GAL\nTOTAL  14.81\nSite Name\nRiverside\n"},
        PlainCase{"inline_elements_keep_their_space", u"<b>a</b> <i>b</i>", u"a b\n"}),
    tessarel::test::RowName());

struct ServerTextCase {
    const char* name;
    const char* text;
    const char* host; // nullptr: refused
    int port;
};
void PrintTo(const ServerTextCase& row, std::ostream* os) {
    *os << row.name;
}
class ServerTextTest : public ::testing::TestWithParam<ServerTextCase> {};

TEST_P(ServerTextTest, Parse) {
    const ServerTextCase& c = GetParam();
    std::string host;
    // Starts at 25 and is passed on to the parser, so a text without a port must leave it at that:
    // "fe80::1" is expected to give 25.
    int port = 25;
    try {
        ParseServerText(c.text, host, port);
        // Must be an ASSERT: if a text meant to be refused is accepted, the row ends here, before
        // host is compared with a null pointer.
        ASSERT_NE(c.host, nullptr) << Visible(c.text) << " accepted as " << host;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    } catch (const CdoError& e) {
        EXPECT_EQ(c.host, nullptr) << Visible(c.text) << ": " << e.what();
    }
}

// The two numeric ports that are refused sit just outside the range 1 to 65535. An IPv6 address
// needs brackets to take a port: "[::1]:2525" gives ::1 and 2525, while the colons of a bare
// "fe80::1" all belong to the address. Brackets around a name, as in "[h]:25", are refused, and so
// are user names, paths, schemes, spaces and line breaks.
INSTANTIATE_TEST_SUITE_P(
    Texts, ServerTextTest,
    ::testing::Values(ServerTextCase{"name", "mail.example.com", "mail.example.com", 25},
                      ServerTextCase{"name_port", "mail.example.com:587", "mail.example.com", 587},
                      ServerTextCase{"ipv4_port", "10.1.2.3:2525", "10.1.2.3", 2525},
                      ServerTextCase{"ipv6_bracket_port", "[::1]:2525", "::1", 2525},
                      ServerTextCase{"ipv6_bare", "fe80::1", "fe80::1", 25},
                      ServerTextCase{"port_zero", "h:0", nullptr, 0},
                      ServerTextCase{"port_too_big", "h:65536", nullptr, 0},
                      ServerTextCase{"port_not_number", "h:25x", nullptr, 0},
                      ServerTextCase{"empty_port", "h:", nullptr, 0},
                      ServerTextCase{"userinfo", "user@h", nullptr, 0},
                      ServerTextCase{"path", "h/evil", nullptr, 0},
                      ServerTextCase{"url", "smtp://h", nullptr, 0},
                      ServerTextCase{"space", "h x", nullptr, 0},
                      ServerTextCase{"crlf", "h\r\nx", nullptr, 0},
                      ServerTextCase{"bad_bracket", "[h]:25", nullptr, 0}),
    tessarel::test::RowName());

TEST(LoopbackTest, OnlyLoopbackAddressesAndLocalhost) {
    for (const char* host :
         {"127.0.0.1", "127.255.0.9", "::1", "localhost", "LOCALHOST", "::ffff:127.0.0.1"})
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    for (const char* host : {"128.0.0.1", "10.0.0.1", "127.1", "localhost.example.com",
                             "mail.example.com", "::2", "0.0.0.0"})
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

TEST(SmtpSettingsTest, TimeoutScaleFromEnvironment) {
    // All three limits are multiplied by the scale: 30, 60 and 300 seconds become 3, 6 and 30. The
    // variable is read when Defaults() is called, so each change below needs a new call.
    setenv("TESSAREL_SMTP_TIMEOUT_SCALE", "0.1", 1);
    SmtpSettings scaled = SmtpSettings::Defaults();
    EXPECT_EQ(scaled.connectTimeout.count(), 3);
    EXPECT_EQ(scaled.responseTimeout.count(), 6);
    EXPECT_EQ(scaled.totalTimeout.count(), 30);
    // 30 s times 0.0001 is 0.003 s, which in whole seconds would be 0; the result is held at 1.
    setenv("TESSAREL_SMTP_TIMEOUT_SCALE", "0.0001", 1);
    EXPECT_EQ(SmtpSettings::Defaults().connectTimeout.count(), 1) << "at least one second";
    // Texts that give no usable factor leave the limits unscaled: zero and negative numbers, a
    // decimal comma, and "inf", which strtod would take as a number.
    for (const char* ignored : {"", "0", "-2", "abc", "1,5", "inf"}) {
        setenv("TESSAREL_SMTP_TIMEOUT_SCALE", ignored, 1);
        EXPECT_EQ(SmtpSettings::Defaults().connectTimeout.count(), 30) << Visible(ignored);
    }
    unsetenv("TESSAREL_SMTP_TIMEOUT_SCALE");
    const SmtpSettings plain = SmtpSettings::Defaults();
    EXPECT_EQ(plain.connectTimeout.count(), 30);
    EXPECT_EQ(plain.responseTimeout.count(), 60);
    EXPECT_EQ(plain.totalTimeout.count(), 300);
    EXPECT_TRUE(plain.allowPlainLoginToLoopback);
    EXPECT_EQ(plain.implicitTlsPort, 465);
}

class RelatedPartTest : public CdoTest {};

TEST_F(RelatedPartTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
    // Opening a FIFO for reading normally waits until there is a writer, and here there is none,
    // so a plain open would hang the test.
    const std::string fifo = m_dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_dir.file("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A path with nothing there, the empty path included, counts as not found. Something that
    // exists but is no regular file is an invalid argument, as is a web address. /dev/zero has no
    // end, so an attempt to read it whole would not finish.
    const std::vector<std::pair<std::string, HRESULT>> rows{
        {m_dir.file("missing.png"), STG_E_FILENOTFOUND},
        {folder, E_INVALIDARG},
        {fifo, E_INVALIDARG},
        {"/dev/zero", E_INVALIDARG},
        {"", STG_E_FILENOTFOUND},
        {"http://example.com/logo.png", E_INVALIDARG},
    };
    for (const auto& [path, hr] : rows) {
        Message message;
        const auto start = std::chrono::steady_clock::now();
        try {
            message.AddRelatedBodyPart(CString::FromUtf8(path), u"logo.png", cdoRefTypeLocation);
            ADD_FAILURE() << path << " was joined";
        } catch (const CdoError& e) {
            EXPECT_EQ(e.Error(), hr) << path << ": " << e.what();
            EXPECT_EQ(e.Step().ToUtf8(), "AddRelatedBodyPart");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << path;
    }
}

TEST_F(RelatedPartTest, ReadsAtOnceAndSniffsTheType) {
    const std::string gif = MakeFile("logo.gif", "GIF89a", 100);
    // The content is PNG, but the file is called .dat here and is joined as image.jpg below; the
    // type must come from the bytes, which gives image/png.
    const std::string png = MakeFile("image.dat", std::string("\x89PNG\r\n\x1a\n", 8), 100);
    const std::string other = MakeFile("notes.txt", "hello", 5);
    Message message;
    message.put_From(u"ops@example.com");
    message.put_To(u"a@example.com");
    message.put_HTMLBody(u"<img src=\"logo.gif\">");
    message.AddRelatedBodyPart(CString::FromUtf8(gif), u"logo.gif", cdoRefTypeLocation);
    message.AddRelatedBodyPart(CString::FromUtf8("file://" + png), u"image.jpg",
                               cdoRefTypeLocation);
    message.AddRelatedBodyPart(CString::FromUtf8(other), u"my notes \u00E4.txt",
                               cdoRefTypeLocation);
    // With cdoRefTypeId the name becomes the Content-ID, angle brackets included, and the part
    // gets no location. Joining the same file a second time makes a second part.
    message.AddRelatedBodyPart(CString::FromUtf8(other), u"<part7@x>", cdoRefTypeId);
    // The file was read when it was joined: changing it now changes nothing.
    WriteBytes(gif, "changed");
    // Parts are counted from 0, with the plain text as 0 and the HTML as 1, so the joined files
    // are 2 to 5 in the order of the calls.
    const MailKeys mail = InspectBytes(message.GetStream());
    EXPECT_EQ(mail.Get("part.2.type"), "image/gif");
    EXPECT_EQ(mail.Get("part.2.body").substr(0, 6), "GIF89a");
    EXPECT_EQ(mail.Get("part.3.type"), "image/png");
    EXPECT_EQ(mail.Get("part.3.location"), "image.jpg");
    EXPECT_EQ(mail.Get("part.4.type"), "application/octet-stream");
    // The location is written in ASCII without spaces: the space becomes %20, and U+00E4, in UTF-8
    // the bytes C3 A4, becomes %C3%A4.
    EXPECT_EQ(mail.Get("part.4.location"), "my%20notes%20%C3%A4.txt");
    EXPECT_EQ(mail.Get("part.5.cid"), "<part7@x>");
    EXPECT_EQ(mail.Get("part.5.location"), "");
}

TEST(SniffTest, Signatures) {
    EXPECT_EQ(SniffContentType(std::string("\x89PNG\r\n\x1a\nrest", 12)), "image/png");
    EXPECT_EQ(SniffContentType("\xFF\xD8\xFF\xE1xxxx"), "image/jpeg");
    EXPECT_EQ(SniffContentType("GIF87a..."), "image/gif");
    EXPECT_EQ(SniffContentType("BM" + std::string(20, '\0')), "image/bmp");
    // A signature cut short does not count: these are three of the eight PNG bytes. They and empty
    // content get the general type instead of an error.
    EXPECT_EQ(SniffContentType("\x89PN"), "application/octet-stream");
    EXPECT_EQ(SniffContentType(""), "application/octet-stream");
}

// The transfer encoding asked for the HTML part, and what the content can travel in.
struct EncodingCase {
    const char* name;
    const char16_t* encoding;
    std::string body;
    // Differs from encoding where the body cannot travel in what was asked for; the part is then
    // sent as quoted-printable instead of failing.
    const char* sent;
};
void PrintTo(const EncodingCase& row, std::ostream* os) {
    *os << row.name;
}
class EncodingTest : public CdoTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, HtmlPart) {
    const EncodingCase& c = GetParam();
    Message message;
    message.put_From(u"ops@example.com");
    message.put_To(u"a@example.com");
    message.put_HTMLBody(CString::FromUtf8(c.body));
    message.HTMLBodyPart().put_ContentTransferEncoding(c.encoding);
    const MailKeys mail = InspectBytes(message.GetStream());
    EXPECT_EQ(mail.Get("part.1.cte"), c.sent);
    // The body is compared after decoding, so whichever encoding was used, the bytes must come
    // back unchanged.
    EXPECT_EQ(mail.Get("part.1.body"), c.body);
    EXPECT_EQ(mail.Get("part.1.charset"), "utf-8");
}

// 7bit cannot carry the bytes C3 BC, while 8bit can, so the same body falls back in one row and
// not in the other. 8bit still has a line limit of 998 octets, which a single line of 1200
// exceeds. Encoding names are matched in any case.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodingTest,
    ::testing::Values(
        EncodingCase{"qp", u"quoted-printable", "<p>\xC3\xBC</p>", "quoted-printable"},
        EncodingCase{"qp_any_case", u"Quoted-Printable", "<p>x</p>", "quoted-printable"},
        EncodingCase{"base64", u"base64", "<p>\xC3\xBC</p>", "base64"},
        EncodingCase{"sevenbit_ascii", u"7bit", "<p>x</p>", "7bit"},
        EncodingCase{"sevenbit_umlaut_falls_back", u"7bit", "<p>\xC3\xBC</p>", "quoted-printable"},
        EncodingCase{"eightbit_umlaut", u"8bit", "<p>\xC3\xBC</p>", "8bit"},
        EncodingCase{"eightbit_long_line_falls_back", u"8bit", std::string(1200, 'x'),
                     "quoted-printable"},
        EncodingCase{"binary_falls_back", u"binary", std::string("a\rb"), "quoted-printable"},
        EncodingCase{"latin1_text_stays_utf8", u"quoted-printable", "caf\xC3\xA9",
                     "quoted-printable"}),
    tessarel::test::RowName());

TEST(EncodingNameTest, UnknownRefused) {
    Message message;
    try {
        message.HTMLBodyPart().put_ContentTransferEncoding(u"x-gzip");
        ADD_FAILURE() << "accepted";
    } catch (const CdoError& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
    // The refused name changed nothing: quoted-printable is what the part had from the start.
    EXPECT_EQ(message.HTMLBodyPart().get_ContentTransferEncoding().ToUtf8(), "quoted-printable");
}

class MimeTest : public CdoTest {};

TEST_F(MimeTest, NonAsciiHeadersAreEncodedWordsAndLoneSurrogatesBecomeReplacement) {
    Message message;
    message.put_From(u"J\u00FCrgen M\u00FCller <j@example.com>");
    message.put_To(u"\u00C4rzte <a@example.com>");
    message.put_Subject(u"\u00DCberwachung \u20AC");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of
    // \xDC00. DC00 without its first half becomes U+FFFD, the bytes EF BF BD below; D83D DE00 is a
    // whole pair and stays one character, F0 9F 98 80.
    message.put_HTMLBody(CString(std::u16string(u"<p>a\xDC00"
                                                u"b\xD83D\xDE00</p>")));
    const std::string mime = message.GetStream();
    const auto headerEnd = mime.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    const std::string headers = mime.substr(0, headerEnd);
    // unsigned char matters: as a signed char an octet of 0x80 or more would be negative and pass
    // the check.
    for (const unsigned char c : headers)
        ASSERT_LT(c, 0x80) << "8-bit octet in the header: " << Visible(headers);
    EXPECT_NE(headers.find("=?"), std::string::npos);
    const MailKeys mail = InspectBytes(mime);
    EXPECT_EQ(mail.Get("header.Subject"), "\xC3\x9C"
                                          "berwachung \xE2\x82\xAC");
    EXPECT_EQ(mail.Get("header.From"), "J\xC3\xBCrgen M\xC3\xBCller <j@example.com>");
    EXPECT_EQ(mail.Get("header.To"), "\xC3\x84rzte <a@example.com>");
    EXPECT_EQ(mail.Get("part.1.body"), "<p>a\xEF\xBF\xBD"
                                       "b\xF0\x9F\x98\x80</p>");
    // Plain text comes first and HTML last, as readers of multipart/alternative prefer the last
    // form they can show. The plain part was made without the test setting one.
    EXPECT_EQ(mail.Get("structure"), "multipart/alternative(text/plain,text/html)");
}

// Found by fuzz_cdo_headers: GMime wrote long runs without white space as encoded words far
// over the 75 characters of RFC 2047, "B" words with padding inside a run (which GMime's own
// reader decoded with characters missing), and a name that looked like an encoded word as it
// stood, so that readers decoded it into another name.
struct HeaderTextCase {
    const char* name;
    std::u16string text;
};
void PrintTo(const HeaderTextCase& row, std::ostream* os) {
    *os << row.name;
}
class HeaderTextTest : public CdoTest, public ::testing::WithParamInterface<HeaderTextCase> {};

// Every "=?charset?x?text?=" of the header block, with its length.
std::vector<std::string> EncodedWordsOf(const std::string& headers) {
    std::vector<std::string> words;
    for (std::size_t at = headers.find("=?"); at != std::string::npos;
         at = headers.find("=?", at + 2)) {
        // For "=?utf-8?q?x?=" at is 0, q1 is 7, q2 is 9 and end is 11, which makes a word of 13
        // characters.
        const std::size_t q1 = headers.find('?', at + 2);
        // npos is handed on instead of being searched from: npos + 1 is 0, and the search would
        // start again at the front of the block.
        const std::size_t q2 = q1 == std::string::npos ? q1 : headers.find('?', q1 + 1);
        // Starts after the third "?", since Q-encoded text may begin with "=": in "?q?=C3=BC?="
        // the first "?=" is not the end.
        const std::size_t end = q2 == std::string::npos ? q2 : headers.find("?=", q2 + 1);
        // Exactly one letter may stand between the second and third "?"; otherwise this "=?" opens
        // no encoded word and the search goes on two characters later.
        if (end == std::string::npos || q2 != q1 + 2)
            continue;
        words.push_back(headers.substr(at, end + 2 - at));
        at = end;
    }
    return words;
}

TEST_P(HeaderTextTest, SubjectAndNameComeBackWholeInShortEncodedWords) {
    const CString text(GetParam().text);
    Message message;
    message.put_From(u"ops@example.com");
    message.put_To(text + u" <a@example.com>");
    message.put_Subject(text);
    message.put_HTMLBody(u"<p>x</p>");
    const std::string mime = message.GetStream();
    const std::string headers = mime.substr(0, mime.find("\r\n\r\n"));
    for (const std::string& word : EncodedWordsOf(headers))
        EXPECT_LE(word.size(), 75u) << word << "\nin " << Visible(headers);
    const MailKeys mail = InspectBytes(mime);
    EXPECT_EQ(mail.Get("header.Subject"), text.ToUtf8()) << Visible(headers);
    EXPECT_EQ(mail.Get("name.To"), text.ToUtf8()) << Visible(headers);
}

// 40 times U+00FC is 80 bytes in UTF-8, 50 CJK characters are 150 and 30 emoji 120, so each run
// needs more than one word, and the text comes back whole only if the pieces join without loss or
// added spaces. "=?utf-8?q?x?=" must come back as these 13 characters and not as "x".
INSTANTIATE_TEST_SUITE_P(
    Texts, HeaderTextTest,
    ::testing::Values(
        HeaderTextCase{"long_ascii_word_then_umlauts",
                       std::u16string(120, u'x') + u" " + std::u16string(40, u'\u00FC')},
        HeaderTextCase{"umlaut_run_after_one_letter", u"x" + std::u16string(40, u'\u00FC')},
        HeaderTextCase{"cjk_run", std::u16string(50, u'\u76E3')},
        HeaderTextCase{"emoji_run",
                       [] {
                           std::u16string s;
                           // The constructor that repeats a character takes one UTF-16 unit, and
                           // this emoji needs two, so the pair is appended 30 times.
                           for (int i = 0; i < 30; ++i)
                               s += u"\xD83D\xDE00";
                           return s;
                       }()},
        HeaderTextCase{"looks_like_an_encoded_word", u"=?utf-8?q?x?="},
        HeaderTextCase{"plain_ascii_stays_readable", u"Incident Report 12"}),
    tessarel::test::RowName());

} // namespace
} // namespace tessarel::cdotest
