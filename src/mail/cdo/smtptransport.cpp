#include "smtptransport.h"

#include "cdoerror.h"
#include "handles.h"
#include "readfile.h"
#include "replytracker.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace tessarel::cdo {
namespace {

void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsIpv6Literal(const std::string& text) {
    in6_addr addr{};
    return inet_pton(AF_INET6, text.c_str(), &addr) == 1;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Every form in which the password could reach a text: itself, its base64 (AUTH LOGIN), and
// the base64 of the AUTH PLAIN response (RFC 4616), with and without an authorisation id.
std::vector<std::string> SecretForms(const SmtpJob& job) {
    std::vector<std::string> forms;
    if (job.password.empty())
        return forms;
    auto add = [&](std::string form) {
        // Padding may be cut off in an echo: the padded form first, then the bare one.
        if (form.size() >= 3)
            forms.push_back(form);
        while (!form.empty() && form.back() == '=')
            form.pop_back();
        if (form.size() >= 3 && (forms.empty() || form != forms.back()))
            forms.push_back(std::move(form));
    };
    add(job.password);
    add(Base64(job.password));
    add(Base64(std::string(1, '\0') + job.userName + '\0' + job.password));
    add(Base64(job.userName + '\0' + job.userName + '\0' + job.password));
    add(Base64(job.userName + '\0' + job.password));
    return forms;
}

std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        for (auto pos = text.find(secret); pos != std::string::npos;
             pos = text.find(secret, pos)) {
            text.replace(pos, secret.size(), "****");
            pos += 4;
        }
    }
    return text;
}

