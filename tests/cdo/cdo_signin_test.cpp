// A user is given and the server offers no sign-in that the transport makes: mechanisms named
// only in the old "AUTH=PLAIN LOGIN" form (which libcurl does not read), no AUTH at all, or
// only HELO. The send and the connection check both fail as a sign-in failure before MAIL FROM,
// in the component and in the tool (exit 5), and a server that does offer it still takes the
// sign-in and the mail.

#include "cdotest.h"
#include "row_name.h"
#include "scratch.h"

#include "cdo/smtptransport.h"

#include <filesystem>
#include <sys/stat.h>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

// PrepareLogin uses this as the login name and writes the same address as a literal for the
// sender. The row for the old AUTH= form also quotes it inside an expected message, so a change
// here has to be made in both places too.
const std::string kUser = "ops@example.com";
// The value is distinctive enough that finding it in an error text or in the tool's output means
// it leaked, not that a common word matched.
const std::string kPassword = "Pw-4711-signin";
// The component rows and the tool rows both search for this wording, so a change to the message in
// the transport fails both groups until this constant follows.
const std::string kNoSignIn = "the server offered no sign-in we can use";

// The defaults describe a password server on loopback with a sign-in that fails, so a row names
// only what differs. Leaving out signsIn therefore means the row expects a failure. The rows use
// designated initializers, which must follow the order of the fields here.
struct SignInCase {
    const char* name = "";
    std::string odd{};                     // a mode of the hand-written server, else aiosmtpd
    std::vector<std::string> serverArgs{}; // aiosmtpd's, behind --record and --auth
    bool passwords = true;                 // false: the server takes bearer tokens only
    bool remote = false;                   // loopback's plain-login exception switched off
    bool signsIn = false;                  // false: fails as a sign-in failure
    // Read only by ExpectTheFailure, so the rows that sign in leave it empty.
    std::vector<std::string> fragments{};  // in the failure's description
};

// GoogleTest finds this overload through the namespace of the row type, so it has to stay beside
// the struct. With it a failing test shows the row's name instead of a dump of its bytes.
void PrintTo(const SignInCase& row, std::ostream* os) {
    *os << row.name;
}

