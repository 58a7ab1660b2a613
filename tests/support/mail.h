// The SMTP test server and the mail reader, C++ side: both are the Python scripts of this
// folder (smtp_server.py, odd_smtp_server.py, read_mail.py), run with /usr/bin/python3
// (Debian's, which sees python3-aiosmtpd).
#pragma once

#include "process.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessarel::test {

// The folder of the Python helpers.
std::string SupportScriptDir();

// A test SMTP server on 127.0.0.1: script is smtp_server.py or odd_smtp_server.py, args its
// options. Its standard error is appended to logFile (or dropped). Ends with the object.
class SmtpServer {
public:
    // Throws std::runtime_error when the server does not report its port within the limit;
    // the message then holds the server's standard error.
    SmtpServer(const std::string& script, const std::vector<std::string>& args,
               const std::string& logFile = std::string(),
               std::chrono::milliseconds startLimit = std::chrono::seconds(20));
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int Port() const { return m_port; }
    // Ends it now (as the destructor would).
    void Stop() { m_process->stop(); }

private:
    std::unique_ptr<BackgroundProcess> m_process;
    int m_port = 0;
};

// smtp_server.py --store json into folder: each message as <prefix><n>.eml and .json, the
// arguments to start it with. completeLast is the file a test waits for ("eml" or "json").
std::vector<std::string> JsonStoreArgs(const std::string& folder, const std::string& prefix,
                                       const std::string& completeLast);

// The store the window, mail and fault suites read: <n>.eml (completed last) and <n>.json in
// folder, SMTPUTF8 offered, on port (0: a free one), ending after four minutes at the latest.
std::vector<std::string> NumberedStoreArgs(const std::string& folder, int port = 0);

// read_mail.py in one of its forms (keys, addresses, headers, report) on a stored message;
// folder receives the decoded parts (empty for keys). Its standard output; a failure of the
// reader fails the calling test.
std::string ReadMail(const std::string& form, const std::string& message,
                     const std::string& folder = std::string(),
                     std::chrono::milliseconds limit = std::chrono::seconds(30));
// The same run, its outcome for the caller to judge.
RunResult RunMailReader(const std::string& form, const std::string& message,
                        const std::string& folder = std::string(),
                        std::chrono::milliseconds limit = std::chrono::seconds(30));

// What read_mail.py --form keys read from a message: key -> values in order of appearance.
class MailKeys {
public:
    explicit MailKeys(const std::string& tabHexLines);
    // The first value of key, or "<missing key>" (so that a comparison shows it).
    std::string Get(const std::string& key) const;
    std::vector<std::string> All(const std::string& key) const;
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

private:
    std::map<std::string, std::vector<std::string>> m_values;
};

} // namespace tessarel::test
