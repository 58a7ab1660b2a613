#include "message.h"

#include "addresses.h"
#include "cdoerror.h"
#include "htmltext.h"
#include "mimebuilder.h"
#include "readfile.h"
#include "smtptransport.h"
#include "tokensource.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessarel::cdo {
namespace {

// Gives -1 for a character that is no hex digit. A UTF-8 byte above 0x7F widens to a value outside
// all three ranges, so it gives -1 too.
int Hex(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A local path from AddRelatedBodyPart's URL: a plain path, or a file:// URL whose
// percent-escapes are decoded.
std::string LocalPath(const CString& url) {
    const std::u16string& text = url.str();
    const std::u16string_view prefix = u"file://";
    if (text.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), text.begin(),
                   [](char16_t a, char16_t b) { return a == (b | 0x20) || a == b; })) {
        // Escapes are decoded on the UTF-8 bytes, since one character may span several of them:
        // "%C3%A9" becomes the two bytes of a single letter.
        std::string bytes = tessarel::Utf16ToUtf8(std::u16string_view(text).substr(prefix.size()));
        std::string path;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // An escape that is cut short or not hexadecimal stays as written: "100%" and "%zz"
            // pass through unchanged.
            if (bytes[i] == '%' && i + 2 < bytes.size() && Hex(bytes[i + 1]) >= 0 &&
                Hex(bytes[i + 2]) >= 0) {
                path += static_cast<char>(Hex(bytes[i + 1]) * 16 + Hex(bytes[i + 2]));
                i += 2;
            } else {
                path += bytes[i];
            }
        }
        return path;
    }
    if (text.find(u"://") != std::u16string::npos)
        throw CdoError(E_INVALIDARG, u"AddRelatedBodyPart",
                       u"only local files can be joined to the message: " + url);
    return url.ToUtf8();
}

// An empty string stands for "no mailbox". It cannot be mistaken for a parsed one, because
// ParseEntry() refuses empty addresses.
std::string FirstAddress(const std::vector<Mailbox>& boxes) {
    return boxes.empty() ? std::string() : tessarel::Utf16ToUtf8(boxes.front().address);
}

} // namespace

Message::Message()
    : m_settings(SmtpSettings::Defaults()), m_htmlPart("text/html", u"quoted-printable") {}

Message::~Message() = default;

void BodyPart::put_ContentTransferEncoding(const CString& encoding) {
    // The check comes before the assignment, so a refused name leaves the previous encoding in
    // place.
    if (!IsKnownTransferEncoding(encoding.ToUtf8()))
        throw CdoError(E_INVALIDARG, u"ContentTransferEncoding",
                       u"\"" + encoding + u"\" is not a content transfer encoding");
    m_encoding = encoding;
}

void Message::put_From(const CString& from) {
    // Parsed for the check alone, and the result is dropped. A bad list throws before the
    // assignment and the earlier value stays; an empty text passes and clears the field. The other
    // address setters work the same way.
    ParseAddressList(from, u"From");
    m_from = from;
}

void Message::put_Sender(const CString& sender) {
    ParseAddressList(sender, u"Sender");
    m_sender = sender;
}

void Message::put_To(const CString& to) {
    ParseAddressList(to, u"To");
    m_to = to;
}

void Message::put_CC(const CString& cc) {
    ParseAddressList(cc, u"CC");
    m_cc = cc;
}

CString Message::get_TextBody() const {
    if (m_hasText)
        return m_text;
    return CString(HtmlToPlainText(m_html.str()));
}

