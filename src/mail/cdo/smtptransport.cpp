#include "smtptransport.h"

#include "cdoerror.h"
#include "handles.h"
#include "readfile.h"
#include "replytracker.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace tessarel::cdo {
namespace {

// libcurl keeps its own copies of the user name and password, builds the AUTH responses
// (their base64) in buffers it grows, and frees all of them without overwriting: every block
// it releases or moves is wiped first, so that none of them stays in freed memory.
void WipingFree(void* block) {
    if (block) {
        WipeMemory(block, ::malloc_usable_size(block));
        std::free(block);
    }
}

void* WipingRealloc(void* block, std::size_t size) {
    if (!block)
        return std::malloc(size);
    if (size == 0) {
        WipingFree(block);
        return nullptr;
    }
    const std::size_t had = ::malloc_usable_size(block);
    if (had >= size)
        return block;
    void* moved = std::malloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, had);
    WipingFree(block);
    return moved;
}

void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Takes effect only when nothing else in the process initialised libcurl before.
        curl_global_init_mem(CURL_GLOBAL_DEFAULT, std::malloc, WipingFree, WipingRealloc, ::strdup,
                             std::calloc);
    });
}

bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// Takes the bare address only: "::1" passes, "[::1]" does not, so callers strip the brackets
// first.
bool IsIpv6Literal(const std::string& text) {
    in6_addr addr{};
    return inet_pton(AF_INET6, text.c_str(), &addr) == 1;
}

// Written into a block of the final size: the form of a secret leaves no partial copy.
Secret Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Secret encoded = Secret::OfSize((bytes.size() + 2) / 3 * 4);
    char* out = encoded.data();
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        *out++ = kAlphabet[(v >> 18) & 63];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        *out++ = kAlphabet[(v >> 18) & 63];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
    return encoded;
}

// The bytes of a base64 text; empty when it is not one.
std::string FromBase64(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else
            return {};
        // Old bits fall off the top of the unsigned buffer, which does no harm because only the
        // lowest ones are still read. "TWE=" brings in 18 bits: two bytes, "Ma", come out and the
        // two spare bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// Every form in which the password could reach a text: itself, its base64 (AUTH LOGIN), and
// the base64 of the AUTH PLAIN response (RFC 4616), with and without an authorisation id.
std::vector<Secret> SecretForms(const SmtpJob& job) {
    std::vector<Secret> forms;
    auto add = [&](Secret form) {
        // Padding may be cut off in an echo: the padded form first, then the bare one. Only
        // whole occurrences are masked, so a secret of any length can be.
        std::string_view bare = form.view();
        while (!bare.empty() && bare.back() == '=')
            bare.remove_suffix(1);
        Secret unpadded(bare);
        if (!form.empty())
            forms.push_back(std::move(form));
        if (!unpadded.empty() && (forms.empty() || !(unpadded == forms.back())))
            forms.push_back(std::move(unpadded));
    };
    const std::string_view u = job.userName;
    if (!job.bearerToken.empty()) {
        // The token, and the XOAUTH2 and OAUTHBEARER (RFC 7628) responses that carry it.
        const std::string_view t = job.bearerToken.view();
        const std::string_view sep = "\x01"; // the field separator of both mechanisms
        const std::string port = std::to_string(job.port);
        add(job.bearerToken);
        add(Base64(Secret::Joined({"user=", u, sep, "auth=Bearer ", t, sep, sep}).view()));
        add(Base64(Secret::Joined({"n,a=", u, ",", sep, "host=", job.host, sep, "port=", port, sep,
                                   "auth=Bearer ", t, sep, sep})
                       .view()));
        add(Base64(Secret::Joined(
                       {"n,a=", u, ",", sep, "host=", job.host, sep, "auth=Bearer ", t, sep, sep})
                       .view()));
    }
    if (job.password.empty())
        return forms;
    const std::string_view p = job.password.view();
    const std::string_view nul("\0", 1);
    add(job.password);
    add(Base64(p));
    add(Base64(Secret::Joined({nul, u, nul, p}).view()));
    add(Base64(Secret::Joined({u, nul, u, nul, p}).view()));
    add(Base64(Secret::Joined({u, nul, p}).view()));
    return forms;
}

// Part of a word: a letter, a digit, or a byte of a UTF-8 sequence.
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u >= 0x80;
}

