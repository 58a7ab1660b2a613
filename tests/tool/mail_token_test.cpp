// tessarel mail with a bearer token (--oauth2), the TLS choice (--security) and the connection
// check (--check), run as a program against aiosmtpd on loopback with STARTTLS under a test CA,
// the servers offering only XOAUTH2 and OAUTHBEARER. Every row checks that no form of the token
// reaches the tool's output.
#include "cdotest.h"
#include "net.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessarel::test;
using tessarel::cdotest::Base64;
using tessarel::cdotest::Certs;
using tessarel::test::SmtpServer;

namespace {

// Both paths come from macros set by the build: the tool under test and the source tree that holds
// the sample incident.
const std::string kTool = TESSAREL_TOOL;
const std::string kSample = std::string(TESSAREL_SOURCE_DIR) + "/samples/incident.json";
const std::string kUser = "ops@example.test";
// The token mixes dots, dashes, a tilde, a plus, a slash and an equals sign, so a step that
// escapes or cuts it would make the sign-in rows fail.
const std::string kToken = "ya29.Tool-Test_Token~q/r+s=";
// The server is started with kToken alone, so this one must come back refused with 535.
const std::string kWrongToken = "ya29.Revoked-Token_1111";

// Looks in both output streams for each of the two tokens, whichever the row used, in two forms:
// plain, and as the Base64 of the XOAUTH2 sign-in string with its user. The string literal is
// split after \x01 on purpose: a hex escape takes as many hex digits as follow, so "\x01auth"
// would swallow the a and the searched form would never match.
void ExpectNoToken(const RunResult& r, const std::string& name) {
    for (const std::string& token : {kToken, kWrongToken})
        for (const std::string& form :
             {token, Base64("user=" + kUser + "\x01" + "auth=Bearer " + token + "\x01\x01")}) {
            EXPECT_EQ(r.out.find(form), std::string::npos) << name << ": stdout shows " << form;
            EXPECT_EQ(r.err.find(form), std::string::npos)
                << name << ": stderr shows " << form << "\n"
                << r.err;
        }
}

// The search resumes behind the inserted text, so a replacement that itself contains the
// placeholder is not replaced again. The placeholder must not be empty, because an empty one
// matches at every position and the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The rows fill these fields by position, so a new field belongs at the end with a default. A row
// may stop after words and then expects no message sent, an empty AUTH record and a loopback
// server.
struct ToolRow {
    const char* name;
    std::vector<std::string> serverArgs; // behind --record; @CERT@ and @KEY@ are the test's
    std::vector<std::string> toolArgs;   // @SERVER@ is host:port
    std::vector<std::string> env;        // @COMMAND@ is the token command
    // Written into a script for every row, but run only where the row's environment names
    // @COMMAND@. A body can read the file "token", which lies beside the script, through the
    // folder of $0.
    std::string commandBody;             // the token command's script
    // The table uses 0 for success, 2 for a wrong command line, 4 for no secure connection, 5 for
    // a failed login and 7 for a refused message.
    int exitCode;
    std::vector<std::string> words; // in standard error, in this order
    bool sent = false;
    // Only false is checked, by an empty connections record. True asserts nothing.
    bool connects = true;
    // One entry per line of the record; "tls=1 ok=0" stands for a refused sign-in over TLS. Left
    // empty, it demands that nothing was recorded.
    std::vector<std::string> auth{}; // the server's AUTH record
    bool outside = false;            // reached through a non-loopback address
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of ToolRow.
// Without it a failure would print the row's raw bytes.
void PrintTo(const ToolRow& row, std::ostream* os) {
    *os << row.name;
}

// The certificate paths are known only once a test runs, so the table carries placeholders and the
// test body fills them in.
const std::vector<std::string> kTls = {"--require-starttls", "--cert", "@CERT@", "--key", "@KEY@"};
// With tls false the server gets neither the STARTTLS demand nor a certificate, which the row
// about a token without TLS relies on.
std::vector<std::string> Server(std::vector<std::string> more, bool tls = true) {
    std::vector<std::string> all = tls ? kTls : std::vector<std::string>();
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
const std::vector<std::string> kOAuth = {"--oauth2", kUser + ":" + kToken};
// A complete send line for the sample incident; a row adds only what it is about.
std::vector<std::string> Send(std::vector<std::string> more) {
    std::vector<std::string> all = {kSample,    "--to",     "lead@example.test", "--smtp-server",
                                    "@SERVER@", "--sender", "loss@example.test"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
// A check needs no incident and no recipient, just the server.
std::vector<std::string> Check(std::vector<std::string> more) {
    std::vector<std::string> all = {"--check", "--smtp-server", "@SERVER@"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
const std::vector<std::string> kAsUser = {"--user", kUser, "--oauth2"};
const std::string kEnvToken = "TESSAREL_SMTP_OAUTH2_TOKEN=" + kToken;
const std::string kEnvCommand = "TESSAREL_SMTP_TOKEN_COMMAND=@COMMAND@";

// The rows are built at program start from the constants and helpers above, so those must stay
// defined before the table. The failing command prints the token before it exits with 3, which
// lets the output check catch an error text that quotes what the command printed. The hanging one
// sleeps for 60 s while the scale of 0.05 brings the expected message down to 2 s, so the tool
// must give up long before the command ends.
const ToolRow kRows[] = {
    {"token_from_the_environment",
     Server(kOAuth),
     Send(kAsUser),
     {kEnvToken},
     "",
     0,
     {"connecting to", "sent to lead@example.test"},
     true,
     true,
     {"tls=1 ok=1"}},
    {"token_from_a_command",
     Server(kOAuth),
     Send(kAsUser),
     {kEnvCommand},
     "cat \"$(dirname \"$0\")/token\"",
     0,
     {"sent to lead@example.test"},
     true,
     true,
     {"tls=1 ok=1"}},
    {"wrong_token",
     Server(kOAuth),
     Send(kAsUser),
     {"TESSAREL_SMTP_OAUTH2_TOKEN=" + kWrongToken},
     "",
     5,
     {"login failed", "with a bearer token refused", "535"},
     false,
     true,
     {"tls=1 ok=0"}},
    {"token_command_fails",
     Server(kOAuth),
     Send(kAsUser),
     {kEnvCommand},
     "echo " + kToken + "; exit 3",
     5,
     {"login failed", "exit status 3"},
     false,
     false},
    {"token_command_hangs",
     Server(kOAuth),
     Send(kAsUser),
     {kEnvCommand, "TESSAREL_SMTP_TIMEOUT_SCALE=0.05"},
     "sleep 60",
     5,
     {"login failed", "gave no token within 2 s"},
     false,
     false},
    {"token_command_prints_nothing",
     Server(kOAuth),
     Send(kAsUser),
     {kEnvCommand},
     "true",
     5,
     {"login failed", "printed no token"},
     false,
     false},
    {"token_without_tls_to_another_machine",
     Server(kOAuth, false),
     Send(kAsUser),
     {kEnvToken},
     "",
     4,
     {"no secure connection", "does not offer STARTTLS"},
     false,
     true,
     {},
     true},
    {"oauth2_without_a_token_source",
     Server(kOAuth),
     Send(kAsUser),
     {},
     "",
     2,
     {"--oauth2 needs a token", "TESSAREL_SMTP_TOKEN_COMMAND"},
     false,
     false},
    {"oauth2_without_a_user",
     Server(kOAuth),
     Send({"--oauth2"}),
     {kEnvToken},
     "",
     2,
     {"--user"},
     false,
     false},
    {"message_over_the_size_limit",
     Server({"--size-limit", "10000"}, false),
     Send({}),
     {},
     "",
     7,
     {"refused the message", "larger than the 10 000 bytes", "(SIZE); nothing was sent"}},
    {"security_tls_against_starttls",
     Server({}),
     Send({"--security", "tls"}),
     {},
     "",
     4,
     {"no secure connection", "choose the security \"starttls\""},
     false,
     true},
    {"security_not_a_choice",
     Server({}),
     Send({"--security", "sometimes"}),
     {},
     "",
     2,
     {"--security sometimes: choose auto, starttls, tls or none"},
     false,
     false},
    {"check_accepts_the_token",
     Server(kOAuth),
     Check(kAsUser),
     {kEnvToken},
     "",
     0,
     {"checking 127.0.0.1:", "greeting: 220 ", "TLS: TLSv1.", "subject CN=127.0.0.1",
      "valid until 20", "sign-in mechanisms offered: OAUTHBEARER XOAUTH2",
      "sign-in as \"ops@example.test\" worked with the bearer token", "QUIT: 221",
      "check passed; nothing was sent"},
     false,
     true,
     {"tls=1 ok=1"}},
    {"check_refuses_the_token",
     Server(kOAuth),
     Check(kAsUser),
     {"TESSAREL_SMTP_OAUTH2_TOKEN=" + kWrongToken},
     "",
     5,
     {"greeting: 220 ", "TLS: TLSv1.", "sign-in mechanisms offered: OAUTHBEARER XOAUTH2",
      "login failed", "535"},
     false,
     true,
     {"tls=1 ok=0"}},
    {"check_without_a_user",
     Server({"--size-limit", "12345"}),
     Check({}),
     {},
     "",
     0,
     {"greeting: 220 ", "TLS: TLSv1.", "message size limit: 12345 bytes", "sign-in: not tried"}},
    // The whole send line, so that what is checked is what will run: the same connection.
    {"check_takes_the_whole_send_line",
     Server(kOAuth),
     Check({kSample, "--to", "lead@example.test", "--cc", "audit@example.test", "--sender",
            "loss@example.test", "--subject", "Till 3", "--message", "Look", "--user", kUser,
            "--oauth2"}),
     {kEnvToken},
     "",
     0,
     {"checking 127.0.0.1:", "greeting: 220 ", "TLS: TLSv1.",
      "sign-in as \"ops@example.test\" worked with the bearer token",
      "check passed; nothing was sent"},
     false,
     true,
     {"tls=1 ok=1"}},
};

class MailToken : public ::testing::TestWithParam<ToolRow> {};

TEST_P(MailToken, ExitsWithItsCodeAndNeverShowsTheToken) {
    const ToolRow& row = GetParam();
    // Stops here if the certificates could not be made; otherwise the TLS rows would fail with
    // misleading messages.
    ASSERT_EQ(Certs().Failure(), "");
    // Declared before the servers, so it is destroyed after them: their records and logs lie under
    // its paths.
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    std::vector<std::string> args{"--record", s.path("record")};
    for (const auto& a : row.serverArgs)
        args.push_back(Replace(Replace(a, "@CERT@", Certs().Path("server.crt")), "@KEY@",
                               Certs().Path("server.key")));
    SmtpServer server("smtp_server.py", args, s.path("server.log"));
    std::string host = "127.0.0.1";
    int port = server.Port();
    std::unique_ptr<SmtpServer> forwarder;
    // The server itself stays on loopback. The forwarder is given the machine's outside address
    // and the server's port, so the tool sees a host that is not loopback, where a token without
    // TLS must be refused.
    if (row.outside) {
        host = OutsideAddress();
        if (host.empty())
            GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
        forwarder = std::make_unique<SmtpServer>(
            "../tool/forward.py", std::vector<std::string>{host, std::to_string(port)},
            s.path("forward.log"));
        // The server's own port has already gone into the forwarder's arguments, so from here on
        // port means the one the tool connects to.
        port = forwarder->Port();
    }

    // The space in the name is deliberate: the command works only if its quoting survives, hence
    // the single quotes around the path further down.
    const std::string script = s.path("token helper.sh");
    WriteBytes(script, "#!/bin/sh\n" + row.commandBody + "\n");
    ::chmod(script.c_str(), 0700);
    // The file ends in a newline, as a command's output usually does. The row that reads it
    // expects ok=1, so the newline must not become part of the token.
    WriteBytes(s.path("token"), kToken + "\n");
    std::vector<std::string> toolArgs{"mail"};
    for (const auto& a : row.toolArgs)
        toolArgs.push_back(Replace(a, "@SERVER@", host + ":" + std::to_string(port)));
    // The test CA is handed to the tool so that it can verify the server's certificate.
    std::vector<std::string> env{
        "TMPDIR=" + s.tmpdir(),        "-TESSAREL_SMTP_PASSWORD",
        "-TESSAREL_SMTP_OAUTH2_TOKEN", "-TESSAREL_SMTP_TOKEN_COMMAND",
        "-TESSAREL_SMTP_SECURITY",     "TESSAREL_SMTP_CA_FILE=" + Certs().Path("ca.crt")};
    // The row's settings go behind the common ones, because a row may set a variable that is
    // listed there with a minus.
    for (const auto& e : row.env)
        env.push_back(Replace(e, "@COMMAND@", "'" + script + "'"));

    const RunResult r = RunProgram(kTool, toolArgs, s.dir(), env, {}, 60);
    // Fatal, since the exit code and output of a run that was cut off would say nothing about the
    // row.
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\nstderr: " << r.err;
    // Each search starts behind the previous match, which enforces the order. For the wrong token,
    // "535" counts only after "with a bearer token refused". A missing text leaves the position
    // alone, so the later ones are still looked for.
    std::size_t at = 0;
    for (const auto& w : row.words) {
        const auto found = r.err.find(w, at);
        EXPECT_NE(found, std::string::npos)
            << row.name << ": missing or out of order: \"" << w << "\"\nstderr: " << r.err;
        if (found != std::string::npos)
            at = found + w.size();
    }
    // Progress, results and errors all belong on standard error, for a check as well as for a
    // send.
    EXPECT_EQ(r.out, "") << row.name << ": standard output stays empty";
    ExpectNoToken(r, row.name);
    EXPECT_EQ(Exists(s.path("record/msg-1.eml")), row.sent) << row.name;
    // The whole record is compared, not searched: {"tls=1 ok=1"} becomes "tls=1 ok=1\n", and a
    // second sign-in line would fail the row.
    EXPECT_EQ(ReadBytes(s.path("record/auth")),
              [&] {
                  std::string lines;
                  for (const auto& l : row.auth)
                      lines += l + "\n";
                  return lines;
              }())
        << row.name << ": the server's AUTH record";
    if (!row.connects)
        EXPECT_EQ(ReadBytes(s.path("record/connections")), "")
            << row.name << ": nothing may connect";
}

INSTANTIATE_TEST_SUITE_P(Rows, MailToken, ::testing::ValuesIn(kRows), tessarel::test::RowName());

// The texts may stand in any order. The equals sign after TESSAREL_SMTP_TOKEN_COMMAND is what
// demands an example assignment and not just the name.
TEST(MailHelp, NamesTheTokenSettingsWithAnExample) {
    Scratch s;
    const RunResult r = RunProgram(kTool, {"mail", "--help"}, s.dir());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* words :
         {"--oauth2", "TESSAREL_SMTP_OAUTH2_TOKEN", "TESSAREL_SMTP_TOKEN_COMMAND=", "--security",
          "auto", "starttls", "none", "--check"})
        EXPECT_NE(r.out.find(words), std::string::npos) << words << "\n" << r.out;
}

} // namespace