BodyPart& Message::AddRelatedBodyPart(const CString& url, const CString& reference, int refType,
                                      const CString& /*userName*/, const CString& /*password*/) {
    if (refType != cdoRefTypeLocation && refType != cdoRefTypeId)
        throw CdoError(E_INVALIDARG, u"AddRelatedBodyPart",
                       u"the reference type must be cdoRefTypeLocation or cdoRefTypeId");
    if (reference.IsEmpty())
        throw CdoError(E_INVALIDARG, u"AddRelatedBodyPart", u"the reference is empty");
    const std::string path = LocalPath(url);
    std::string bytes;
    // A zero result means the file was read; otherwise it is an errno value, mapped below to the
    // nearest HRESULT. EINVAL gets its own wording, as the system's text would not tell the user
    // that the path is, say, a directory.
    if (const int err = ReadRegularFile(path, bytes)) {
        const HRESULT hr = err == ENOENT || err == ENOTDIR ? STG_E_FILENOTFOUND
                           : err == EACCES || err == EPERM ? STG_E_ACCESSDENIED
                                                           : E_INVALIDARG;
        const std::string reason = err == EINVAL ? "not a regular file" : std::strerror(err);
        throw CdoError(hr, u"AddRelatedBodyPart",
                       u"cannot read \"" + url + u"\": " + CString::FromUtf8(reason));
    }
    // The content type is worked out while bytes still holds the file, so this must stay ahead of
    // the move into the part.
    auto part = std::make_unique<BodyPart>(SniffContentType(bytes), u"base64");
    // With cdoRefTypeId the content ID comes from the caller's reference, which the HTML already
    // names. With cdoRefTypeLocation a new one is made, using From as it stands at this call.
    part->m_contentId = refType == cdoRefTypeId ? CString::FromUtf8(ContentIdText(reference.str()))
                                                : CString::FromUtf8(NewContentId(m_from));
    part->m_bytes = std::move(bytes);
    part->m_reference = reference.str();
    part->m_refType = refType;
    // The list holds parts by pointer, so the returned reference outlives later additions. A
    // reference used twice is not merged: it adds a second part.
    m_related.push_back(std::move(part));
    return *m_related.back();
}

void Message::Envelope(std::string& mailFrom, std::vector<std::string>& recipients) const {
    // The envelope sender is the Sender when one is set, else the (first) From address.
    std::vector<Mailbox> from = ParseAddressList(m_from, u"From");
    // The configured sending address steps in only when From is empty, the same rule as in
    // GetStream(), so envelope and header agree.
    if (from.empty())
        from = ParseAddressList(
            m_configuration.Fields().Committed(cdoSendEmailAddress).ChangeTypeToBstr(), u"From");
    const std::vector<Mailbox> sender = ParseAddressList(m_sender, u"Sender");
    mailFrom = FirstAddress(sender.empty() ? from : sender);
    if (mailFrom.empty())
        throw CdoError(CDO_E_NO_SENDER, u"Send",
                       u"no sender address: the From and Sender of the message are empty");
    recipients.clear();
    // To comes before CC, and an address that stands in both is listed twice. Only the addresses
    // go into the envelope; display names are left to the headers.
    for (const auto* list : {&m_to, &m_cc})
        for (const auto& box : ParseAddressList(*list, list == &m_to ? u"To" : u"CC"))
            recipients.push_back(tessarel::Utf16ToUtf8(box.address));
    if (recipients.empty())
        throw CdoError(CDO_E_NO_RECIPIENTS, u"Send", u"the message has no recipient");
}

std::string Message::GetStream() const {
    MimeContent content;
    content.from = ParseAddressList(m_from, u"From");
    if (content.from.empty()) {
        // CDO writes the configured sending address when From was left empty.
        const CString fallback =
            m_configuration.Fields().Committed(cdoSendEmailAddress).ChangeTypeToBstr();
        content.from = ParseAddressList(fallback, u"From");
    }
    content.sender = ParseAddressList(m_sender, u"Sender");
    content.to = ParseAddressList(m_to, u"To");
    content.cc = ParseAddressList(m_cc, u"CC");
    content.subject = m_subject;
    content.html = m_html;
    if (m_hasText)
        content.text = m_text;
    content.htmlEncoding = m_htmlPart.m_encoding.ToUtf8();
    for (const auto& part : m_related) {
        RelatedPartData data;
        data.bytes = part->m_bytes;
        data.contentType = part->m_mediaType;
        data.reference = part->m_reference;
        data.refType = part->m_refType;
        data.encoding = part->m_encoding.ToUtf8();
        data.contentId = part->m_contentId.ToUtf8();
        content.related.push_back(std::move(data));
    }
    return BuildMimeMessage(content);
}

