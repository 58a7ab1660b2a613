// tessarel mail, run as a program against real SMTP servers on loopback (aiosmtpd, and the
// hand-written server for silence and dropped connections): one row per failure with its exit
// code and message, and a send whose message is read back by Python's email package.
#include "mail.h"
#include "net.h"
#include "scratch.h"
#include "terminal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace tessarel::test;

namespace {

// Drives the built tool as a child process and judges it from outside: by exit code, by what it
// prints, and by what the Python servers leave in a record folder. One table of failures feeds a
// parameterised test, a smaller table feeds the password test, and single tests cover successful
// sends. A test that uses a server starts it first, because its port goes into the tool's
// arguments, and reads the record only after the tool has ended. Every test works in its own
// scratch folder, while the certificate is shared by the whole process.
const std::string kTool = TESSAREL_TOOL;
const std::string kSource = TESSAREL_SOURCE_DIR;
const std::string kData = TESSAREL_COMPOSE_DATA;
const std::string kSample = kSource + "/samples/incident.json";
constexpr char kPassword[] = "s3cret-Pw";
// base64 of the password, and of the AUTH PLAIN response "\0ops\0s3cret-Pw".
constexpr char kPasswordBase64[] = "czNjcmV0LVB3";
// The response is 14 bytes, so its base64 is 19 characters and one "=". The "=" is left out here,
// which lets the search match the text with or without padding.
constexpr char kPlainBase64[] = "AG9wcwBzM2NyZXQtUHc";

// The tool with stdinText as its standard input.
RunResult RunMail(const Scratch& s, const std::vector<std::string>& args,
                  std::vector<std::string> env, const std::string& stdinText = {}) {
    // The file is written even for an empty text: a tool that reads standard input then meets end
    // of file at once instead of waiting for someone to type.
    WriteBytes(s.path("stdin"), stdinText);
    // The second "sh" becomes $0, so "$@" begins with the tool's path and passes each argument on
    // unchanged, even one holding spaces or line breaks. exec replaces the shell with the tool, so
    // the exit code is the tool's own. The input path travels in the environment and needs no
    // quoting inside the script.
    std::vector<std::string> all{"-c", "exec \"$@\" < \"$TESSAREL_TEST_STDIN\"", "sh", kTool,
                                 "mail"};
    all.insert(all.end(), args.begin(), args.end());
    env.push_back("TMPDIR=" + s.tmpdir());
    env.push_back("TESSAREL_TEST_STDIN=" + s.path("stdin"));
    return RunProgram("/bin/sh", all, s.dir(), env, {}, 60);
}

// Searches both streams for the password as typed and in its two encoded forms, since a printed
// SMTP dialogue would show it encoded rather than plain.
void ExpectNoSecret(const RunResult& r, const std::string& name) {
    for (const char* secret : {kPassword, kPasswordBase64, kPlainBase64}) {
        EXPECT_EQ(r.out.find(secret), std::string::npos) << name << ": stdout shows " << secret;
        EXPECT_EQ(r.err.find(secret), std::string::npos)
            << name << ": stderr shows " << secret << "\n"
            << r.err;
    }
}

// A self-signed certificate for 127.0.0.1, made once; the folder lives as long as the process.
const std::string& SelfSignedFolder() {
    // The two statics are set up in this order on the first call, and the lambda needs the folder
    // to exist. Later calls only return the path.
    static const TempFolder folder("tessarel-tool-certs");
    static const std::string made = [] {
        const std::string tmpl = folder.path();
        const RunResult r = RunProgram(
            "/usr/bin/openssl",
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", tmpl + "/self.key", "-out", tmpl + "/self.crt", "-days", "2", "-subj",
             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
            tmpl);
        // A failure here is reported in whichever test calls first. The path is returned all the
        // same and openssl is not run again, so later rows that need the certificate fail on
        // missing files.
        EXPECT_EQ(r.exitCode, 0) << "openssl: " << r.err;
        return tmpl;
    }();
    return made;
}

// One failure case. The rows fill it by position, so a new field belongs at the end with a default
// value, or every row must change. A row that sets outside must also write out reachesServer
// before it.
struct MailRow {
    const char* name;
    // "smtp_server.py", "odd_smtp_server.py", or "" for a closed port.
    const char* script;
    std::vector<std::string> serverArgs; // behind --record
    std::vector<std::string>
        toolArgs; // instead of the usual ones when not empty; @PORT@ is the port
    // Extra environment for the tool. A row that does not mention the password variable gets an
    // entry for it from the test.
    std::vector<std::string> env;
    // In the rows below, 1 is a report that could not be composed, 2 a wrong command line or
    // missing password, 3 a server not reached or lost, 4 no secure connection, 5 a failed login,
    // 6 a refused recipient, and 7 a refused sender or message.
    int exitCode;
    // Pieces of text that must each appear somewhere in standard error, in any order.
    std::vector<std::string> words;
    bool reachesServer = true; // false: nothing may connect
    // Reached through a non-loopback address of this machine, where a password needs TLS; the
    // row then checks that no AUTH was made.
    bool outside = false;
};

// There are two recipients so that a row can refuse the second while the first is accepted. Must
// stay above kRows, which copies it through Usual() while the globals are being initialised, from
// top to bottom.
const std::vector<std::string> kUsual = {kSample,
                                         "--to",
                                         "ops@example.test;audit@example.test",
                                         "--smtp-server",
                                         "127.0.0.1:@PORT@",
                                         "--sender",
                                         "loss@example.test"};
std::vector<std::string> Usual(std::vector<std::string> more) {
    std::vector<std::string> all = kUsual;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}
// Used by kRows during initialisation too, so it also has to be defined before the table.
const std::string kEnvPassword = std::string("TESSAREL_SMTP_PASSWORD=") + kPassword;

const MailRow kRows[] = {
    {"connection_refused",
     "",
     {},
     {},
     {},
     3,
     {"could not be reached", "cannot connect", "127.0.0.1:"}},
    {"greeting_refused",
     "odd_smtp_server.py",
     {"--mode", "greeting-554"},
     {},
     {},
     3,
     {"could not be reached", "554"}},
    {"server_never_greets",
     "odd_smtp_server.py",
     {"--mode", "silent"},
     {},
     {"TESSAREL_SMTP_TIMEOUT_SCALE=0.05"},
     3,
     {"could not be reached", "in time"}},
    {"connection_dropped_at_mail",
     "odd_smtp_server.py",
     {"--mode", "drop-at-mail"},
     {},
     {},
     3,
     {"could not be reached", "MAIL FROM"}},
    {"untrusted_certificate",
     "smtp_server.py",
     {"--starttls", "--cert", "@CERT@", "--key", "@KEY@"},
     {},
     {},
     4,
     {"no secure connection", "TLS"}},
    {"starttls_missing_with_a_password",
     "smtp_server.py",
     {"--auth", std::string("ops:") + kPassword},
     Usual({"--user", "ops"}),
     {kEnvPassword},
     4,
     {"no secure connection", "does not offer STARTTLS"},
     true,
     true},
    {"starttls_refused_with_a_password",
     "smtp_server.py",
     {"--refuse-starttls", "--cert", "@CERT@", "--key", "@KEY@", "--auth",
      std::string("ops:") + kPassword},
     Usual({"--user", "ops"}),
     {kEnvPassword},
     4,
     {"no secure connection", "STARTTLS refused", "454"},
     true,
     true},
    {"wrong_password",
     "smtp_server.py",
     {"--auth", "ops:another"},
     Usual({"--user", "ops"}),
     {kEnvPassword},
     5,
     {"login failed", "\"ops\"", "535"}},
    {"recipient_refused",
     "smtp_server.py",
     {"--rcpt-reply", "audit@example.test=550 5.1.1 no such user"},
     {},
     {},
     6,
     {"refused a recipient", "audit@example.test", "550 5.1.1"}},
    {"sender_refused",
     "smtp_server.py",
     {"--mail-reply", "553 5.7.1 sender not allowed"},
     {},
     {},
     7,
     {"refused the message", "MAIL FROM", "553 5.7.1"}},
    {"data_command_refused",
     "smtp_server.py",
     {"--data-cmd-reply", "554 5.7.1 no DATA today"},
     {},
     {},
     7,
     {"refused the message", "DATA", "554 5.7.1"}},
    {"message_refused_after_data",
     "smtp_server.py",
     {"--data-reply", "554 5.7.1 looks like spam"},
     {},
     {},
     7,
     {"refused the message", "after DATA", "554 5.7.1"}},
    {"no_receipt_table",
     "smtp_server.py",
     {},
     {kData + "/no_table.json", "--to", "ops@example.test", "--smtp-server", "127.0.0.1:@PORT@",
      "--sender", "loss@example.test"},
     {},
     1,
     {"TrTable", "nothing was sent"},
     false},
    {"line_break_in_recipient",
     "smtp_server.py",
     {},
     {kSample, "--to", "ops@example.test\r\nRCPT TO:<evil@example.test>", "--smtp-server",
      "127.0.0.1:@PORT@", "--sender", "loss@example.test"},
     {},
     2,
     {"cannot be sent"},
     false},
    {"no_recipient",
     "smtp_server.py",
     {},
     {kSample, "--smtp-server", "127.0.0.1:@PORT@", "--sender", "loss@example.test"},
     {},
     2,
     {"usage"},
     false},
    {"password_as_argument",
     "smtp_server.py",
     {},
     Usual({"--user", "ops", "--password", kPassword}),
     {},
     2,
     {"never taken from the command line"},
     false},
    {"server_text_with_a_path",
     "smtp_server.py",
     {},
     {kSample, "--to", "ops@example.test", "--smtp-server", "127.0.0.1:@PORT@/x", "--sender",
      "loss@example.test"},
     {},
     2,
     {"not a host name"},
     false},
    {"user_without_password",
     "smtp_server.py",
     {"--auth", "ops:another"},
     Usual({"--user", "ops"}),
     {"-TESSAREL_SMTP_PASSWORD"},
     2,
     {"needs a password", "TESSAREL_SMTP_PASSWORD"},
     false},
};

// googletest finds this by argument type when it prints a parameter, so it must stay in the
// namespace of MailRow. Without it a failing row would be shown as raw bytes.
void PrintTo(const MailRow& row, std::ostream* os) {
    *os << row.name;
}

// Replaces every occurrence. The search goes on behind the inserted text, so a replacement that
// contains the searched text does not loop: "a" to "aa" turns "a" into "aa" and stops. The
// searched text must not be empty, as it would be found at every position without end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

class MailFailure : public ::testing::TestWithParam<MailRow> {};

TEST_P(MailFailure, ExitsWithItsCodeAndSaysWhy) {
    const MailRow& row = GetParam();
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    std::unique_ptr<SmtpServer> server;
    // Stands for rows without a script, where nothing listens. A started server's port takes its
    // place below.
    int port = ClosedPort();
    if (*row.script) {
        std::vector<std::string> args{"--record", s.path("record")};
        // Both replacements are worked out for every argument, so the first row with any server
        // argument creates the certificate, even if it names neither placeholder.
        for (const auto& a : row.serverArgs)
            args.push_back(Replace(Replace(a, "@CERT@", SelfSignedFolder() + "/self.crt"), "@KEY@",
                                   SelfSignedFolder() + "/self.key"));
        server = std::make_unique<SmtpServer>(row.script, args, s.path("server.log"));
        port = server->Port();
    }
    std::string host = "127.0.0.1";
    std::unique_ptr<SmtpServer> forwarder;
    // The SMTP server stays on loopback and the tool is pointed at the forwarder on the outside
    // address. The forwarder is given the server's port, so port may be overwritten only after it
    // has started.
    if (row.outside) {
        host = OutsideAddress();
        if (host.empty())
            GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
        forwarder = std::make_unique<SmtpServer>(
            "../tool/forward.py", std::vector<std::string>{host, std::to_string(port)},
            s.path("forward.log"));
        port = forwarder->Port();
    }
    std::vector<std::string> args;
    for (const auto& a : row.toolArgs.empty() ? kUsual : row.toolArgs)
        args.push_back(Replace(a, "127.0.0.1:@PORT@", host + ":" + std::to_string(port)));
    std::vector<std::string> env = row.env;
    // The search matches both the entry that sets the variable and the one with a leading minus,
    // so a row's own choice stands. Otherwise a password in the environment of whoever runs the
    // tests could change the result.
    if (std::none_of(env.begin(), env.end(), [](const std::string& e) {
            return e.find("TESSAREL_SMTP_PASSWORD") != std::string::npos;
        }))
        env.push_back("-TESSAREL_SMTP_PASSWORD");

    const RunResult r = RunMail(s, args, env);
    // Stops here on a timeout, since the exit code and messages of a tool that was cut off would
    // only mislead.
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode) << row.name << "\nstderr: " << r.err;
    for (const auto& w : row.words)
        EXPECT_NE(r.err.find(w), std::string::npos)
            << row.name << ": the message should contain \"" << w << "\"\nstderr: " << r.err;
    EXPECT_EQ(r.out, "") << row.name << ": standard output stays empty";
    ExpectNoSecret(r, row.name);
    // Holds for every row, including the refused recipient: one refusal keeps the message from the
    // other recipient as well.
    EXPECT_FALSE(Exists(s.path("record/msg-1.eml"))) << row.name << ": a message was accepted";
    if (row.outside) {
        EXPECT_EQ(ReadBytes(s.path("record/auth")), "")
            << row.name << ": a login was made without TLS";
    }
    // The server is running in these rows too, so an empty connection record shows that the tool
    // gave up before it opened a connection.
    if (!row.reachesServer) {
        EXPECT_EQ(ReadBytes(s.path("record/connections")), "")
            << row.name << ": nothing may connect";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MailFailure, ::testing::ValuesIn(kRows), RowName());

// The recorded message as Python's email package reads it.
QJsonObject ReadBack(const Scratch& s, const std::string& eml) {
    ::mkdir(s.path("parts").c_str(), 0700);
    const std::string json = ReadMail("report", eml, s.path("parts"));
    // Text that is not a JSON object gives an empty object here. The checks that follow then fail
    // on empty values instead of crashing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// On a terminal the upload is shown as it goes, bytes sent of the message's size; --quiet shows
// neither the bar nor the steps.
TEST(MailSend, ShowsTheUploadOnATerminalAndNothingWhenQuiet) {
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    // A frame of 3 MiB (any bytes: the mail carries the file as it is).
    WriteBytes(s.path("frame.jpg"), std::string(3 * 1024 * 1024, 'x'));
    WriteBytes(s.path("i.json"), "{ \"template\": \"" + kSource +
                                     "/samples/template.htm\", \"image\": \"frame.jpg\" }");
    SmtpServer server("smtp_server.py", {"--record", s.path("record")}, s.path("server.log"));
    const std::vector<std::string> args{
        "mail",          s.path("i.json"),
        "--to",          "ops@example.test",
        "--smtp-server", "127.0.0.1:" + std::to_string(server.Port()),
        "--sender",      "loss@example.test"};
    const std::vector<std::string> env{"TMPDIR=" + s.tmpdir(), "-TESSAREL_SMTP_PASSWORD"};
    const RunResult shown = RunOnTerminal(kTool, args, env);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // A carriage return takes the cursor back to the start of the line, which is how a bar is
    // redrawn in place.
    EXPECT_NE(shown.err.find("\r"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(" MiB of "), std::string::npos) << "bytes sent of the size\n"
                                                             << shown.err;
    EXPECT_NE(shown.err.find("[########################]"), std::string::npos)
        << "the upload to its end\n"
        << shown.err;
    EXPECT_NE(shown.err.find("tessarel: sent to ops@example.test"), std::string::npos) << shown.err;

    // The same server takes the second mail, so it is recorded as msg-2. That file shows that the
    // quiet run did send and was not silent because it did nothing.
    std::vector<std::string> quietArgs = args;
    quietArgs.push_back("--quiet");
    const RunResult quiet = RunOnTerminal(kTool, quietArgs, env);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find(" of "), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("tessarel: "), std::string::npos) << quiet.err;
    EXPECT_TRUE(Exists(s.path("record/msg-2.eml"))) << "both mails went out";
}

// S7: the upload's bar at any width from one column up. With one or two columns left for its
// text (53 to 56 on a terminal) it aborted during the upload and the mail was not sent. Each
// width sends a mail of its own, four at a time, and each must arrive.
TEST(MailSend, DrawsTheUploadWithinEveryWidthAndSendsEachTime) {
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    // The sizes only: two hundred messages of the sample's frame need not be kept.
    SmtpServer server("smtp_server.py", {"--record", s.path("record"), "--sink"},
                      s.path("server.log"));
    const std::vector<std::string> args{
        "mail",          kSample,
        "--to",          "ops@example.test",
        "--smtp-server", "127.0.0.1:" + std::to_string(server.Port()),
        "--sender",      "loss@example.test"};
    const std::vector<std::string> env{"TMPDIR=" + s.tmpdir(), "-TESSAREL_SMTP_PASSWORD"};
    constexpr int kWidest = 200;
    const std::vector<std::string> failures = AtEveryWidth(kWidest, [&](int columns) {
        const RunResult r = RunOnTerminal(kTool, args, env, static_cast<unsigned short>(columns));
        std::string failed;
        if (r.exitCode != 0)
            failed += "exit " + std::to_string(r.exitCode) + "; ";
        if (r.err.find("tessarel: sent to ops@example.test") == std::string::npos)
            failed += "not told as sent; ";
        failed += BarProblems(r.err, columns);
        if (!failed.empty())
            failed += "\n" + Visible(r.err);
        return failed;
    });
    for (int columns = 1; columns <= kWidest; ++columns)
        EXPECT_EQ(failures[static_cast<std::size_t>(columns)], "")
            << "on a terminal " << columns << " columns wide";
    // Every mail arrived, whole.
    for (int n = 1; n <= kWidest; ++n) {
        const std::string session =
            ReadBytes(s.path("record/msg-" + std::to_string(n) + ".session"));
        EXPECT_NE(session.find("size="), std::string::npos) << "mail " << n << " did not arrive";
        EXPECT_EQ(session.find("size=0\n"), std::string::npos) << "mail " << n << " was empty";
    }
    EXPECT_FALSE(Exists(s.path("record/msg-" + std::to_string(kWidest + 1) + ".session")));
}

TEST(MailSend, TheComposedReportArrivesWithItsHeadersLinesAndImages) {
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    SmtpServer server("smtp_server.py", {"--record", s.path("record")}, s.path("server.log"));
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    // The semicolon list, the copy recipient, the non-ASCII subject and the line break in the
    // message each take a different path into the mail, and each is checked below in its decoded
    // form.
    const RunResult r = RunMail(s,
                                {kSample, "--to", "ops@example.test;audit@example.test", "--cc",
                                 "lead@example.test", "--subject", "Überwachung: Kasse 2",
                                 "--message", "Please review.\nThanks", "--smtp-server", address,
                                 "--sender", "loss@example.test"},
                                {"-TESSAREL_SMTP_PASSWORD"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::size_t at = 0;
    const std::vector<std::string> steps = {
        "tessarel: composing ", "tessarel: connecting to " + address,
        "tessarel: sent to ops@example.test;audit@example.test"};
    for (const std::string& step : steps) {
        // Each search starts where the previous step was found, so a step printed too early counts
        // as missing.
        at = r.err.find(step, at);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: \"" << step << "\"\n"
                                         << r.err;
        // Once a step is missing there is no position to go on from, and every later step would be
        // reported as well.
        if (at == std::string::npos)
            break;
    }

    // The envelope holds the sender, then each recipient on its own line. The address from --cc
    // has to be here too, since delivery follows the envelope and not the headers.
    EXPECT_EQ(ReadBytes(s.path("record/msg-1.envelope")),
              "loss@example.test\nops@example.test\naudit@example.test\nlead@example.test\n");
    EXPECT_FALSE(Exists(s.path("record/msg-2.eml"))) << "one message";
    const QJsonObject mail = ReadBack(s, s.path("record/msg-1.eml"));
    // The list was given with a semicolon, but the header separates addresses with a comma.
    EXPECT_EQ(mail["to"].toString().toStdString(), "ops@example.test, audit@example.test");
    EXPECT_EQ(mail["cc"].toString().toStdString(), "lead@example.test");
    EXPECT_EQ(mail["subject"].toString().toStdString(), "Überwachung: Kasse 2");
    EXPECT_EQ(mail["from"].toString().toStdString(), "loss@example.test");
    const std::string html = mail["html"].toString().toStdString();
    // Line breaks in the message become <BR>, with one more at its end. Spaces in receipt lines
    // become &nbsp without a semicolon, so "MILK 2% 1 GAL" is looked for as
    // "MILK&nbsp2%&nbsp1&nbspGAL".
    for (const char* words : {"<div style=\"top:0\">Please review.<BR>Thanks<BR>",
                              "Riverside Market #0412", "MILK&nbsp2%&nbsp1&nbspGAL",
                              "TOTAL&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&"
                              "nbsp&nbsp&nbsp&nbsp&nbsp14.81",
                              "THANK&nbspYOU&nbspFOR&nbspSHOPPING"})
        EXPECT_NE(html.find(words), std::string::npos)
            << "missing: " << words << "\nHTML: " << html;
    EXPECT_EQ(html.find(s.tmpdir()), std::string::npos) << "no temporary path in the mail";

    std::map<std::string, std::string> parts;
    for (const auto& p : mail["parts"].toArray())
        parts[p.toObject()["name"].toString().toStdString()] =
            ReadBytes(p.toObject()["path"].toString().toStdString());
    // Counted before the lookups below, because operator[] on a map adds an entry for a name that
    // is not there.
    EXPECT_EQ(parts.size(), 2u);
    // Compared inside EXPECT_TRUE so that a difference does not print both images as text.
    EXPECT_TRUE(parts["logo.png"] == ReadBytes(kSource + "/samples/logo.png")) << "the logo part";
    EXPECT_TRUE(parts["image.jpg"] == ReadBytes(kSource + "/samples/frame.jpg"))
        << "the frame part";
    // The page refers to each part by its Content-ID, which every mail program resolves.
    for (const auto& p : mail["parts"].toArray()) {
        const std::string cid = p.toObject()["cid"].toString().toStdString();
        EXPECT_FALSE(cid.empty()) << p.toObject()["name"].toString().toStdString();
        EXPECT_NE(html.find("src=\"cid:" + cid + "\""), std::string::npos)
            << "no reference to " << cid << "\nHTML: " << html;
    }
}

// The password comes from the environment, or as one line of standard input when that is unset.
struct PasswordRow {
    const char* name;
    std::vector<std::string> env;
    // Given to the tool in every row, also where the environment already holds the password.
    std::string stdinText;
};

void PrintTo(const PasswordRow& row, std::ostream* os) {
    *os << row.name;
}

class MailPassword : public ::testing::TestWithParam<PasswordRow> {};

// The server accepts only the right password, so a successful login proves which source was read
// and that it was read exactly.
TEST_P(MailPassword, LogsInAndNeverShowsIt) {
    const PasswordRow& row = GetParam();
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    SmtpServer server("smtp_server.py",
                      {"--record", s.path("record"), "--auth", std::string("ops:") + kPassword},
                      s.path("server.log"));
    const RunResult r = RunMail(s,
                                {kSample, "--to", "ops@example.test", "--smtp-server",
                                 "127.0.0.1:" + std::to_string(server.Port()), "--sender",
                                 "loss@example.test", "--user", "ops"},
                                row.env, row.stdinText);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << row.name << "\n" << r.err;
    // The whole record is compared, so there was exactly one login attempt and it succeeded. It
    // went without TLS, which the tool allows on loopback; the outside rows above cover the
    // opposite case.
    EXPECT_EQ(ReadBytes(s.path("record/auth")), "tls=0 ok=1\n") << row.name;
    EXPECT_NE(ReadBytes(s.path("record/msg-1.session")).find("auth=1"), std::string::npos)
        << row.name;
    ExpectNoSecret(r, row.name);
}

// The first row puts a wrong password on standard input, so it passes only if the environment
// wins. The second shows that the line end is not taken as part of the password, the third that
// end of file closes the line just as well.
const PasswordRow kPasswordRows[] = {
    {"from_the_environment", {kEnvPassword}, "not-this-one\n"},
    {"from_standard_input", {"-TESSAREL_SMTP_PASSWORD"}, std::string(kPassword) + "\n"},
    {"from_standard_input_without_line_end", {"-TESSAREL_SMTP_PASSWORD"}, kPassword},
};

INSTANTIATE_TEST_SUITE_P(Rows, MailPassword, ::testing::ValuesIn(kPasswordRows), RowName());

// Without --user no password is read and none is sent, even when one is set.
TEST(MailPasswordUnused, NoUserNoLogin) {
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    // The server is set up for a login here, so the missing AUTH is the tool's own choice.
    SmtpServer server("smtp_server.py",
                      {"--record", s.path("record"), "--auth", std::string("ops:") + kPassword},
                      s.path("server.log"));
    const RunResult r =
        RunMail(s,
                {kSample, "--to", "ops@example.test", "--smtp-server",
                 "127.0.0.1:" + std::to_string(server.Port()), "--sender", "loss@example.test"},
                {kEnvPassword});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(s.path("record/auth")), "") << "no AUTH";
    // The message was still accepted, and its session record says that it came without a login.
    EXPECT_NE(ReadBytes(s.path("record/msg-1.session")).find("auth=0"), std::string::npos);
}

} // namespace

namespace {

// The sample's mail as its recipient reads it: the operator's note above the report in the
// HTML part, first in the text part; there, each label on one line with its value, and the
// receipt line by line.
TEST(MailLayout, TheSampleReadsTheNoteFirstAndEachLabelBesideItsValue) {
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    SmtpServer server("smtp_server.py", {"--record", s.path("record")}, s.path("server.log"));
    const std::vector<std::string> args{
        "mail",          kSource + "/samples/incident.json",
        "--to",          "ops@example.test",
        "--message",     "Second time this week.\nPlease call me.",
        "--smtp-server", "127.0.0.1:" + std::to_string(server.Port()),
        "--sender",      "loss@example.test",
        "--quiet"};
    const RunResult r = RunMail(s, std::vector<std::string>(args.begin() + 1, args.end()),
                                {"-TESSAREL_SMTP_PASSWORD"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject mail = ReadBack(s, s.path("record/msg-1.eml"));
    // Kept for a person to read, when TESSAREL_TEST_SHOT_DIR names a folder.
    if (const char* keep = std::getenv("TESSAREL_TEST_SHOT_DIR"); keep && *keep)
        WriteBytes(std::string(keep) + "/sample-mail.eml", ReadBytes(s.path("record/msg-1.eml")));

    const QString html = mail["html"].toString();
    const qsizetype note = html.indexOf("Second time this week.");
    ASSERT_GE(note, 0) << html.toStdString();
    EXPECT_LT(note, html.indexOf("id=\"TrTable\"")) << "the note stands above the receipt";
    EXPECT_LT(note, html.indexOf("id=\"liability\"")) << "and above the fine print";

    const QString text = mail["text"].toString().replace("\r\n", "\n");
    EXPECT_TRUE(text.startsWith("Second time this week.\nPlease call me.\n\n"))
        << text.toStdString();
    for (const char* line :
         {"\nIncident Date: 2026-11-27\n", "\nSite Name: Riverside Market #0412\n",
          "\nCamera: ", "\nTOTAL                 14.81\n", "\nSUBTOTAL              13.97\nTAX"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\nin:\n"
                                                            << text.toStdString();
    server.Stop();
}

} // namespace