std::string EhloName() {
    char name[256] = {};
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

std::string HostPort(const SmtpJob& job) {
    const bool v6 = job.host.find(':') != std::string::npos;
    return (v6 ? "[" + job.host + "]" : job.host) + ":" + std::to_string(job.port);
}

// The combined trust store: the system's bundle followed by the extra CA file. libcurl takes
// one CA file only, so the two are joined in memory.
bool LoadCaBlob(const SmtpJob& job, std::string& blob, std::string& failure) {
    const char* extra = std::getenv("TESSAREL_SMTP_CA_FILE");
    if (!extra || !*extra)
        return false;
    std::string extraPem;
    if (const int err = ReadRegularFile(extra, extraPem)) {
        failure = std::string("the CA file \"") + extra + "\" (TESSAREL_SMTP_CA_FILE) cannot be read: " +
                  (err == EINVAL ? "not a regular file" : std::strerror(err));
        return false;
    }
    std::string system;
    ReadRegularFile(job.settings.systemCaBundle, system);  // a machine without one still works
    blob = system;
    if (!blob.empty() && blob.back() != '\n')
        blob += '\n';
    blob += extraPem;
    return true;
}

struct Upload {
    const std::string* data = nullptr;
    std::size_t offset = 0;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* userdata) {
    auto* upload = static_cast<Upload*>(userdata);
    const std::size_t left = upload->data->size() - upload->offset;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(buffer, upload->data->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

int ReportUpload(void* userdata, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
    const auto& progress = *static_cast<const SmtpSettings*>(userdata);
    progress.uploadProgress(sent, total);
    return 0;
}

size_t CollectReply(char* data, size_t size, size_t count, void* userdata) {
    static_cast<ReplyCollector*>(userdata)->Feed(std::string_view(data, size * count));
    return size * count;
}

template <typename T> void Set(CURL* curl, CURLoption option, T value) {
    if (curl_easy_setopt(curl, option, value) != CURLE_OK)
        throw CdoError(E_FAIL, u"Send", u"the SMTP transport could not be set up");
}

CdoError Failure(HRESULT hr, const char* step, const std::string& text, int code,
                 const std::vector<std::string>& secrets) {
    return CdoError(hr, CString::FromUtf8(step), CString::FromUtf8(Scrub(text, secrets)), code);
}

CdoError Refusal(const SmtpJob& job, const ExchangeState& state,
                 const std::vector<std::string>& secrets) {
    const std::string reply = state.reply ? state.reply->Text() : std::string("no reply");
    const int code = state.reply ? state.reply->code : 0;
    const char* step = StepName(state.stage);
    switch (state.stage) {
    case SmtpStage::Greeting:
        return Failure(CDO_E_FAILED_TO_CONNECT, step,
                       "the SMTP server " + HostPort(job) + " refused the session: " + reply, code,
                       secrets);
    case SmtpStage::Ehlo:
    case SmtpStage::Helo:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "EHLO refused: " + reply, code, secrets);
    case SmtpStage::StartTls:
        return Failure(CDO_E_TLS_FAILED, step,
                       "STARTTLS refused: " + reply + "; the login is sent only over TLS", code,
                       secrets);
    case SmtpStage::Auth:
        return Failure(CDO_E_LOGON_FAILURE, step,
                       "login as \"" + job.userName + "\" refused: " + reply, code, secrets);
    case SmtpStage::MailFrom:
        return Failure(CDO_E_SENDER_REJECTED, step,
                       "MAIL FROM <" + job.mailFrom + "> refused: " + reply, code, secrets);
    case SmtpStage::RcptTo: {
        const std::string who = state.recipient < job.recipients.size()
                                    ? job.recipients[state.recipient]
                                    : std::string("?");
        return Failure(CDO_E_RECIPIENTS_REJECTED, step, "RCPT TO <" + who + "> refused: " + reply,
                       code, secrets);
    }
    case SmtpStage::Data:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "DATA refused: " + reply, code, secrets);
    case SmtpStage::EndOfData:
        return Failure(CDO_E_SMTP_SEND_FAILED, step, "message refused after DATA: " + reply, code,
                       secrets);
    case SmtpStage::Done:
        break;
    }
    return Failure(CDO_E_SMTP_SEND_FAILED, "Send", "the SMTP server answered " + reply, code,
                   secrets);
}

CdoError Describe(CURLcode result, const char* errorBuffer, const SmtpJob& job,
                  const ExchangeState& state, const std::vector<std::string>& secrets) {
    const std::string detail = *errorBuffer ? errorBuffer : curl_easy_strerror(result);
    const std::string where = HostPort(job);
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure(CDO_E_FAILED_TO_CONNECT, "connect",
                       "the SMTP server host \"" + job.host + "\" cannot be found", 0, secrets);
    case CURLE_COULDNT_CONNECT:
        return Failure(CDO_E_FAILED_TO_CONNECT, "connect",
                       "cannot connect to the SMTP server " + where + " (" + detail + ")", 0,
                       secrets);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Failure(CDO_E_TLS_FAILED, "TLS",
                       "TLS with the SMTP server " + where + " failed: " + detail, 0, secrets);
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
                       0, secrets);
    case CURLE_LOGIN_DENIED:
        return Failure(CDO_E_LOGON_FAILURE, "AUTH",
                       "login as \"" + job.userName + "\" failed: " + detail, lastCode, secrets);
    case CURLE_REMOTE_ACCESS_DENIED:
        if (state.stage == SmtpStage::Helo && state.reply)
            return Failure(CDO_E_SMTP_SEND_FAILED, "EHLO", "EHLO refused: " + state.reply->Text(),
                           state.reply->code, secrets);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        if (state.stage == SmtpStage::EndOfData)
            return Failure(CDO_E_TIMEOUT, StepName(state.stage),
                           "the SMTP server " + where +
                               " did not confirm the message in time; it is not sent again (" +
                               detail + ")",
                           0, secrets);
        return Failure(CDO_E_TIMEOUT, StepName(state.stage),
                       std::string("no answer from the SMTP server ") + where +
                           " in time while waiting for " + AwaitedReply(state.stage) + " (" +
                           detail + ")",
                       0, secrets);
    default:
        break;
    }
    if (state.stage == SmtpStage::EndOfData)
        return Failure(CDO_E_CONNECTION_DROPPED, StepName(state.stage),
                       "the connection to the SMTP server " + where +
                           " ended before it confirmed the message; it is not sent again (" +
                           detail + ")",
                       0, secrets);
    return Failure(CDO_E_CONNECTION_DROPPED, StepName(state.stage),
                   "the connection to the SMTP server " + where + " ended while waiting for " +
                       AwaitedReply(state.stage) + " (" + detail + ")",
                   0, secrets);
}

