#include "reportmail.h"

#include "cdo/cdo.h"
#include "cdo/smtptransport.h"
#include "incident.h"
#include "sendmail.h"
#include "stringtable.h"

#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace tessarel {

using namespace tessarel::res;

namespace {

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Whether text ends, before `end` and after blanks, with word (ASCII, any case); start of the
// word in *at.
bool EndsWithWord(const std::u16string& text, std::size_t end, std::u16string_view word,
                  std::size_t* at) {
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    if (end < word.size())
        return false;
    const std::size_t start = end - word.size();
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(text[start + i]) != word[i])
            return false;
    // The whole attribute name, not the tail of a longer one ("data-src").
    if (start > 0) {
        const char16_t before = text[start - 1];
        if (!IsSpace(before) && before != u'"' && before != u'\'' && before != u'/')
            return false;
    }
    *at = start;
    return true;
}

std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "user";
}

std::string FullyQualifiedHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    std::string fqdn = name;
    if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        if (found->ai_canonname && *found->ai_canonname)
            fqdn = found->ai_canonname;
        ::freeaddrinfo(found);
    }
    return fqdn;
}

UINT StepWords(const CString& step) {
    if (step == u"connect")
        return IDS_STEP_SESSION;
    if (step == u"EHLO")
        return IDS_STEP_EHLO;
    if (step == u"STARTTLS")
        return IDS_STEP_STARTTLS;
    if (step == u"AUTH")
        return IDS_STEP_LOGIN;
    if (step == u"MAIL FROM")
        return IDS_STEP_SENDER;
    if (step == u"RCPT TO")
        return IDS_STEP_RECIPIENT;
    return IDS_STEP_MESSAGE;
}

} // namespace

CString ServerShown(const CString& serverText) {
    CString text = serverText;
    text.TrimLeft();
    text.TrimRight();
    std::string host;
    int port = 25;
    try {
        cdo::ParseServerText(text.IsEmpty() ? std::string("localhost") : text.ToUtf8(), host, port);
    } catch (const cdo::CdoError&) {
        return text;
    }
    const bool v6 = host.find(':') != std::string::npos;
    return CString::FromUtf8((v6 ? "[" + host + "]" : host) + ":" + std::to_string(port));
}

CString DescribeSmtpFailure(const cdo::CdoError& e, const CString& serverText) {
    const CString server = e.Server().IsEmpty() ? ServerShown(serverText) : e.Server();
    if (e.Cancelled())
        return e.BodyHandedOver() ? FormatText(IDS_EMAIL_MAY_BE_ACCEPTED, server,
                                               LoadText(IDS_EMAIL_CANCELED_AFTER))
                                  : FormatText(IDS_EMAIL_CANCELED_BEFORE, server);
    if (e.BodyHandedOver())
        return FormatText(IDS_EMAIL_MAY_BE_ACCEPTED, server,
                          LoadText(e.Error() == cdo::CDO_E_TIMEOUT ? IDS_EMAIL_NOT_CONFIRMED
                                                                   : IDS_EMAIL_CONNECTION_ENDED));
    if (e.Error() == cdo::CDO_E_TLS_FAILED && e.Step() == u"STARTTLS")
        return e.ServerReply().IsEmpty()
                   ? FormatText(IDS_EMAIL_SMTP_NO_TLS, server)
                   : FormatText(IDS_EMAIL_SMTP_TLS_REFUSED, server, e.ServerReply());
    if (!e.ServerReply().IsEmpty())
        return FormatText(IDS_EMAIL_SMTP_REFUSED, server, LoadText(StepWords(e.Step())),
                          e.ServerReply());
    // curl's own words for a drop or a time-out vary with the moment; the step says enough.
    if (e.Error() == cdo::CDO_E_CONNECTION_DROPPED)
        return FormatText(IDS_EMAIL_SMTP_DROPPED, server, e.Step());
    if (e.Error() == cdo::CDO_E_TIMEOUT)
        return FormatText(IDS_EMAIL_SMTP_TIMEOUT, server, e.Step());
    if (e.Error() == cdo::CDO_E_FAILED_TO_CONNECT && e.Step() == u"connect" && e.SystemError() != 0)
        return FormatText(IDS_EMAIL_SMTP_UNREACHABLE, server,
                          CString::FromUtf8(std::strerror(e.SystemError())));
    return FormatText(IDS_EMAIL_SMTP_FAILED, server, e.Description());
}