// Puts the arguments for a server that insists on STARTTLS in front of the caller's own.
// Tls({"--advertise-auth", "old"}) gives seven arguments: the switch, two options with their
// paths, then the two passed in.
std::vector<std::string> Tls(std::vector<std::string> more) {
    std::vector<std::string> all{"--require-starttls", "--cert", Certs().Path("server.crt"),
                                 "--key", Certs().Path("server.key")};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Starts the server that the row describes before the test body runs, so both tests below only
// build a message and then compare the outcome with the server's records.
class SignIn : public CdoTest, public ::testing::WithParamInterface<SignInCase> {
protected:
    // The base class is set up first because the server and its records rely on it. A failed
    // ASSERT in here keeps GoogleTest from running the test body, so no test goes on without a
    // server.
    void SetUp() override {
        CdoTest::SetUp();
        ASSERT_EQ(Certs().Failure(), "");
        // The variable applies to the whole process, and the 1 replaces an inherited value. It is
        // set before a message exists, so the transport can find the authority that belongs to the
        // test certificates.
        setenv("TESSAREL_SMTP_CA_FILE", Certs().Path("ca.crt").c_str(), 1);
        const SignInCase& c = GetParam();
        // A row with a hand-written server ignores serverArgs and passwords; those two count only
        // in the other branch.
        if (!c.odd.empty()) {
            StartOddServer(c.odd);
        } else {
            std::vector<std::string> args;
            // The account comes first and the row's own arguments follow. The old-form row starts
            // the server with --auth, the user and password joined by a colon, --advertise-auth
            // and old. A token-only row gets no --auth at all.
            if (c.passwords)
                args = {"--auth", kUser + ":" + kPassword};
            args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
            StartServer(args);
        }
        ASSERT_GT(Port(), 0);
    }

    // Configure runs after Prepare so that its server address, user and password are the last ones
    // written.
    void PrepareLogin(Message& message) {
        Prepare(message);
        Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com", true,
                  CString::FromUtf8(kUser), CString::FromUtf8(kPassword));
        message.TransportSettings().allowPlainLoginToLoopback = !GetParam().remote;
    }

    // What the server saw: no AUTH and no MAIL FROM when the sign-in cannot be made.
    void ExpectNothingWentOut() {
        const SignInCase& c = GetParam();
        EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml"))) << "a message was accepted";
        // The two servers keep different records: the hand-written one logs the commands it
        // received in one file, the other has separate files for AUTH and MAIL. Each branch reads
        // the files of its own server.
        if (!c.odd.empty()) {
            for (const std::string& line : Lines(ReadBytes(Record("commands")))) {
                // rfind with position 0 can match only at the start of the line, so this is a
                // prefix test and a MAIL further along in a line does not count.
                EXPECT_NE(line.rfind("MAIL", 0), 0u) << "MAIL FROM went out";
                EXPECT_NE(line.rfind("AUTH", 0), 0u) << "AUTH went out";
            }
            EXPECT_EQ(CountLines(Record("bodies")), 0);
        } else {
            EXPECT_EQ(ReadBytes(Record("auth")), "") << "an AUTH went out";
            EXPECT_EQ(ReadBytes(Record("mail")), "") << "MAIL FROM went out";
        }
    }

    // The step is AUTH even though no AUTH command was sent, because it names the stage that could
    // not be completed. The body flag must be false, since the exchange ended before there was a
    // body to hand over.
    void ExpectTheFailure(const CdoError& e) {
        const std::string description = e.Description().ToUtf8();
        EXPECT_EQ(e.Error(), CDO_E_LOGON_FAILURE) << e.what();
        EXPECT_EQ(e.Step(), u"AUTH") << e.what();
        EXPECT_FALSE(e.BodyHandedOver());
        // Each fragment is searched from the start of the text, so their order in a row does not
        // matter here, unlike in the tool test further down.
        for (const std::string& fragment : GetParam().fragments)
            EXPECT_NE(description.find(fragment), std::string::npos)
                << "expected " << Visible(fragment) << " in " << Visible(description);
        // A caller may log or display the description, so the password must not be part of it.
        EXPECT_EQ(description.find(kPassword), std::string::npos);
    }
};

// A normal return and an exception are each compared with the row's signsIn. These checks are not
// fatal, so the server's records are examined in either case.
TEST_P(SignIn, TheSendFailsUnlessItSignedIn) {
    Message message;
    PrepareLogin(message);
    try {
        message.Send();
        EXPECT_TRUE(GetParam().signsIn) << "sent without signing in";
    } catch (const CdoError& e) {
        EXPECT_FALSE(GetParam().signsIn) << e.what();
        ExpectTheFailure(e);
    }
    // The branch goes by what the row expects, not by how the send ended. A send that wrongly
    // succeeded is therefore still held against the records.
    if (GetParam().signsIn) {
        // One line means the sign-in was made once and not repeated. The auth=1 in the session
        // record then ties the accepted message to that signed-in session.
        EXPECT_EQ(Lines(ReadBytes(Record("auth"))).size(), 1u);
        EXPECT_NE(ReadBytes(Record("auth")).find("ok=1"), std::string::npos);
        EXPECT_NE(ReadBytes(Record("msg-1.session")).find("auth=1"), std::string::npos);
    } else {
        ExpectNothingWentOut();
    }
}

TEST_P(SignIn, TheCheckSaysWhatTheSendDoes) {
    Message message;
    PrepareLogin(message);
    // Declared outside the try block because the check fills it by reference, and signedIn must
    // still be readable after an exception.
    SmtpCheckReport report;
    try {
        message.CheckConnection(report);
        EXPECT_TRUE(GetParam().signsIn) << "the check passed a sign-in that never happened";
        EXPECT_TRUE(report.signedIn);
    } catch (const CdoError& e) {
        EXPECT_FALSE(GetParam().signsIn) << e.what();
        ExpectTheFailure(e);
        EXPECT_FALSE(report.signedIn);
        ExpectNothingWentOut();
    }
    // The report is the client's view, so a successful check is confirmed from the server's own
    // record as well.
    if (GetParam().signsIn) {
        EXPECT_NE(ReadBytes(Record("auth")).find("ok=1"), std::string::npos);
    }
}

