#include "reportmail.h"

#include "cdo/cdo.h"
#include "cdo/htmltext.h"
#include "cdo/smtptransport.h"
#include "incident.h"
#include "reportfiles.h"
#include "stringtable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessarel {

using namespace tessarel::res;

namespace {

// Only A to Z change, independent of the locale, so the words compared with the result must be
// given in lower case.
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
    // end is exclusive and moves back over blanks, so "src  =" still yields the word "src" when
    // end is the index of "=".
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    // Guards the unsigned subtraction below, which would wrap to a huge index when less text than
    // the word remains.
    if (end < word.size())
        return false;
    const std::size_t start = end - word.size();
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(text[start + i]) != word[i])
            return false;
    // The whole attribute name, not the tail of a longer one ("data-src").
    if (start > 0) {
        // A quote or slash counts as a boundary as well as a blank, because HTML in the wild puts
        // an attribute right behind a closed value, as in alt="x"src="y".
        const char16_t before = text[start - 1];
        if (!IsSpace(before) && before != u'"' && before != u'\'' && before != u'/')
            return false;
    }
    *at = start;
    return true;
}

// The account of the effective user id comes before $USER, and the fixed last resort means the
// result is never empty, so an address built from it has a local part.
std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "user";
}

std::string FullyQualifiedHostName() {
    // Zero-filled and offered one byte short, so the name stays terminated even if gethostname
    // cuts it off.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    addrinfo hints{};
    // Without this flag getaddrinfo leaves ai_canonname null and the short host name would be
    // used.
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    addrinfo* found = nullptr;
    // Stands as the answer when the lookup fails or gives no canonical name. The lookup may wait
    // on the resolver.
    std::string fqdn = name;
    if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        if (found->ai_canonname && *found->ai_canonname)
            fqdn = found->ai_canonname;
        ::freeaddrinfo(found);
    }
    return fqdn;
}

// Matches the step names exactly, case included; a step not listed gets the wording for the
// message itself.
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
    // Preset so that a server text without a port is shown with 25 unless the parser sets another.
    int port = 25;
    try {
        cdo::ParseServerText(text.IsEmpty() ? std::string("localhost") : text.ToUtf8(), host, port);
    } catch (const cdo::CdoError&) {
        // Text that cannot be parsed is shown trimmed but otherwise as configured, so that the
        // operator recognises the setting.
        return text;
    }
    // A colon in the host can only mean an IPv6 address; brackets keep its colons apart from the
    // port: "::1" with 25 reads "[::1]:25".
    const bool v6 = host.find(':') != std::string::npos;
    return CString::FromUtf8((v6 ? "[" + host + "]" : host) + ":" + std::to_string(port));
}

CString StepInWords(const CString& step, bool capital) {
    UINT id = IDS_STEP_SENDING_TO;
    if (step == u"connect" || step == u"EHLO")
        id = IDS_STEP_CONNECTING;
    else if (step == u"STARTTLS" || step == u"AUTH")
        id = IDS_STEP_SIGNING_IN;
    std::u16string words = LoadText(id).str();
    if (capital && !words.empty() && words[0] >= u'a' && words[0] <= u'z')
        words[0] = static_cast<char16_t>(words[0] - u'a' + u'A');
    return CString(std::move(words));
}

