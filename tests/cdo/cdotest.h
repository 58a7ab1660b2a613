// Shared pieces of the mail component's tests: a fixture with a private folder, the test SMTP
// servers, the message the report window would build, and the independent mail reader.
#pragma once

#include "bytes.h"
#include "mail.h"
#include "process.h"
#include "temp_folder.h"
#include "visible.h"

#include "cdo/cdo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessarel::cdotest {

// The shared test library: temporary folders, files, the runner, the SMTP server, Visible.
using namespace ::tessarel::test;

// Runs argv (a path, no shell) with standard error appended to errFile (or dropped), at most
// limit.
inline RunResult RunWithLog(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                            const std::string& errFile = std::string()) {
    Command c;
    c.argv = argv;
    c.limit = limit;
    c.errors = ErrorOutput::File;
    c.errFile = errFile;
    return Run(c);
}

// Test CA, a server certificate it signed for 127.0.0.1, one it signed for another name, and a
// self-signed one: ca, server, wrongname, selfsigned (.crt, .key); made once per test program.
class Certificates {
public:
    Certificates();
    // Empty, or what openssl said when a step failed.
    const std::string& Failure() const { return m_failure; }
    std::string Path(const std::string& name) const { return m_dir.file(name); }

private:
    TempFolder m_dir{"tessarel-cdo"};
    std::string m_failure;
};
const Certificates& Certs();

// Limits short enough for the fault rows to end in seconds.
cdo::SmtpSettings FastSettings();

// Standard base64 with padding, to look for encoded secrets in texts.
std::string Base64(const std::string& bytes);

class CdoTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A recording aiosmtpd server (smtp_server.py) with the given extra arguments; its record
    // folder is Record().
    void StartServer(const std::vector<std::string>& args);
    // The hand-written server in one of its modes.
    void StartOddServer(const std::string& mode);
    int Port() const { return m_server ? m_server->Port() : 0; }
    std::string Record(const std::string& name = std::string()) const {
        return name.empty() ? m_record : m_record + "/" + name;
    }

    // The configuration fields as the report window writes them, in its order.
    static void Configure(cdo::Message& message, const std::string& server, const CString& sender,
                          bool login = false, const CString& user = CString(),
                          const CString& password = CString());
    // A message to `port` on 127.0.0.1 from ops@example.com to a@example.com.
    void Prepare(cdo::Message& message, const CString& html = u"<p>Hello</p>");

    // Runs read_mail.py on a received or built message.
    MailKeys Inspect(const std::string& emlPath) const;
    MailKeys InspectBytes(const std::string& mime) const;

    // A file of `size` bytes starting with `signature`, the rest pseudo-random.
    std::string MakeFile(const std::string& name, const std::string& signature,
                         std::size_t size) const;

    TempFolder m_dir{"tessarel-cdo"};
    std::string m_record;
    std::unique_ptr<SmtpServer> m_server;
};

} // namespace tessarel::cdotest
