// Signing in with a bearer token, the explicit TLS choice, the SIZE limit and the connection
// check, against aiosmtpd on loopback with STARTTLS under a test CA. The servers with a token
// offer only XOAUTH2 and OAUTHBEARER; loopback's plain-login exception is switched off where a
// row stands for a remote server.

#include "cdotest.h"
#include "row_name.h"

#include "cdo/smtptransport.h"
#include "cdo/tokensource.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

// The login name is part of both encoded responses that TokenForms builds, and of the user:token
// pair the servers are started with.
const std::string kUser = "ops@example.com";
// The token uses each punctuation mark a bearer token may hold (- . _ ~ + / and closing =), so a
// token check that is too strict fails these tests.
const std::string kToken = "ya29.Tessarel-Test_Token~a/b+c==";
// Well formed like kToken but unknown to the servers, so it gets past the client's own checks and
// is refused by the server with 535.
const std::string kOtherToken = "ya29.Expired-Token_0000";

// The token and the two responses that carry it.
std::vector<std::string> TokenForms(const std::string& token, int port) {
    // The raw token, the XOAUTH2 response and the OAUTHBEARER response, both in Base64. "\x01" and
    // "auth" are separate literals because a hex escape takes in each hex digit that follows:
    // "\x01auth" would swallow the a. The third form contains the port, so it matches only with
    // the port of the running server.
    return {token, Base64("user=" + kUser + "\x01" + "auth=Bearer " + token + "\x01\x01"),
            Base64("n,a=" + kUser + ",\x01host=127.0.0.1\x01port=" + std::to_string(port) + "\x01" +
                   "auth=Bearer " + token + "\x01\x01")};
}

// Each fragment is looked up on its own, so their order in the text does not matter, and an empty
// list checks nothing.
void ExpectFragments(const std::string& error, const std::vector<std::string>& fragments) {
    for (const auto& fragment : fragments)
        EXPECT_NE(error.find(fragment), std::string::npos)
            << "expected " << Visible(fragment) << " in " << Visible(error);
}

// Server kinds: STARTTLS demanded (the usual submission server), none, TLS from the first byte.
std::vector<std::string> ServerArgs(const std::string& kind) {
    // The certificate goes to each kind, "none" too, so that a caller can still add --starttls to
    // a server that does not demand it, as the Security test does.
    std::vector<std::string> args{"--cert", Certs().Path("server.crt"), "--key",
                                  Certs().Path("server.key")};
    // Another kind, such as "none", adds no flag: a misspelt kind would silently start a plain
    // server.
    if (kind == "starttls")
        args.push_back("--require-starttls");
    else if (kind == "implicit")
        args.push_back("--implicit-tls");
    return args;
}

// Fixture for the sign-in, security, size and check tests. A test starts its server first, then
// sets the environment, then prepares the message, because PrepareLogin needs the server's port.
class CdoOAuthTest : public CdoTest {
protected:
    void SetUp() override {
        CdoTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so missing certificates
        // show up here and not as puzzling TLS errors later.
        ASSERT_EQ(Certs().Failure(), "");
        setenv("TESSAREL_SMTP_CA_FILE", Certs().Path("ca.crt").c_str(), 1);
    }

    // An executable script in the test's folder whose name holds a blank, run as the token
    // command with two arguments, one of them with a blank too; it records its arguments.
    std::string TokenCommand(const std::string& body) {
        const std::string script = m_dir.file("token helper.sh");
        // The arguments are written one per line before the body runs, so they are recorded even
        // when the body exits with an error. The redirection truncates the file, so it holds those
        // of the last run.
        WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_dir.file("args") + "'\n" +
                               body + "\n");
        // The script is started by its path, which needs the execute permission.
        chmod(script.c_str(), 0700);
        // The bodies that print this file give two lines. Only the first is the token; the second
        // is there so that a test can see whether more of the output is used or shown.
        WriteBytes(m_dir.file("token"), kToken + "\nsecond line\n");
        // Single quotes guard the blank in the path and double quotes the one in the argument, so
        // the line must split into three words: the script, --account and "ops mailbox".
        return "'" + script + "' --account \"ops mailbox\"";
    }

    // Call it after the server has started, since Port() goes into the address. The password is
    // left empty; a test that signs in with one sets the field afterwards.
    void PrepareLogin(Message& message, bool remote) {
        Prepare(message);
        Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com", true,
                  CString::FromUtf8(kUser), u"");
        message.TransportSettings().allowPlainLoginToLoopback = !remote;
    }

    // The error text and everything the server wrote hold no form of either token.
    void ExpectNoToken(const std::string& error) {
        // Both tokens are looked for whichever one the test used: two tokens in three forms each,
        // in the error and in three server records.
        for (const auto* token : {&kToken, &kOtherToken})
            for (const std::string& form : TokenForms(*token, Port())) {
                EXPECT_EQ(error.find(form), std::string::npos) << "the error shows " << form;
                for (const char* log : {"auth", "mechanisms", "connections"})
                    EXPECT_EQ(ReadBytes(Record(log)).find(form), std::string::npos)
                        << "the server's " << log << " record shows " << form;
            }
    }
};