SendFailureWords DescribeSendFailure(const cdo::CdoError& e, const CString& serverText) {
    const CString server = e.Server().IsEmpty() ? ServerShown(serverText) : e.Server();
    const CString step = StepInWords(e.Step(), true);
    const auto words = [](CString what, UINT todo) {
        return SendFailureWords{std::move(what), LoadText(todo), false};
    };
    if (e.Cancelled()) {
        if (e.BodyHandedOver())
            return words(FormatText(IDS_EMAIL_MAY_BE_ACCEPTED, StepInWords(u"DATA", true), server,
                                    LoadText(IDS_EMAIL_CANCELED_AFTER)),
                         IDS_TODO_ASK_RECIPIENTS);
        return SendFailureWords{FormatText(IDS_EMAIL_CANCELED_BEFORE, server), CString(), true};
    }
    if (e.BodyHandedOver())
        return words(
            FormatText(IDS_EMAIL_MAY_BE_ACCEPTED, StepInWords(u"DATA", true), server,
                       LoadText(e.Error() == cdo::CDO_E_TIMEOUT ? IDS_EMAIL_NOT_CONFIRMED
                                                                : IDS_EMAIL_CONNECTION_ENDED)),
            IDS_TODO_ASK_RECIPIENTS);
    if (e.Error() == cdo::CDO_E_TLS_FAILED && e.Step() == u"STARTTLS")
        return words(e.ServerReply().IsEmpty()
                         ? FormatText(IDS_EMAIL_SMTP_NO_TLS, step, server)
                         : FormatText(IDS_EMAIL_SMTP_TLS_REFUSED, step, server, e.ServerReply()),
                     IDS_TODO_ASK_IT_TLS);
    // What the operator can change depends on what the server turned down.
    UINT todo = IDS_TODO_SAVE_AND_ATTACH;
    if (e.Step() == u"AUTH")
        todo = IDS_TODO_CHECK_LOGIN;
    else if (e.Step() == u"STARTTLS")
        todo = IDS_TODO_ASK_IT_TLS;
    else if (e.Step() == u"MAIL FROM")
        todo = IDS_TODO_CHECK_SENDER;
    else if (e.Step() == u"RCPT TO")
        todo = IDS_TODO_CHECK_ADDRESS;
    if (!e.ServerReply().IsEmpty())
        return words(FormatText(IDS_EMAIL_SMTP_REFUSED, step, server, LoadText(StepWords(e.Step())),
                                e.ServerReply()),
                     todo);
    // curl's own words for a drop or a time-out vary with the moment; the step says enough.
    if (e.Error() == cdo::CDO_E_CONNECTION_DROPPED)
        return words(FormatText(IDS_EMAIL_SMTP_DROPPED, step, server), todo);
    if (e.Error() == cdo::CDO_E_TIMEOUT)
        return words(FormatText(IDS_EMAIL_SMTP_TIMEOUT, step, server), todo);
    if (e.Error() == cdo::CDO_E_FAILED_TO_CONNECT && e.Step() == u"connect" && e.SystemError() != 0)
        return words(FormatText(IDS_EMAIL_SMTP_UNREACHABLE, step, server,
                                CString::FromUtf8(std::strerror(e.SystemError()))),
                     IDS_TODO_CHECK_SERVER);
    return words(FormatText(IDS_EMAIL_SMTP_FAILED, step, server, e.Description()), todo);
}

CString DescribeSmtpFailure(const cdo::CdoError& e, const CString& serverText) {
    const SendFailureWords words = DescribeSendFailure(e, serverText);
    return words.todo.IsEmpty() ? words.what : words.what + u"\n" + words.todo;
}

// Works in one pass over the source, so the "&" of an inserted reference is not escaped again:
// "a<b&c" gives "a&lt;b&amp;c". Quotes are left as they are; the result is meant for element text,
// not for attribute values.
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

namespace {

// One change of a page: [start, end) becomes text.
struct PageEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::u16string_view text;
};

// The page with its edits (in order, none overlapping) made: one new text.
std::u16string WithEdits(const std::u16string& page, const std::vector<PageEdit>& edits) {
    std::size_t grown = 0;
    for (const PageEdit& e : edits)
        grown += e.text.size();
    std::u16string out;
    out.reserve(page.size() + grown);
    std::size_t copied = 0;
    for (const PageEdit& e : edits) {
        out.append(page, copied, e.start - copied);
        out.append(e.text);
        copied = e.end;
    }
    out.append(page, copied, std::u16string::npos);
    return out;
}

