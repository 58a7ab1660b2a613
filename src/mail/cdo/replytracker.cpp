/*
 * Turns the raw bytes of an SMTP server's answers into replies and works out from them how far the
 * session got. ReplyCollector buffers the pieces and cuts them into lines, joining continuation
 * lines into one SmtpReply. FollowExchange then replays the whole reply list from the greeting,
 * guided by the plan, and keeps nothing between calls, so it can be run again whenever a reply is
 * added. ParseEhlo reads an EHLO reply more leniently than that walk does, which lets an error
 * quote offers the transport passes over. StepName and AwaitedReply word the stage reached.
 */
#include "replytracker.h"

#include <algorithm>
#include <cctype>

namespace tessarel::cdo {
namespace {

constexpr std::size_t kMaxReplyText = 400;

// True for 200 to 299. 334 and 354 fall outside, so the Auth and Data stages test the code
// themselves.
bool IsOk(const SmtpReply& r) {
    return r.code / 100 == 2;
}

// The EHLO keywords as libcurl 7.88 reads them (lib/smtp.c): case-sensitive prefixes of a line,
// "AUTH" only with a blank behind it. The exchange goes where libcurl takes it, so it is
// followed by libcurl's reading, not by RFC 5321's case-insensitive one.
bool CurlReadsStartTls(const std::string& line) {
    return line.rfind("STARTTLS", 0) == 0;
}

// "AUTH PLAIN" matches; "AUTH=PLAIN" and "auth plain" do not.
bool CurlReadsAuth(const std::string& line) {
    return line.rfind("AUTH ", 0) == 0;
}

} // namespace

std::string SmtpReply::Text() const {
    std::string text = std::to_string(code);
    for (const auto& line : lines) {
        if (line.empty())
            continue;
        text += ' ';
        // The unsigned type keeps bytes from 0x80 up out of the control range, so UTF-8 text
        // passes through.
        for (const unsigned char c : line)
            text += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
        // Checked after each line, so the result has at most 403 bytes: 400 of text and the three
        // dots.
        if (text.size() > kMaxReplyText) {
            text.resize(kMaxReplyText);
            text += "...";
            break;
        }
    }
    return text;
}

void ReplyCollector::Feed(std::string_view data) {
    // A line may arrive split: "250 O" stays buffered until "K\r\n" completes it.
    m_partial.append(data);
    std::size_t start = 0;
    for (;;) {
        const auto end = m_partial.find('\n', start);
        if (end == std::string::npos)
            break;
        std::string_view line(m_partial.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        Line(line);
        start = end + 1;
    }
    // Drops the finished lines and keeps an unfinished tail. It has to follow the loop, because
    // the views handed to Line point into this buffer.
    m_partial.erase(0, start);
}

void ReplyCollector::Line(std::string_view line) {
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) ||
        !std::isdigit(static_cast<unsigned char>(line[2])))
        return; // not a reply line (libcurl passes only replies, but stay safe)
    // "250-SIZE 1000" gives code 250, a further line to come and the text "SIZE 1000". The code of
    // the last line stands for the whole reply.
    m_current.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    const bool more = line.size() > 3 && line[3] == '-';
    // A bare "250" still adds an empty entry, so positions in lines match the server's lines;
    // ParseEhlo relies on this to skip the first.
    m_current.lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view());
    if (!more) {
        m_replies.push_back(std::move(m_current));
        // A moved-from reply has no defined content, so the next one starts from a new object.
        m_current = SmtpReply();
    }
}