// One send. The defaults describe a message that goes out after a sign-in over STARTTLS, so a row
// names only what differs. Designated initializers must follow the order of declaration, so moving
// a field here breaks the rows that name it.
struct TokenCase {
    const char* name = "";
    std::string server = "starttls";       // starttls, none, implicit
    std::vector<std::string> serverArgs{}; // more smtp_server.py flags
    std::string envToken{};                // TESSAREL_SMTP_OAUTH2_TOKEN
    std::string command{};                 // body of the token command's script
    SmtpSignIn signIn = SmtpSignIn::PasswordOrToken;
    std::optional<SmtpSecurity> security{};
    bool remote = true;
    std::string password{};
    std::chrono::seconds commandLimit{10};
    std::string step{}; // empty: the send succeeds
    // Looked for only when the send fails; a row that succeeds needs none.
    std::vector<std::string> fragments{};
    // Compared on success and on failure alike. Left empty, it states that the client never got as
    // far as AUTH.
    std::vector<std::string> auth{};       // the server's AUTH record
    std::vector<std::string> mechanisms{}; // which mechanism each AUTH used
    // False means that the failure must come before the client opens a connection, so that the
    // server has logged none.
    bool connects = true;
    std::string session = "tls=1\nauth=1\n"; // start of msg-1.session when it is sent
};

// GoogleTest finds this by the argument's type and prints the row's name in its messages in place
// of the raw bytes of the struct.
void PrintTo(const TokenCase& row, std::ostream* os) {
    *os << row.name;
}

// The user:token pair for --oauth2. It must stay below kUser and kToken: strings in one source
// file are initialised in the order they are defined, and this one reads kToken.
const std::string kOAuth = "ops@example.com:" + kToken;

class TokenSignIn : public CdoOAuthTest, public ::testing::WithParamInterface<TokenCase> {};

// Sends one message as the row describes, then compares the server's own records with it. These
// checks stand after the try block, so they run whether the send succeeded or threw.
TEST_P(TokenSignIn, Send) {
    const TokenCase& c = GetParam();
    std::vector<std::string> args = ServerArgs(c.server);
    args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
    StartServer(args);
    if (!c.envToken.empty())
        setenv("TESSAREL_SMTP_OAUTH2_TOKEN", c.envToken.c_str(), 1);
    // A row may set both sources. In the one that does, the command is "exit 9", which would end
    // the send with an error, so its success shows that the environment token was taken and the
    // command did not decide.
    if (!c.command.empty())
        setenv("TESSAREL_SMTP_TOKEN_COMMAND", TokenCommand(c.command).c_str(), 1);

    Message message;
    PrepareLogin(message, c.remote);
    if (!c.password.empty()) {
        message.Configuration().Fields().Item(cdoSendPassword).Value(CString::FromUtf8(c.password));
        message.Configuration().Fields().Update();
    }
    message.TransportSettings().signIn = c.signIn;
    message.TransportSettings().security = c.security;
    message.TransportSettings().tokenCommandTimeout = c.commandLimit;

    std::string error;
    try {
        message.Send();
        // Reached only when nothing was thrown, so a row that names a step fails here.
        EXPECT_EQ(c.step, "") << "the send succeeded";
    } catch (const CdoError& e) {
        // Kept outside the try block for the checks below; after a successful send it stays empty
        // and they find nothing in it.
        error = e.what();
        EXPECT_EQ(e.Step().ToUtf8(), c.step) << error;
        ExpectFragments(error, c.fragments);
    }
    EXPECT_EQ(Lines(ReadBytes(Record("auth"))), c.auth) << "the server's AUTH record";
    EXPECT_EQ(Lines(ReadBytes(Record("mechanisms"))), c.mechanisms);
    // Exactly one connection, so a refused sign-in or a missing STARTTLS must not lead to a second
    // attempt.
    EXPECT_EQ(CountLines(Record("connections")), c.connects ? 1 : 0);
    // Only the start of the session record is compared, so lines after it, such as the size, do
    // not matter. A record shorter than the expected start simply compares unequal.
    if (c.step.empty())
        EXPECT_EQ(ReadBytes(Record("msg-1.session")).substr(0, c.session.size()), c.session);
    else
        EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml"))) << "a message was accepted";
    EXPECT_EQ(error.find("second line"), std::string::npos) << "the command's output is shown";
    // This matters most for the row "command_fails": its script prints kOtherToken before it exits
    // with 3, and the error must give the status without that output.
    ExpectNoToken(error);
    // The arguments are checked only where the command had to supply the token and the send went
    // on to connect. With an environment token the script need not have run, and then there is no
    // file to read.
    if (!c.command.empty() && c.envToken.empty() && c.connects)
        EXPECT_EQ(ReadBytes(m_dir.file("args")), "--account\nops mailbox\n")
            << "the command line split as a shell splits it";
}

