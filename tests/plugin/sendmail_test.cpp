// The sendmail side of MAPISendMail and MAPILogon, against fake transports written per test:
// what the program receives (arguments, message, descriptors) and how its failures end.

#include "plugin_support.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessarel::plugintest;
using namespace std::chrono_literals;

namespace {

// Records what the transport got: its open descriptors (before it opens anything itself),
// its arguments NUL-separated, and its standard input.
// find writes the list itself: a shell redirection would show the shell's own saved copies.
const char kRecorder[] = R"(find /proc/$$/fd -mindepth 1 -maxdepth 1 -fprintf "$dir/fds" '%f %l\n'
printf '%s\0' "$@" > "$dir/args"
cat > "$dir/stdin"
)";

// Each NUL ends a part, so an empty argument is kept as an empty string: the bytes a, NUL, NUL
// give "a" and "". Text after the last NUL is dropped; both the recorder and /proc environ end
// their last entry with one.
std::vector<std::string> SplitNul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// For failure messages. Each part goes through Visible before the parts are joined by spaces.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : " ") + Visible(p);
    return "[" + out + "]";
}

// Alive and not a zombie (a container's init may never reap what it inherits).
bool IsRunning(pid_t pid) {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // The state letter stands two characters after the closing parenthesis, as in "17 (sleep) S
    // 1". The last parenthesis is taken because the name may contain one itself. Text without any
    // counts as not running.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Cuts before the first blank line, or returns the whole text if there is none. The result neither
// begins nor ends with a line break, so a search for "\nName:" misses the first header unless the
// caller puts a line break in front.
std::string HeaderBlock(const std::string& message) {
    return message.substr(0, message.find("\n\n"));
}

// Each test installs a script as the transport, sends through the plug-in and reads back the files
// the script left in dir. State passes between the two processes through that folder alone, so the
// script must have been installed before send is called.
class SendmailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Plugin().sendMail, nullptr);
        // Values from the surrounding environment would change the outcome: a sender adds -f to
        // the arguments, and a timeout decides when a slow transport is ended.
        env.unset("TESSAREL_MAIL_FROM");
        env.unset("TESSAREL_SENDMAIL_TIMEOUT");
        // Names a file that is not created, so recipients are not looked up in somebody's real
        // contacts.
        env.set("TESSAREL_CONTACTS", (dir / "no-contacts.vcf").string());
    }

    // A /bin/sh transport with `body` as its script; $dir is the test's folder.
    fs::path installSendmail(const std::string& body) {
        // Writes the folder's path into the script in single quotes, so the shell takes it
        // literally. Mode 0755 is needed for the plug-in to be able to execute the file.
        // Installing again in the same test replaces the earlier script.
        const fs::path program = dir / "sendmail";
        WriteFile(program, "#!/bin/sh\ndir='" + dir.path().string() + "'\n" + body,
                  fs::perms(0755));
        env.set("TESSAREL_SENDMAIL", program.string());
        return program;
    }

    // Sends without a session. The message points into the builder's strings, which is why the
    // builder is taken by reference and must stay unchanged until the call returns.
    ULONG send(MessageBuilder& builder, FLAGS flags = 0) {
        HangGuard guard(90s, "MAPISendMail");
        return Plugin().sendMail(0, 0, &builder.message(), flags, 0);
    }

    // Needs kRecorder as the installed script, which is what writes this file.
    std::vector<std::string> recordedArgs() const { return SplitNul(ReadBytes(dir / "args")); }
    // The args file is the evidence, so a false result means something just with kRecorder
    // installed. Once written the file stays, and every later check in the same test sees it.
    bool transportRan() const { return fs::exists(dir / "args"); }

    TempDir dir;
    EnvGuard env;
};

TEST_F(SendmailTest, ArgumentVectorCarriesSenderAndEveryRecipientAfterDoubleDash) {
    installSendmail(kRecorder);
    env.set("TESSAREL_MAIL_FROM", "Tessarel Reports <reports@example.com>");
    MessageBuilder mail;
    // One recipient of each class. The originator is listed to show that it gets neither an
    // argument nor a delivery, although it comes with a full address.
    mail.subject("Incident")
        .note("Body")
        .recipient(MAPI_TO, "Anna Beispiel", "SMTP:anna@example.com")
        .recipient(MAPI_CC, std::nullopt, "cc@example.org")
        .recipient(MAPI_BCC, "Hidden Person", "SMTP:hidden@example.net")
        .recipient(MAPI_ORIG, "Sender", "SMTP:ignored@example.com");
    // Fatal, because the files read below exist only if the transport ran.
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);

    // The sender is reduced to its bare address, and the recipients keep the order To, Cc, Bcc in
    // which they were added. The double dash ends the options, so nothing after it can be read as
    // one.
    const std::vector<std::string> expected{"-oi",
                                            "-f",
                                            "reports@example.com",
                                            "--",
                                            "anna@example.com",
                                            "cc@example.org",
                                            "hidden@example.net"};
    EXPECT_EQ(recordedArgs(), expected) << "actual " << Join(recordedArgs());

    const std::string message = ReadBytes(dir / "stdin");
    const std::string headers = HeaderBlock(message);
    // The leading line break ties the match to the start of a line, so a header whose name merely
    // ends in "To" does not satisfy it.
    EXPECT_NE(headers.find("\nTo: Anna Beispiel <anna@example.com>"), std::string::npos)
        << Visible(headers);
    EXPECT_NE(headers.find("\nCc: cc@example.org"), std::string::npos) << Visible(headers);
    EXPECT_NE(headers.find("From: Tessarel Reports <reports@example.com>"), std::string::npos)
        << Visible(headers);
    // A blind copy travels in the arguments alone. The whole message is searched, not just the
    // headers, for both the field name and the address.
    EXPECT_EQ(message.find("Bcc"), std::string::npos) << Visible(headers);
    EXPECT_EQ(message.find("hidden@example.net"), std::string::npos) << Visible(message);
    // The Unix sendmail convention: LF line ends; the transport makes them CR LF for SMTP.
    EXPECT_EQ(message.find('\r'), std::string::npos) << Visible(message);
}