// The stage names the command whose reply is awaited. With TLS and login wanted, 220, 250 offering
// STARTTLS, 220, 250 offering AUTH, 235 ends at MailFrom with signedIn set. The pointers in the
// result refer to elements of replies, so they hold only until that vector changes.
ExchangeState FollowExchange(const std::vector<SmtpReply>& replies, const ExchangePlan& plan) {
    ExchangeState state;
    bool tls = plan.implicitTls;
    bool offersTls = false;
    bool offersAuth = false;
    // Captures by reference, so it sees the current TLS state and offers. STARTTLS goes first, and
    // a missing AUTH does not matter until the EHLO that follows it.
    auto afterHello = [&] {
        if (!tls && plan.tlsWanted && offersTls)
            return SmtpStage::StartTls;
        return plan.loginWanted && offersAuth ? SmtpStage::Auth : SmtpStage::MailFrom;
    };
    for (const auto& reply : replies) {
        state.reply = &reply;
        const bool ok = IsOk(reply);
        switch (state.stage) {
        case SmtpStage::Greeting:
            if (!ok) {
                state.refused = true;
                return state;
            }
            state.stage = SmtpStage::Ehlo;
            break;
        case SmtpStage::Ehlo:
            if (!ok) {
                // RFC 5321 3.2: a client may fall back to HELO.
                state.stage = SmtpStage::Helo;
                break;
            }
            // An EHLO after STARTTLS replaces the earlier offers; what was announced before TLS
            // must not count.
            offersTls = offersAuth = false;
            for (const std::string& line : reply.lines) {
                offersTls = offersTls || CurlReadsStartTls(line);
                offersAuth = offersAuth || CurlReadsAuth(line);
            }
            state.lastEhlo = &reply;
            state.stage = afterHello();
            // MailFrom despite a wanted login means that no readable AUTH was offered. The stage
            // is set back to Auth so that the failure names the sign-in.
            if (state.stage == SmtpStage::MailFrom && plan.loginWanted) {
                state.stage = SmtpStage::Auth;
                state.noSignIn = true;
                return state;
            }
            break;
        case SmtpStage::Helo:
            if (!ok) {
                state.refused = true;
                return state;
            }
            // HELO offers no extensions: libcurl signs in only after an EHLO.
            if (plan.loginWanted) {
                state.stage = SmtpStage::Auth;
                state.noSignIn = true;
                return state;
            }
            state.stage = SmtpStage::MailFrom;
            break;
        case SmtpStage::StartTls:
            if (reply.code == 220) {
                // Keeps afterHello from asking for STARTTLS again after the second EHLO.
                tls = true;
                state.stage = SmtpStage::Ehlo;
            } else if (plan.tlsRequired) {
                state.refused = true;
                return state;
            } else if (plan.loginWanted && !offersAuth) {
                state.stage = SmtpStage::Auth;
                state.noSignIn = true;
                return state;
            } else {
                // TLS was optional and no new EHLO follows, so the offers of the earlier one still
                // decide.
                state.stage = plan.loginWanted ? SmtpStage::Auth : SmtpStage::MailFrom;
            }
            break;
        case SmtpStage::Auth:
            if (reply.code == 334)
                break; // a challenge; the exchange continues
            // libcurl takes only 235 as a completed sign-in; any other reply ends it.
            if (reply.code != 235) {
                // Even a 250 counts as refused here; CollectReply relies on that to stop the
                // session.
                state.refused = true;
                return state;
            }
            state.signedIn = true;
            state.stage = SmtpStage::MailFrom;
            break;
        case SmtpStage::MailFrom:
            if (!ok) {
                state.refused = true;
                return state;
            }
            // With no recipients there is no RCPT reply to wait for.
            state.stage = plan.recipients ? SmtpStage::RcptTo : SmtpStage::Data;
            state.recipient = 0;
            break;
        case SmtpStage::RcptTo:
            if (!ok) {
                state.refused = true;
                return state;
            }
            // The index moves on after an acceptance, so on a refusal it still names the refused
            // recipient. With two recipients, the second 250 makes it 2 and leads to Data.
            if (++state.recipient >= plan.recipients)
                state.stage = SmtpStage::Data;
            break;
        case SmtpStage::Data:
            // DATA is answered by an intermediate 3xx such as 354; a 250 here is a refusal.
            if (reply.code / 100 != 3) {
                state.refused = true;
                return state;
            }
            state.stage = SmtpStage::EndOfData;
            break;
        case SmtpStage::EndOfData:
            if (!ok) {
                state.refused = true;
                return state;
            }
            state.stage = SmtpStage::Done;
            break;
        case SmtpStage::Done:
            break; // the reply to QUIT
        }
    }
    // The replies ran out without a refusal: stage is the one still awaited.
    return state;
}

