// The mail component against a real SMTP server on loopback: what arrives, read back by
// Python's email package, and how each failure of the exchange ends.

#include "cdotest.h"
#include "net.h"
#include "row_name.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

namespace tessarel::cdotest {
namespace {

using namespace cdo;
using Clock = std::chrono::steady_clock;

// Both signatures are built with an explicit length, so the count decides where they end and not a
// terminating NUL.
const std::string kPng("\x89PNG\r\n\x1a\n", 8);
const std::string kJpeg("\xFF\xD8\xFF\xE0", 4);

// Turns CR LF into LF so that text that travelled as SMTP lines can be compared with literals that
// use \n. A CR goes only when an LF follows: "a\r\nb" becomes "a\nb", while "a\rb" and a CR at the
// very end stay as they are.
std::string Lf(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// "To,From" -> "from,to": header names, lower case, sorted.
std::string SortedNames(const std::string& names) {
    // Duplicates are kept on purpose of the comparison: a header that occurs twice shows up twice
    // in the result.
    std::vector<std::string> list;
    std::string name;
    // The added comma closes the last name, which would otherwise never reach the list. "To,From"
    // is read as "To,From," and gives two names; an empty input gives one empty name and so an
    // empty result.
    for (const char c : names + ",") {
        if (c == ',') {
            list.push_back(name);
            name.clear();
        } else {
            // std::tolower is undefined for negative values other than EOF, and a plain char may
            // be negative, hence the cast to unsigned char first.
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // Sorting makes the comparison independent of the order in which the headers were written.
    std::sort(list.begin(), list.end());
    std::string out;
    for (const auto& n : list)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

// Adds nothing to CdoTest; it gives the tests for single sends a suite name of their own.
class SmtpSendTest : public CdoTest {};

// Follows one full message from the properties a caller sets to what a mail reader decodes, and
// checks the structure, headers, each part, the raw line format and the envelope in turn.
TEST_F(SmtpSendTest, ReportMailArrivesAsCdoBuildsIt) {
    StartServer({});
    const std::string logo = MakeFile("logo.png", kPng, 3000);
    const std::string image = MakeFile("image.jpg", kJpeg, 20000);
    // The literal is split after \xBC because a hex escape takes in all hex digits that follow,
    // and the f and e of the next letters would count as such. The same reason applies to the
    // split literals in the expectations below.
    const std::string html = "<html><head><title>Report</title></head><body>\n"
                             "<div style=\"top:0\">Bitte pr\xC3\xBC"
                             "fen&nbsp;Sie<BR>Zeile zwei<BR></div>\n"
                             "<img src=\"logo.png\"><img src=\"image.jpg\">\n"
                             "<p>Incident 42 &amp; more</p></body></html>\n";

    Message message;
    // This test fills in its message step by step instead of calling Prepare, so it has to take
    // over the fast settings itself.
    message.TransportSettings() = FastSettings();
    Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com");
    // The display name has a letter outside ASCII, so it has to be encoded for the header and must
    // decode to the same name at the reader.
    message.put_From(u"Zentrale \u00DCberwachung <ops@example.com>");
    message.put_Sender(u"ops@example.com");
    message.put_To(u"a@example.com; Bob Builder <b@example.com>");
    // The comma lies inside quotes and belongs to the name. If the list were split there, the
    // envelope below would not have exactly one address for CC.
    message.put_CC(u"\"Last, First\" <c@example.com>");
    message.put_Subject(u"\u00DCberwachung");
    message.put_HTMLBody(CString::FromUtf8(html));
    message.HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");
    // The second argument is the same text as the img src in the page. The reader must return it
    // as the part's location, as that is how the page finds its picture.
    message.AddRelatedBodyPart(CString::FromUtf8(logo), u"logo.png", cdoRefTypeLocation);
    message.AddRelatedBodyPart(CString::FromUtf8(image), u"image.jpg", cdoRefTypeLocation);
    message.Send();

    const MailKeys mail = Inspect(Record("msg-1.eml"));
    // No plain text was set, yet a text/plain part is expected in front: it is derived from the
    // HTML. The page and its pictures sit together in the related part, so the pictures belong to
    // the HTML alternative only.
    EXPECT_EQ(mail.Get("structure"),
              "multipart/alternative(text/plain,multipart/related(text/html,image/png,"
              "image/jpeg))");
    EXPECT_EQ(mail.Get("related.param.type"), "text/html");
    EXPECT_EQ(mail.Get("header.Subject"), "\xC3\x9C"
                                          "berwachung");
    EXPECT_EQ(mail.Get("header.From"), "Zentrale \xC3\x9C"
                                       "berwachung <ops@example.com>");
    EXPECT_EQ(mail.Get("header.Sender"), "ops@example.com");
    EXPECT_EQ(mail.Get("header.To"), "a@example.com, Bob Builder <b@example.com>");
    EXPECT_EQ(mail.Get("header.Cc"), "\"Last, First\" <c@example.com>");
    EXPECT_FALSE(mail.Has("header.Bcc"));
    EXPECT_TRUE(mail.Has("header.Date"));
    EXPECT_TRUE(mail.Has("header.Message-ID"));

    EXPECT_EQ(mail.Get("part.0.type"), "text/plain");
    EXPECT_EQ(mail.Get("part.0.charset"), "utf-8");
    // Shows how the text is derived: the title is left out, tags vanish, each BR ends a line,
    // &nbsp; becomes a blank and &amp; becomes &. The two img tags leave nothing behind.
    EXPECT_EQ(Lf(mail.Get("part.0.body")), "Bitte pr\xC3\xBC"
                                           "fen Sie\nZeile zwei\nIncident 42 & more\n");
    EXPECT_EQ(mail.Get("part.1.type"), "text/html");
    EXPECT_EQ(mail.Get("part.1.charset"), "utf-8");
    EXPECT_EQ(mail.Get("part.1.cte"), "quoted-printable");
    // Only the line ends are evened out; otherwise the page must come back unchanged after being
    // encoded as quoted-printable.
    EXPECT_EQ(Lf(mail.Get("part.1.body")), html);

    EXPECT_EQ(mail.Get("part.2.type"), "image/png");
    EXPECT_EQ(mail.Get("part.2.location"), "logo.png");
    // Pictures are compared byte for byte without Lf, because changing line ends would damage
    // binary data.
    EXPECT_EQ(mail.Get("part.2.body"), ReadBytes(logo));
    EXPECT_EQ(mail.Get("part.3.type"), "image/jpeg");
    EXPECT_EQ(mail.Get("part.3.location"), "image.jpg");
    EXPECT_EQ(mail.Get("part.3.body"), ReadBytes(image));
    // The parts are referred to by location, but each must still carry a content ID, and the two
    // must differ.
    EXPECT_FALSE(mail.Get("part.2.cid").empty());
    EXPECT_NE(mail.Get("part.2.cid"), mail.Get("part.3.cid"));

    // SMTP lines end in CR LF, so neither character may appear alone in the raw message. The 998
    // is the mail format's limit for a line without its line end.
    EXPECT_EQ(mail.Get("raw.bare_lf"), "0");
    EXPECT_EQ(mail.Get("raw.bare_cr"), "0");
    EXPECT_LE(std::stoi(mail.Get("raw.max_line")), 998);

    // The envelope holds the sender first and then the recipients from To and CC in order, as bare
    // addresses without display names.
    EXPECT_EQ(Lines(ReadBytes(Record("msg-1.envelope")), true),
              (std::vector<std::string>{"ops@example.com", "a@example.com", "b@example.com",
                                        "c@example.com"}));
}

// Three recipients mean several replies in one exchange, each of them held back, so the delays add
// up. The send must wait for them and not take the sum for a server that has stopped answering.
TEST_F(SmtpSendTest, SlowServerCompletes) {
    StartServer({"--delay", "0.2"});
    Message message;
    Prepare(message);
    message.put_CC(u"c@example.com, d@example.com");
    message.Send();
    EXPECT_EQ(Lines(ReadBytes(Record("msg-1.envelope")), true),
              (std::vector<std::string>{"ops@example.com", "a@example.com", "c@example.com",
                                        "d@example.com"}));
}

TEST_F(SmtpSendTest, EmptyServerMeansLocalhostOnTheConfiguredPort) {
    StartServer({});
    Message message;
    Prepare(message);
    // The empty server name replaces the one from Prepare. The port is then supplied separately,
    // as there is no address text to carry it.
    Configure(message, "", u"ops@example.com");
    message.Configuration().Fields().Item(cdoSMTPServerPort).Value(Port());
    // Without this call the port just written would not take effect, which the next test relies
    // on.
    message.Configuration().Fields().Update();
    message.Send();
    EXPECT_TRUE(std::filesystem::exists(Record("msg-1.eml")));
}

TEST_F(SmtpSendTest, FieldsTakeEffectOnlyAfterUpdate) {
    StartServer({});
    Message message;
    Prepare(message);
    // The server written after the last Update() is not the one used.
    message.Configuration().Fields().Item(cdoSMTPServer).Value(u"127.0.0.1:1");
    message.Send();
    // The message reached the test server, which shows that the pending address was not used: that
    // one points to port 1.
    EXPECT_EQ(CountLines(Record("connections")), 1);
}

// S6: texts that SMTP and MIME transform on the way must arrive as they were.
struct BodyCase {
    const char* name;
    std::string text; // placed into the page as it stands
};

void PrintTo(const BodyCase& row, std::ostream* os) {
    *os << row.name;
}

// Each row sends one awkward text as part of a page and expects the same page back, whatever
// encoding was needed on the way.
class BodyIntactTest : public CdoTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyIntactTest, ArrivesIntact) {
    StartServer({});
    // The line feeds around the text put it on lines of its own. A row that begins or ends with a
    // dot is thus tested at the start of a line, where SMTP gives the dot a meaning.
    const std::string html = "<html><body>\n" + GetParam().text + "\n</body></html>\n";
    Message message;
    Prepare(message, CString::FromUtf8(html));
    message.Send();
    const MailKeys mail = Inspect(Record("msg-1.eml"));
    // Both sides go through Lf because an LF that was sent comes back as CR LF. A lone CR survives
    // Lf on both sides, so the bare_cr row is still compared exactly.
    EXPECT_EQ(Lf(mail.Get("part.1.body")), Lf(html))
        << "sent " << Visible(html) << "\nreceived " << Visible(mail.Get("part.1.body"));
    // The bare_cr row contains lone CRs and must still show none in the raw message, so they have
    // to travel encoded. Likewise the row with 5000 letters in one line has to be broken up to
    // stay within the limit.
    EXPECT_EQ(mail.Get("raw.bare_lf"), "0");
    EXPECT_EQ(mail.Get("raw.bare_cr"), "0");
    EXPECT_LE(std::stoi(mail.Get("raw.max_line")), 998);
}

// The dot rows matter because a line with a single dot ends the message in SMTP: the sender must
// double a leading dot and the receiver take it away again. The equals_signs row already looks
// like quoted-printable and must not be decoded once too often.
INSTANTIATE_TEST_SUITE_P(Texts, BodyIntactTest,
                         ::testing::Values(BodyCase{"long_line", std::string(5000, 'x')},
                                           BodyCase{"long_line_of_umlauts",
                                                    [] {
                                                        std::string s;
                                                        // The letter takes two bytes, so this gives 6000
                                                        // bytes in one line. The repeat constructor used for
                                                        // the row above takes a single char, hence the loop.
                                                        for (int i = 0; i < 3000; ++i)
                                                            s += "\xC3\xBC";
                                                        return s;
                                                    }()},
                                           BodyCase{"bare_cr", "a\rb\rc"},
                                           BodyCase{"bare_lf", "a\nb\nc"},
                                           BodyCase{"dot_line", "before\n.\nafter"},
                                           BodyCase{"two_dots_line", "before\n..\nafter"},
                                           BodyCase{"dot_crlf_dot", "x\r\n.\r\n.\r\ny"},
                                           BodyCase{"from_line", "From me\nFrom: you"},
                                           BodyCase{"trailing_spaces", "end   \nnext\t\n"},
                                           BodyCase{"equals_signs", "a=3D=\n=20"}),
                         tessarel::test::RowName());

// M1: a line break in the subject or a name never starts a header line of its own.
struct SubjectCase {
    const char* name;
    // Held as UTF-16 text so that a row can contain a NUL or half of a surrogate pair, which could
    // not be written as valid UTF-8.
    CString subject;
    std::string expected; // as decoded by the reader
};

void PrintTo(const SubjectCase& row, std::ostream* os) {
    *os << row.name;
}

// Each row puts control characters or other difficult text into the subject and expects a single
// harmless subject line at the reader.
class SubjectInjectionTest : public CdoTest, public ::testing::WithParamInterface<SubjectCase> {};

TEST_P(SubjectInjectionTest, NoNewHeaderLine) {
    StartServer({});
    Message message;
    Prepare(message);
    message.put_Subject(GetParam().subject);
    message.Send();
    const MailKeys mail = Inspect(Record("msg-1.eml"));
    // The count is checked apart from the text, because a second Subject header could go unnoticed
    // when just one value is read.
    EXPECT_EQ(mail.All("header.Subject").size(), 1u);
    EXPECT_EQ(mail.Get("header.Subject"), GetParam().expected)
        << "received " << Visible(mail.Get("header.Subject"));
    // The complete list of names is compared, so a header that slipped in changes it whatever it
    // is called. In the crlf_bcc row a bcc would appear at the front.
    EXPECT_EQ(SortedNames(mail.Get("header_names")),
              "content-type,date,from,message-id,mime-version,sender,subject,to");
    // The envelope is checked too: an address written into the subject must not become a
    // recipient.
    EXPECT_EQ(Lines(ReadBytes(Record("msg-1.envelope")), true),
              (std::vector<std::string>{"ops@example.com", "a@example.com"}));
}

// A run of line breaks becomes one blank: in blank_line_body four characters stand between x and
// body, and the result is "x body". A NUL or a lone surrogate becomes the replacement character
// U+FFFD, which is EF BF BD in UTF-8. The 2000 letters must come back without blanks from folding.
INSTANTIATE_TEST_SUITE_P(
    Subjects, SubjectInjectionTest,
    ::testing::Values(
        SubjectCase{"crlf_bcc", u"x\r\nBcc: evil@example.net", "x Bcc: evil@example.net"},
        SubjectCase{"lf_header", u"x\nX-Injected: 1", "x X-Injected: 1"},
        SubjectCase{"cr_header", u"x\rX-Injected: 1", "x X-Injected: 1"},
        SubjectCase{"blank_line_body", u"x\r\n\r\nbody", "x body"},
        SubjectCase{"umlaut_crlf", u"\u00DCber\r\nBcc: e@x",
                    "\xC3\x9C"
                    "ber Bcc: e@x"},
        SubjectCase{"nul", CString(std::u16string(u"a\0b", 3)),
                    "a\xEF\xBF\xBD"
                    "b"},
        SubjectCase{"lone_surrogate", CString(std::u16string(u"a\xD800z", 3)), "a\xEF\xBF\xBDz"},
        SubjectCase{"very_long", CString(std::u16string(2000, u'y')), std::string(2000, 'y')}),
    tessarel::test::RowName());

// M2: CR, LF or NUL in any address is refused before a connection is made.
struct AddressCase {
    const char* name;
    // Selects the setter to use and also gives the step expected in the error. The configured
    // sending address is the exception: its failure is reported as From.
    const char* property;
    CString text;
};

void PrintTo(const AddressCase& row, std::ostream* os) {
    *os << row.name;
}

// Each row spoils one address and leaves the rest of the prepared message valid, so the error can
// come only from that address.
class AddressRefusedTest : public CdoTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressRefusedTest, RefusedBeforeConnecting) {
    StartServer({});
    Message message;
    Prepare(message);
    const AddressCase& c = GetParam();
    // Copied into a std::string because == on the char pointer would compare addresses instead of
    // the text.
    const std::string property = c.property;
    // The setters are inside the try block as well, so it does not matter to the test whether the
    // text is refused when it is set or when the message is sent.
    try {
        if (property == "From")
            message.put_From(c.text);
        else if (property == "Sender")
            message.put_Sender(c.text);
        else if (property == "To")
            message.put_To(c.text);
        else if (property == "CC")
            message.put_CC(c.text);
        else { // the configured sending address, used when From is empty
            // Both header senders have to be emptied, or the configured address would not be
            // consulted and its bad text would go unnoticed.
            message.put_From(u"");
            message.put_Sender(u"");
            message.Configuration().Fields().Item(cdoSendEmailAddress).Value(c.text);
            message.Configuration().Fields().Update();
        }
        message.Send();
        ADD_FAILURE() << property << " " << Visible(c.text.ToUtf8()) << " was accepted";
    } catch (const CdoError& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG) << e.what();
        EXPECT_EQ(e.Step().ToUtf8(), property == "sendemailaddress" ? "From" : property)
            << e.what();
    }
    // Refusing the address after connecting would be too late for this rule, so the server must
    // have counted no connection at all.
    EXPECT_EQ(CountLines(Record("connections")), 0) << "the server saw a connection";
}

// Texts with a NUL need an explicit length, since a plain literal would end there: in sender_nul
// 15 characters and the NUL make 16. The cc_crlf row has nothing after its line break and is
// refused all the same. The to_angle_injection row has no control character; its extra bracket is
// what must be refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressRefusedTest,
    ::testing::Values(
        AddressCase{"to_crlf", "To", u"a@example.com\r\nRCPT TO:<evil@example.net>"},
        AddressCase{"to_lf", "To", u"a@example.com\nx"},
        AddressCase{"to_cr", "To", u"a@example.com\rx"},
        AddressCase{"to_nul", "To", CString(std::u16string(u"a@example.com\0evil", 19))},
        AddressCase{"to_name_crlf", "To", u"Evil\r\nBcc: e@x <a@example.com>"},
        AddressCase{"cc_crlf", "CC", u"c@example.com\r\n"},
        AddressCase{"from_crlf", "From", u"ops@example.com\r\nRCPT TO:<e@x>"},
        AddressCase{"from_name_lf", "From", u"Ops\nBcc: e@x <ops@example.com>"},
        AddressCase{"sender_nul", "Sender", CString(std::u16string(u"ops@example.com\0", 16))},
        AddressCase{"configured_sender_crlf", "sendemailaddress",
                    u"ops@example.com\r\nRCPT TO:<e@x>"},
        AddressCase{"to_angle_injection", "To", u"<a@example.com>x@y>"}),
    tessarel::test::RowName());

// S1, S2, S4, S5: every way the exchange can fail ends in a CdoError that names the step and
// quotes the server, within the limits, and nothing is sent twice.
struct FaultCase {
    // The rows are filled in by position, so the order of the fields here must match them. A row
    // that sets a later field, such as bodies, has to write out the smtpCode before it.
    const char* name;
    std::string odd;               // mode of the hand-written server, or empty
    std::vector<std::string> args; // arguments of the aiosmtpd server, when odd is empty
    std::string server;            // server text instead of 127.0.0.1:<port>, when set
    // Stands for the kind of failure, while step says where it happened. The two are checked
    // separately because one code, such as a timeout, can occur at several steps.
    HRESULT hr;
    std::string step;
    std::vector<std::string> fragments; // each must appear in the description
    // Zero means that the reply code is not checked, as in the rows where the server never gave a
    // reply that refused anything.
    int smtpCode = 0;
    int bodies = 0; // complete bodies the odd server received (and never answered)
    // The server drops the connection while the body is on its way: whether all of it had left
    // this side by then depends on the socket buffers, and so does the flag.
    bool handedOverUnknown = false;
};

void PrintTo(const FaultCase& row, std::ostream* os) {
    *os << row.name;
}

// Runs one send against a server that misbehaves in one chosen way, then checks the error, the
// time taken and what the server recorded.
class FaultTest : public CdoTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, FailsNamingTheStep) {
    const FaultCase& c = GetParam();
    std::string server = c.server;
    // The hand-written server is taken when a mode is named. Otherwise the regular one starts for
    // an empty address or for <closed>; the row with an unknown host has an address of its own and
    // needs no server.
    if (!c.odd.empty())
        StartOddServer(c.odd);
    else if (server.empty() || server.find("<closed>") != std::string::npos)
        StartServer(c.args);
    if (server == "<closed>") {
        // A port that was the server's, the server gone, could be a new server's by the time
        // the send connects: a port held closed instead.
        m_server.reset();
        server = "127.0.0.1:" + std::to_string(tessarel::test::ClosedPort());
    } else if (server.empty()) {
        server = "127.0.0.1:" + std::to_string(Port());
    }
    Message message;
    Prepare(message);
    Configure(message, server, u"ops@example.com");
    // Two recipients let a row accept one and refuse the other. In second_rcpt_refused the first
    // address is fine, and the send must still fail as a whole.
    message.put_To(u"a@example.com; b@example.com");