// Eight rows run through two tests, which makes sixteen. The first two rows sign in; the other six
// expect kNoSignIn together with the particular reason.
INSTANTIATE_TEST_SUITE_P(
    Offers, SignIn,
    ::testing::Values(
        SignInCase{.name = "standard_auth_line", .signsIn = true},
        SignInCase{.name = "old_and_standard_lines",
                   .serverArgs = {"--advertise-auth", "both"},
                   .signsIn = true},
        SignInCase{.name = "only_the_old_auth_equals_form",
                   .serverArgs = {"--advertise-auth", "old"},
                   .fragments = {kNoSignIn, "only as \"AUTH=LOGIN PLAIN\"",
                                 "(\"AUTH LOGIN PLAIN\")",
                                 "\"ops@example.com\" was not signed in and nothing was sent"}},
        SignInCase{.name = "only_the_old_form_after_starttls_to_a_remote_server",
                   .serverArgs = Tls({"--advertise-auth", "old"}),
                   .remote = true,
                   .fragments = {kNoSignIn, "AUTH=LOGIN PLAIN"}},
        SignInCase{.name = "no_auth_advertised",
                   .serverArgs = {"--advertise-auth", "none"},
                   .fragments = {kNoSignIn, "it offers no AUTH in its EHLO reply"}},
        SignInCase{.name = "only_mechanisms_without_a_password",
                   .serverArgs = {"--oauth2", kUser + ":ya29.Only-Tokens"},
                   .passwords = false,
                   .fragments = {kNoSignIn, "it offers only OAUTHBEARER XOAUTH2",
                                 "none of which signs in with a password"}},
        SignInCase{.name = "a_server_that_knows_no_auth",
                   .odd = "no-auth",
                   .fragments = {kNoSignIn, "offers no AUTH"}},
        SignInCase{.name = "ehlo_refused_and_helo_taken",
                   .odd = "helo-only",
                   .fragments = {kNoSignIn, "it refused EHLO"}}),
    tessarel::test::RowName());

// Without a user nothing changes: a server that offers no sign-in takes the mail.
TEST_F(CdoTest, WithoutAUserAServerWithoutAuthTakesTheMail) {
    // The same server setting makes the no_auth_advertised row fail. The difference here is that
    // no user is configured, so the missing AUTH must not matter.
    StartServer({"--advertise-auth", "none"});
    Message message;
    Prepare(message);
    // The assertion is fatal because the records read next exist only if the message was accepted.
    ASSERT_NO_THROW(message.Send());
    EXPECT_TRUE(std::filesystem::exists(Record("msg-1.eml")));
    EXPECT_NE(ReadBytes(Record("msg-1.session")).find("auth=0"), std::string::npos);
}

#ifdef TESSAREL_TOOL
// The tool: `mail --user` and `mail --check --user` end alike, with exit 5 and one line that
// says why, and never "sent" or "check passed".
struct ToolCase {
    const char* name;
    std::string advertise; // --advertise-auth
    // True runs the connection check, which takes no incident file and no recipient; false sends
    // the sample incident.
    bool check;
    int exitCode;
    std::vector<std::string> words; // in standard error, in this order
    // Phrases that would claim success. It has a default so that the rows that succeed can leave
    // it out.
    std::vector<std::string> absent{};
};

void PrintTo(const ToolCase& row, std::ostream* os) {
    *os << row.name;
}