// The values of page's src and background attributes that are exactly name, each to become
// withId ("cid:" and the Content-ID).
void ContentIdEdits(const std::u16string& page, const std::u16string& name,
                    std::u16string_view withId, std::vector<PageEdit>& edits) {
    if (name.empty())
        return;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char16_t quote = page[i];
        if (quote != u'"' && quote != u'\'')
            continue;
        const std::size_t valueEnd = i + 1 + name.size();
        if (valueEnd >= page.size() || page[valueEnd] != quote ||
            page.compare(i + 1, name.size(), name) != 0)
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
        edits.push_back({i + 1, valueEnd, withId});
        i = valueEnd;
    }
}

// The charsets that page's <meta> elements declare, each to become utf-8; tags, when given,
// gets where each <meta> tag lies, from its '<' to its '>' (or the page's end).
void CharsetEdits(const std::u16string& page, std::vector<PageEdit>& edits,
                  std::vector<std::pair<std::size_t, std::size_t>>* tags = nullptr) {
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
        if (tags)
            tags->emplace_back(i, end);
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
            edits.push_back({v, w, u"utf-8"});
            k = w;
        }
        i = end;
    }
}

bool Touch(const PageEdit& a, std::size_t start, std::size_t end) {
    return a.start <= end + 1 && start <= a.end + 1;
}

// The mail's page from body: the logo's and the frame's references pointing at their parts
// (logoId and frameId, "cid:" included; empty for a part not joined), then the charset declared
// as utf-8, as PointAtContentId and DeclareUtf8 would leave it one after the other, in one copy.
std::u16string PageForMail(const std::u16string& body, const std::u16string& logoName,
                           std::u16string_view logoId, const std::u16string& frameName,
                           std::u16string_view frameId) {
    std::vector<PageEdit> logoEdits;
    std::vector<PageEdit> frameEdits;
    if (!logoId.empty())
        ContentIdEdits(body, logoName, logoId, logoEdits);
    if (!frameId.empty())
        ContentIdEdits(body, frameName, frameId, frameEdits);
    std::vector<PageEdit> charsetEdits;
    std::vector<std::pair<std::size_t, std::size_t>> tags;
    CharsetEdits(body, charsetEdits, &tags);

    // Found on the page as it is, the edits are those of the three steps unless one step's
    // change could alter what the next one finds: a name holding markup, a frame's reference
    // beside a logo's, a reference inside a <meta> tag. Such a page takes the steps one by one.
    bool apart = logoName.find_first_of(u"<>\"'") == std::u16string::npos &&
                 frameName.find_first_of(u"<>\"'") == std::u16string::npos;
    for (const PageEdit& f : frameEdits)
        for (const PageEdit& l : logoEdits)
            apart = apart && !Touch(l, f.start, f.end);
    for (const auto& [start, end] : tags) {
        for (const std::vector<PageEdit>* edits : {&logoEdits, &frameEdits})
            for (const PageEdit& e : *edits)
                apart = apart && !Touch(e, start, end);
    }
    if (!apart) {
        std::u16string page = WithEdits(body, logoEdits);
        frameEdits.clear();
        if (!frameId.empty())
            ContentIdEdits(page, frameName, frameId, frameEdits);
        page = WithEdits(page, frameEdits);
        charsetEdits.clear();
        CharsetEdits(page, charsetEdits);
        return WithEdits(page, charsetEdits);
    }
    std::vector<PageEdit> edits;
    edits.reserve(logoEdits.size() + frameEdits.size() + charsetEdits.size());
    edits.insert(edits.end(), logoEdits.begin(), logoEdits.end());
    edits.insert(edits.end(), frameEdits.begin(), frameEdits.end());
    edits.insert(edits.end(), charsetEdits.begin(), charsetEdits.end());
    std::sort(edits.begin(), edits.end(),
              [](const PageEdit& a, const PageEdit& b) { return a.start < b.start; });
    return WithEdits(body, edits);
}

} // namespace