    // A steady clock is used so that a change of the system time during the test cannot distort
    // the measured duration.
    const auto start = Clock::now();
    try {
        message.Send();
        ADD_FAILURE() << "Send succeeded";
    } catch (const CdoError& e) {
        const std::string description = e.Description().ToUtf8();
        EXPECT_EQ(e.Step().ToUtf8(), c.step) << e.what();
        EXPECT_EQ(e.Error(), c.hr) << e.what();
        // The fragments must each occur somewhere in the description; their order is not checked.
        for (const auto& fragment : c.fragments)
            EXPECT_NE(description.find(fragment), std::string::npos)
                << "expected " << Visible(fragment) << " in " << Visible(description);
        if (c.smtpCode) {
            EXPECT_EQ(e.SmtpReplyCode(), c.smtpCode) << e.what();
        }
        // The flag that keeps the callers from sending again (or falling back to another way):
        // set exactly when the server got the whole body and gave no verdict on it.
        if (!c.handedOverUnknown)
            EXPECT_EQ(e.BodyHandedOver(), c.bodies > 0) << e.what();
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    // The cast drops fractions of a second, so 14.9 seconds count as 14 and pass, while 15.0 fail.
    // The limit catches a send that waits far longer than the fast settings should allow.
    EXPECT_LT(seconds, 15) << "the failure took too long";
    EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml"))) << "a message was accepted";
    if (!c.odd.empty()) {
        // One connection and the expected number of bodies show that the transport did not try
        // again by itself. After an unanswered body a second try could deliver the message twice.
        EXPECT_EQ(CountLines(Record("connections")), 1) << "connected again";
        EXPECT_EQ(CountLines(Record("bodies")), c.bodies) << "body sent again";
    }
}

// Compare the rows around the end of data. In drop_after_body and silent_after_body the server had
// the whole body and gave no answer, so bodies is 1 and the flag must be set. In the after_data
// rows it did answer with a refusal, so the flag stays clear. The name ending in .invalid is
// reserved and does not resolve.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultCase{"closed_port",
                  "",
                  {},
                  "<closed>",
                  CDO_E_FAILED_TO_CONNECT,
                  "connect",
                  {"cannot connect", "127.0.0.1:"}},
        FaultCase{"unknown_host",
                  "",
                  {},
                  "no-such-host.invalid:25",
                  CDO_E_FAILED_TO_CONNECT,
                  "connect",
                  {"no-such-host.invalid"}},
        FaultCase{"never_greets",
                  "silent",
                  {},
                  "",
                  CDO_E_TIMEOUT,
                  "connect",
                  {"in time", "the greeting"}},
        FaultCase{"greeting_554",
                  "greeting-554",
                  {},
                  "",
                  CDO_E_FAILED_TO_CONNECT,
                  "connect",
                  {"554 5.3.2 odd.invalid no service today"},
                  554},
        FaultCase{"drop_on_connect",
                  "drop-on-connect",
                  {},
                  "",
                  CDO_E_CONNECTION_DROPPED,
                  "connect",
                  {"ended"}},
        FaultCase{"drop_at_mail",
                  "drop-at-mail",
                  {},
                  "",
                  CDO_E_CONNECTION_DROPPED,
                  "MAIL FROM",
                  {"ended", "MAIL FROM"}},
        FaultCase{"drop_at_data",
                  "drop-at-data",
                  {},
                  "",
                  CDO_E_CONNECTION_DROPPED,
                  "DATA",
                  {"ended", "DATA"}},
        FaultCase{"drop_in_body",
                  "drop-in-body",
                  {},
                  "",
                  CDO_E_CONNECTION_DROPPED,
                  "end of data",
                  {"not sent again"},
                  0,
                  0,
                  true},
        FaultCase{"drop_after_body",
                  "drop-after-body",
                  {},
                  "",
                  CDO_E_CONNECTION_DROPPED,
                  "end of data",
                  {"not sent again"},
                  0,
                  1},
        FaultCase{
            "silent_at_data", "silent-at-data", {}, "", CDO_E_TIMEOUT, "DATA", {"in time", "DATA"}},
        FaultCase{"silent_after_body",
                  "silent-after-body",
                  {},
                  "",
                  CDO_E_TIMEOUT,
                  "end of data",
                  {"did not confirm", "not sent again"},
                  0,
                  1},
        FaultCase{"mail_refused",
                  "",
                  {"--mail-reply", "550 5.7.1 sender not allowed"},
                  "",
                  CDO_E_SENDER_REJECTED,
                  "MAIL FROM",
                  {"MAIL FROM <ops@example.com> refused: 550 5.7.1 sender not allowed"},
                  550},
        FaultCase{"second_rcpt_refused",
                  "",
                  {"--rcpt-reply", "b@example.com=550 5.1.1 unknown user"},
                  "",
                  CDO_E_RECIPIENTS_REJECTED,
                  "RCPT TO",
                  {"RCPT TO <b@example.com> refused: 550 5.1.1 unknown user"},
                  550},
        FaultCase{"first_rcpt_4xx",
                  "",
                  {"--rcpt-reply", "a@example.com=451 4.3.0 try again later"},
                  "",
                  CDO_E_RECIPIENTS_REJECTED,
                  "RCPT TO",
                  {"RCPT TO <a@example.com> refused: 451 4.3.0 try again later"},
                  451},
        FaultCase{"data_command_refused",
                  "",
                  {"--data-cmd-reply", "554 5.5.1 no thanks"},
                  "",
                  CDO_E_SMTP_SEND_FAILED,
                  "DATA",
                  {"DATA refused: 554 5.5.1 no thanks"},
                  554},
        FaultCase{"after_data_4xx",
                  "",
                  {"--data-reply", "451 4.3.0 queue full"},
                  "",
                  CDO_E_SMTP_SEND_FAILED,
                  "end of data",
                  {"message refused after DATA: 451 4.3.0 queue full"},
                  451},
        FaultCase{"after_data_5xx",
                  "",
                  {"--data-reply", "554 5.7.1 looks like spam"},
                  "",
                  CDO_E_SMTP_SEND_FAILED,
                  "end of data",
                  {"message refused after DATA: 554 5.7.1 looks like spam"},
                  554}),
    tessarel::test::RowName());