// Where a row fails decides whether it connects. A bad token or command and the security "none"
// are known beforehand, so no connection is made; a missing STARTTLS shows only in the server's
// answer, so there is one. In "command_hangs_past_its_limit" the background sleep inherits the
// script's output and can keep it open after the shell is gone, so waiting for the end of the
// output would outlast the limit of 1 s.
INSTANTIATE_TEST_SUITE_P(
    OAuth, TokenSignIn,
    ::testing::Values(
        TokenCase{.name = "token_from_the_environment_takes_oauthbearer",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .auth = {"tls=1 ok=1"},
                  .mechanisms = {"OAUTHBEARER"}},
        TokenCase{.name = "token_from_the_environment_over_xoauth2",
                  .serverArgs = {"--oauth2", kOAuth, "--oauth2-mechanisms", "XOAUTH2"},
                  .envToken = kToken,
                  .auth = {"tls=1 ok=1"},
                  .mechanisms = {"XOAUTH2"}},
        TokenCase{.name = "token_from_a_command",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "cat \"$(dirname \"$0\")/token\"",
                  .auth = {"tls=1 ok=1"},
                  .mechanisms = {"OAUTHBEARER"}},
        TokenCase{.name = "the_environment_token_comes_before_the_command",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .command = "exit 9",
                  .auth = {"tls=1 ok=1"},
                  .mechanisms = {"OAUTHBEARER"}},
        TokenCase{.name = "token_on_implicit_tls",
                  .server = "implicit",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .security = SmtpSecurity::Tls,
                  .auth = {"tls=1 ok=1"},
                  .mechanisms = {"OAUTHBEARER"}},
        TokenCase{.name = "wrong_token_oauthbearer",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kOtherToken,
                  .step = "AUTH",
                  .fragments = {"login as \"ops@example.com\" with a bearer token refused: 535"},
                  .auth = {"tls=1 ok=0"},
                  .mechanisms = {"OAUTHBEARER"}},
        TokenCase{.name = "wrong_token_xoauth2",
                  .serverArgs = {"--oauth2", kOAuth, "--oauth2-mechanisms", "XOAUTH2"},
                  .envToken = kOtherToken,
                  .step = "AUTH",
                  .fragments = {"with a bearer token refused", "invalid_token"},
                  .auth = {"tls=1 ok=0"},
                  .mechanisms = {"XOAUTH2"}},
        TokenCase{.name = "command_fails",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "echo " + kOtherToken + "; exit 3",
                  .step = "token command",
                  .fragments = {"token helper.sh", "failed with exit status 3"},
                  .connects = false},
        TokenCase{.name = "command_hangs_past_its_limit",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "sleep 60 & sleep 60",
                  .commandLimit = std::chrono::seconds(1),
                  .step = "token command",
                  .fragments = {"gave no token within 1 s and was stopped"},
                  .connects = false},
        TokenCase{.name = "command_prints_nothing",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "exit 0",
                  .step = "token command",
                  .fragments = {"printed no token"},
                  .connects = false},
        TokenCase{.name = "command_prints_an_empty_first_line",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "printf '\\n%s\\n' " + kToken,
                  .step = "token command",
                  .fragments = {"printed no token"},
                  .connects = false},
        TokenCase{.name = "command_prints_no_token_but_words",
                  .serverArgs = {"--oauth2", kOAuth},
                  .command = "echo 'Visit the page, then "
                             "enter code 12-34'",
                  .step = "token command",
                  .fragments = {"not a bearer token"},
                  .connects = false},
        TokenCase{.name = "token_without_tls_to_a_remote_server",
                  .server = "none",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .step = "STARTTLS",
                  .fragments = {"does not offer STARTTLS", "only over TLS"}},
        TokenCase{.name = "token_with_security_none_to_a_remote_server",
                  .server = "none",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .security = SmtpSecurity::None,
                  .step = "TLS",
                  .fragments = {"\"none\"", "token goes only over TLS"},
                  .connects = false},
        TokenCase{.name = "token_without_tls_to_loopback",
                  .server = "none",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken,
                  .remote = false,
                  .step = "",
                  .auth = {"tls=0 ok=1"},
                  .mechanisms = {"OAUTHBEARER"},
                  .session = "tls=0\nauth=1\n"},
        TokenCase{.name = "server_offers_only_passwords",
                  .serverArgs = {"--auth", kUser + ":pw"},
                  .envToken = kToken,
                  .step = "AUTH",
                  .fragments = {"offers no sign-in with a bearer token", "LOGIN PLAIN"}},
        TokenCase{.name = "token_with_a_blank_is_refused",
                  .serverArgs = {"--oauth2", kOAuth},
                  .envToken = kToken + " x",
                  .step = "token command",
                  .fragments = {"does not hold a bearer token"},
                  .connects = false},
        TokenCase{.name = "password_sign_in_ignores_a_configured_token",
                  .serverArgs = {"--auth", kUser + ":pw-1"},
                  .envToken = kToken,
                  .signIn = SmtpSignIn::Password,
                  .password = "pw-1",
                  .auth = {"tls=1 ok=1"}},
        TokenCase{.name = "token_sign_in_without_a_source",
                  .serverArgs = {"--oauth2", kOAuth},
                  .signIn = SmtpSignIn::Token,
                  .step = "AUTH",
                  .fragments = {"TESSAREL_SMTP_OAUTH2_TOKEN"},
                  .connects = false}),
    tessarel::test::RowName());