TEST_F(SendmailTest, WithoutConfiguredSenderTheTransportChoosesIt) {
    installSendmail(kRecorder);
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);
    // No -f at all, rather than an empty one: the transport then applies its own default sender.
    const std::vector<std::string> expected{"-oi", "--", "anna@example.com"};
    EXPECT_EQ(recordedArgs(), expected) << "actual " << Join(recordedArgs());
    const std::string headers = HeaderBlock(ReadBytes(dir / "stdin"));
    // The From line is left to the transport as well, while the date is still written by the
    // plug-in.
    EXPECT_EQ(headers.find("From:"), std::string::npos) << Visible(headers);
    EXPECT_NE(headers.find("Date: "), std::string::npos) << Visible(headers);
}

TEST_F(SendmailTest, LoneDotLineAndUtf8NoteArriveIntact) {
    installSendmail(kRecorder);
    MessageBuilder mail;
    // The note uses CR LF, and the check below expects LF, so the line ends are converted without
    // losing the dot line.
    mail.subject("Dots").note("first line\r\n.\r\nlast line").to("anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);
    const std::vector<std::string> args = recordedArgs();
    // -oi: a line holding only "." does not end the message.
    EXPECT_NE(std::find(args.begin(), args.end(), "-oi"), args.end()) << Join(args);
    const std::string message = ReadBytes(dir / "stdin");
    // The blank line at the front of the pattern also shows that the note begins right after the
    // headers.
    EXPECT_NE(message.find("\n\nfirst line\n.\nlast line"), std::string::npos) << Visible(message);
    EXPECT_NE(message.find("Content-Type: text/plain; charset=utf-8"), std::string::npos)
        << Visible(message);
}

TEST_F(SendmailTest, LineBreakInSubjectNeverStartsAHeader) {
    installSendmail(kRecorder);
    MessageBuilder mail;
    // If the line break were copied as it stands, the rest of the subject would become a header of
    // its own and add a recipient.
    mail.subject("x\r\nBcc: evil@example.com").note("n").to("anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);
    const std::string headers = HeaderBlock(ReadBytes(dir / "stdin"));
    // The added line break lets the search also catch a Bcc on the very first line. The words may
    // still occur inside the subject; what must not happen is that they start a line.
    EXPECT_EQ(("\n" + headers).find("\nBcc:"), std::string::npos) << Visible(headers);
}

// The host's SMTP secrets are none of the transport's business; its other settings are.
TEST_F(SendmailTest, TheTransportInheritsNoSecretOfTheHost) {
    // The proc file shows the environment the shell was started with, before the script could
    // change it. Standard input is then read to the end, so the transport does not fail for
    // leaving the message unread.
    installSendmail("cat /proc/$$/environ > \"$dir/environ\"\ncat > /dev/null\n");
    // The values are distinctive because the loop below also searches for them alone, which would
    // reveal a secret passed on under a different name.
    const std::vector<std::pair<std::string, std::string>> secrets{
        {"TESSAREL_SMTP_PASSWORD", "pw-Of-The-Host-1"},
        {"TESSAREL_SMTP_OAUTH2_TOKEN", "ya29.Of-The-Host-2"},
        {"TESSAREL_SMTP_TOKEN_COMMAND", "/opt/site/get-token --secret Of-The-Host-3"}};
    for (const auto& [name, value] : secrets)
        env.set(name, value);
    // Begins with the name of a secret, so a filter that compares prefixes instead of whole names
    // would remove it by mistake.
    env.set("TESSAREL_SMTP_PASSWORD_HINT", "ask the shift lead");
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);

    const std::vector<std::string> entries = SplitNul(ReadBytes(dir / "environ"));
    // With no entries the loop below would check nothing and pass.
    ASSERT_FALSE(entries.empty()) << "the transport got no environment at all";
    for (const std::string& entry : entries) {
        for (const auto& [name, value] : secrets) {
            // Comparing with the equals sign included keeps the password hint from being taken for
            // the password.
            EXPECT_NE(entry.rfind(name + "=", 0), 0u) << Visible(entry);
            EXPECT_EQ(entry.find(value), std::string::npos) << Visible(entry);
        }
    }
    EXPECT_NE(
        std::find(entries.begin(), entries.end(), "TESSAREL_SMTP_PASSWORD_HINT=ask the shift lead"),
        entries.end())
        << "a variable that is no secret reaches the transport";
    // The setting that names the transport is no secret either and must arrive unchanged.
    const std::string program = "TESSAREL_SENDMAIL=" + (dir / "sendmail").string();
    EXPECT_NE(std::find(entries.begin(), entries.end(), program), entries.end()) << Join(entries);
}

TEST_F(SendmailTest, NoDescriptorOfTheHostReachesTheTransport) {
    const fs::path program = installSendmail(kRecorder);
    // Descriptors a careless host left open across exec.
    const fs::path marker = dir / "leak-marker";
    WriteFile(marker, "x");
    // Opened without O_CLOEXEC, as is the pipe below, so both would survive into the transport
    // unless the plug-in closes them in the child.
    const int leakedFile = open(marker.c_str(), O_RDONLY);
    int leakedPipe[2];
    ASSERT_EQ(pipe(leakedPipe), 0);
    ASSERT_GE(leakedFile, 0);

    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    const ULONG result = send(mail);
    // Closed before the fatal check, so a failed send does not leave them open for the tests that
    // follow.
    close(leakedFile);
    close(leakedPipe[0]);
    close(leakedPipe[1]);
    ASSERT_EQ(result, SUCCESS_SUCCESS);

    std::istringstream fds(ReadBytes(dir / "fds"));
    std::string line;
    std::vector<int> seen;
    while (std::getline(fds, line)) {
        // Each line is a number and its link target: "0 pipe:[123]" splits at the first space into
        // 0 and "pipe:[123]". A target holding spaces stays whole.
        const size_t space = line.find(' ');
        const int fd = std::stoi(line.substr(0, space));
        const std::string target = line.substr(space + 1);
        seen.push_back(fd);
        // Standard input, output and error must each be a pipe, not a stream borrowed from the
        // host.
        if (fd <= 2) {
            EXPECT_EQ(target.rfind("pipe:", 0), 0u) << "fd " << fd << " -> " << target;
            continue;
        }
        // The shell keeps its own script open; anything else came from us.
        EXPECT_EQ(target, program.string()) << "leaked fd " << fd << " -> " << target;
    }
    // The loop above accepts a short or empty list, so this makes sure that all three standard
    // streams were really there.
    for (int fd : {0, 1, 2})
        EXPECT_NE(std::find(seen.begin(), seen.end(), fd), seen.end()) << "fd " << fd;
}

TEST_F(SendmailTest, AttachmentProblemsStopBeforeTheTransportRuns) {
    installSendmail(kRecorder);
    fs::create_directory(dir / "folder");
    // A blocking open of a pipe without a writer would wait for one. The row using it therefore
    // shows that the plug-in refuses the file instead of hanging.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteFile(dir / "good.bin", "data");
    // The second row asks for a path below a regular file, which the system reports differently
    // from a missing name, yet the caller must get the same code. The last two exist but are not
    // regular files.
    struct Row {
        const char* name;
        std::string path;
        ULONG expected;
    } rows[] = {
        {"missing", (dir / "missing.png").string(), MAPI_E_ATTACHMENT_NOT_FOUND},
        {"below_a_file", (dir / "good.bin" / "x").string(), MAPI_E_ATTACHMENT_NOT_FOUND},
        {"folder", (dir / "folder").string(), MAPI_E_ATTACHMENT_OPEN_FAILURE},
        {"fifo_without_writer", (dir / "fifo").string(), MAPI_E_ATTACHMENT_OPEN_FAILURE},
    };
    for (const Row& row : rows) {
        MessageBuilder mail;
        // The readable file comes first, so the plug-in meets the bad one after it has already
        // accepted an attachment.
        mail.subject("s")
            .note("n")
            .to("anna@example.com")
            .attach(dir / "good.bin")
            .attach(row.path);
        EXPECT_EQ(send(mail), row.expected) << row.name << ": " << row.path;
        // The rows share one folder, so a transport started by one row would also fail those after
        // it.
        EXPECT_FALSE(transportRan()) << row.name;
    }
}

TEST_F(SendmailTest, RequestsItCannotServeAreRefused) {
    installSendmail(kRecorder);
    // Valid by itself, and reused below: each refusal then comes from the one thing changed in the
    // call or the environment.
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    EXPECT_EQ(send(mail, MAPI_DIALOG), static_cast<ULONG>(MAPI_E_NOT_SUPPORTED));
    EXPECT_EQ(Plugin().sendMail(0, 0, nullptr, 0, 0), static_cast<ULONG>(MAPI_E_FAILURE));
    // A handle that no logon returned. Zero, in contrast, is accepted by sendMail and means no
    // session.
    EXPECT_EQ(Plugin().sendMail(0x5eed, 0, &mail.message(), 0, 0),
              static_cast<ULONG>(MAPI_E_INVALID_SESSION));

    MessageBuilder none;
    none.subject("s").note("n");
    EXPECT_EQ(send(none), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT));
    // An originator does not count as somebody to deliver to, so this is answered like the empty
    // list above.
    MessageBuilder onlyOriginator;
    onlyOriginator.recipient(MAPI_ORIG, "Me", "SMTP:me@example.com");
    EXPECT_EQ(send(onlyOriginator), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT));
    MessageBuilder badClass;
    // The classes in use are originator, To, Cc and Bcc, numbered 0 to 3, so 7 lies outside them.
    badClass.recipient(7, std::nullopt, "anna@example.com");
    EXPECT_EQ(send(badClass), static_cast<ULONG>(MAPI_E_BAD_RECIPTYPE));
    EXPECT_FALSE(transportRan());

    // The configured sender becomes a transport argument too, so text that begins with a dash must
    // be refused there just as for a recipient.
    env.set("TESSAREL_MAIL_FROM", "-oQ/tmp/x");
    EXPECT_EQ(send(mail), static_cast<ULONG>(MAPI_E_FAILURE)) << "sender that is an option";
    EXPECT_FALSE(transportRan());
}