// "AUTH=PLAIN LOGIN" splits into AUTH, PLAIN and LOGIN: auth is set, standardAuth is not.
EhloOffer ParseEhlo(const SmtpReply& reply) {
    EhloOffer offer;
    // The first line greets; each further line names one extension and its parameters.
    for (std::size_t i = 1; i < reply.lines.size(); ++i) {
        std::vector<std::string> words;
        std::string word;
        // The added blank closes the last word of the line.
        for (const char c : reply.lines[i] + ' ') {
            if (c == ' ' || c == '=') {
                if (!word.empty())
                    words.push_back(std::move(word));
                word.clear();
            } else {
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        if (words.empty())
            continue;
        if (words[0] == "STARTTLS") {
            offer.startTls = true;
        } else if (words[0] == "AUTH") {
            offer.auth = true;
            offer.standardAuth = offer.standardAuth || CurlReadsAuth(reply.lines[i]);
            // A server may send both AUTH forms; their mechanisms are merged without duplicates,
            // in order of first mention.
            for (std::size_t w = 1; w < words.size(); ++w)
                if (std::find(offer.authMechanisms.begin(), offer.authMechanisms.end(), words[w]) ==
                    offer.authMechanisms.end())
                    offer.authMechanisms.push_back(words[w]);
        } else if (words[0] == "SIZE" && words.size() > 1 && words[1].size() <= 19 &&
                   std::all_of(words[1].begin(), words[1].end(), [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c));
                   })) {
            // Cannot overflow: the length check admits at most 19 digits, and the largest such
            // number is below 2^64.
            const std::uint64_t limit = std::stoull(words[1]);
            offer.sizeLimit = limit > 0 ? std::optional<std::uint64_t>(limit) : std::nullopt;
        }
    }
    return offer;
}

// Helo shares the name "EHLO", as both belong to the same step. The final return serves a value
// outside the enumeration.
const char* StepName(SmtpStage stage) {
    switch (stage) {
    case SmtpStage::Greeting:
        return "connect";
    case SmtpStage::Ehlo:
    case SmtpStage::Helo:
        return "EHLO";
    case SmtpStage::StartTls:
        return "STARTTLS";
    case SmtpStage::Auth:
        return "AUTH";
    case SmtpStage::MailFrom:
        return "MAIL FROM";
    case SmtpStage::RcptTo:
        return "RCPT TO";
    case SmtpStage::Data:
        return "DATA";
    case SmtpStage::EndOfData:
        return "end of data";
    case SmtpStage::Done:
        return "QUIT";
    }
    return "Send";
}

// Tells HELO from EHLO, unlike StepName; the phrases are worded to follow "waiting for".
const char* AwaitedReply(SmtpStage stage) {
    switch (stage) {
    case SmtpStage::Greeting:
        return "the greeting";
    case SmtpStage::Ehlo:
        return "the reply to EHLO";
    case SmtpStage::Helo:
        return "the reply to HELO";
    case SmtpStage::StartTls:
        return "the reply to STARTTLS";
    case SmtpStage::Auth:
        return "the reply to AUTH";
    case SmtpStage::MailFrom:
        return "the reply to MAIL FROM";
    case SmtpStage::RcptTo:
        return "the reply to RCPT TO";
    case SmtpStage::Data:
        return "the reply to DATA";
    case SmtpStage::EndOfData:
        return "the server's acceptance of the message";
    case SmtpStage::Done:
        return "the reply to QUIT";
    }
    return "a reply";
}

} // namespace tessarel::cdo