// A descriptor the host left open without close-on-exec does not reach the token command.
TEST_F(CdoOAuthTest, TheTokenCommandGetsOnlyTheStandardDescriptors) {
    std::vector<std::string> args = ServerArgs("starttls");
    args.insert(args.end(), {"--oauth2", kOAuth});
    StartServer(args);
    // Opened without O_CLOEXEC on purpose. The file may not exist yet, hence O_CREAT; TokenCommand
    // fills it further down, before the script reads it.
    const int open = ::open(m_dir.file("token").c_str(), O_RDONLY | O_CREAT, 0600);
    ASSERT_GE(open, 0);
    // A fixed, high number lets the script ask for the descriptor by name. dup2 leaves
    // close-on-exec off on the copy, so a plain fork and exec would hand it on.
    const int leaked = ::dup2(open, 57);
    ::close(open);
    ASSERT_EQ(leaked, 57);
    // $$ is the script's own process. If descriptor 57 is open there, the script exits with 7, the
    // command counts as failed and Send throws; if not, the test before && is false and cat prints
    // the token.
    setenv("TESSAREL_SMTP_TOKEN_COMMAND",
           TokenCommand("[ -e /proc/$$/fd/57 ] && exit 7; cat \"$(dirname \"$0\")/token\"").c_str(),
           1);
    Message message;
    PrepareLogin(message, true);
    // Caught here and not left to GoogleTest, so that the descriptor is closed below even when the
    // send fails.
    try {
        message.Send();
    } catch (const CdoError& e) {
        ADD_FAILURE() << e.what();
    }
    ::close(leaked);
    // One successful AUTH shows that the script ran through to cat and its token reached the
    // server.
    EXPECT_EQ(Lines(ReadBytes(Record("auth"))), (std::vector<std::string>{"tls=1 ok=1"}));
}

