// Follows an SMTP exchange from the server's side: collects the replies as libcurl hands them
// to its header callback, and works out which command each answered, so that a failure can
// name the step and quote the server (RFC 5321 4.2, RFC 3207, RFC 4954).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::cdo {

struct SmtpReply {
    int code = 0;
    std::vector<std::string> lines; // the text of each line, without code and separator
    // "550 5.1.1 unknown user": code and lines joined by spaces, control characters removed,
    // cut to a readable length.
    std::string Text() const;
};

// Assembles replies from the lines libcurl passes on ("250-...", "250 ...", CRLF-terminated,
// possibly in pieces).
class ReplyCollector {
public:
    void Feed(std::string_view data);
    const std::vector<SmtpReply>& Replies() const { return m_replies; }

private:
    void Line(std::string_view line);
    std::string m_partial;
    SmtpReply m_current;
    std::vector<SmtpReply> m_replies;
};

enum class SmtpStage {
    Greeting,
    Ehlo,
    Helo,
    StartTls,
    Auth,
    MailFrom,
    RcptTo,
    Data,
    EndOfData,
    Done
};

struct ExchangePlan {
    bool implicitTls = false;
    bool tlsWanted = false;   // STARTTLS when offered
    bool tlsRequired = false; // no STARTTLS: stop
    bool loginWanted = false;
    std::size_t recipients = 0;
};

struct ExchangeState {
    SmtpStage stage = SmtpStage::Greeting;
    // True: the stage's reply came and refused (reply points to it). False: the exchange was
    // waiting for the stage's reply when it ended.
    bool refused = false;
    const SmtpReply* reply = nullptr;    // the refusal, or the last reply seen
    std::size_t recipient = 0;           // RcptTo: the index of the recipient concerned
    const SmtpReply* lastEhlo = nullptr; // the latest accepted EHLO reply, if any
    // A sign-in was wanted, but the last hello offered none that the transport reads (no
    // "AUTH mechanism..." line, or only HELO): it would go on to MAIL FROM without one. The
    // exchange is followed no further.
    bool noSignIn = false;
    bool signedIn = false; // the server accepted the AUTH exchange (235, RFC 4954)
};

// What an EHLO reply offers (RFC 3207, RFC 4954, RFC 1870).
struct EhloOffer {
    bool startTls = false;
    bool auth = false; // an AUTH line of either form
    // An AUTH line in RFC 4954's form, "AUTH PLAIN LOGIN", which is the one the transport
    // (libcurl) reads; a server that names its mechanisms only in the old "AUTH=PLAIN LOGIN"
    // form gets no sign-in from it.
    bool standardAuth = false;
    std::vector<std::string> authMechanisms; // as the server names them, upper case
    // SIZE with a positive limit; a SIZE of 0 means no fixed limit and leaves this empty.
    std::optional<std::uint64_t> sizeLimit;
};
EhloOffer ParseEhlo(const SmtpReply& reply);

ExchangeState FollowExchange(const std::vector<SmtpReply>& replies, const ExchangePlan& plan);

// "connect", "EHLO", "STARTTLS", "AUTH", "MAIL FROM", "RCPT TO", "DATA", "end of data".
const char* StepName(SmtpStage stage);
// "the greeting", "the reply to MAIL FROM", ...
const char* AwaitedReply(SmtpStage stage);

} // namespace tessarel::cdo