// ---- recipients: never an option, never a shell ----

struct RecipientCase {
    const char* name;
    std::optional<std::string> displayName;
    std::optional<std::string> address; // "@DIR@" stands for the test's folder
    ULONG expected;
    std::string argument; // what the transport must receive; "@DIR@" as above
};

void PrintTo(const RecipientCase& c, std::ostream* os) {
    *os << c.name;
}

std::string WithDir(std::string text, const fs::path& dir) {
    // Replaces every marker, starting again from the front each time; 5 is the length of "@DIR@".
    // The folder's path must not contain the marker itself, or the loop would not end.
    for (size_t at; (at = text.find("@DIR@")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

class RecipientArgumentTest : public SendmailTest,
                              public ::testing::WithParamInterface<RecipientCase> {};

TEST_P(RecipientArgumentTest, ReachesTheTransportAsOneVerbatimArgumentOrIsRefused) {
    const RecipientCase& c = GetParam();
    installSendmail(kRecorder);
    // A copy, because the table row is const and the marker must be replaced with the folder of
    // this very test. A null address stays null and is passed on as such.
    std::optional<std::string> address = c.address;
    if (address)
        address = WithDir(*address, dir.path());
    MessageBuilder mail;
    mail.subject("s").note("n").recipient(MAPI_TO, c.displayName, address);
    const ULONG result = send(mail);
    EXPECT_EQ(result, c.expected) << "address " << (address ? Visible(*address) : "null");
    if (c.expected == SUCCESS_SUCCESS) {
        // The whole vector is compared, so an address split in two or an additional option fails
        // as well.
        const std::vector<std::string> expected{"-oi", "--", WithDir(c.argument, dir.path())};
        EXPECT_EQ(recordedArgs(), expected) << "actual " << Join(recordedArgs());
    } else {
        EXPECT_FALSE(transportRan()) << "the transport ran for a refused recipient";
    }
    // Checked for accepted rows too: a quoted address may legally contain a command, and the file
    // it would create must still not appear.
    for (const char* planted : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(fs::exists(dir / planted)) << "a shell ran the recipient: " << planted;
}

// The last two rows sit on either side of the length limit: "@example.com" has 12 octets, so 244
// letters make 256 and pass, while 245 make 257 and are refused. The address is taken out of "name
// <address>" text, but a bare comma or space refuses it.
INSTANTIATE_TEST_SUITE_P(
    Recipients, RecipientArgumentTest,
    ::testing::Values(
        RecipientCase{"smtp_prefix_stripped", "Anna", "SMTP:anna@example.com", SUCCESS_SUCCESS,
                      "anna@example.com"},
        RecipientCase{"lower_case_prefix_stripped", std::nullopt, "smtp:anna@example.com",
                      SUCCESS_SUCCESS, "anna@example.com"},
        RecipientCase{"bare_address", std::nullopt, "anna@example.com", SUCCESS_SUCCESS,
                      "anna@example.com"},
        RecipientCase{"null_address_uses_name", "bob@example.com", std::nullopt, SUCCESS_SUCCESS,
                      "bob@example.com"},
        // Text that is no address is refused before the transport runs: sendmail would take
        // "not an address" for local user names.
        RecipientCase{"spaces", std::nullopt, "a b  c@example.com", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"not_an_address", std::nullopt, "not an address", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"name_addr", std::nullopt, "Anna Berg <anna@example.com>", SUCCESS_SUCCESS,
                      "anna@example.com"},
        RecipientCase{"quoted_name_addr", std::nullopt, "\"Berg, Anna\" <anna@example.com>",
                      SUCCESS_SUCCESS, "anna@example.com"},
        RecipientCase{"comma_in_local_part", std::nullopt, "a,b@example.com", MAPI_E_INVALID_RECIPS,
                      ""},
        RecipientCase{"quote_inside", std::nullopt, "o\"brien@example.com", MAPI_E_INVALID_RECIPS,
                      ""},
        RecipientCase{"quotes", std::nullopt, "\"o'brien\"@example.com", SUCCESS_SUCCESS,
                      "\"o'brien\"@example.com"},
        RecipientCase{"command_substitution", std::nullopt, "$(touch @DIR@/pwned)@example.com",
                      MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"backticks", std::nullopt, "`touch @DIR@/pwned2`@example.com",
                      MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"semicolon", std::nullopt, "x@example.com;touch @DIR@/pwned3",
                      MAPI_E_INVALID_RECIPS, ""},
        // A quoted local part holds what a bare one cannot, and still reaches the transport
        // as one verbatim argument, never through a shell.
        RecipientCase{"quoted_command_substitution", std::nullopt,
                      "\"$(touch @DIR@/pwned)\"@example.com", SUCCESS_SUCCESS,
                      "\"$(touch @DIR@/pwned)\"@example.com"},
        RecipientCase{"option_like", std::nullopt, "-oQ@DIR@/pwned", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"option_after_prefix", std::nullopt, "SMTP:-bt", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"option_as_name", "-X@DIR@/pwned", std::nullopt, MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"crlf_in_address", std::nullopt,
                      "anna@example.com\r\nRCPT TO:<evil@example.com>", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"lf_in_name", "Anna\nBcc: evil@example.com", "anna@example.com",
                      MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"no_name_no_address", std::nullopt, std::nullopt, MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"empty_address", std::nullopt, "", MAPI_E_INVALID_RECIPS, ""},
        // Found by fuzz_mapi_message: an address too long for any server, and for a header
        // line of 998 octets.
        RecipientCase{"address_over_256_octets", std::nullopt,
                      std::string(245, 'a') + "@example.com", MAPI_E_INVALID_RECIPS, ""},
        RecipientCase{"address_of_256_octets", std::nullopt, std::string(244, 'a') + "@example.com",
                      SUCCESS_SUCCESS, std::string(244, 'a') + "@example.com"}),
    [](const ::testing::TestParamInfo<RecipientCase>& row) { return row.param.name; });

// ---- a transport that fails, hangs, will not read or floods ----

struct FaultCase {
    const char* name;
    const char* script;         // after the recorder-free preamble; $dir is the test folder
    size_t attachmentBytes;     // a big message fills the pipe and shows a writer that blocks
    const char* timeoutSeconds; // TESSAREL_SENDMAIL_TIMEOUT, or null
    ULONG expected;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class TransportFaultTest : public SendmailTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TransportFaultTest, EndsWithItsCodeReapedAndWithoutSigpipe) {
    const FaultCase& c = GetParam();
    installSendmail(c.script);
    // When null, the variable stays unset as SetUp left it and the plug-in uses its own default
    // limit.
    if (c.timeoutSeconds)
        env.set("TESSAREL_SENDMAIL_TIMEOUT", c.timeoutSeconds);
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    if (c.attachmentBytes > 0) {
        // The rows that attach a file use 2,000,000 bytes, many times the usual 64 KiB of a Linux
        // pipe, so the writer has to wait for the reader at some point.
        std::string bytes(c.attachmentBytes, '\0');
        // Fills the file with changing bytes instead of one repeated value: i = 1 gives 7919 >> 3
        // = 989, stored as its low byte 221, and i = 2 gives 1979, stored as 187.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        WriteFile(dir / "big.bin", bytes);
        mail.attach(dir / "big.bin");
    }

    struct sigaction before {
    }, after{};
    // With a null new action the call just reads the current one. The same holds for the signal
    // mask below, so the test changes neither.
    sigaction(SIGPIPE, nullptr, &before);
    sigset_t maskBefore, maskAfter, pending;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);

    const ULONG result = send(mail);

    // Read immediately after the send and before any check, so the values are those the plug-in
    // left behind.
    sigaction(SIGPIPE, nullptr, &after);
    pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
    sigpending(&pending);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(before.sa_handler, after.sa_handler) << "SIGPIPE disposition changed";
    EXPECT_EQ(sigismember(&maskBefore, SIGPIPE), sigismember(&maskAfter, SIGPIPE))
        << "SIGPIPE left blocked or unblocked";
    // A writer that blocks SIGPIPE while it writes to a closed pipe gets the signal queued; unless
    // it also consumes it, the host would be hit as soon as the signal is unblocked.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
    // Zombies count, so a transport that was killed but not waited for is found as well. It relies
    // on the test process having no other children at this point.
    EXPECT_TRUE(UnreapedChildren().empty()) << "a transport process was not reaped";

    // Helpers the transport started are ended with it when it is killed for its time.
    if (fs::exists(dir / "helper.pid")) {
        // Written by the one row whose script starts a background process; the others skip this
        // part.
        const pid_t helper = std::stoi(ReadBytes(dir / "helper.pid"));
        // A killed process takes a moment to disappear, so the check is repeated every 20 ms for
        // up to 10 seconds before it counts as a failure.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (IsRunning(helper) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(IsRunning(helper)) << "helper " << helper << " of the transport still runs";
    }
}

// Exit status 0 is not enough for success: rows that exit 0 without taking the message expect
// MAPI_E_FAILURE. The flooding rows write up to 8,000,000 bytes before reading anything, so a
// plug-in that did not empty the output pipes while writing would wait for the transport as the
// transport waits for it. The two hanging rows set a limit of one second against a sleep of 1000.
INSTANTIATE_TEST_SUITE_P(
    Faults, TransportFaultTest,
    ::testing::Values(
        FaultCase{"reads_and_exits_0", "cat >/dev/null\nexit 0\n", 2'000'000, nullptr,
                  SUCCESS_SUCCESS},
        FaultCase{"exits_75_temporary_failure", "cat >/dev/null\nexit 75\n", 0, nullptr,
                  MAPI_E_FAILURE},
        FaultCase{"exits_65_refused_recipient", "cat >/dev/null\necho refused >&2\nexit 65\n", 0,
                  nullptr, MAPI_E_FAILURE},
        FaultCase{"killed_by_signal", "cat >/dev/null\nkill -KILL $$\n", 0, nullptr,
                  MAPI_E_FAILURE},
        FaultCase{"hangs_with_a_helper",
                  "sleep 1000 &\necho $! > \"$dir/helper.pid\"\ncat >/dev/null\nwait\n", 0, "1",
                  MAPI_E_FAILURE},
        FaultCase{"hangs_without_reading", "exec sleep 1000\n", 2'000'000, "1", MAPI_E_FAILURE},
        FaultCase{"never_reads_then_exits_0", "sleep 0.3\nexit 0\n", 2'000'000, nullptr,
                  MAPI_E_FAILURE},
        FaultCase{"closes_input_then_exits_0", "exec 0<&-\nsleep 0.3\nexit 0\n", 2'000'000, nullptr,
                  MAPI_E_FAILURE},
        FaultCase{"floods_stderr_before_reading",
                  "head -c 8000000 /dev/zero >&2\ncat >/dev/null\nexit 0\n", 2'000'000, nullptr,
                  SUCCESS_SUCCESS},
        FaultCase{"floods_stdout_and_stderr",
                  "head -c 4000000 /dev/zero\nhead -c 4000000 /dev/zero >&2\n"
                  "cat >/dev/null\nexit 0\n",
                  2'000'000, nullptr, SUCCESS_SUCCESS}),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return row.param.name; });

// ---- logon: a session only with a transport ----

struct LogonCase {
    const char* name;
    const char* program; // relative to the test folder; null: TESSAREL_SENDMAIL unset below
    ULONG expected;
};

void PrintTo(const LogonCase& c, std::ostream* os) {
    *os << c.name;
}

class LogonTest : public SendmailTest, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(LogonTest, OpensASessionOnlyWhenTheTransportCanRun) {
    const LogonCase& c = GetParam();
    // Same content as the file below, so the execute permission is the single difference between
    // the two rows.
    WriteFile(dir / "executable", "#!/bin/sh\nexit 0\n", fs::perms(0755));
    WriteFile(dir / "plain-file", "#!/bin/sh\nexit 0\n", fs::perms(0644));
    fs::create_directory(dir / "folder");
    // A folder with mode 0755 carries execute bits, so a test of the permission alone would accept
    // it; the row requires the plug-in to look at the file type too.
    fs::permissions(dir / "folder", fs::perms(0755));
    const std::string program = (dir / c.program).string();
    env.set("TESSAREL_SENDMAIL", program);

    // Starts as a non-zero value, so the check for zero after a failure proves that the plug-in
    // wrote to it.
    LHANDLE session = 0xdead;
    const ULONG result = Plugin().logon(0, const_cast<char*>(""), const_cast<char*>(""),
                                        MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &session);
    EXPECT_EQ(result, c.expected) << "TESSAREL_SENDMAIL=" << program;
    if (result == SUCCESS_SUCCESS) {
        EXPECT_NE(session, 0u);
        EXPECT_EQ(Plugin().logoff(session, 0, 0, 0), SUCCESS_SUCCESS);
        // Closing must invalidate the handle: the second call gets the same code as an unknown
        // session.
        EXPECT_EQ(Plugin().logoff(session, 0, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION))
            << "a closed session closed again";
    } else {
        EXPECT_EQ(session, 0u) << "no session on failure";
    }
}

// Each row names an entry made at the top of the test, except "no-such-sendmail", which is
// deliberately not created.
INSTANTIATE_TEST_SUITE_P(
    Logon, LogonTest,
    ::testing::Values(LogonCase{"executable", "executable", SUCCESS_SUCCESS},
                      LogonCase{"missing", "no-such-sendmail", MAPI_E_LOGON_FAILURE},
                      LogonCase{"not_executable", "plain-file", MAPI_E_LOGON_FAILURE},
                      LogonCase{"folder", "folder", MAPI_E_LOGON_FAILURE}),
    [](const ::testing::TestParamInfo<LogonCase>& row) { return row.param.name; });

TEST_F(SendmailTest, SessionsAreDistinctAndSendWorksWithinOne) {
    installSendmail(kRecorder);
    LHANDLE first = 0, second = 0;
    // MAPI_NEW_SESSION asks for a separate session each time, so the second logon may not hand
    // back the first handle.
    ASSERT_EQ(Plugin().logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &first), SUCCESS_SUCCESS);
    ASSERT_EQ(Plugin().logon(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &second), SUCCESS_SUCCESS);
    EXPECT_NE(first, second);
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    {
        // Called directly instead of through send(), which passes session 0; the guard therefore
        // has to be set up here.
        HangGuard guard(90s, "MAPISendMail");
        EXPECT_EQ(Plugin().sendMail(second, 0, &mail.message(), 0, 0), SUCCESS_SUCCESS);
    }
    // Closing the first session must leave the second usable, and each is closed exactly once.
    EXPECT_EQ(Plugin().logoff(first, 0, 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(Plugin().logoff(second, 0, 0, 0), SUCCESS_SUCCESS);
    // Zero stands for no session when sending, but there is nothing to close under it.
    EXPECT_EQ(Plugin().logoff(0, 0, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
    // Without a place to store the handle a session could not be closed again, so the call must
    // fail.
    EXPECT_EQ(Plugin().logon(0, nullptr, nullptr, 0, 0, nullptr),
              static_cast<ULONG>(MAPI_E_FAILURE));
}

TEST_F(SendmailTest, TransportGoneAfterLogonFailsTheSend) {
    const fs::path program = installSendmail(kRecorder);
    LHANDLE session = 0;
    ASSERT_EQ(Plugin().logon(0, nullptr, nullptr, 0, 0, &session), SUCCESS_SUCCESS);
    // Removed after the logon has succeeded, so the earlier check of the transport no longer
    // describes what is on disk.
    fs::remove(program);
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    // The same missing program gives two codes: within an open session the send itself fails,
    // while without one the plug-in must first find a transport and reports that as a failed
    // logon.
    EXPECT_EQ(Plugin().sendMail(session, 0, &mail.message(), 0, 0),
              static_cast<ULONG>(MAPI_E_FAILURE));
    EXPECT_EQ(Plugin().sendMail(0, 0, &mail.message(), 0, 0),
              static_cast<ULONG>(MAPI_E_LOGON_FAILURE));
    // Closes the session so that it does not stay open for later tests; its result is not what is
    // tested here.
    Plugin().logoff(session, 0, 0, 0);
}

// Found by fuzz_mapi_message: a group in the configured From went into the header as GMime
// wrote it (its name in an encoded word of any length); a From holds mailboxes only.
TEST_F(SendmailTest, GroupInConfiguredFromIsLeftOut) {
    installSendmail(kRecorder);
    // A mailbox followed by a group, which is a name, a colon, two members and a semicolon. The
    // mailbox must remain in both the header and the -f argument.
    env.set("TESSAREL_MAIL_FROM",
            "Reports <reports@example.com>, Night Shift: a@example.com, b@example.com;");
    MessageBuilder mail;
    mail.subject("s").note("n").to("anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);
    const std::string headers = HeaderBlock(ReadBytes(dir / "stdin"));
    // The line break at the end shows that nothing follows the mailbox on its line. It also needs
    // another header after From, since HeaderBlock cuts off the last line break.
    EXPECT_NE(("\n" + headers).find("\nFrom: Reports <reports@example.com>\n"), std::string::npos)
        << Visible(headers);
    EXPECT_EQ(headers.find("Night Shift"), std::string::npos) << Visible(headers);
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"-oi", "-f", "reports@example.com", "--",
                                                        "anna@example.com"}));
}

// Found by fuzz_mapi_message: GMime wrote long runs without white space in the subject and in
// display names as encoded words far over the 75 characters of RFC 2047, "B" words with
// padding inside a run (which GMime's own reader decoded with characters missing), and a name
// that looked like an encoded word as it stood.
struct HeaderTextCase {
    const char* name;
    std::string text;
    // The configured From is header syntax, so an encoded word in it is read as one.
    std::optional<std::string> fromName = std::nullopt;
};
void PrintTo(const HeaderTextCase& row, std::ostream* os) {
    *os << row.name;
}
class HeaderTextTest : public SendmailTest, public ::testing::WithParamInterface<HeaderTextCase> {
protected:
    // The recorded message as Python's email package reads it.
    QJsonObject inspect() {
        // Call this after a successful send, as it reads the file the recorder wrote.
        fs::create_directory(dir / "parts");
        const std::string out = ReadMail("addresses", dir / "stdin", dir / "parts", 60s);
        // Output that is not JSON gives an empty object. Its lookups yield empty values, so the
        // comparisons in the tests fail instead of passing unnoticed.
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
};

TEST_P(HeaderTextTest, SubjectAndNamesComeBackWholeInShortEncodedWords) {
    const std::string& text = GetParam().text;
    installSendmail(kRecorder);
    // The same text goes through three places: the configured sender, the subject and the
    // recipient's display name.
    env.set("TESSAREL_MAIL_FROM", text + " <reports@example.com>");
    MessageBuilder mail;
    mail.subject(text).note("n").recipient(MAPI_TO, text, "SMTP:anna@example.com");
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);

    const std::string headers = HeaderBlock(ReadBytes(dir / "stdin"));
    // Visits each encoded word in turn. Moving at to the end of one word keeps its contents from
    // being mistaken for the start of another.
    for (size_t at = headers.find("=?"); at != std::string::npos; at = headers.find("=?", at + 2)) {
        // Steps over the question marks after charset and encoding before looking for the closing
        // "?=". A direct search would stop too early at "?q?=C3", where encoded text begins with
        // an equals sign. In "=?utf-8?q?x?=" the marks are at 7 and 9 and the end is at 11, so the
        // word is 13 characters long.
        const size_t end = headers.find("?=", headers.find('?', headers.find('?', at + 2) + 1) + 1);
        ASSERT_NE(end, std::string::npos) << Visible(headers);
        EXPECT_LE(end + 2 - at, 75u)
            << headers.substr(at, end + 2 - at) << "\nin " << Visible(headers);
        at = end;
    }
    const QJsonObject mailRead = inspect();
    // Short words alone would not prove much; the text must also be the same after decoding, with
    // no character lost where one word ends and the next begins.
    EXPECT_EQ(mailRead["subject"].toString().toStdString(), text) << Visible(headers);
    const QJsonObject names = mailRead["rfc2047_names"].toObject();
    EXPECT_EQ(names["to"].toArray().at(0).toString().toStdString(), text) << Visible(headers);
    // Falls back to the text itself, except in the row whose text is read as an encoded word when
    // it stands in the configured sender.
    EXPECT_EQ(names["from"].toArray().at(0).toString().toStdString(),
              GetParam().fromName.value_or(text))
        << Visible(headers);
}

// Found by fuzz_mapi_message: an address that goes to the transport verbatim went into the To
// header as it stood, where "a,b@x" is two recipients and ".a@x" none. It is quoted there.
class HeaderAddressTest : public HeaderTextTest {};

TEST_P(HeaderAddressTest, OddAddressIsOneRecipientInTheHeaderAndVerbatimInTheEnvelope) {
    const std::string& address = GetParam().text;
    installSendmail(kRecorder);
    MessageBuilder mail;
    mail.subject("s").note("n").recipient(MAPI_TO, "Anna", "SMTP:" + address);
    ASSERT_EQ(send(mail), SUCCESS_SUCCESS);
    const std::string headers = HeaderBlock(ReadBytes(dir / "stdin"));
    const QJsonObject mailRead = inspect();
    const QJsonArray to = mailRead["to"].toArray();
    // The parsed list must hold one entry: a comma taken as a separator would give two, and an
    // address the reader cannot parse might give none. It is fatal because the name is read from
    // the same field next.
    ASSERT_EQ(to.size(), 1) << Visible(headers);
    EXPECT_EQ(mailRead["rfc2047_names"].toObject()["to"].toArray().at(0).toString().toStdString(),
              "Anna")
        << Visible(headers);
    // Quoting added for the header must not leak into the argument, which is the address exactly
    // as the caller gave it, without the SMTP prefix.
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"-oi", "--", address}));
}