// A server that quotes the client's AUTH response back, raw and decoded: the error text keeps
// the server's words and none of the token's forms.
class BearerEcho : public CdoOAuthTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BearerEcho, TheRefusalShowsNoFormOfTheToken) {
    StartOddServer(GetParam());
    setenv("TESSAREL_SMTP_OAUTH2_TOKEN", kToken.c_str(), 1);
    Message message;
    // Not remote: the loopback exception stays on, so the token may go out even if this server
    // offers no TLS, and there is something to echo.
    PrepareLogin(message, false);
    try {
        message.Send();
        ADD_FAILURE() << "the echoing server accepted the message";
    } catch (const CdoError& e) {
        const std::string error = e.what();
        EXPECT_EQ(e.Step(), u"AUTH") << error;
        // The server's own words must survive, with stars in the text; together with ExpectNoToken
        // this rules out both quoting the reply unchanged and dropping it altogether.
        ExpectFragments(error, {"535 5.7.8 rejected", "****"});
        ExpectNoToken(error);
    }
}

INSTANTIATE_TEST_SUITE_P(Echo, BearerEcho, ::testing::Values("bearer-echo", "xoauth2-echo"),
                         [](const auto& row) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "bearer-echo" becomes "bearer_echo". The copy is needed
                             // because the parameter is const.
                             std::string name = row.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// TESSAREL_SMTP_SECURITY (or the setting) against the three kinds of server, without login.
struct SecurityCase {
    const char* name = "";
    // "starttls" refuses to go on without TLS, while "starttls-offered" accepts a plain session
    // too, which is what lets the security "none" succeed against it.
    std::string server{};   // starttls, starttls-offered, none, implicit
    std::string variable{}; // TESSAREL_SMTP_SECURITY; empty: unset
    // No value leaves the choice to the variable. That is not the same as Auto: with the variable
    // "tls" and the setting Auto, the message goes out in plain to a server without TLS, because
    // the setting wins.
    std::optional<SmtpSecurity> setting{};
    bool seam465 = false; // the server's port counts as the implicit-TLS port
    std::string step{};
    std::vector<std::string> fragments{};
    std::string session{}; // start of msg-1.session when it is sent
    // aiosmtpd records a TLS connection only once the handshake is done.
    bool connects = true;
};

void PrintTo(const SecurityCase& row, std::ostream* os) {
    *os << row.name;
}

class Security : public CdoOAuthTest, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(Security, Send) {
    const SecurityCase& c = GetParam();
    // "starttls-offered" is no kind of ServerArgs: it starts from the plain server's flags and
    // adds the offer without the demand.
    std::vector<std::string> args = ServerArgs(c.server == "starttls-offered" ? "none" : c.server);
    if (c.server == "starttls-offered")
        args.push_back("--starttls");
    StartServer(args);
    if (!c.variable.empty())
        setenv("TESSAREL_SMTP_SECURITY", c.variable.c_str(), 1);
    Message message;
    Prepare(message);
    // A client that waits for a greeting from a server that waits for a TLS handshake gets no
    // answer, and only the time limit ends it. Two seconds keep those rows short.
    message.TransportSettings().connectTimeout = std::chrono::seconds(2);
    message.TransportSettings().security = c.setting;
    // The test server does not listen on 465, so its port is declared the implicit-TLS port
    // instead. Auto then starts with TLS, but an explicit StartTls or None still waits for a plain
    // greeting.
    if (c.seam465)
        message.TransportSettings().implicitTlsPort = Port();
    std::string error;
    try {
        message.Send();
        EXPECT_EQ(c.step, "") << "the send succeeded";
        EXPECT_EQ(ReadBytes(Record("msg-1.session")).substr(0, c.session.size()), c.session);
    } catch (const CdoError& e) {
        error = e.what();
        EXPECT_EQ(e.Step().ToUtf8(), c.step) << error;
        ExpectFragments(error, c.fragments);
        EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml"))) << "a message was accepted";
    }
    // One connection at most: a wrong choice must end in an error that names the right one, not in
    // a second try with other security.
    EXPECT_EQ(CountLines(Record("connections")), c.connects ? 1 : 0) << "no retry loop";
}

// The advice the error has to give, shared by the rows where client and server disagree.
const char* const kChooseTls = "choose the security \"tls\"";
const char* const kChooseStartTls = "choose the security \"starttls\"";

// The same plain server shows the difference between a wish and a demand: Auto sends without TLS,
// while StartTls stops at the step STARTTLS even though no login is at stake. Rows with Tls
// against a server that speaks plain fail in the handshake but are still logged as a connection; a
// plain client at an implicit-TLS server never finishes one and is not.
INSTANTIATE_TEST_SUITE_P(
    Choice, Security,
    ::testing::Values(
        SecurityCase{.name = "auto_implicit_on_465",
                     .server = "implicit",
                     .seam465 = true,
                     .session = "tls=1\n"},
        SecurityCase{.name = "auto_starttls", .server = "starttls", .session = "tls=1\n"},
        SecurityCase{
            .name = "auto_starttls_offered", .server = "starttls-offered", .session = "tls=1\n"},
        SecurityCase{.name = "auto_none", .server = "none", .session = "tls=0\n"},
        SecurityCase{.name = "auto_against_implicit_tls_off_465",
                     .server = "implicit",
                     .step = "connect",
                     .fragments = {"the greeting", kChooseTls},
                     .connects = false},
        SecurityCase{.name = "starttls_starttls",
                     .server = "starttls",
                     .setting = SmtpSecurity::StartTls,
                     .session = "tls=1\n"},
        SecurityCase{.name = "starttls_required_without_a_secret",
                     .server = "none",
                     .setting = SmtpSecurity::StartTls,
                     .step = "STARTTLS",
                     .fragments = {"does not offer STARTTLS"}},
        SecurityCase{.name = "starttls_on_the_implicit_tls_port",
                     .server = "implicit",
                     .setting = SmtpSecurity::StartTls,
                     .seam465 = true,
                     .step = "connect",
                     .fragments = {"the greeting", kChooseTls},
                     .connects = false},
        SecurityCase{.name = "tls_on_any_port",
                     .server = "implicit",
                     .setting = SmtpSecurity::Tls,
                     .session = "tls=1\n"},
        SecurityCase{.name = "tls_against_starttls",
                     .server = "starttls",
                     .setting = SmtpSecurity::Tls,
                     .step = "TLS",
                     .fragments = {kChooseStartTls}},
        SecurityCase{.name = "tls_against_plain",
                     .server = "none",
                     .setting = SmtpSecurity::Tls,
                     .step = "TLS",
                     .fragments = {kChooseStartTls}},
        SecurityCase{.name = "none_with_starttls_offered",
                     .server = "starttls-offered",
                     .setting = SmtpSecurity::None,
                     .session = "tls=0\n"},
        SecurityCase{.name = "none_plain",
                     .server = "none",
                     .setting = SmtpSecurity::None,
                     .session = "tls=0\n"},
        SecurityCase{.name = "none_against_implicit_tls",
                     .server = "implicit",
                     .setting = SmtpSecurity::None,
                     .seam465 = true,
                     .step = "connect",
                     .fragments = {kChooseTls},
                     .connects = false},
        SecurityCase{.name = "variable_tls_in_capitals",
                     .server = "implicit",
                     .variable = "TLS",
                     .session = "tls=1\n"},
        SecurityCase{.name = "variable_starttls",
                     .server = "none",
                     .variable = "starttls",
                     .step = "STARTTLS",
                     .fragments = {"does not offer STARTTLS"}},
        SecurityCase{.name = "setting_before_variable",
                     .server = "none",
                     .variable = "tls",
                     .setting = SmtpSecurity::Auto,
                     .session = "tls=0\n"},
        SecurityCase{
            .name = "variable_not_a_choice",
            .server = "none",
            .variable = "maybe",
            .step = "Configuration",
            .fragments = {"TESSAREL_SMTP_SECURITY is \"maybe\"", "auto, starttls, tls or none"},
            .connects = false}),
    tessarel::test::RowName());

// A message larger than the server's SIZE ends before MAIL FROM and gives both sizes; one that
// fits goes out.
struct SizeCase {
    const char* name;
    int limit;
    // Must agree with the limit and the size of the message built in the test, which checks this
    // before it sends.
    bool fits;
};

void PrintTo(const SizeCase& row, std::ostream* os) {
    *os << row.name;
}

class SizeLimit : public CdoOAuthTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLimit, Send) {
    const SizeCase& c = GetParam();
    StartServer({"--size-limit", std::to_string(c.limit)});
    Message message;
    Prepare(message);
    // The attachment brings the message between the two limits of the rows, above 20000 and below
    // 200000 bytes.
    message.AddRelatedBodyPart(CString::FromUtf8(MakeFile("frame.jpg", "\xFF\xD8\xFF", 30000)),
                               u"frame.jpg", cdoRefTypeLocation);
    // Measured on a build made before the send. Send's own build can differ by a few bytes, which
    // is why sizes are compared with a tolerance of 8.
    const std::size_t size = message.GetStream().size();
    // Guards the row itself: for the limit 20000 with fits false the size must be above 20000.
    // Without this, a smaller attachment would make the test fail for a reason hard to see.
    ASSERT_EQ(size > static_cast<std::size_t>(c.limit), !c.fits) << "the message is " << size;
    try {
        message.Send();
        EXPECT_TRUE(c.fits) << "sent although larger than the limit";
        const std::string session = ReadBytes(Record("msg-1.session"));
        // The number starts five characters on, after "size=", and stod stops at the first
        // character that does not belong to it.
        const auto at = session.find("size=");
        ASSERT_NE(at, std::string::npos) << session;
        // Date and Message-ID make each build of the message a few bytes longer or shorter.
        EXPECT_NEAR(std::stod(session.substr(at + 5)), static_cast<double>(size), 8.0)
            << "the whole message arrived: " << session;
    } catch (const CdoError& e) {
        EXPECT_FALSE(c.fits) << e.what();
        const std::string error = e.what();
        EXPECT_EQ(e.Step(), u"MAIL FROM") << error;
        // Sets a blank before each group of three digits from the right, the way the error writes
        // sizes. For 20000 the loop starts at 2, gives "20 000" and ends at -1; a number of up to
        // three digits stays as it is.
        auto grouped = [](std::size_t v) {
            std::string d = std::to_string(v);
            for (auto i = static_cast<long>(d.size()) - 3; i > 0; i -= 3)
                d.insert(static_cast<std::size_t>(i), " ");
            return d;
        };
        const auto at = error.find("the message is ");
        ASSERT_NE(at, std::string::npos) << error;
        std::string digits;
        // 15 is the length of "the message is ". Blanks between the groups are skipped, so "41 234
        // bytes" gives "41234" and the loop ends at the b.
        for (std::size_t i = at + 15;
             i < error.size() && (std::isdigit(error[i]) || error[i] == ' '); ++i)
            if (error[i] != ' ')
                digits += error[i];
        // Must come before stoull, which throws when it is given no digits.
        ASSERT_FALSE(digits.empty()) << error;
        EXPECT_NEAR(static_cast<double>(std::stoull(digits)), static_cast<double>(size), 8.0)
            << error;
        // The limit is known exactly, so it is looked for as text; the message's own size is only
        // compared within the tolerance above.
        for (const std::string& fragment :
             {"the " + grouped(c.limit) + " bytes", std::string("(SIZE); nothing was sent")})
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "expected " << Visible(fragment) << " in " << Visible(error);
        EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml")));
    }
}