LocalTransportResult
HandToLocalTransport(const cdo::Message& message, const std::string& program,
                     const std::function<void(const std::function<void()>&)>& run,
                     CString& reason) {
    const CString programText = CString::FromUtf8(program);
    std::string from;
    std::vector<std::string> recipients;
    message.Envelope(from, recipients);
    std::vector<std::string> envelope{from};
    envelope.insert(envelope.end(), recipients.begin(), recipients.end());
    // Some transports take an argument that starts with '-' as an option wherever it stands.
    for (const std::string& address : envelope) {
        if (address.empty() || address.front() == '-') {
            reason = FormatText(
                IDS_EMAIL_LOCAL_FAILED, programText,
                CString::FromUtf8("the address \"" + address + "\" cannot be handed to it"));
            return LocalTransportResult::Failed;
        }
    }
    std::vector<std::string> args{"-oi", "-f", from, "--"};
    args.insert(args.end(), recipients.begin(), recipients.end());
    // The sendmail interface takes the message with the system's line ends.
    std::string stream = message.GetStream();
    std::string lines;
    lines.reserve(stream.size());
    for (std::size_t i = 0; i < stream.size(); ++i)
        if (!(stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n'))
            lines += stream[i];
    const auto limit = tessarel::mapi::SendmailTimeout();
    tessarel::mapi::SendmailReport report;
    run([&] { report = tessarel::mapi::RunSendmailReporting(program, args, lines, limit); });
    if (report.outcome == tessarel::mapi::SendmailOutcome::Delivered)
        return LocalTransportResult::Taken;
    const CString what = CString::FromUtf8(tessarel::mapi::DescribeSendmailReport(report, limit));
    // A transport stopped after it had read the whole message may already have passed it on.
    if (report.outcome == tessarel::mapi::SendmailOutcome::TimedOut && report.inputComplete) {
        reason = FormatText(IDS_EMAIL_LOCAL_MAY_HAVE_TAKEN, programText, what);
        return LocalTransportResult::MayHaveTaken;
    }
    reason = FormatText(IDS_EMAIL_LOCAL_FAILED, programText, what);
    return LocalTransportResult::Failed;
}

CString EscapeHtmlText(const CString& text) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    for (const char16_t c : text.str()) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
    return CString(std::move(out));
}

CString DefaultMailSender() {
    if (const char* from = std::getenv("TESSAREL_MAIL_FROM"); from && *from)
        return CString::FromUtf8(from);
    return CString::FromUtf8(LoginName() + "@" + FullyQualifiedHostName());
}

void PointAtContentId(CString& html, const CString& name, const CString& contentId) {
    if (name.IsEmpty())
        return;
    const std::u16string& page = html.str();
    std::u16string out;
    out.reserve(page.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char16_t quote = page[i];
        if (quote != u'"' && quote != u'\'')
            continue;
        const std::size_t valueEnd = i + 1 + name.str().size();
        if (valueEnd >= page.size() || page[valueEnd] != quote ||
            page.compare(i + 1, name.str().size(), name.str()) != 0)
            continue;
        std::size_t eq = i;
        while (eq > 0 && IsSpace(page[eq - 1]))
            --eq;
        if (eq == 0 || page[eq - 1] != u'=')
            continue;
        std::size_t at = 0;
        if (!EndsWithWord(page, eq - 1, u"src", &at) &&
            !EndsWithWord(page, eq - 1, u"background", &at))
            continue;
        out.append(page, copied, i + 1 - copied);
        out += u"cid:";
        out += contentId.str();
        copied = valueEnd;
        i = valueEnd;
    }
    out.append(page, copied, std::u16string::npos);
    html = CString(std::move(out));
}

void DeclareUtf8(CString& html) {
    const std::u16string& page = html.str();
    std::u16string out;
    std::size_t copied = 0;
    auto startsAt = [&](std::size_t at, std::u16string_view word) {
        if (page.size() - at < word.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (LowerAscii(page[at + k]) != word[k])
                return false;
        return true;
    };
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] != u'<' || !startsAt(i + 1, u"meta"))
            continue;
        const std::size_t close = page.find(u'>', i);
        const std::size_t end = close == std::u16string::npos ? page.size() : close;
        for (std::size_t k = i + 5; k + 7 <= end; ++k) {
            if (!startsAt(k, u"charset"))
                continue;
            std::size_t v = k + 7;
            while (v < end && IsSpace(page[v]))
                ++v;
            if (v >= end || page[v] != u'=')
                continue;
            ++v;
            while (v < end && IsSpace(page[v]))
                ++v;
            if (v < end && (page[v] == u'"' || page[v] == u'\'')) {
                // The charset="..." form; in content="...; charset=x" the quote ends content.
                if (page[v - 1] == u'=' || IsSpace(page[v - 1]))
                    ++v;
            }
            std::size_t w = v;
            while (w < end && !IsSpace(page[w]) && page[w] != u'"' && page[w] != u'\'' &&
                   page[w] != u';' && page[w] != u'/' && page[w] != u'>')
                ++w;
            out.append(page, copied, v - copied);
            out += u"utf-8";
            copied = w;
            k = w;
        }
        i = end;
    }
    out.append(page, copied, std::u16string::npos);
    html = CString(std::move(out));
}