// Masks every whole occurrence of each form: one that neither starts nor ends inside a word of
// the text. A short password that is part of a word ("to" in "token") leaves the word as it is,
// so the word shows neither the secret's letters nor where they stand; the mark is the same
// whatever the secret's length.
std::string Scrub(std::string text, const std::vector<Secret>& forms) {
    static constexpr std::string_view kMark = "****";
    for (const Secret& form : forms) {
        const std::string_view secret = form.view();
        if (secret.empty())
            continue;
        const bool wordAtStart = IsWordByte(secret.front());
        const bool wordAtEnd = IsWordByte(secret.back());
        for (auto pos = text.find(secret); pos != std::string::npos;) {
            const std::size_t end = pos + secret.size();
            const bool whole = (!wordAtStart || pos == 0 || !IsWordByte(text[pos - 1])) &&
                               (!wordAtEnd || end == text.size() || !IsWordByte(text[end]));
            if (!whole) {
                pos = text.find(secret, pos + 1);
                continue;
            }
            text.replace(pos, secret.size(), kMark);
            pos = text.find(secret, pos + kMark.size());
        }
    }
    return text;
}

std::string EhloName() {
    char name[256] = {};
    // The array is zeroed and its last byte is kept from gethostname, so the name is terminated
    // even when it was cut. A name with an underscore or another character not allowed here gives
    // way to "localhost".
    if (gethostname(name, sizeof name - 1) == 0 && name[0]) {
        const std::string text(name);
        bool valid = true;
        for (const char c : text)
            valid = valid && IsHostNameChar(c) && c != '_';
        if (valid)
            return text;
    }
    return "localhost";
}

// An IPv6 address needs brackets, or its colons would run into the port's: "::1" and 25 give
// "[::1]:25". The URL and the error texts both use this form.
std::string HostPort(const SmtpJob& job) {
    const bool v6 = job.host.find(':') != std::string::npos;
    return (v6 ? "[" + job.host + "]" : job.host) + ":" + std::to_string(job.port);
}

// The combined trust store: the system's bundle followed by the extra CA file. libcurl takes
// one CA file only, so the two are joined in memory.
bool LoadCaBlob(const SmtpJob& job, std::string& blob, std::string& failure) {
    // There are three outcomes. False with failure empty means no extra file is set, and libcurl
    // keeps its own default store; false with failure filled means the file was named but could
    // not be read; true means blob holds the joined store. The caller has to tell the two false
    // cases apart.
    const char* extra = std::getenv("TESSAREL_SMTP_CA_FILE");
    if (!extra || !*extra)
        return false;
    std::string extraPem;
    if (const int err = ReadRegularFile(extra, extraPem)) {
        failure = std::string("the CA file \"") + extra +
                  "\" (TESSAREL_SMTP_CA_FILE) cannot be read: " +
                  (err == EINVAL ? "not a regular file" : std::strerror(err));
        return false;
    }
    std::string system;
    ReadRegularFile(job.settings.systemCaBundle, system); // a machine without one still works
    blob = system;
    // Without this line break the end marker of the last system certificate and the begin marker
    // of the first extra one would share a line, and the PEM reader would miss a certificate.
    if (!blob.empty() && blob.back() != '\n')
        blob += '\n';
    blob += extraPem;
    return true;
}

