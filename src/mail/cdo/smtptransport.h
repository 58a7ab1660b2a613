// The SMTP exchange of one message over libcurl.
#pragma once

#include "replytracker.h"
#include "secret.h"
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
    std::string host; // name or address literal, IPv6 without brackets
    int port = 25;
    bool implicitTls = false;
    bool login = false;
    std::string userName;
    Secret password;
    // Not empty: signing in sends the user name and this bearer token (OAUTHBEARER or XOAUTH2,
    // whichever the server offers) instead of the password, under the password's TLS rule.
    Secret bearerToken;
    SmtpSecurity security = SmtpSecurity::Auto;
    std::string mailFrom;                // bare address, no brackets
    std::vector<std::string> recipients; // bare addresses, no brackets
    std::string message;                 // CRLF line ends, not dot-stuffed
    SmtpSettings settings;
    SmtpProgress* progress = nullptr; // may be null; not owned
};

// True for 127.0.0.0/8, ::1 (also written as an IPv4-mapped address) and "localhost".
bool IsLoopbackHost(const std::string& host);

// Splits "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 literal. port stays as given
// when the text names none. Throws CdoError(E_INVALIDARG) for anything that is not a host name
// or an address literal, so that the text cannot add to the URL handed to libcurl.
void ParseServerText(const std::string& text, std::string& host, int& port);

// Hands the message over; throws CdoError naming the step and the server's reply. The error
// texts never contain the password, the token or their base64 forms. When the server
// advertises a SIZE limit below the message's size, nothing is sent: the failure (step "MAIL
// FROM") gives both sizes.
void SendSmtp(const SmtpJob& job);

// What a connection check learned, as far as it got.
struct SmtpCheckReport {
    std::string greeting; // the greeting reply, "220 mail.example.com ESMTP"
    bool tls = false;
    std::string tlsVersion;         // "TLSv1.3"
    std::string certificateSubject; // "CN=mail.example.com" (RFC 2253)
    std::string certificateExpiry;  // "2027-03-01 12:00:00 UTC"
    bool ehloSeen = false;
    EhloOffer offer;       // what the latest EHLO offered
    bool signedIn = false; // login wanted, offered, and accepted
    std::string quitReply; // the reply to QUIT, "221 2.0.0 Bye"; empty: none came
};

// Connects, greets, starts TLS as the job's security asks, signs in when job.login, and says
// QUIT: no MAIL FROM, nothing is sent. Throws CdoError as SendSmtp does; report then holds
// what was learned before the failure. mailFrom, recipients and message are not used.
void CheckSmtp(const SmtpJob& job, SmtpCheckReport& report);

} // namespace tessarel::cdo