INSTANTIATE_TEST_SUITE_P(Size, SizeLimit,
                         ::testing::Values(SizeCase{"larger_than_the_limit", 20000, false},
                                           SizeCase{"within_the_limit", 200000, true}),
                         tessarel::test::RowName());

// The connection check: greeting, TLS details, the offered mechanisms and the sign-in, and
// nothing sent.
TEST_F(CdoOAuthTest, CheckReportsEachStepAndSendsNothing) {
    std::vector<std::string> args = ServerArgs("starttls");
    args.insert(args.end(), {"--oauth2", kOAuth, "--size-limit", "1000000"});
    StartServer(args);
    setenv("TESSAREL_SMTP_OAUTH2_TOKEN", kToken.c_str(), 1);
    Message message;
    PrepareLogin(message, true);
    // Both checks below fill the same report, so the second one also shows what happens to values
    // left from an earlier run.
    SmtpCheckReport report;
    ASSERT_NO_THROW(message.CheckConnection(report));
    // A blank after the code marks the last line of an SMTP reply; a line that others follow has a
    // hyphen there.
    EXPECT_EQ(report.greeting.substr(0, 4), "220 ");
    EXPECT_TRUE(report.tls);
    EXPECT_EQ(report.tlsVersion.substr(0, 4), "TLSv");
    EXPECT_EQ(report.certificateSubject, "CN=127.0.0.1");
    // The expiry depends on when the certificate was made, so only the length of the text is
    // compared: date, time and zone, 23 characters.
    EXPECT_EQ(report.certificateExpiry.size(), std::string("2026-12-20 19:00:00 UTC").size())
        << report.certificateExpiry;
    EXPECT_EQ(report.offer.authMechanisms, (std::vector<std::string>{"OAUTHBEARER", "XOAUTH2"}));
    EXPECT_EQ(report.offer.sizeLimit, std::optional<std::uint64_t>(1000000));
    EXPECT_TRUE(report.signedIn);
    EXPECT_EQ(report.quitReply.substr(0, 4), "221 ") << "the check ends with QUIT";
    // Read before the second check, which signs in at the same server and would add to this
    // record.
    EXPECT_EQ(Lines(ReadBytes(Record("auth"))), (std::vector<std::string>{"tls=1 ok=1"}));
    EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml")));

    // The new token replaces the first one for the whole process, and the refusal expected below
    // shows that the variable is read again for this check.
    setenv("TESSAREL_SMTP_OAUTH2_TOKEN", kOtherToken.c_str(), 1);
    Message refused;
    PrepareLogin(refused, true);
    try {
        refused.CheckConnection(report);
        ADD_FAILURE() << "a refused token passed the check";
    } catch (const CdoError& e) {
        EXPECT_EQ(e.Error(), CDO_E_LOGON_FAILURE) << e.what();
        ExpectNoToken(e.what());
    }
    EXPECT_EQ(report.offer.authMechanisms, (std::vector<std::string>{"OAUTHBEARER", "XOAUTH2"}))
        << "what was seen before the failure stays in the report";
    // The first check left this true, so false here means that a failed check takes the earlier
    // result back.
    EXPECT_FALSE(report.signedIn);
    EXPECT_FALSE(std::filesystem::exists(Record("msg-1.eml")));
}