struct Upload {
    const std::string* data = nullptr;
    std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which happens once offset has reached the end of the
// message. SendSmtp reads offset afterwards to learn whether the whole body was taken.
size_t ReadBody(char* buffer, size_t size, size_t count, void* userdata) {
    auto* upload = static_cast<Upload*>(userdata);
    const std::size_t left = upload->data->size() - upload->offset;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(buffer, upload->data->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

// The server's replies as they come, and the SIZE limit of the latest EHLO (RFC 1870).
struct ReplySink {
    CURL* curl = nullptr;
    // Set for a connection check: TLS details are read while the connection is attached to
    // the handle (after the transfer libcurl detaches it).
    struct SmtpCheckReport* report = nullptr;
    ReplyCollector collector;
    ExchangePlan plan;
    std::size_t followed = 0;
    std::optional<std::uint64_t> sizeLimit;
    std::uint64_t messageSize = 0;
    bool checkSize = false;
    bool tooLarge = false;
    // A user was given and the server offers no sign-in that libcurl makes: libcurl would go on
    // without one, so the session is ended before MAIL FROM.
    bool noSignIn = false;
    // The window's progress: the step it shows, and its Cancel.
    SmtpProgress* progress = nullptr;
};

void ReadTlsDetails(CURL* curl, SmtpCheckReport& report);

size_t CollectReply(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<ReplySink*>(userdata);
    if (sink->report && !sink->report->tls)
        ReadTlsDetails(sink->curl, *sink->report);
    sink->collector.Feed(std::string_view(data, size * count));
    if (sink->collector.Replies().size() != sink->followed) {
        sink->followed = sink->collector.Replies().size();
        const ExchangeState state = FollowExchange(sink->collector.Replies(), sink->plan);
        if (sink->progress)
            sink->progress->stage = state.stage;
        if (state.lastEhlo)
            sink->sizeLimit = ParseEhlo(*state.lastEhlo).sizeLimit;
        if (sink->plan.loginWanted) {
            if (state.noSignIn) {
                sink->noSignIn = true;
                return 0;
            }
            // A success that is not AUTH's 235 answers another command: nothing more goes out.
            if (state.stage == SmtpStage::Auth && state.refused && state.reply &&
                state.reply->code / 100 == 2)
                return 0;
        }
        // Stopping here ends the session before MAIL FROM: a message the server would refuse
        // for its size does not go out in part.
        if (sink->checkSize && sink->sizeLimit && sink->messageSize > *sink->sizeLimit) {
            sink->tooLarge = true;
            return 0;
        }
    }
    return size * count;
}

// Digits grouped by thousands, so that two sizes compare at a glance.
std::string Grouped(std::uint64_t value) {
    // The gaps go in from the right, so the positions still to come do not shift: "1234567"
    // becomes "1234 567" and then "1 234 567".
    std::string digits = std::to_string(value);
    for (auto i = static_cast<long>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), " ");
    return digits;
}

// libcurl has one transfer callback; it serves both the window's Cancel and the tool's upload
// progress.
struct TransferWatch {
    SmtpProgress* progress = nullptr;
    const std::function<void(std::int64_t, std::int64_t)>* upload = nullptr;
};

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this
// while nothing moves, so a cancel is noticed during a wait for the server, and the upload
// function may get the same numbers several times.
int WatchTransfer(void* userdata, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
    const auto& watch = *static_cast<const TransferWatch*>(userdata);
    if (watch.upload)
        (*watch.upload)(sent, total);
    return watch.progress && watch.progress->cancel.load() ? 1 : 0;
}

// curl_easy_setopt takes its value through a variable argument list and reads it with the type the
// option expects. T is passed on as deduced, so callers must hand over a long, a curl_off_t or a
// pointer exactly; a plain int would be read with the wrong size.
template <typename T> void Set(CURL* curl, CURLoption option, T value) {
    if (curl_easy_setopt(curl, option, value) != CURLE_OK)
        throw CdoError(E_FAIL, u"Send", u"the SMTP transport could not be set up");
}

// text is ours, with the server's and libcurl's words in it already scrubbed: masking our own
// words would show a secret that equals one of them by where the mark stands.
CdoError Failure(HRESULT hr, const char* step, const std::string& text, int code) {
    return CdoError(hr, CString::FromUtf8(step), CString::FromUtf8(text), code);
}

CdoError Refusal(const SmtpJob& job, const ExchangeState& state,
                 const std::vector<Secret>& secrets) {
    const std::string reply =
        state.reply ? Scrub(state.reply->Text(), secrets) : std::string("no reply");
    const int code = state.reply ? state.reply->code : 0;
    const char* step = StepName(state.stage);
    switch (state.stage) {
    case SmtpStage::Greeting:
        return Failure(CDO_E_FAILED_TO_CONNECT, step,
                       "the SMTP server " + HostPort(job) + " refused the session: " + reply, code);
    case SmtpStage::Ehlo:
    case SmtpStage::Helo:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "EHLO refused: " + reply, code);
    case SmtpStage::StartTls:
        return Failure(CDO_E_TLS_FAILED, step,
                       "STARTTLS refused: " + reply + "; the login is sent only over TLS", code);
    case SmtpStage::Auth:
        return Failure(CDO_E_LOGON_FAILURE, step,
                       "login as \"" + job.userName + "\"" +
                           (job.bearerToken.empty() ? "" : " with a bearer token") +
                           " refused: " + reply,
                       code);
    case SmtpStage::MailFrom:
        return Failure(CDO_E_SENDER_REJECTED, step,
                       "MAIL FROM <" + job.mailFrom + "> refused: " + reply, code);
    case SmtpStage::RcptTo: {
        const std::string who = state.recipient < job.recipients.size()
                                    ? job.recipients[state.recipient]
                                    : std::string("?");
        return Failure(CDO_E_RECIPIENTS_REJECTED, step, "RCPT TO <" + who + "> refused: " + reply,
                       code);
    }
    case SmtpStage::Data:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "DATA refused: " + reply, code);
    case SmtpStage::EndOfData:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "message refused after DATA: " + reply, code);
    case SmtpStage::Done:
        break;
    }
    return Failure(CDO_E_SMTP_SEND_FAILED, "Send", "the SMTP server answered " + reply, code);
}

