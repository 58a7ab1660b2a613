// The SMTP exchange of one message over libcurl.
#pragma once

#include "replytracker.h"
#include "smtpsettings.h"

#include <atomic>
#include <string>
#include <vector>

namespace tessarel::cdo {

// Shared by the thread that sends and a thread that watches it: the step the exchange has
// reached, and a request to stop it. A cancel takes effect at libcurl's next progress call
// (at least once a second, also while it waits for a reply).
struct SmtpProgress {
    std::atomic<bool> cancel{false};
    std::atomic<SmtpStage> stage{SmtpStage::Greeting};
};

struct SmtpJob {
    std::string host;  // name or address literal, IPv6 without brackets
    int port = 25;
    bool implicitTls = false;
    bool login = false;
    std::string userName;
    std::string password;
    std::string mailFrom;                 // bare address, no brackets
    std::vector<std::string> recipients;  // bare addresses, no brackets
    std::string message;                  // CRLF line ends, not dot-stuffed
    SmtpSettings settings;
    SmtpProgress* progress = nullptr;     // may be null; not owned
};

// True for 127.0.0.0/8, ::1 (also written as an IPv4-mapped address) and "localhost".
bool IsLoopbackHost(const std::string& host);

// Splits "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 literal. port stays as given
// when the text names none. Throws CdoError(E_INVALIDARG) for anything that is not a host name
// or an address literal, so that the text cannot add to the URL handed to libcurl.
void ParseServerText(const std::string& text, std::string& host, int& port);

// Hands the message over; throws CdoError naming the step and the server's reply. The error
// texts never contain the password or its base64 forms.
void SendSmtp(const SmtpJob& job);

} // namespace tessarel::cdo