// The addresses are ones a header parser could split or reject as they stand, from a comma or
// spaces inside quotes to a leading dot. The plain one makes sure ordinary addresses still pass
// the same way.
INSTANTIATE_TEST_SUITE_P(
    Addresses, HeaderAddressTest,
    ::testing::Values(HeaderTextCase{"comma_in_quoted_local_part", "\"a,b\"@example.com"},
                      HeaderTextCase{"spaces_in_quoted_local_part", "\"a b  c\"@example.com"},
                      HeaderTextCase{"leading_dot", ".jx@example.com"},
                      HeaderTextCase{"quoted_string_then_text", "\"Last, First\"bob@example.com"},
                      HeaderTextCase{"quoted_local_part", "\"o'brien\"@example.com"},
                      HeaderTextCase{"plain", "anna@example.com"}),
    tessarel::test::RowName());

INSTANTIATE_TEST_SUITE_P(
    Texts, HeaderTextTest,
    ::testing::Values(HeaderTextCase{"long_ascii_word_then_umlauts", std::string(120, 'x') + " " +
                                                                         [] {
                                                                             std::string s;
                                                                             // Forty two-byte characters make 80 bytes without a
                                                                             // space, more than one encoded word of 75 characters
                                                                             // can hold.
                                                                             for (int i = 0; i < 40;
                                                                                  ++i)
                                                                                 s += "\xC3\xBC";
                                                                             return s;
                                                                         }()},
                      HeaderTextCase{"cjk_run",
                                     [] {
                                         std::string s;
                                         // Fifty three-byte characters make 150 bytes, or 200
                                         // characters in base64, so the run has to be spread over
                                         // several words, and a cut within a character's three
                                         // bytes must not damage it.
                                         for (int i = 0; i < 50; ++i)
                                             s += "\xE7\x9B\xA3";
                                         return s;
                                     }()},
                      HeaderTextCase{"looks_like_an_encoded_word", "=?utf-8?q?x?=", "x"},
                      HeaderTextCase{"plain_ascii_stays_readable", "Incident Report 12"}),
    tessarel::test::RowName());

} // namespace
