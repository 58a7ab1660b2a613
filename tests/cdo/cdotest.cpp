/*
 * Makes throwaway certificates with openssl, points a message at a local SMTP server started for
 * the test, and hands received or built mail to an independent reader. SetUp comes first, since it
 * makes the record folder that StartServer and StartOddServer pass to their scripts. A server has
 * to run before Prepare, which writes its port into the message and would otherwise write port 0.
 * The certificates are shared by the whole program, while the folder, the record and the server
 * belong to one test.
 */
#include "cdotest.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace tessarel::cdotest {

Certificates::Certificates() {
    const std::string d = m_dir.path();
    const std::string ext = d + "/server.ext";
    // The signing request carries only a subject, so the alternative names come from these
    // extension files when the CA signs.
    WriteBytes(ext, "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                    "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    WriteBytes(d + "/wrongname.ext", "subjectAltName=DNS:other.invalid\n"
                                     "basicConstraints=CA:FALSE\n");
    // The order matters: the CA and the request must exist before either signing step.
    // wrongname.crt is signed from the same request as server.crt, so it goes with server.key and
    // no wrongname.key is made.
    const std::vector<std::vector<std::string>> steps{
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", d + "/ca.key", "-out", d + "/ca.crt", "-days", "2", "-subj",
         "/CN=Tessarel Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey", d + "/ca.key",
         "-CAcreateserial", "-out", d + "/server.crt", "-days", "2", "-extfile", ext},
        {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey", d + "/ca.key",
         "-CAcreateserial", "-out", d + "/wrongname.crt", "-days", "2", "-extfile",
         d + "/wrongname.ext"},
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", d + "/selfsigned.key", "-out", d + "/selfsigned.crt", "-days", "2", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
    };
    // A copy of each step, because the program path is put in front; args[1] is then the openssl
    // subcommand named in the failure.
    for (auto args : steps) {
        args.insert(args.begin(), "/usr/bin/openssl");
        const RunResult r = RunWithLog(args, std::chrono::seconds(30), d + "/openssl.log");
        // A failed step does not end the loop. A later failure replaces the text, but the log it
        // quotes is shared by all steps.
        if (r.exitCode != 0)
            m_failure = "openssl " + args[1] + " failed: " + ReadBytes(d + "/openssl.log");
    }
}

const Certificates& Certs() {
    // Built on the first call and then reused, so openssl runs only if a test asks for
    // certificates.
    static const Certificates certs;
    return certs;
}

cdo::SmtpSettings FastSettings() {
    cdo::SmtpSettings s;
    s.connectTimeout = std::chrono::seconds(3);
    s.responseTimeout = std::chrono::seconds(2);
    s.lowSpeedTime = std::chrono::seconds(3);
    s.totalTimeout = std::chrono::seconds(12);
    return s;
}

// Three bytes become four characters: "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and gives
// "TWFu".
std::string Base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the unsigned casts a byte such as 0xE9 could be sign-extended and spill into its
        // neighbours' bits.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    // One or two bytes are left over: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {a[v >> 18], a[(v >> 12) & 63]};
        out += i + 1 < bytes.size() ? a[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void CdoTest::SetUp() {
    // Each test has its own temporary folder; a CA file of the machine must not leak in.
    setenv("TMPDIR", m_dir.path().c_str(), 1);
    unsetenv("TESSAREL_SMTP_CA_FILE");
    unsetenv("TESSAREL_SMTP_TIMEOUT_SCALE");
    unsetenv("TESSAREL_SMTP_OAUTH2_TOKEN");
    unsetenv("TESSAREL_SMTP_TOKEN_COMMAND");
    unsetenv("TESSAREL_SMTP_SECURITY");
    m_record = m_dir.file("record");
    mkdir(m_record.c_str(), 0700);
}

// The new server is started before the one it replaces is destroyed; from then on Port() is the
// new one's.
void CdoTest::StartServer(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--record", m_record};
    all.insert(all.end(), args.begin(), args.end());
    m_server = std::make_unique<SmtpServer>("smtp_server.py", all, m_dir.file("server.log"));
}

void CdoTest::StartOddServer(const std::string& mode) {
    m_server = std::make_unique<SmtpServer>(
        "odd_smtp_server.py", std::vector<std::string>{"--record", m_record, "--mode", mode},
        m_dir.file("server.log"));
}

void CdoTest::Configure(cdo::Message& message, const std::string& server, const CString& sender,
                        bool login, const CString& user, const CString& password) {
    using namespace cdo;
    Fields& fields = message.Configuration().Fields();
    fields.Item(cdoSendUsingMethod).Value(cdoSendUsingPort);
    // Prepare passes the server as host:port, so the port in that text has to win over this 25 for
    // the message to reach the test server.
    fields.Item(cdoSMTPServerPort).Value(25);
    if (!server.empty())
        fields.Item(cdoSMTPServer).Value(CString::FromUtf8(server));
    if (!sender.IsEmpty())
        fields.Item(cdoSendEmailAddress).Value(sender);
    if (login) {
        fields.Item(cdoSMTPAuthenticate).Value(cdoBasic);
        fields.Item(cdoSendUserName).Value(user);
        fields.Item(cdoSendPassword).Value(password);
    }
    // Read back from the fields, not taken from the argument: with an empty sender, the address
    // already in the configuration is used.
    const CString from = fields.Item(cdoSendEmailAddress).Value().ChangeTypeToBstr();
    fields.Update();
    message.put_From(from);
    message.put_Sender(from);
}

void CdoTest::Prepare(cdo::Message& message, const CString& html) {
    message.TransportSettings() = FastSettings();
    Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com");
    message.put_To(u"a@example.com");
    message.put_CC(u"");
    message.put_Subject(u"Incident");
    message.put_HTMLBody(html);
    message.HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");
}

MailKeys CdoTest::Inspect(const std::string& emlPath) const {
    return MailKeys(ReadMail("keys", emlPath));
}

// The file name is fixed, so each call overwrites the message of the call before.
MailKeys CdoTest::InspectBytes(const std::string& mime) const {
    const std::string path = m_dir.file("built.eml");
    WriteBytes(path, mime);
    return Inspect(path);
}

std::string CdoTest::MakeFile(const std::string& name, const std::string& signature,
                              std::size_t size) const {
    std::string bytes = signature;
    // Seeded by size and name length only, so runs repeat; "a.png" and "b.png" of one size get the
    // same bytes after the signature.
    std::mt19937 random(static_cast<unsigned>(size) + static_cast<unsigned>(name.size()));
    while (bytes.size() < size)
        bytes += static_cast<char>(random() & 0xFF);
    // A signature longer than size is kept whole: 8 bytes with size 3 give an 8-byte file.
    bytes.resize(std::max(size, signature.size()));
    const std::string path = m_dir.file(name);
    WriteBytes(path, bytes);
    return path;
}

} // namespace tessarel::cdotest