// The hint for a TLS choice that does not fit the port: a TLS port answered with plain text,
// or a port that waits for a TLS handshake while the client waits for the greeting.
std::string TlsChoiceHint(CURLcode result, bool implicitTls, const ExchangeState& state) {
    // Any reply proves that both sides started the same way, so the choice of TLS cannot be what
    // failed.
    if (state.reply)
        return {};
    if (implicitTls && result == CURLE_SSL_CONNECT_ERROR)
        return "; if the server speaks plain SMTP first (as usual on ports 25 and 587), choose "
               "the security \"starttls\" or \"auto\" (TESSAREL_SMTP_SECURITY)";
    if (!implicitTls && result == CURLE_OPERATION_TIMEDOUT)
        return "; if the server expects TLS from the first byte (as usual on port 465), choose "
               "the security \"tls\" (TESSAREL_SMTP_SECURITY)";
    return {};
}

// The comparison is exact, so mechanism has to be in upper case, as ParseEhlo stores the names.
bool Offers(const EhloOffer& offer, const char* mechanism) {
    return std::find(offer.authMechanisms.begin(), offer.authMechanisms.end(), mechanism) !=
           offer.authMechanisms.end();
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The server's words on one line, for quoting.
std::string Quoted(const std::string& line) {
    std::string text;
    for (const unsigned char c : line.substr(0, 120))
        text += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    return text;
}

// A user was given and the server offers no sign-in we make: the send and the check fail alike,
// before anything is sent.
CdoError NoSignIn(const SmtpJob& job, const ExchangeState& state,
                  const std::vector<Secret>& secrets) {
    std::string why;
    if (!state.lastEhlo) {
        why = "it refused EHLO, and HELO offers no sign-in";
    } else {
        const EhloOffer offer = ParseEhlo(*state.lastEhlo);
        const std::string mechanisms = Scrub(Joined(offer.authMechanisms), secrets);
        std::string line;
        for (std::size_t i = 1; i < state.lastEhlo->lines.size() && line.empty(); ++i) {
            std::string word;
            for (const char c : state.lastEhlo->lines[i].substr(0, 4))
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (word == "AUTH")
                line = state.lastEhlo->lines[i];
        }
        if (!offer.auth)
            why = "it offers no AUTH in its EHLO reply";
        else if (!offer.standardAuth)
            why = "it names its mechanisms only as \"" + Scrub(Quoted(line), secrets) +
                  "\", not in the form of RFC 4954 (\"AUTH " + mechanisms +
                  "\") that the mail transport reads";
        else
            why = "it offers only " + mechanisms + ", none of which signs in with " +
                  (job.bearerToken.empty() ? "a password" : "a bearer token");
    }
    return CdoError(CDO_E_LOGON_FAILURE, u"AUTH",
                    CString::FromUtf8("the server offered no sign-in we can use: " + why + "; \"" +
                                      job.userName + "\" was not signed in and nothing was sent"));
}

CdoError Describe(CURLcode result, const char* errorBuffer, const SmtpJob& job,
                  const ExchangeState& state, const std::vector<Secret>& secrets, bool implicitTls,
                  const ReplySink& sink) {
    const std::string detail =
        Scrub(*errorBuffer ? errorBuffer : curl_easy_strerror(result), secrets);
    const std::string where = HostPort(job);
    if (sink.tooLarge)
        return Failure(CDO_E_SMTP_SEND_FAILED, "MAIL FROM",
                       "the message is " + Grouped(sink.messageSize) + " bytes, larger than the " +
                           Grouped(*sink.sizeLimit) + " bytes the SMTP server " + where +
                           " accepts (SIZE); nothing was sent",
                       0);
    if (sink.noSignIn)
        return NoSignIn(job, state, secrets);
    const std::string hint = TlsChoiceHint(result, implicitTls, state);
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure(CDO_E_FAILED_TO_CONNECT, "connect",
                       "the SMTP server host \"" + job.host + "\" cannot be found", 0);
    case CURLE_COULDNT_CONNECT:
        return Failure(CDO_E_FAILED_TO_CONNECT, "connect",
                       "cannot connect to the SMTP server " + where + " (" + detail + ")", 0);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Failure(CDO_E_TLS_FAILED, "TLS",
                       "TLS with the SMTP server " + where + " failed: " + detail + hint, 0);
    default:
        break;
    }
    if (state.refused)
        return Refusal(job, state, secrets);
    const int lastCode = state.reply ? state.reply->code : 0;
    switch (result) {
    case CURLE_USE_SSL_FAILED:
        return Failure(CDO_E_TLS_FAILED, "STARTTLS",
                       "the SMTP server " + where +
                           " does not offer STARTTLS; the login is sent only over TLS",
                       0);
    case CURLE_LOGIN_DENIED:
        // A refused token comes back as a challenge holding an error document (RFC 7628 3.2.2;
        // XOAUTH2 alike), after which libcurl gives up without a final reply.
        if (!job.bearerToken.empty() && state.stage == SmtpStage::Auth && state.reply &&
            state.reply->code == 334 && !state.reply->lines.empty()) {
            std::string document;
            for (const char c : FromBase64(state.reply->lines.front()))
                if (c >= 0x20 && c < 0x7F && document.size() < 300)
                    document += c;
            if (!document.empty())
                return Failure(CDO_E_LOGON_FAILURE, "AUTH",
                               "login as \"" + job.userName +
                                   "\" with a bearer token refused: the server answered " +
                                   Scrub(document, secrets),
                               334);
        }
        if (!job.bearerToken.empty() && state.lastEhlo) {
            const EhloOffer offer = ParseEhlo(*state.lastEhlo);
            if (!Offers(offer, "OAUTHBEARER") && !Offers(offer, "XOAUTH2"))
                return Failure(CDO_E_LOGON_FAILURE, "AUTH",
                               "the server offered no sign-in we can use: the SMTP server " +
                                   where +
                                   " offers no sign-in with a bearer token (OAUTHBEARER or "
                                   "XOAUTH2); it offers: " +
                                   (offer.authMechanisms.empty()
                                        ? std::string("nothing")
                                        : Scrub(Joined(offer.authMechanisms), secrets)),
                               0);
        }
        // No reply since the EHLO: libcurl knew none of the mechanisms and sent no AUTH.
        if (state.stage == SmtpStage::Auth && state.lastEhlo && state.reply == state.lastEhlo)
            return NoSignIn(job, state, secrets);
        return Failure(CDO_E_LOGON_FAILURE, "AUTH",
                       "login as \"" + job.userName + "\" failed: " + detail, lastCode);
    case CURLE_REMOTE_ACCESS_DENIED:
        if (state.stage == SmtpStage::Helo && state.reply)
            return Failure(CDO_E_SMTP_SEND_FAILED, "EHLO",
                           "EHLO refused: " + Scrub(state.reply->Text(), secrets),
                           state.reply->code);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        if (state.stage == SmtpStage::EndOfData)
            return Failure(CDO_E_TIMEOUT, StepName(state.stage),
                           "the SMTP server " + where +
                               " did not confirm the message in time; it is not sent again (" +
                               detail + ")",
                           0);
        return Failure(CDO_E_TIMEOUT, StepName(state.stage),
                       std::string("no answer from the SMTP server ") + where +
                           " in time while waiting for " + AwaitedReply(state.stage) + " (" +
                           detail + ")" + hint,
                       0);
    default:
        break;
    }
    if (state.stage == SmtpStage::EndOfData)
        return Failure(CDO_E_CONNECTION_DROPPED, StepName(state.stage),
                       "the connection to the SMTP server " + where +
                           " ended before it confirmed the message; it is not sent again (" +
                           detail + ")",
                       0);
    return Failure(CDO_E_CONNECTION_DROPPED, StepName(state.stage),
                   "the connection to the SMTP server " + where + " ended while waiting for " +
                       AwaitedReply(state.stage) + " (" + detail + ")",
                   0);
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

} // namespace

