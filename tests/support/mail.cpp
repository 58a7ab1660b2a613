/*
 * Starts the Python helper scripts and turns what they print into values a test can compare. A
 * server runs beside the test as a BackgroundProcess and counts as started once it has printed its
 * port; the mail reader instead runs to its end through Run. Its hex-coded output can then be
 * handed to MailKeys, which groups the decoded values by key.
 */
#include "mail.h"

#include "bytes.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tessarel::test {

std::string SupportScriptDir() {
    return TESSAREL_TEST_SUPPORT_DIR;
}

SmtpServer::SmtpServer(const std::string& script, const std::vector<std::string>& args,
                       const std::string& logFile, std::chrono::milliseconds startLimit) {
    // With -u Python does not buffer its output, so the port line reaches the pipe at once instead
    // of waiting there while the loop below runs out of time.
    std::vector<std::string> argv{"/usr/bin/python3", "-u", SupportScriptDir() + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    m_process = std::make_unique<BackgroundProcess>(argv, logFile);
    // One deadline covers the whole start: other lines the server prints before its port do not
    // extend it.
    const auto end = std::chrono::steady_clock::now() + startLimit;
    while (m_port == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        const std::optional<std::string> line = m_process->readLine(left);
        if (!line)
            break;
        // "PORT 2525" gives 2525, read from offset 5. Text that is no number gives 0, and the loop
        // reads on.
        if (line->rfind("PORT ", 0) == 0)
            m_port = std::atoi(line->c_str() + 5);
    }
    if (m_port == 0) {
        // Stopping reaps the server first, so its log is complete when it is read into the
        // message.
        m_process->stop();
        throw std::runtime_error("the test server " + script + " did not start: " +
                                 (logFile.empty() ? std::string() : ReadBytes(logFile)));
    }
}

std::vector<std::string> JsonStoreArgs(const std::string& folder, const std::string& prefix,
                                       const std::string& completeLast) {
    return {"--store",  "json", "--record",        folder,
            "--prefix", prefix, "--complete-last", completeLast};
}

std::vector<std::string> NumberedStoreArgs(const std::string& folder, int port) {
    std::vector<std::string> args = JsonStoreArgs(folder, "", "eml");
    args.insert(args.end(), {"--smtputf8", "--lifetime", "240", "--port", std::to_string(port)});
    return args;
}

RunResult RunMailReader(const std::string& form, const std::string& message,
                        const std::string& folder, std::chrono::milliseconds limit) {
    Command c;
    c.argv = {"/usr/bin/python3", SupportScriptDir() + "/read_mail.py", "--form", form, message};
    if (!folder.empty())
        c.argv.push_back(folder);
    c.limit = limit;
    return Run(c);
}

std::string ReadMail(const std::string& form, const std::string& message, const std::string& folder,
                     std::chrono::milliseconds limit) {
    const RunResult r = RunMailReader(form, message, folder, limit);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // output is returned even after a failure.
    EXPECT_EQ(r.exitCode, 0) << "read_mail.py --form " << form << " failed on " << message << ": "
                             << r.err;
    return r.out;
}

namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    // Two digits make one byte: "4a6f" becomes "Jo". An odd last digit is dropped, and a pair that
    // holds no number makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

MailKeys::MailKeys(const std::string& tabHexLines) {
    std::istringstream in(tabHexLines);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        // The line "Subject", tab, "4869" adds "Hi" under Subject. A repeated key appends, which
        // keeps its values in order of appearance.
        m_values[line.substr(0, tab)].push_back(FromHex(line.substr(tab + 1)));
    }
}

std::string MailKeys::Get(const std::string& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() || it->second.empty() ? "<missing " + key + ">" : it->second[0];
}

std::vector<std::string> MailKeys::All(const std::string& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::vector<std::string>() : it->second;
}

} // namespace tessarel::test