CString MailFileName(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    return slash > 0 ? path.Mid(slash + 1) : CString();
}

void BuildReportMail(cdo::Message& message, const CIncidentRecord& record, LPCWSTR subject,
                     LPCWSTR content, LPCWSTR to, LPCWSTR cc) {
    cdo::Fields& fields = message.Configuration().Fields();
    fields.Item(cdo::cdoSendUsingMethod).Value(cdo::Variant(cdo::cdoSendUsingPort));
    fields.Item(cdo::cdoSMTPServerPort).Value(cdo::Variant(25));
    if (!record.m_strMailServer.IsEmpty())
        fields.Item(cdo::cdoSMTPServer).Value(cdo::Variant(record.m_strMailServer));
    if (!record.m_strMailSender.IsEmpty())
        fields.Item(cdo::cdoSendEmailAddress).Value(cdo::Variant(record.m_strMailSender));
    if (record.m_bMailAuthenticate) {
        fields.Item(cdo::cdoSMTPAuthenticate).Value(cdo::Variant(cdo::cdoBasic));
        fields.Item(cdo::cdoSendUserName).Value(cdo::Variant(record.m_strMailUser));
        fields.Item(cdo::cdoSendPassword).SetSecretValue(record.m_strMailPassword);
    }
    CString sender = fields.Item(cdo::cdoSendEmailAddress).Value().ChangeTypeToBstr();
    fields.Update();
    // The machine's own mail setup knows no sender either: the user at this machine.
    if (sender.IsEmpty())
        sender = DefaultMailSender();

    message.put_From(sender);
    message.put_Sender(sender);
    message.put_To(to);
    message.put_CC(cc);
    message.put_Subject(subject);

    CString body = record.m_strReportHtml;
    const CString marker = u"<div style=\"top:0\">";
    const int at = body.Find(marker);
    if (at > 0)
        body.Insert(at + marker.GetLength(), LinesWithBreaks(EscapeHtmlText(content)));
    CString logoName;
    if (!record.m_strLogoPath.IsEmpty()) {
        logoName = MailFileName(record.m_strLogoPath);
        body.Replace(record.m_strLogoPath, logoName);
    }
    message.put_HTMLBody(body);
    message.HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");

    // A copy that failed left nothing under its name: the mail goes without it.
    if (!logoName.IsEmpty() && record.LogoCopied())
        PointAtContentId(body, logoName,
                         message
                             .AddRelatedBodyPart(record.m_strLogoPath, logoName,
                                                 cdo::cdoRefTypeLocation, u"", u"")
                             .get_ContentID());
    const CString imageName =
        record.m_strImagePath.IsEmpty() ? CString() : MailFileName(record.m_strImagePath);
    if (!imageName.IsEmpty() && record.ImageCopied())
        PointAtContentId(body, imageName,
                         message
                             .AddRelatedBodyPart(record.m_strImagePath, imageName,
                                                 cdo::cdoRefTypeLocation, u"", u"")
                             .get_ContentID());
    // The part is UTF-8 whatever the template said of the report file.
    DeclareUtf8(body);
    message.put_HTMLBody(body);
}

} // namespace tessarel