// Does not build on CdoTest, because the tool runs as a separate process: the test body makes its
// own directory and server and judges by exit code, standard error and records.
class ToolSignIn : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolSignIn, ExitsWithTheLoginCode) {
    const ToolCase& row = GetParam();
    // Declared before the server and therefore destroyed after it, so the directory object
    // outlives the process that writes into it.
    test::Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    // The account is valid in each row. A failed login can then come only from how the mechanisms
    // are advertised, not from a wrong password.
    SmtpServer server("smtp_server.py",
                      {"--record", s.path("record"), "--auth", kUser + ":" + kPassword,
                       "--advertise-auth", row.advertise},
                      s.path("server.log"));
    ASSERT_GT(server.Port(), 0);
    const std::string where = "127.0.0.1:" + std::to_string(server.Port());
    std::vector<std::string> args{"mail"};
    if (row.check)
        args.insert(args.end(), {"--check", "--smtp-server", where, "--user", kUser});
    else
        args.insert(args.end(), {std::string(TESSAREL_SOURCE_DIR) + "/samples/incident.json",
                                 "--to", "lead@example.com", "--smtp-server", where, "--sender",
                                 "loss@example.com", "--user", kUser});
    // The password goes in through the environment and not through the argument list.
    const RunResult r = test::RunProgram(
        TESSAREL_TOOL, args, s.dir(),
        {"TMPDIR=" + s.tmpdir(), "TESSAREL_SMTP_PASSWORD=" + kPassword,
         "-TESSAREL_SMTP_OAUTH2_TOKEN", "-TESSAREL_SMTP_TOKEN_COMMAND", "-TESSAREL_SMTP_SECURITY"},
        {}, 60);
    // Checked first and fatal, since the exit code and output of a run that was cut off say
    // nothing about the login.
    ASSERT_FALSE(r.timedOut) << "the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    // Each search starts behind the previous match, which enforces the order: a phrase of 20
    // characters found at 30 makes the next search begin at 50. A phrase that is missing leaves
    // the position alone, so the later ones are still looked for.
    std::size_t at = 0;
    for (const std::string& w : row.words) {
        const auto found = r.err.find(w, at);
        EXPECT_NE(found, std::string::npos)
            << "missing or out of order: " << Visible(w) << "\nstderr: " << r.err;
        if (found != std::string::npos)
            at = found + w.size();
    }
    for (const std::string& w : row.absent)
        EXPECT_EQ(r.err.find(w), std::string::npos) << Visible(w) << "\nstderr: " << r.err;
    EXPECT_EQ(r.err.find(kPassword), std::string::npos) << r.err;
    // A message file may exist only after a successful real send. Of the rows below that is
    // send_both_forms alone; check_both_forms also exits with 0 but must leave no message.
    EXPECT_EQ(std::filesystem::exists(s.path("record/msg-1.eml")), row.exitCode == 0 && !row.check);
    if (row.exitCode != 0) {
        EXPECT_EQ(ReadBytes(s.path("record/mail")), "") << "MAIL FROM went out";
    }
}

// The rows come in pairs, a send and a check against the same advertisement, to show that both end
// alike. The failing checks also expect the list of offered mechanisms ahead of the login error.
INSTANTIATE_TEST_SUITE_P(
    Tool, ToolSignIn,
    ::testing::Values(
        ToolCase{"send_old_form_only",
                 "old",
                 false,
                 5,
                 {"the SMTP login failed: AUTH: " + kNoSignIn},
                 {"sent to"}},
        ToolCase{"check_old_form_only",
                 "old",
                 true,
                 5,
                 {"sign-in mechanisms offered: LOGIN PLAIN (only in the old \"AUTH=\" form",
                  "the SMTP login failed: AUTH: " + kNoSignIn},
                 {"worked", "check passed"}},
        ToolCase{"send_no_auth",
                 "none",
                 false,
                 5,
                 {"the SMTP login failed: AUTH: " + kNoSignIn},
                 {"sent to"}},
        ToolCase{"check_no_auth",
                 "none",
                 true,
                 5,
                 {"sign-in mechanisms offered: none (no AUTH)",
                  "the SMTP login failed: AUTH: " + kNoSignIn},
                 {"worked", "check passed"}},
        ToolCase{"send_both_forms", "both", false, 0, {"sent to lead@example.com"}},
        ToolCase{"check_both_forms",
                 "both",
                 true,
                 0,
                 {"sign-in as \"ops@example.com\" worked with the password", "check passed"}}),
    tessarel::test::RowName());
#endif

} // namespace
} // namespace tessarel::cdotest
