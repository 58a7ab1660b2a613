// Shared pieces of the mail component's tests: a fixture with a private folder, the test SMTP
// servers, the message the report window would build, and the independent mail reader.
#pragma once

#include "serverprocess.h"

#include "cdo/cdo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessarel::cdotest {

// What read_mail.py read from a message: key -> values in order of appearance.
class Inspected {
public:
    explicit Inspected(const std::string& tabHexLines);
    // The first value of key, or "<missing key>" (so that a comparison shows it).
    std::string Get(const std::string& key) const;
    std::vector<std::string> All(const std::string& key) const;
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

private:
    std::map<std::string, std::vector<std::string>> m_values;
};

// Test CA, a server certificate it signed for 127.0.0.1, one it signed for another name, and a
// self-signed one: ca, server, wrongname, selfsigned (.crt, .key); made once per test program.
class Certificates {
public:
    Certificates();
    // Empty, or what openssl said when a step failed.
    const std::string& Failure() const { return m_failure; }
    std::string Path(const std::string& name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
    std::string m_failure;
};
const Certificates& Certs();

// Limits short enough for the fault rows to end in seconds.
cdo::SmtpSettings FastSettings();

// Standard base64 with padding, to look for encoded secrets in texts.
std::string Base64(const std::string& bytes);
// The complete lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// Shows white space and control characters: "a\r\nb" -> "a\\r\\nb".
std::string Visible(const std::string& text);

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
    static void Configure(cdo::Message& message, const std::string& server,
                          const CString& sender, bool login = false,
                          const CString& user = CString(), const CString& password = CString());
    // A message to `port` on 127.0.0.1 from ops@example.com to a@example.com.
    void Prepare(cdo::Message& message, const CString& html = u"<p>Hello</p>");

    // Runs read_mail.py on a received or built message.
    Inspected Inspect(const std::string& emlPath) const;
    Inspected InspectBytes(const std::string& mime) const;

    // A file of `size` bytes starting with `signature`, the rest pseudo-random.
    std::string MakeFile(const std::string& name, const std::string& signature,
                         std::size_t size) const;

    TempDir m_dir;
    std::string m_record;
    std::unique_ptr<ServerProcess> m_server;
};

} // namespace tessarel::cdotest
