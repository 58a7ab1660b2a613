// TLS and login against aiosmtpd with certificates made for the test: STARTTLS whenever it is
// offered, a password only over TLS (loopback excepted, and that exception switched off to
// stand for a remote server), certificates verified, implicit TLS, wrong passwords, and no
// password in any error text.

#include "cdotest.h"
#include "row_name.h"

#include <filesystem>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

const std::string kUser = "reporter";
const std::string kPassword = "S3cr3t-Pa55word!";
// Sent by the client only: the rows that use it still start the server with kPassword, so the
// login reaches the server and is refused there.
const std::string kWrongPassword = "Wr0ng-Pa55word?";

// One row of the table. The rows use designated initializers, so they must name the fields in the
// order declared here, and a field left out keeps the default given here.
struct TlsCase {
    const char* name = "";
    // With "odd" as the first element the second must be present, since the test reads it as the
    // mode; cert then plays no part.
    std::vector<std::string> serverArgs{}; // smtp_server.py flags, or {"odd", mode}
    std::string cert = "server";           // server, wrongname, selfsigned
    bool login = false;
    std::string password = kPassword;
    // Left empty, the test does not set the variable, which is how the rows for an untrusted
    // certificate are made.
    std::string caFile{}; // TESSAREL_SMTP_CA_FILE: "", a certificate name, or "missing"
    bool plainLoginToLoopback = true;
    bool implicitTlsOnServerPort = false; // the port seam: this port counts as 465
    bool useSslField = false;             // smtpusessl = 1
    std::string step{};                   // empty: the send succeeds
    std::vector<std::string> fragments{};
    // Compared as a whole, so an empty list requires an empty record. In the rows refused at
    // STARTTLS that shows that no login was tried before the refusal.
    std::vector<std::string> auth{}; // expected lines of the server's AUTH record
    std::string session{};           // expected start of msg-1.session
};

// GoogleTest finds this by argument-dependent lookup and shows the row by its name; without it the
// struct would be printed as raw bytes.
void PrintTo(const TlsCase& row, std::ostream* os) {
    *os << row.name;
}

class TlsTest : public CdoTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(TlsTest, Exchange) {
    ASSERT_EQ(Certs().Failure(), "");
    const TlsCase& c = GetParam();
    const bool odd = !c.serverArgs.empty() && c.serverArgs[0] == "odd";
    if (odd) {
        StartOddServer(c.serverArgs[1]);
    } else {
        // For "wrongname" this gives wrongname.crt with server.key, for "selfsigned"
        // selfsigned.crt with selfsigned.key. The row's own flags follow.
        std::vector<std::string> args{
            "--cert", Certs().Path(c.cert + ".crt"), "--key",
            Certs().Path((c.cert == "selfsigned" ? "selfsigned" : "server") + std::string(".key"))};
        args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
        StartServer(args);
    }
    // The name lies in the test's own folder, where this test creates no such file, so reading it
    // must fail. Other values become a path: "ca" gives ca.crt.
    if (c.caFile == "missing")
        setenv("TESSAREL_SMTP_CA_FILE", m_dir.file("no-such-ca.pem").c_str(), 1);
    else if (!c.caFile.empty())
        setenv("TESSAREL_SMTP_CA_FILE", Certs().Path(c.caFile + ".crt").c_str(), 1);

    Message message;
    Prepare(message);
    // The server must be running by now, as Port() goes into the server text. The row
    // wrong_name_certificate expects the address given here in its error.
    Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com", c.login,
              CString::FromUtf8(kUser), CString::FromUtf8(c.password));
    message.TransportSettings().allowPlainLoginToLoopback = c.plainLoginToLoopback;
    // Moves the port on which TLS starts at once from its default, 465, to the one the test server
    // has, so that no row needs to listen on 465 itself.
    if (c.implicitTlsOnServerPort)
        message.TransportSettings().implicitTlsPort = Port();
    if (c.useSslField) {
        // The other way to implicit TLS: by field, with the port setting left alone. A written
        // field takes effect only with Update(), so without that call this setting would not
        // count.
        message.Configuration().Fields().Item(cdoSMTPUseSSL).Value(1);
        message.Configuration().Fields().Update();
    }

    std::string error;
    try {
        message.Send();
        EXPECT_EQ(c.step, "") << "the send succeeded";
    } catch (const CdoError& e) {
        error = e.what();
        EXPECT_EQ(e.Step().ToUtf8(), c.step) << error;
        for (const auto& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "expected " << Visible(fragment) << " in " << Visible(error);
    }
    // T5: neither password nor any encoding of it in the error: base64 with its padding and
    // without (a server may quote it either way).
    for (const std::string& form :
         {Base64(c.password), Base64(std::string(1, '\0') + kUser + '\0' + c.password),
          Base64(kUser + '\0' + kUser + '\0' + c.password), Base64(kUser + '\0' + c.password)}) {
        // Base64 has "=" only as padding at its end, so cutting at the first one gives the bare
        // form. The right password has 16 bytes, which makes 24 characters with two "=" and 22
        // without. Where there is no padding, find() gives npos and substr() the whole form again.
        for (const std::string& secret : {form, form.substr(0, form.find('='))})
            EXPECT_EQ(error.find(secret), std::string::npos)
                << "the error text holds " << Visible(secret) << ": " << error;
    }
    EXPECT_EQ(error.find(c.password), std::string::npos)
        << "the error text holds the password: " << error;

    // Checked for failed sends as well: a wrong password over TLS must leave exactly "tls=1 ok=0",
    // one attempt and no second one.
    EXPECT_EQ(Lines(ReadBytes(Record("auth"))), c.auth) << "the server's AUTH record";
    if (c.step.empty()) {
        EXPECT_EQ(ReadBytes(Record("msg-1.session")).substr(0, c.session.size()), c.session);
    } else {
        EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml"))) << "a message was accepted";
    }
    if (odd) {
        // A failed login must not make the client connect again, which would hand the credentials
        // to the server once more.
        EXPECT_EQ(CountLines(Record("connections")), 1) << "no retry loop";
    }
}

