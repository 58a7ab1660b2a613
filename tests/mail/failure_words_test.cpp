// What the operator reads when a mail is not sent: each failure provoked against a real server
// on loopback (aiosmtpd, or the hand-written one for drops and silence) or a real local
// transport program, worded by the mail layer and checked word for word. No text may show the
// password, and only a failure before the body may lead to a second way of sending.
#include "cdotest.h"
#include "net.h"
#include "row_name.h"

#include "cdo/smtptransport.h"
#include "localtransport.h"
#include "reportmail.h"
#include "stringtable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tessarel::cdotest {
namespace {

// Runs one parameterised test over a table of failures. Each row's setUp starts a server or writes
// a sendmail script and returns the server text; the test body then configures a message with that
// text and sends it by SMTP or through the local transport. The failure comes back as a reason and
// a may-hold flag, which are compared with the row's own expectations after placeholders are
// filled in. The framed text is also searched for the password, plain and encoded.
constexpr char kUser[] = "reporter";
constexpr char kPassword[] = "Pa55-w0rd-Secret";

// Encodes bytes so the test can look for the password in the form a login puts on the wire. For
// example "a" (97) gives 97 >> 2 = 24, 'Y', then the two bits left over, padded with zeros, give
// 16, 'Q', and the result is "YQ==". Empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    // Holds the number of bits not yet written, minus 6, so zero or more means a full 6-bit group
    // is ready. Over three bytes it ends at -4, -2 and -6, which is why whole triples leave no
    // tail.
    int bits = -6;
    // Reading as unsigned char keeps bytes above 0x7F from being added as negative numbers.
    for (const unsigned char c : bytes) {
        // Old bits are never cleared: they shift up and wrap off the unsigned value, and the 0x3F
        // mask below ignores them.
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out += kAlphabet[(value >> bits) & 0x3F];
            bits -= 6;
        }
    }
    // One or two leftover bytes leave 2 or 4 bits, which are filled up with zeros on the right to
    // make the last character.
    if (bits > -6)
        out += kAlphabet[((value << 8) >> (bits + 8)) & 0x3F];
    while (out.size() % 4)
        out += '=';
    return out;
}

// The operator's box: the frame of string 184 around the words.
std::string Shown(const CString& reason) {
    CString text;
    text.Format(res::IDS_EMAIL_FAILED_FMT, reason);
    return text.ToUtf8();
}

// Rows fill this aggregate by position, so a new field belongs at the end with a default; inserted
// elsewhere it would shift the values of the rows below.
struct FailureCase {
    const char* name;
    // Starts what the row needs and returns the server text to send to ("" for none).
    std::function<std::string(class FailureWords&)> setUp;
    // Tells Configure whether to sign in. The user name and password are passed to it either way.
    bool login = false;
    // The words expected inside the frame (the step, the server or transport, the reason, then
    // what to do on a line of its own); "@SERVER@" stands for 127.0.0.1:<port>, "@DIR@" for the
    // row's folder.
    std::string expected;
    // True where the message may already have been taken, so that a second way of sending could
    // deliver it twice.
    bool mayHoldTheMail = false;
    bool localTransport = false; // through a sendmail program instead of SMTP
    // Copied into the message's transport settings. Left false, a loopback server gets the same
    // encryption demand as a remote one; true lets the login go ahead without STARTTLS.
    bool plainLoginToLoopback = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// The members the rows need are public, including the two re-exported starters, because the setUp
// lambdas are not members and get the fixture as an argument.
class FailureWords : public CdoTest, public ::testing::WithParamInterface<FailureCase> {
public:
    // A self-signed certificate for the servers that offer STARTTLS.
    std::vector<std::string> CertificateArgs() {
        const std::string crt = m_dir.file("server.crt");
        const std::string key = m_dir.file("server.key");
        // The key is written without a passphrase (-nodes), so a server can load it unattended.
        const RunResult r =
            RunWithLog({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", key, "-out", crt, "-days", "2", "-subj", "/CN=127.0.0.1"},
                       std::chrono::seconds(60), m_dir.file("openssl.log"));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
        // return its arguments. The openssl log becomes the failure message.
        EXPECT_EQ(r.exitCode, 0) << ReadBytes(m_dir.file("openssl.log"));
        return {"--cert", crt, "--key", key};
    }
    // Rows call this after starting their server, when the port is known.
    std::string Server() const { return "127.0.0.1:" + std::to_string(Port()); }
    using CdoTest::StartOddServer;
    using CdoTest::StartServer;
    std::string Folder() const { return m_dir.path(); }
    int closedPort = 0;
};

std::string Expand(std::string text, const std::string& server, const std::string& folder) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"@SERVER@", server},
                                     std::pair<std::string, std::string>{"@DIR@", folder}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    return text;
}