bool IsLoopbackHost(const std::string& host) {
    std::string lower;
    for (const char c : host)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost" || lower == "localhost.")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// Takes a name or IPv4 address, a bare IPv6 address, or one in brackets, and stores host without
// brackets. port is written only when the text names one, so the caller's value stays as the
// default: "[::1]:2525" gives "::1" and 2525, "mail" leaves port alone. host may already have
// changed when this throws.
void ParseServerText(const std::string& text, std::string& host, int& port) {
    auto refuse = [&] {
        return CdoError(E_INVALIDARG, u"Configuration",
                        u"the SMTP server \"" + CString::FromUtf8(text) +
                            u"\" is not a host name or address, optionally with \":port\"");
    };
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos)
            throw refuse();
        host = text.substr(1, close - 1);
        if (!IsIpv6Literal(host))
            throw refuse();
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                throw refuse();
            portText = text.substr(close + 2);
            if (portText.empty())
                throw refuse();
        }
    } else if (std::count(text.begin(), text.end(), ':') > 1) {
        // More than one colon outside brackets can only be an IPv6 address. A port cannot be told
        // from its last group, so none is looked for.
        host = text;
        if (!IsIpv6Literal(host))
            throw refuse();
    } else {
        const auto colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos) {
            portText = text.substr(colon + 1);
            // A colon with nothing behind it is refused rather than read as "no port".
            if (portText.empty())
                throw refuse();
        }
        if (host.empty() || host.size() > 253 || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), IsHostNameChar))
            throw refuse();
    }
    if (!portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            }))
            throw refuse();
        // At most five digits get here, so stoi sees no more than 99999 and cannot overflow; the
        // range check then refuses 0 and anything above 65535.
        port = std::stoi(portText);
        if (port < 1 || port > 65535)
            throw refuse();
    }
}

