// The tool as a script writer meets it: each command's --help, --version, a usage error that
// names what is wrong before the usage, and the first line of the mistakes a send line can hold.
// One row per invocation, its exit code and the first line of the stream it answers on.
#include "mail.h"
#include "net.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tessarel::test;

namespace {

const std::string kTool = TESSAREL_TOOL;
const std::string kVersion = TESSAREL_VERSION;
const std::string kSample = std::string(TESSAREL_SOURCE_DIR) + "/samples/incident.json";

enum class Stream { Out, Err };

struct InvocationRow {
    const char* name;
    // @DIR@: the row's scratch folder; @SERVER@: 127.0.0.1 and the test server's port;
    // @NOTEMPLATE@: an incident without a "template" key.
    std::vector<std::string> args;
    int exitCode;
    Stream stream;            // where the answer goes; the other stream stays empty
    std::string firstLine;    // of that stream, exactly (placeholders as in args)
    std::string alsoHas = {}; // somewhere in that stream; "" for nothing more
    // The test server's options behind --record, when the row needs one; "-" for none.
    std::vector<std::string> server = {"-"};
    bool connects = false; // whether the tool may connect to it
};

void PrintTo(const InvocationRow& row, std::ostream* os) {
    *os << row.name;
}

std::vector<std::string> SendLine(std::vector<std::string> changed) {
    std::vector<std::string> all = {"mail",          kSample,    "--to",     "ops@example.test",
                                    "--smtp-server", "@SERVER@", "--sender", "loss@example.test",
                                    "--quiet"};
    for (std::size_t i = 0; i + 1 < changed.size(); i += 2) {
        bool replaced = false;
        for (std::size_t j = 0; j + 1 < all.size(); ++j)
            if (all[j] == changed[i]) {
                all[j + 1] = changed[i + 1];
                replaced = true;
            }
        if (!replaced) {
            all.push_back(changed[i]);
            all.push_back(changed[i + 1]);
        }
    }
    return all;
}

const std::vector<std::string> kServer = {};

const InvocationRow kRows[] = {
    // --help: the usage on standard output, exit 0, for the tool and each command.
    {"help", {"--help"}, 0, Stream::Out, "usage: tessarel COMMAND ...", "--version"},
    {"compose_help",
     {"compose", "--help"},
     0,
     Stream::Out,
     "usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]"},
#ifdef TESSAREL_HAVE_PDF
    {"show_help",
     {"show", "--help"},
     0,
     Stream::Out,
     "usage: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]"},
    {"pdf_help",
     {"pdf", "--help"},
     0,
     Stream::Out,
     "usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]"},
#endif
#ifdef TESSAREL_HAVE_MAIL_MODULE
    {"mail_help",
     {"mail", "--help"},
     0,
     Stream::Out,
     "usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]",
     "tessarel mail --check [INCIDENT.json --to ...]"},
#endif
    {"version", {"--version"}, 0, Stream::Out, "tessarel " + kVersion},

    // A usage error: what is wrong first, then the usage, on standard error; exit 2.
    {"no_command", {}, 2, Stream::Err, "tessarel: no command given", "usage: tessarel COMMAND"},
    {"unknown_command", {"frob"}, 2, Stream::Err, "tessarel: unknown command frob"},
    {"unknown_top_option", {"--frob"}, 2, Stream::Err, "tessarel: unknown option --frob"},
    {"compose_unknown_option",
     {"compose", kSample, "--frob"},
     2,
     Stream::Err,
     "tessarel compose: unknown option --frob",
     "\nusage: tessarel compose "},
    {"compose_o_without_value",
     {"compose", kSample, "-o"},
     2,
     Stream::Err,
     "tessarel compose: -o needs a value"},
    {"compose_no_template_key",
     {"compose", "@NOTEMPLATE@"},
     2,
     Stream::Err,
     "tessarel: @NOTEMPLATE@: no \"template\" key: the incident names no template to fill (the "
     "path of an HTML file)"},
#ifdef TESSAREL_HAVE_PDF
    {"show_unknown_option",
     {"show", kSample, "--frob"},
     2,
     Stream::Err,
     "tessarel show: unknown option --frob",
     "\nusage: tessarel show "},
    {"pdf_unknown_option",
     {"pdf", kSample, "-o", "@DIR@/out.pdf", "--frob"},
     2,
     Stream::Err,
     "tessarel pdf: unknown option --frob",
     "\nusage: tessarel pdf "},
    {"pdf_timeout_not_a_number",
     {"pdf", kSample, "-o", "@DIR@/out.pdf", "--timeout", "soon"},
     2,
     Stream::Err,
     "tessarel pdf: --timeout soon: not a whole number of seconds from 1 to 3600"},
    {"pdf_without_o",
     {"pdf", kSample},
     2,
     Stream::Err,
     "tessarel pdf: no -o given: name the PDF (-o REPORT.pdf) or a folder (-o DIR/)"},
    // A folder is made one level deep, as mkdir makes it (pdf_test.cpp renders into one); with
    // its parent missing too it is not.
    {"pdf_into_a_folder_whose_parent_is_missing",
     {"pdf", kSample, "-o", "@DIR@/no/such/"},
     2,
     Stream::Err,
     "tessarel: cannot write into @DIR@/no/such/: no such folder, and its parent is missing too"},
    {"pdf_no_template_key",
     {"pdf", "@NOTEMPLATE@", "-o", "@DIR@/out.pdf", "--quiet"},
     2,
     Stream::Err,
     "tessarel: @NOTEMPLATE@: no \"template\" key: the incident names no template to fill (the "
     "path of an HTML file)"},
#endif
#ifdef TESSAREL_HAVE_MAIL_MODULE
    {"mail_unknown_option",
     {"mail", kSample, "--frob"},
     2,
     Stream::Err,
     "tessarel mail: unknown option --frob",
     "\nusage: tessarel mail "},
    {"mail_to_given_twice",
     {"mail", kSample, "--to", "a@example.test", "--smtp-server", "@SERVER@", "--to",
      "b@example.test", "--sender", "loss@example.test"},
     2,
     Stream::Err,
     "tessarel mail: --to is given twice"},
    {"mail_without_sender",
     {"mail", kSample, "--to", "ops@example.test", "--smtp-server", "@SERVER@"},
     2,
     Stream::Err,
     "tessarel mail: no --sender given"},
    // The connection check takes the whole send line and checks the connection it names.
    {"mail_check_with_the_whole_send_line",
     [] {
         std::vector<std::string> line =
             SendLine({"--cc", "lead@example.test", "--subject", "Till 3", "--message", "Look"});
         line.insert(line.begin() + 1, "--check");
         // Without --quiet: the steps are what a check shows.
         line.erase(std::find(line.begin(), line.end(), "--quiet"));
         return line;
     }(),
     0, Stream::Err, "tessarel: checking @SERVER@ (security auto); nothing will be sent",
     "tessarel: check passed; nothing was sent", kServer, true},
    {"mail_check_refuses_a_bare_recipient",
     [] {
         std::vector<std::string> line = SendLine({"--to", "bad"});
         line.insert(line.begin() + 1, "--check");
         return line;
     }(),
     2, Stream::Err, "tessarel: the report cannot be sent: To: \"bad\" is not an e-mail address",
     "", kServer},
    // A bare word is no address for an SMTP server: refused naming its field, as a display name
    // alone ("Loss Prevention") is, before anything connects.
    {"mail_to_a_bare_word", SendLine({"--to", "bad"}), 2, Stream::Err,
     "tessarel: the report cannot be sent: To: \"bad\" is not an e-mail address", "", kServer},
    {"mail_to_a_name_with_a_bare_word", SendLine({"--to", "ops@example.test;Ops <ops>"}), 2,
     Stream::Err, "tessarel: the report cannot be sent: To: \"Ops <ops>\" is not an e-mail address",
     "", kServer},
    {"mail_cc_a_bare_word", SendLine({"--cc", "lead"}), 2, Stream::Err,
     "tessarel: the report cannot be sent: CC: \"lead\" is not an e-mail address", "", kServer},
    {"mail_sender_a_bare_word", SendLine({"--sender", "ops"}), 2, Stream::Err,
     "tessarel: the report cannot be sent: From: \"ops\" is not an e-mail address", "", kServer},
    {"mail_to_empty", SendLine({"--to", ""}), 2, Stream::Err,
     "tessarel: no recipient given: --to names no address", "", kServer},
    {"mail_to_only_separators_with_a_cc", SendLine({"--to", " ; ", "--cc", "lead@example.test"}), 2,
     Stream::Err, "tessarel: no recipient given: --to names no address", "", kServer},
    {"mail_no_template_key", SendLine({"mail", "@NOTEMPLATE@"}), 2, Stream::Err,
     "tessarel: @NOTEMPLATE@: no \"template\" key: the incident names no template to fill (the "
     "path of an HTML file)",
     "", kServer},
    // The server's reply to a refused command is read once, behind the command.
    {"mail_recipient_refused",
     SendLine({"--to", "ops@example.test;audit@example.test"}),
     6,
     Stream::Err,
     "tessarel: the SMTP server refused a recipient: RCPT TO <audit@example.test> refused: 550 "
     "5.1.1 no such user",
     "",
     {"--rcpt-reply", "audit@example.test=550 5.1.1 no such user"},
     true},
    {"mail_sender_refused",
     SendLine({}),
     7,
     Stream::Err,
     "tessarel: the SMTP server refused the message: MAIL FROM <loss@example.test> refused: 553 "
     "5.7.1 sender not allowed",
     "",
     {"--mail-reply", "553 5.7.1 sender not allowed"},
     true},
#endif
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

class ToolInvocation : public ::testing::TestWithParam<InvocationRow> {};

TEST_P(ToolInvocation, ExitsWithItsCodeAndSaysSoFirst) {
    const InvocationRow& row = GetParam();
    Scratch s;
    ::mkdir(s.path("record").c_str(), 0700);
    std::unique_ptr<SmtpServer> server;
    std::string address = "127.0.0.1:" + std::to_string(ClosedPort());
    if (row.server.empty() || row.server[0] != "-") {
        std::vector<std::string> args{"--record", s.path("record")};
        args.insert(args.end(), row.server.begin(), row.server.end());
        server = std::make_unique<SmtpServer>("smtp_server.py", args, s.path("server.log"));
        address = "127.0.0.1:" + std::to_string(server->Port());
    }
    const std::string noTemplate = s.path("no-template.json");
    WriteBytes(noTemplate, "{ \"site\": \"Riverside Market\", \"receiptLines\": [\"MILK\"] }");
    auto expand = [&](const std::string& text) {
        return Replace(Replace(Replace(text, "@DIR@", s.dir()), "@SERVER@", address),
                       "@NOTEMPLATE@", noTemplate);
    };
    std::vector<std::string> args;
    for (const std::string& a : row.args)
        args.push_back(expand(a));

    const RunResult r =
        RunProgram(kTool, args, s.dir(),
                   {"TMPDIR=" + s.tmpdir(), "-TESSAREL_SMTP_PASSWORD", "-TESSAREL_SMTP_SECURITY",
                    "-TESSAREL_SMTP_OAUTH2_TOKEN", "-TESSAREL_SMTP_TOKEN_COMMAND"},
                   {}, 60);
    ASSERT_FALSE(r.timedOut) << row.name << ": the tool hung";
    EXPECT_EQ(r.exitCode, row.exitCode)
        << row.name << "\nstdout: " << r.out << "\nstderr: " << r.err;
    const std::string& answer = row.stream == Stream::Out ? r.out : r.err;
    const std::string& other = row.stream == Stream::Out ? r.err : r.out;
    EXPECT_EQ(answer.substr(0, answer.find('\n')), expand(row.firstLine))
        << row.name << ": the first line\n"
        << Visible(answer);
    EXPECT_NE(answer.find(expand(row.alsoHas)), std::string::npos)
        << row.name << ": should hold \"" << expand(row.alsoHas) << "\"\n"
        << answer;
    EXPECT_EQ(other, "") << row.name << ": the other stream stays empty";
    EXPECT_FALSE(Exists(s.path("record/msg-1.eml"))) << row.name << ": a message was accepted";
    if (server) {
        if (row.connects) {
            EXPECT_NE(ReadBytes(s.path("record/connections")), "") << row.name << ": no connection";
        } else {
            EXPECT_EQ(ReadBytes(s.path("record/connections")), "")
                << row.name << ": nothing may connect";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolInvocation, ::testing::ValuesIn(kRows), RowName());

// --version names the library the window commands load: the real file behind the name hosts
// link, found where the tool finds its modules.
TEST(ToolVersion, NamesTheLibraryFileItFinds) {
    Scratch s;
    const RunResult r = RunProgram(kTool, {"--version"}, s.dir());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string second = r.out.substr(r.out.find('\n') + 1);
#ifdef TESSAREL_LIBRARY_FILE
    char* real = ::realpath(TESSAREL_LIBRARY_FILE, nullptr);
    ASSERT_NE(real, nullptr) << TESSAREL_LIBRARY_FILE;
    const std::string expected = "libtessarel " + kVersion + " (" + real + ")\n";
    std::free(real);
    EXPECT_EQ(second, expected) << r.out;
#else
    EXPECT_EQ(second, "") << r.out;
#endif
}

} // namespace