SmtpJob Message::ConnectionJob() const {
    const Fields& fields = m_configuration.Fields();
    const Variant sendUsing = fields.Committed(cdoSendUsingMethod);
    // An empty value counts as sending over the network. cdoSendUsingPickup, which is 1, is
    // refused.
    if (!sendUsing.IsEmpty() && sendUsing.ChangeTypeToI4() != cdoSendUsingPort)
        throw CdoError(CDO_E_INVALID_SEND_OPTION, u"Configuration",
                       u"the SendUsing configuration value is invalid: only cdoSendUsingPort "
                       u"(SMTP over the network) is available");

    SmtpJob job;
    // A copy, so the connection timeout set below applies to this job and leaves the message's own
    // settings alone.
    job.settings = m_settings;
    job.port = 25;
    if (const Variant port = fields.Committed(cdoSMTPServerPort); !port.IsEmpty()) {
        job.port = port.ChangeTypeToI4();
        // Checked before the port goes into the job's later steps: 0 and 65536 throw, 1 and 65535
        // pass.
        if (job.port < 1 || job.port > 65535)
            throw CdoError(E_INVALIDARG, u"Configuration",
                           u"the SMTP server port " + port.ChangeTypeToBstr() +
                               u" is out of range");
    }
    CString server = fields.Committed(cdoSMTPServer).ChangeTypeToBstr();
    server.TrimLeft();
    server.TrimRight();
    // An empty or blank server name means this machine.
    ParseServerText(server.IsEmpty() ? std::string("localhost") : server.ToUtf8(), job.host,
                    job.port);
    // Using the configured implicit TLS port is enough to turn it on, even when the SSL field was
    // never set. This follows ParseServerText(), which is handed the port.
    job.implicitTls = job.port == m_settings.implicitTlsPort ||
                      fields.Committed(cdoSMTPUseSSL).ChangeTypeToBstr() == u"1" ||
                      fields.Committed(cdoSMTPUseSSL).ChangeTypeToBstr() == u"-1" ||
                      fields.Committed(cdoSMTPUseSSL).ChangeTypeToBstr() == u"true" ||
                      fields.Committed(cdoSMTPUseSSL).ChangeTypeToBstr() == u"True";
    if (const Variant timeout = fields.Committed(cdoSMTPConnectionTimeout); !timeout.IsEmpty())
        if (const int seconds = timeout.ChangeTypeToI4(); seconds > 0)
            job.settings.connectTimeout = std::chrono::seconds(seconds);

    // The message's own setting wins over the environment variable. When neither is given, or the
    // variable is empty, the job keeps its default; an unknown word throws instead of falling
    // back.
    if (m_settings.security) {
        job.security = *m_settings.security;
    } else if (const char* text = std::getenv("TESSAREL_SMTP_SECURITY"); text && *text) {
        if (!ParseSmtpSecurity(text, job.security))
            throw CdoError(E_INVALIDARG, u"Configuration",
                           u"TESSAREL_SMTP_SECURITY is \"" + CString::FromUtf8(text) +
                               u"\": choose auto, starttls, tls or none");
    }

    // Any value other than cdoBasic means no login: the user name stays empty and ChooseSecret()
    // does nothing.
    job.login = fields.Committed(cdoSMTPAuthenticate).ChangeTypeToI4() == cdoBasic;
    if (job.login)
        job.userName = fields.Committed(cdoSendUserName).ChangeTypeToBstr().ToUtf8();
    return job;
}

void Message::ChooseSecret(SmtpJob& job) const {
    if (job.login) {
        const TokenSource tokens = m_settings.signIn == SmtpSignIn::Password
                                       ? TokenSource()
                                       : TokenSource::FromEnvironment();
        if (tokens.Configured())
            job.bearerToken = ObtainBearerToken(tokens, m_settings.tokenCommandTimeout);
        else if (m_settings.signIn == SmtpSignIn::Token)
            throw CdoError(CDO_E_LOGON_FAILURE, u"AUTH",
                           u"no bearer token to sign in with: set TESSAREL_SMTP_OAUTH2_TOKEN or "
                           u"TESSAREL_SMTP_TOKEN_COMMAND");
        else
            job.password = m_configuration.Fields().CommittedPassword();
    }
}

void Message::CheckConnection(SmtpCheckReport& report) {
    report = SmtpCheckReport();
    SmtpJob job = ConnectionJob();
    ChooseSecret(job);
    CheckSmtp(job, report);
}

void Message::Send() {
    SmtpJob job = ConnectionJob();
    Envelope(job.mailFrom, job.recipients);
    // Last before connecting: a message that cannot go out runs no token command.
    ChooseSecret(job);
    job.progress = m_progress;
    job.message = GetStream();
    SendSmtp(job);
}

} // namespace tessarel::cdo