namespace {

void RefuseLineBreaks(const SmtpJob& job) {
    // Debian's libcurl 7.88 passes CR and LF in envelope addresses through into the commands.
    if (HasLineBreakOrNul(job.mailFrom))
        throw CdoError(E_INVALIDARG, u"MAIL FROM",
                       u"the sender address holds a line break or NUL character");
    for (const auto& rcpt : job.recipients)
        if (HasLineBreakOrNul(rcpt))
            throw CdoError(E_INVALIDARG, u"RCPT TO",
                           u"a recipient address holds a line break or NUL character");
    if (HasLineBreakOrNul(job.userName) || HasLineBreakOrNul(job.password.view()) ||
        HasLineBreakOrNul(job.bearerToken.view()))
        throw CdoError(E_INVALIDARG, u"AUTH",
                       u"the user name, password or token holds a line break or NUL character");
}

// One libcurl session with everything a send and a check share: the URL, the TLS choice, the
// trust store, the login and the limits.
struct Session {
    explicit Session(const SmtpJob& j) : job(j), secrets(SecretForms(j)) {}
    const SmtpJob& job;
    std::vector<Secret> secrets;
    CurlEasyPtr handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ReplySink sink;
    bool implicitTls = false;
    std::string url;
    std::string caBlob;

    CURL* Curl() const { return handle.get(); }