// The token command's line is split as a shell splits words, and nothing is expanded.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};

void PrintTo(const SplitCase& row, std::ostream* os) {
    *os << row.name;
}

class SplitCommand : public ::testing::TestWithParam<SplitCase> {};

// Calls the splitter directly, without a server or a script, and compares the words in their
// order.
TEST_P(SplitCommand, Words) {
    EXPECT_EQ(SplitCommandLine(GetParam().text), GetParam().words) << Visible(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, SplitCommand,
    ::testing::Values(
        SplitCase{"blanks_separate",
                  "  /usr/bin/helper  get\ttoken ",
                  {"/usr/bin/helper", "get", "token"}},
        SplitCase{
            "single_quotes_keep_everything", "a 'b  $HOME \\ \"c\"'", {"a", "b  $HOME \\ \"c\""}},
        SplitCase{"double_quotes_keep_blanks",
                  "a \"b c\" \"d\\\"e\\\\f\\$g\\x\"",
                  {"a", "b c", "d\"e\\f$g\\x"}},
        SplitCase{"backslash_outside_quotes", "a\\ b c\\'d", {"a b", "c'd"}},
        SplitCase{"quotes_join_a_word", "--scope='mail '\"send\"x", {"--scope=mail sendx"}},
        SplitCase{"empty_quotes_are_a_word", "a '' \"\"", {"a", "", ""}},
        SplitCase{"nothing_expanded",
                  "a $(id) `id` ~ *; | b",
                  {"a", "$(id)", "`id`", "~", "*;", "|", "b"}},
        SplitCase{"empty", "   ", {}}),
    tessarel::test::RowName());

// The three ways a line can end unfinished: an open single quote, an open double quote and a
// backslash with nothing after it. Each must throw and not return the words read so far.
TEST(SplitCommandRefused, UnclosedQuotesAndATrailingBackslash) {
    for (const std::string text : {"a 'b", "a \"b", "a\\"})
        EXPECT_THROW(SplitCommandLine(text), CdoError) << Visible(text);
}

} // namespace
} // namespace tessarel::cdotest