void PointAtContentId(CString& html, const CString& name, const CString& contentId) {
    const std::u16string withId = u"cid:" + contentId.str();
    std::vector<PageEdit> edits;
    ContentIdEdits(html.str(), name.str(), withId, edits);
    html = CString(WithEdits(html.str(), edits));
}

void DeclareUtf8(CString& html) {
    std::vector<PageEdit> edits;
    CharsetEdits(html.str(), edits);
    html = CString(WithEdits(html.str(), edits));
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

    // Joined first, so that the page is written once with their Content-IDs. A copy that failed
    // left nothing under its name: the mail goes without it.
    const ReportFile logo = LogoOf(record);
    const ReportFile frame = FrameOf(record);
    message.HTMLBodyPart().put_ContentTransferEncoding(u"quoted-printable");
    const auto join = [&message](const ReportFile& file) {
        if (file.name.IsEmpty() || !file.copied)
            return std::u16string();
        return u"cid:" +
               message.AddRelatedBodyPart(file.path, file.name, cdo::cdoRefTypeLocation, u"", u"")
                   .get_ContentID()
                   .str();
    };
    const std::u16string logoId = join(logo);
    const std::u16string frameId = join(frame);

    message.put_HTMLBody(MailPage(record.m_strReportHtml, content, logo, logoId, frame, frameId));
    message.put_TextBody(MailText(record.m_strReportHtml, content));
}

CString MailText(const CString& page, LPCWSTR content) {
    std::vector<std::u16string> labels;
    for (const UINT id :
         {IDS_INCIDENT_DATE, IDS_SITE_NAME, IDS_CAMERA, IDS_SITE_NUMBER, IDS_FRAME_TIME,
          IDS_TERMINAL, IDS_TRANSACTION, IDS_TRANSACTION_TIME, IDS_DESCRIPTION})
        labels.push_back(LoadText(id).str());
    const std::u16string report = cdo::HtmlToPlainText(page.str(), labels);
    // The note travels where the page has the marker for it; without one it is not sent at all
    // (nor in this part, which shows what the HTML part shows).
    const std::u16string_view note = content ? std::u16string_view(content) : std::u16string_view();
    if (page.Find(u"<div style=\"top:0\">") <= 0 ||
        note.find_first_not_of(u" \t\r\n") == std::u16string_view::npos)
        return CString(report);
    std::u16string text;
    text.reserve(note.size() + report.size() + 2);
    for (std::size_t i = 0; i < note.size(); ++i) {
        if (note[i] == u'\r' && i + 1 < note.size() && note[i + 1] == u'\n')
            continue;
        text += note[i] == u'\r' ? u'\n' : note[i];
    }
    while (!text.empty() && text.back() == u'\n')
        text.pop_back();
    text += u"\n\n";
    text += report;
    return CString(std::move(text));
}

CString MailPage(const CString& page, LPCWSTR content, const ReportFile& logo,
                 std::u16string_view logoId, const ReportFile& frame, std::u16string_view frameId) {
    // The first copy: the operator's lines behind the marker, the logo by its name.
    const CString marker = u"<div style=\"top:0\">";
    const int at = page.Find(marker);
    const CString lines = at > 0 ? LinesWithBreaks(EscapeHtmlText(content)) : CString();
    const std::size_t cut = at > 0 ? static_cast<std::size_t>(at + marker.GetLength()) : 0;
    std::u16string body;
    body.reserve(page.str().size() + lines.str().size());
    body.append(page.str(), 0, cut);
    body.append(lines.str());
    body.append(page.str(), cut, std::u16string::npos);
    NamePicturesBeside(body, logo);
    // The second and last: the references point at the parts, and the part is UTF-8 whatever
    // the template said of the report file.
    return CString(PageForMail(body, logo.name.str(), logoId, frame.name.str(), frameId));
}

} // namespace tessarel