// Failures found before any connection.
TEST_F(SmtpSendTest, MissingSenderOrRecipientsFailBeforeConnecting) {
    // One server serves both blocks, so the single count at the end covers both failed sends.
    StartServer({});
    {
        Message message;
        Prepare(message);
        // From, Sender and the configured address can each supply a sender, so all three are
        // emptied. The last one counts only after Update.
        message.put_From(u"");
        message.put_Sender(u"");
        message.Configuration().Fields().Item(cdoSendEmailAddress).Value(u"");
        message.Configuration().Fields().Update();
        try {
            message.Send();
            ADD_FAILURE() << "sent without a sender";
        } catch (const CdoError& e) {
            EXPECT_EQ(e.Error(), CDO_E_NO_SENDER) << e.what();
        }
    }
    {
        Message message;
        Prepare(message);
        // Consists of blanks and a separator, so the text is not empty but yields no address. It
        // must be treated like a missing recipient and not like a malformed one.
        message.put_To(u" ; ");
        try {
            message.Send();
            ADD_FAILURE() << "sent without a recipient";
        } catch (const CdoError& e) {
            EXPECT_EQ(e.Error(), CDO_E_NO_RECIPIENTS) << e.what();
        }
    }
    EXPECT_EQ(CountLines(Record("connections")), 0);
}

// The message is built on one thread and sent on another, which must work without preparations on
// the worker.
TEST_F(SmtpSendTest, SendOnWorkerThread) {
    StartServer({});
    Message message;
    Prepare(message);
    // An exception that leaves a thread's function ends the program through std::terminate, so the
    // worker catches it and passes the text on in this variable.
    std::string failure;
    std::thread worker([&] {
        try {
            message.Send();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    // The join has to come before failure is read: it ends the worker's access to the variable and
    // the message, so no lock is needed.
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(std::filesystem::exists(Record("msg-1.eml")));
}

} // namespace
} // namespace tessarel::cdotest