    void Open() {
        RefuseLineBreaks(job);
        EnsureCurl();
        handle.reset(curl_easy_init());
        if (!handle)
            throw CdoError(E_OUTOFMEMORY, u"Send", u"the SMTP transport could not be created");
        CURL* curl = Curl();

        const bool loopbackPlain =
            IsLoopbackHost(job.host) && job.settings.allowPlainLoginToLoopback;
        // RFC 8314: a client that wants TLS does nothing but STARTTLS before it has it.
        bool tlsRequired = false;
        long useSsl = CURLUSESSL_TRY;
        switch (job.security) {
        case SmtpSecurity::Auto:
            implicitTls = job.implicitTls;
            tlsRequired = implicitTls || (job.login && !loopbackPlain);
            useSsl = tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY;
            break;
        case SmtpSecurity::StartTls:
            implicitTls = false;
            tlsRequired = true;
            useSsl = CURLUSESSL_ALL;
            break;
        case SmtpSecurity::Tls:
            implicitTls = true;
            tlsRequired = true;
            useSsl = CURLUSESSL_ALL;
            break;
        case SmtpSecurity::None:
            implicitTls = false;
            useSsl = CURLUSESSL_NONE;
            if (job.login && !loopbackPlain)
                throw Failure(CDO_E_TLS_FAILED, "TLS",
                              std::string("the security \"none\" starts no TLS, and the ") +
                                  (job.bearerToken.empty() ? "password" : "token") +
                                  " goes only over TLS to a server that is not on this machine (" +
                                  HostPort(job) +
                                  "); nothing was sent: choose the security \"auto\", "
                                  "\"starttls\" or \"tls\"",
                              0);
            break;
        }
        sink.plan.implicitTls = implicitTls;
        sink.plan.tlsWanted = job.security != SmtpSecurity::None;
        sink.plan.tlsRequired = tlsRequired;
        sink.plan.loginWanted = job.login;
        sink.plan.recipients = job.recipients.size();
        url = std::string(implicitTls ? "smtps://" : "smtp://") + HostPort(job) + "/" + EhloName();

        Set(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        Set(curl, CURLOPT_NOSIGNAL, 1L);
        Set(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        Set(curl, CURLOPT_URL, url.c_str());
        Set(curl, CURLOPT_USE_SSL, useSsl);
        Set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        Set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        std::string caFailure;
        if (LoadCaBlob(job, caBlob, caFailure)) {
            curl_blob blob{caBlob.data(), caBlob.size(), CURL_BLOB_COPY};
            Set(curl, CURLOPT_CAINFO_BLOB, &blob);
        } else if (!caFailure.empty()) {
            throw Failure(CDO_E_TLS_FAILED, "TLS", caFailure, 0);
        }
        if (job.login) {
            Set(curl, CURLOPT_USERNAME, job.userName.c_str());
            if (job.bearerToken.empty()) {
                Set(curl, CURLOPT_PASSWORD, job.password.c_str());
            } else {
                Set(curl, CURLOPT_XOAUTH2_BEARER, job.bearerToken.c_str());
                // Only the two bearer mechanisms: without this libcurl would fall back to PLAIN
                // with an empty password on a server that offers neither.
                Set(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=OAUTHBEARER;AUTH=XOAUTH2");
            }
        }
        // The server's replies reach the header callback; they name what was refused.
        Set(curl, CURLOPT_HEADERFUNCTION, &CollectReply);
        Set(curl, CURLOPT_HEADERDATA, &sink);
        Set(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.settings.connectTimeout.count()));
        Set(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
            static_cast<long>(job.settings.responseTimeout.count()));
        Set(curl, CURLOPT_LOW_SPEED_LIMIT, job.settings.lowSpeedBytes);
        Set(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.settings.lowSpeedTime.count()));
        Set(curl, CURLOPT_TIMEOUT, static_cast<long>(job.settings.totalTimeout.count()));
    }

    // Worked out afresh from the replies collected so far. The pointers in the result lead into
    // sink, so use them before the collector is fed again.
    ExchangeState State() const { return FollowExchange(sink.collector.Replies(), sink.plan); }

    CdoError Failed(CURLcode result) const {
        return Describe(result, errorBuffer, job, State(), secrets, implicitTls, sink);
    }
};

// Gives an empty text when the time is missing or cannot be converted.
std::string TimeText(const ASN1_TIME* time) {
    std::tm tm{};
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1)
        return {};
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

std::string NameText(const X509_NAME* name) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // A memory BIO does not end its data with a NUL, so the size decides the length. The bytes
    // belong to the BIO and have to be copied before it is freed.
    std::string text(data ? data : "", size > 0 ? static_cast<std::size_t>(size) : 0);
    BIO_free(bio);
    return text;
}

// The TLS version and the server certificate of the open connection.
void ReadTlsDetails(CURL* curl, SmtpCheckReport& report) {
    curl_tlssessioninfo* info = nullptr;
    // internals is an SSL pointer only when libcurl runs on OpenSSL; with another backend the cast
    // below would be wrong, so the report stays without TLS details.
    if (curl_easy_getinfo(curl, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || !info ||
        info->backend != CURLSSLBACKEND_OPENSSL || !info->internals)
        return;
    SSL* ssl = static_cast<SSL*>(info->internals);
    // Before the handshake is complete there is no settled version or certificate. Returning with
    // report.tls still false lets CollectReply try again at the next reply.
    if (!SSL_is_init_finished(ssl))
        return;
    report.tls = true;
    report.tlsVersion = SSL_get_version(ssl);
    // SSL_get1_peer_certificate hands over a reference of its own, which X509_free gives back. The
    // subject and the expiry are only borrowed from the certificate, so they are turned into text
    // first.
    if (X509* cert = SSL_get1_peer_certificate(ssl)) {
        report.certificateSubject = NameText(X509_get_subject_name(cert));
        report.certificateExpiry = TimeText(X509_get0_notAfter(cert));
        X509_free(cert);
    }
}

// libcurl leaves a connect-only connection without QUIT: say it over the open connection and
// wait for the reply line. Returns the reply, or empty when none came in time.
std::string SayQuit(CURL* curl, std::chrono::seconds limit) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD)
        return {};
    // One deadline covers sending and receiving together; each wait gets only what is left of it,
    // so many small pieces cannot stretch the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    auto wait = [&](short events) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{socket, events, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
    };
    const std::string quit = "QUIT\r\n";
    std::size_t done = 0;
    while (done < quit.size()) {
        std::size_t n = 0;
        const CURLcode rc = curl_easy_send(curl, quit.data() + done, quit.size() - done, &n);
        // The socket does not block. CURLE_AGAIN means it is not ready, so wait for it and repeat
        // the same call; nothing was sent in that case.
        if (rc == CURLE_AGAIN) {
            if (!wait(POLLOUT))
                return {};
            continue;
        }
        if (rc != CURLE_OK)
            return {};
        done += n;
    }
    std::string reply;
    // Reads until the first line is complete, and gives up looking for its end once 512 bytes have
    // come without a line feed.
    while (reply.find('\n') == std::string::npos && reply.size() < 512) {
        char buffer[256];
        std::size_t n = 0;
        const CURLcode rc = curl_easy_recv(curl, buffer, sizeof buffer, &n);
        if (rc == CURLE_AGAIN) {
            if (!wait(POLLIN))
                break;
            continue;
        }
        if (rc != CURLE_OK || n == 0)
            break;
        reply.append(buffer, n);
    }
    reply = reply.substr(0, reply.find('\n'));
    if (!reply.empty() && reply.back() == '\r')
        reply.pop_back();
    ReplyCollector collector;
    // Passing the line through a collector checks its form and gives the same cleaned, shortened
    // text as other replies. The line end is put back because Feed hands on only finished lines:
    // "221 Bye\r\n" arrives here as "221 Bye" and comes out as "221 Bye".
    collector.Feed(reply + "\r\n");
    return collector.Replies().empty() ? std::string() : collector.Replies().front().Text();
}