bool HasLineBreakOrNul(const std::string& text) {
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
        host = text;
        if (!IsIpv6Literal(host))
            throw refuse();
    } else {
        const auto colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos) {
            portText = text.substr(colon + 1);
            if (portText.empty())
                throw refuse();
        }
        if (host.empty() || host.size() > 253 || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), IsHostNameChar))
            throw refuse();
    }
    if (!portText.empty()) {
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            throw refuse();
        port = std::stoi(portText);
        if (port < 1 || port > 65535)
            throw refuse();
    }
}

void SendSmtp(const SmtpJob& job) {
    // Debian's libcurl 7.88 passes CR and LF in envelope addresses through into the commands.
    if (HasLineBreakOrNul(job.mailFrom))
        throw CdoError(E_INVALIDARG, u"MAIL FROM",
                       u"the sender address holds a line break or NUL character");
    for (const auto& rcpt : job.recipients)
        if (HasLineBreakOrNul(rcpt))
            throw CdoError(E_INVALIDARG, u"RCPT TO",
                           u"a recipient address holds a line break or NUL character");
    if (HasLineBreakOrNul(job.userName) || job.password.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw CdoError(E_INVALIDARG, u"AUTH",
                       u"the user name or password holds a line break or NUL character");

    EnsureCurl();
    const std::vector<std::string> secrets = SecretForms(job);
    CurlEasyPtr handle(curl_easy_init());
    if (!handle)
        throw CdoError(E_OUTOFMEMORY, u"Send", u"the SMTP transport could not be created");
    CURL* curl = handle.get();

    const bool loopback = IsLoopbackHost(job.host);
    const bool tlsRequired =
        job.implicitTls || (job.login && !(loopback && job.settings.allowPlainLoginToLoopback));
    const std::string url = std::string(job.implicitTls ? "smtps://" : "smtp://") +
                            HostPort(job) + "/" + EhloName();

    char errorBuffer[CURL_ERROR_SIZE] = {};
    ReplyCollector replies;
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

    Set(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Set(curl, CURLOPT_NOSIGNAL, 1L);
    Set(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Set(curl, CURLOPT_URL, url.c_str());
    // STARTTLS whenever offered; a login demands it (RFC 8314: nothing but STARTTLS before TLS).
    Set(curl, CURLOPT_USE_SSL, static_cast<long>(tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    Set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caBlob;
    std::string caFailure;
    if (LoadCaBlob(job, caBlob, caFailure)) {
        curl_blob blob{caBlob.data(), caBlob.size(), CURL_BLOB_COPY};
        Set(curl, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!caFailure.empty()) {
        throw Failure(CDO_E_TLS_FAILED, "TLS", caFailure, 0, secrets);
    }
    if (job.login) {
        Set(curl, CURLOPT_USERNAME, job.userName.c_str());
        Set(curl, CURLOPT_PASSWORD, job.password.c_str());
    }
    Set(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    Set(curl, CURLOPT_MAIL_RCPT, recipients.get());
    Set(curl, CURLOPT_UPLOAD, 1L);
    Set(curl, CURLOPT_READFUNCTION, &ReadBody);
    Set(curl, CURLOPT_READDATA, &upload);
    Set(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(job.message.size()));
    // The server's replies reach the header callback; they name what was refused.
    Set(curl, CURLOPT_HEADERFUNCTION, &CollectReply);
    Set(curl, CURLOPT_HEADERDATA, &replies);
    Set(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.settings.connectTimeout.count()));
    Set(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
        static_cast<long>(job.settings.responseTimeout.count()));
    Set(curl, CURLOPT_LOW_SPEED_LIMIT, job.settings.lowSpeedBytes);
    Set(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.settings.lowSpeedTime.count()));
    Set(curl, CURLOPT_TIMEOUT, static_cast<long>(job.settings.totalTimeout.count()));

    if (job.settings.uploadProgress) {
        Set(curl, CURLOPT_XFERINFOFUNCTION, &ReportUpload);
        void* settings = const_cast<SmtpSettings*>(&job.settings);
        Set(curl, CURLOPT_XFERINFODATA, settings);
        Set(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return;

    ExchangePlan plan;
    plan.implicitTls = job.implicitTls;
    plan.tlsWanted = true;
    plan.tlsRequired = tlsRequired;
    plan.loginWanted = job.login;
    plan.recipients = job.recipients.size();
    const ExchangeState state = FollowExchange(replies.Replies(), plan);
    throw Describe(result, errorBuffer, job, state, secrets);
}

} // namespace tessarel::cdo