// Several rows differ in one setting and show its effect. no_tls_login_to_loopback_allowed and
// no_starttls_login_to_remote_refused start the same server; plainLoginToLoopback alone turns a
// login recorded as "tls=0 ok=1" into an error at STARTTLS with no AUTH. untrusted_certificate is
// starttls_offered_is_used_without_login without its caFile. The 454 row shows that an offer the
// server then refuses does not make the client go on in plain text.
INSTANTIATE_TEST_SUITE_P(
    Tls, TlsTest,
    ::testing::Values(
        TlsCase{.name = "starttls_required_login",
                .serverArgs = {"--require-starttls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .caFile = "ca",
                .plainLoginToLoopback = false,
                .auth = {"tls=1 ok=1"},
                .session = "tls=1\nauth=1\n"},
        TlsCase{.name = "starttls_offered_is_used_without_login",
                .serverArgs = {"--starttls"},
                .caFile = "ca",
                .session = "tls=1\nauth=0\n"},
        TlsCase{.name = "starttls_offered_login_loopback",
                .serverArgs = {"--starttls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .caFile = "ca",
                .auth = {"tls=1 ok=1"},
                .session = "tls=1\nauth=1\n"},
        TlsCase{.name = "no_tls_login_to_loopback_allowed",
                .serverArgs = {"--auth", kUser + ":" + kPassword},
                .login = true,
                .auth = {"tls=0 ok=1"},
                .session = "tls=0\nauth=1\n"},
        TlsCase{.name = "no_starttls_login_to_remote_refused",
                .serverArgs = {"--auth", kUser + ":" + kPassword},
                .login = true,
                .plainLoginToLoopback = false,
                .step = "STARTTLS",
                .fragments = {"does not offer STARTTLS", "only over TLS"}},
        TlsCase{.name = "starttls_454_login_to_remote_refused",
                .serverArgs = {"--refuse-starttls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .caFile = "ca",
                .plainLoginToLoopback = false,
                .step = "STARTTLS",
                .fragments = {"STARTTLS refused: 454 4.7.0"}},
        TlsCase{.name = "untrusted_certificate",
                .serverArgs = {"--starttls"},
                .step = "TLS",
                .fragments = {"TLS with the SMTP server 127.0.0.1:", "certificate"}},
        TlsCase{.name = "untrusted_certificate_with_login",
                .serverArgs = {"--starttls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .step = "TLS"},
        TlsCase{.name = "self_signed_certificate",
                .serverArgs = {"--starttls"},
                .cert = "selfsigned",
                .caFile = "ca",
                .step = "TLS",
                .fragments = {"certificate"}},
        TlsCase{.name = "wrong_name_certificate",
                .serverArgs = {"--starttls"},
                .cert = "wrongname",
                .caFile = "ca",
                .step = "TLS",
                .fragments = {"127.0.0.1"}},
        TlsCase{.name = "ca_file_missing",
                .serverArgs = {"--starttls"},
                .caFile = "missing",
                .step = "TLS",
                .fragments = {"TESSAREL_SMTP_CA_FILE", "cannot be read"}},
        TlsCase{.name = "implicit_tls_on_the_465_port",
                .serverArgs = {"--implicit-tls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .caFile = "ca",
                .plainLoginToLoopback = false,
                .implicitTlsOnServerPort = true,
                .auth = {"tls=1 ok=1"},
                .session = "tls=1\nauth=1\n"},
        TlsCase{.name = "implicit_tls_by_smtpusessl",
                .serverArgs = {"--implicit-tls"},
                .caFile = "ca",
                .useSslField = true,
                .session = "tls=1\nauth=0\n"},
        TlsCase{.name = "implicit_tls_untrusted",
                .serverArgs = {"--implicit-tls"},
                .implicitTlsOnServerPort = true,
                .step = "TLS"},
        TlsCase{.name = "wrong_password",
                .serverArgs = {"--require-starttls", "--auth", kUser + ":" + kPassword},
                .login = true,
                .password = kWrongPassword,
                .caFile = "ca",
                .step = "AUTH",
                .fragments = {"login as \"reporter\" refused: 535 5.7.8"},
                .auth = {"tls=1 ok=0"}},
        TlsCase{.name = "wrong_password_plain_loopback",
                .serverArgs = {"--auth", kUser + ":" + kPassword},
                .login = true,
                .password = kWrongPassword,
                .step = "AUTH",
                .fragments = {"535"},
                .auth = {"tls=0 ok=0"}},
        TlsCase{.name = "server_echoes_the_credentials",
                .serverArgs = {"odd", "auth-echo"},
                .login = true,
                .step = "AUTH",
                .fragments = {"535 5.7.8 rejected"}},
        // The client's response quoted twice without its padding, which the password's PLAIN
        // response has: every occurrence of the bare form is taken out as well.
        TlsCase{.name = "server_echoes_the_credentials_twice_without_padding",
                .serverArgs = {"odd", "auth-echo-bare"},
                .login = true,
                .step = "AUTH",
                .fragments = {"535 5.7.8 rejected: ", "(once more: "}}),
    tessarel::test::RowName());

} // namespace
} // namespace tessarel::cdotest