// Copies what the server said into the report. It works with any number of replies, including
// none, so CheckSmtp can call it for a failed session as well.
void FillReport(const Session& session, SmtpCheckReport& report) {
    const auto& replies = session.sink.collector.Replies();
    if (!replies.empty())
        report.greeting = replies.front().Text();
    const ExchangeState state = session.State();
    if (state.lastEhlo) {
        report.ehloSeen = true;
        report.offer = ParseEhlo(*state.lastEhlo);
    }
}

} // namespace

void SendSmtp(const SmtpJob& job) {
    Session session(job);
    session.Open();
    CURL* curl = session.Curl();
    session.sink.checkSize = true;
    session.sink.messageSize = job.message.size();

    session.sink.progress = job.progress;
    if (job.progress)
        job.progress->stage = SmtpStage::Greeting;
    Upload upload{&job.message, 0};
    CurlSlistPtr recipients;
    for (const auto& rcpt : job.recipients) {
        curl_slist* grown = curl_slist_append(recipients.get(), ("<" + rcpt + ">").c_str());
        if (!grown)
            throw CdoError(E_OUTOFMEMORY, u"Send", u"out of memory");
        recipients.release();
        recipients.reset(grown);
    }
    const std::string mailFrom = "<" + job.mailFrom + ">";
    Set(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    Set(curl, CURLOPT_MAIL_RCPT, recipients.get());
    Set(curl, CURLOPT_UPLOAD, 1L);
    Set(curl, CURLOPT_READFUNCTION, &ReadBody);
    Set(curl, CURLOPT_READDATA, &upload);
    Set(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.message.size()));
    TransferWatch watch{job.progress,
                        job.settings.uploadProgress ? &job.settings.uploadProgress : nullptr};
    if (watch.progress || watch.upload) {
        Set(curl, CURLOPT_XFERINFOFUNCTION, &WatchTransfer);
        Set(curl, CURLOPT_XFERINFODATA, &watch);
        Set(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
        if (!job.login || session.State().signedIn)
            return;
        // Never reached while the exchange is followed as libcurl goes; should it be, the
        // message is out and must not be reported as sent with a sign-in, nor sent again.
        CdoError error(CDO_E_LOGON_FAILURE, u"AUTH",
                       CString::FromUtf8("the SMTP server " + HostPort(job) +
                                         " took the message, but the sign-in as \"" + job.userName +
                                         "\" was never completed"));
        error.SetExchange(CString::FromUtf8(HostPort(job)), CString(), 0, true, false);
        throw error;
    }

    const ExchangeState state = session.State();
    // The server holds the whole message once the body is out and only its verdict is missing;
    // a refusal is a verdict.
    const bool handedOver = state.stage == SmtpStage::EndOfData && !state.refused &&
                            upload.offset == job.message.size();
    const bool cancelled =
        result == CURLE_ABORTED_BY_CALLBACK && job.progress && job.progress->cancel.load();
    CdoError error =
        cancelled
            ? Failure(E_ABORT, StepName(state.stage),
                      handedOver ? "the send was cancelled after the message was handed to the "
                                   "SMTP server " +
                                       HostPort(job) + "; it is not sent again"
                                 : "the send was cancelled before the message was handed to "
                                   "the SMTP server " +
                                       HostPort(job) + "; nothing was sent",
                      0)
            : session.Failed(result);
    long systemError = 0;
    if (curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &systemError) != CURLE_OK)
        systemError = 0;
    const std::string reply = state.refused && state.reply ? state.reply->Text() : std::string();
    error.SetExchange(CString::FromUtf8(HostPort(job)),
                      CString::FromUtf8(Scrub(reply, session.secrets)),
                      static_cast<int>(systemError), handedOver, cancelled);
    throw error;
}

void CheckSmtp(const SmtpJob& job, SmtpCheckReport& report) {
    report = SmtpCheckReport();
    Session session(job);
    session.Open();
    CURL* curl = session.Curl();
    session.sink.curl = curl;
    session.sink.report = &report;
    // Connect, greet, TLS and AUTH, then stop; the cleanup below says QUIT.
    Set(curl, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode result = curl_easy_perform(curl);
    FillReport(session, report);
    if (result != CURLE_OK)
        throw session.Failed(result);
    const ExchangeState state = session.State();
    if (job.login && !state.signedIn)
        throw NoSignIn(job, state, session.secrets);
    report.signedIn = job.login;
    report.quitReply = SayQuit(curl, job.settings.responseTimeout);
}

} // namespace tessarel::cdo