TEST_P(FailureWords, NameWhatFailed) {
    const FailureCase& c = GetParam();
    ::unsetenv("TESSAREL_SENDMAIL_TIMEOUT");
    // Has to follow the unsetenv above: sendmail_past_its_limit sets that variable in its setUp,
    // while the other rows must not inherit a limit from the environment.
    const std::string server = c.setUp(*this);

    cdo::Message message;
    Prepare(message);
    Configure(message, server, u"ops@example.com", c.login, CString::FromUtf8(kUser),
              CString::FromUtf8(kPassword));
    // The server is on loopback, where a password may go out in the clear; these rows stand
    // for a remote one.
    message.TransportSettings().allowPlainLoginToLoopback = c.plainLoginToLoopback;

    CString reason;
    bool mayHold = false;
    if (c.localTransport) {
        // The callback runs the work at once on the calling thread, so the result and the reason
        // are complete when the call returns.
        const LocalTransportResult result = HandToLocalTransport(
            message, Folder() + "/sendmail", [](const std::function<void()>& work) { work(); },
            reason);
        // Stops the row here if the script's run counted as a success, because there would be no
        // failure to word.
        ASSERT_NE(result, LocalTransportResult::Taken);
        mayHold = result == LocalTransportResult::MayHaveTaken;
    } else {
        try {
            message.Send();
            // FAIL returns from the test, so a send that succeeds never reaches the text checks
            // with an empty reason.
            FAIL() << "sent";
        } catch (const cdo::CdoError& e) {
            reason = DescribeSmtpFailure(e, CString::FromUtf8(server));
            // The flag comes from the exception and the words from DescribeSmtpFailure; the checks
            // below hold both to the same row.
            mayHold = e.BodyHandedOver();
        }
    }
    const std::string shown = Shown(reason);
    // The frame is written out here while Shown takes it from the string table, so a change to
    // that string fails every row.
    EXPECT_EQ(Visible(shown),
              Visible("Could not send e-mail.\n" + Expand(c.expected, server, Folder())));
    EXPECT_EQ(mayHold, c.mayHoldTheMail)
        << "only a failure after the body keeps the fallback from running";
    // Three forms are searched: the plain password, its Base64 as AUTH LOGIN sends it, and the
    // Base64 of NUL, user, NUL, password as AUTH PLAIN sends it. The last starts from a
    // std::string because a C string would end at the first NUL.
    for (const std::string& secret : {std::string(kPassword), Base64(kPassword),
                                      Base64(std::string(1, '\0') + kUser + '\0' + kPassword)})
        EXPECT_EQ(shown.find(secret), std::string::npos) << "the password shows: " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureWords,
    ::testing::Values(
        FailureCase{
            "refused_connection",
            [](FailureWords& row) {
                row.closedPort = ClosedPort();
                return "127.0.0.1:" + std::to_string(row.closedPort);
            },
            false,
            "Connecting to the SMTP server @SERVER@ failed: Connection refused.\nWhat to do: check "
            "the server's name and port; if they are right, ask IT whether the server is running."},
        FailureCase{"login_refused_535",
                    [](FailureWords& row) {
                        // The server knows the user under another password, so the login gets as
                        // far as the credentials check. That needs plainLoginToLoopback, the last
                        // value of this row, as no certificate is given.
                        row.StartServer({"--auth", std::string(kUser) + ":another-password"});
                        return row.Server();
                    },
                    true,
                    "Signing in to the SMTP server @SERVER@ failed: it refused the login: 535 "
                    "5.7.8 Authentication credentials invalid\nWhat to do: check the user name and "
                    "password; if they are right, ask IT about the account.",
                    false, false, true},
        FailureCase{"no_starttls_with_a_password",
                    [](FailureWords& row) {
                        // The credentials match here, so what stops the login is the missing
                        // STARTTLS and not a wrong password.
                        row.StartServer({"--auth", std::string(kUser) + ":" + kPassword});
                        return row.Server();
                    },
                    true,
                    "Signing in to the SMTP server @SERVER@ failed: it does not offer encryption "
                    "(STARTTLS), and the password is sent only over an encrypted connection.\nWhat "
                    "to do: ask IT about the server's encryption (STARTTLS)."},
        FailureCase{
            "starttls_refused_with_a_password",
            [](FailureWords& row) {
                std::vector<std::string> args = row.CertificateArgs();
                args.insert(args.end(),
                            {"--refuse-starttls", "--auth", std::string(kUser) + ":" + kPassword});
                row.StartServer(args);
                return row.Server();
            },
            true,
            "Signing in to the SMTP server @SERVER@ failed: it refused encryption (STARTTLS): 454 "
            "4.7.0 TLS not available due to temporary reason; the password is sent only over an "
            "encrypted connection.\nWhat to do: ask IT about the server's encryption (STARTTLS)."},
        FailureCase{
            "recipient_refused_550",
            [](FailureWords& row) {
                row.StartServer({"--rcpt-reply", "a@example.com=550 5.1.1 No such user here"});
                return row.Server();
            },
            false,
            "Sending to the SMTP server @SERVER@ failed: it refused a recipient: 550 5.1.1 No such "
            "user here\nWhat to do: check the addresses in To and Cc."},
        FailureCase{"sender_refused_553",
                    [](FailureWords& row) {
                        row.StartServer({"--mail-reply", "553 5.7.1 Sender not allowed"});
                        return row.Server();
                    },
                    false,
                    "Sending to the SMTP server @SERVER@ failed: it refused the sender: 553 5.7.1 "
                    "Sender not allowed\nWhat to do: check the sender's address; if it is right, "
                    "ask IT whether the server takes mail from it."},
        FailureCase{
            "dropped_after_the_body",
            [](FailureWords& row) {
                // The body has gone out by the time the connection drops, so the row expects the
                // may-hold flag and words that warn against sending again.
                row.StartOddServer("drop-after-body");
                return row.Server();
            },
            false,
            "Sending to the SMTP server @SERVER@: it may have accepted the mail, but the "
            "connection ended before it confirmed the message. It was not sent again.\nWhat to do: "
            "ask the recipients whether it arrived before sending it again.",
            true},
        FailureCase{"silent_after_the_body",
                    [](FailureWords& row) {
                        row.StartOddServer("silent-after-body");
                        return row.Server();
                    },
                    false,
                    "Sending to the SMTP server @SERVER@: it may have accepted the mail, but it "
                    "did not confirm the message in time. It was not sent again.\nWhat to do: ask "
                    "the recipients whether it arrived before sending it again.",
                    true},
        FailureCase{"dropped_before_the_body",
                    [](FailureWords& row) {
                        // The drop comes before the body, so the flag stays false and the fallback
                        // may still run.
                        row.StartOddServer("drop-at-data");
                        return row.Server();
                    },
                    false,
                    "Sending to the SMTP server @SERVER@ failed: the connection ended before the "
                    "message was handed over.\nWhat to do: ask IT about the server; or save the "
                    "report and attach it to a mail by hand."},
        FailureCase{"silent_greeting",
                    [](FailureWords& row) {
                        row.StartOddServer("silent");
                        return row.Server();
                    },
                    false,
                    "Connecting to the SMTP server @SERVER@ failed: it did not answer in time, and "
                    "the message was not handed over.\nWhat to do: ask IT about the server; or "
                    "save the report and attach it to a mail by hand."},
        FailureCase{"session_refused_554",
                    [](FailureWords& row) {
                        row.StartOddServer("greeting-554");
                        return row.Server();
                    },
                    false,
                    "Connecting to the SMTP server @SERVER@ failed: it refused the session: 554 "
                    "5.3.2 odd.invalid no service today\nWhat to do: ask IT about the server; or "
                    "save the report and attach it to a mail by hand."},
        FailureCase{
            "sendmail_exits_75",
            [](FailureWords& row) {
                const std::string program = row.Folder() + "/sendmail";
                // The script reads all its input before failing, so the exit status is what gets
                // reported and not a broken pipe. It writes two error lines, and the expected
                // words carry just the first.
                WriteBytes(program, "#!/bin/sh\ncat >/dev/null\n"
                                    "echo 'sendmail: cannot connect to relay.example.com, "
                                    "port 25: Connection timed out' >&2\n"
                                    "echo 'second line' >&2\nexit 75\n");
                ::chmod(program.c_str(), 0700);
                return std::string();
            },
            false,
            "Handing the mail to the local mail transport @DIR@/sendmail failed: exit status 75: "
            "sendmail: cannot connect to relay.example.com, port 25: Connection timed out.",
            false, true},
        // Stopped at its limit with the whole message read: it may have passed it on.
        FailureCase{"sendmail_past_its_limit",
                    [](FailureWords& row) {
                        ::setenv("TESSAREL_SENDMAIL_TIMEOUT", "1", 1);
                        const std::string program = row.Folder() + "/sendmail";
                        // With exec, sleep takes over the shell's process, so stopping the program
                        // leaves no child behind. The 30 seconds lie well past the 1 second limit,
                        // and the line printed on standard output is expected in the words.
                        WriteBytes(program, "#!/bin/sh\ncat >/dev/null\n"
                                            "echo 'relaying to mx.example.com'\nexec sleep 30\n");
                        ::chmod(program.c_str(), 0700);
                        return std::string();
                    },
                    false,
                    "Handing the mail to the local mail transport @DIR@/sendmail: it may have "
                    "taken the mail: no answer within 1 s; stopped: relaying to mx.example.com. It "
                    "was not sent again.",
                    true, true}),
    tessarel::test::RowName());

} // namespace
} // namespace tessarel::cdotest
