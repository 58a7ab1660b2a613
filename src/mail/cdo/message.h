// The mail message: CDO's `IMessage` with the operations the report window uses. One message
// is built and sent by one thread at a time; the object holds no thread-bound state, so the
// window may run Send() on a worker thread while it keeps its own event loop turning.
#pragma once

#include "configuration.h"
#include "smtpsettings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessarel::cdo {

struct SmtpProgress;

// One body part: the HTML part, or a related part joined by AddRelatedBodyPart.
class BodyPart {
public:
    // "quoted-printable" (the HTML part's default), "base64" (a related part's default),
    // "7bit", "8bit" or "binary", in any case. Unknown names throw CdoError(E_INVALIDARG).
    // An identity encoding that the content cannot travel in over SMTP (long lines, bare CR,
    // NUL, 8-bit data under 7bit, "binary") is replaced by quoted-printable (text) or base64.
    void put_ContentTransferEncoding(const CString& encoding);
    const CString& get_ContentTransferEncoding() const { return m_encoding; }
    // "text/html" or the type sniffed from a related part's bytes.
    CString get_ContentMediaType() const { return CString::FromUtf8(m_mediaType); }
    // A related part's Content-ID without angle brackets, fixed when the part is joined, so
    // that the page can refer to it as "cid:" plus this text. Empty for the HTML part.
    const CString& get_ContentID() const { return m_contentId; }

    BodyPart(std::string mediaType, CString encoding)
        : m_mediaType(std::move(mediaType)), m_encoding(std::move(encoding)) {}

private:
    friend class Message;
    std::string m_mediaType;
    CString m_encoding;
    std::string m_bytes;        // related parts: the file's content
    std::u16string m_reference; // related parts: the name the page uses
    int m_refType = 1;
    CString m_contentId;
};

class Message {
public:
    Message();
    ~Message();
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // The message's own configuration; lives as long as the message.
    class Configuration& Configuration() {
        return m_configuration;
    }
    class Configuration& get_Configuration() {
        return m_configuration;
    }

    // Address properties: lists separated by ";" or ",". A CR, LF or NUL in the text, or an
    // entry without a usable address, throws CdoError(E_INVALIDARG) naming the property.
    void put_From(const CString& from);
    void put_Sender(const CString& sender);
    void put_To(const CString& to);
    void put_CC(const CString& cc);
    const CString& get_From() const { return m_from; }
    const CString& get_Sender() const { return m_sender; }
    const CString& get_To() const { return m_to; }
    const CString& get_CC() const { return m_cc; }

    // Line breaks in the subject are sent as single spaces: never a new header line.
    void put_Subject(const CString& subject) { m_subject = subject; }
    const CString& get_Subject() const { return m_subject; }

    void put_HTMLBody(const CString& html) { m_html = html; }
    void put_HTMLBody(CString&& html) { m_html = std::move(html); }
    const CString& get_HTMLBody() const { return m_html; }
    // The text/plain alternative: the one put, else generated from the HTML body.
    CString get_TextBody() const;
    // A text/plain alternative of the caller's, in place of the generated one; lines end in
    // "\n".
    void put_TextBody(const CString& text) {
        m_text = text;
        m_hasText = true;
    }

    // The part holding the HTML body; lives as long as the message.
    BodyPart& HTMLBodyPart() { return m_htmlPart; }
    BodyPart& get_HTMLBodyPart() { return m_htmlPart; }

    // Reads the file at `url` (a local path, or a file:// URL) now and joins it to the HTML as
    // a related part. refType cdoRefTypeLocation: `reference` becomes its Content-Location and
    // the part gets a fresh unique Content-ID; cdoRefTypeId: `reference` is its Content-ID.
    // userName and password are for fetching remote URLs, which are not supported; they are
    // neither used nor kept. Throws CdoError when the file is missing, unreadable or not a
    // regular file (a FIFO or a device is refused without being read). The returned part lives
    // as long as the message.
    BodyPart& AddRelatedBodyPart(const CString& url, const CString& reference, int refType,
                                 const CString& userName = CString(),
                                 const CString& password = CString());

    // Builds the message and hands it to the SMTP server of the configuration (as of the last
    // Fields::Update()). Returns when the server has accepted the message; throws CdoError
    // otherwise, naming the step and the server's reply. Blocking, bounded by the limits of
    // TransportSettings(); safe to call from a worker thread.
    void Send();

    // The MIME bytes (CRLF line ends) as Send() would hand them over; Date and Message-ID are
    // fresh on each call.
    std::string GetStream() const;

    // Connects to the SMTP server of the configuration, greets, starts TLS, signs in when
    // authentication is on, and quits without sending anything; the report says what was
    // seen, also when it throws CdoError as Send() does. No sender or recipient is needed.
    void CheckConnection(struct SmtpCheckReport& report);

    // Limits and policy of the SMTP exchange; SmtpSettings::Defaults() unless changed.
    SmtpSettings& TransportSettings() { return m_settings; }

    // Send() reports its step into progress and stops when it asks for a cancel (CdoError
    // with E_ABORT). Null for none; not owned, and must outlive Send().
    void SetProgress(SmtpProgress* progress) { m_progress = progress; }

    // The envelope as Send() would use it: the sender and every To and CC address, bare.
    // Throws CdoError as Send() would when there is no sender or no recipient.
    void Envelope(std::string& mailFrom, std::vector<std::string>& recipients) const;

private:
    // The server, TLS choice and sign-in of the committed configuration; a bearer token is
    // fetched here, right before the connection.
    struct SmtpJob ConnectionJob() const;
    // The password, or the bearer token when one is configured (the token command runs here).
    void ChooseSecret(struct SmtpJob& job) const;

    class Configuration m_configuration;
    SmtpSettings m_settings;
    SmtpProgress* m_progress = nullptr;
    CString m_from;
    CString m_sender;
    CString m_to;
    CString m_cc;
    CString m_subject;
    CString m_html;
    CString m_text;
    bool m_hasText = false;
    BodyPart m_htmlPart;
    std::vector<std::unique_ptr<BodyPart>> m_related;
};

} // namespace tessarel::cdo
