#include "mimebuilder.h"

#include "cdoerror.h"
#include "handles.h"
#include "htmltext.h"

#include "encodedwords.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace tessarel::cdo {
namespace {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Text parts go out with canonical line ends: CRLF pairs become the "\n" that GMime writes as
// CRLF. A bare CR stays and is encoded, so it survives as it was.
std::string CanonicalLines(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// Whether bytes may travel unencoded under `encoding` over plain SMTP (RFC 5321: lines of at
// most 998 octets, no NUL, no bare CR; 7bit also no octet above 127).
bool FitsIdentityEncoding(std::string_view bytes, bool sevenBit) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            line = 0;
            continue;
        }
        if (c == 0 || c == '\r' || (sevenBit && c > 127) || ++line > 998)
            return false;
    }
    return true;
}

GMimeContentEncoding ChooseEncoding(const std::string& requested, std::string_view bytes,
                                    bool text) {
    const std::string name = LowerAscii(requested);
    const GMimeContentEncoding fallback =
        text ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE : GMIME_CONTENT_ENCODING_BASE64;
    if (name == "quoted-printable")
        return GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    if (name == "base64")
        return GMIME_CONTENT_ENCODING_BASE64;
    // "binary" cannot cross SMTP without BINARYMIME, which is not offered here.
    if (name == "7bit" && FitsIdentityEncoding(bytes, true))
        return GMIME_CONTENT_ENCODING_7BIT;
    if ((name == "8bit" || name == "binary") && FitsIdentityEncoding(bytes, false))
        return GMIME_CONTENT_ENCODING_8BIT;
    return fallback;
}

GObjectPtr<GMimeDataWrapper> WrapBytes(std::string_view bytes) {
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    return GObjectPtr<GMimeDataWrapper>(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
}

// GMime's g_mime_text_part_set_text() would relabel Latin-1-compatible text as ISO-8859-1;
// the part is built from the UTF-8 bytes and labelled utf-8 here instead.
GObjectPtr<GMimeObject> MakeTextPart(const char* subtype, const std::string& utf8,
                                     const std::string& encoding) {
    GObjectPtr<GMimeObject> part(GMIME_OBJECT(g_mime_text_part_new_with_subtype(subtype)));
    auto wrapper = WrapBytes(utf8);
    g_mime_part_set_content(GMIME_PART(part.get()), wrapper.get());
    g_mime_object_set_content_type_parameter(part.get(), "charset", "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(part.get()), ChooseEncoding(encoding, utf8, true));
    return part;
}

// A Content-Location is a URI (RFC 2557 4.4.1): octets outside visible ASCII, and the few that
// would end or break the header value, are percent-encoded.
std::string LocationUri(const std::u16string& reference) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : tessarel::Utf16ToUtf8(reference)) {
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '"' || c == '<' || c == '>' || c == '\\' ||
            c == '(' || c == ')' || c == ';' || c == ',') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The id part of a Content-ID given by the caller: without brackets and without characters
// that cannot stand in a msg-id.
std::string ContentIdFrom(const std::u16string& reference) {
    std::string id;
    for (const unsigned char c : tessarel::Utf16ToUtf8(reference))
        if (c > 0x20 && c < 0x7F && c != '<' && c != '>' && c != '"' && c != '\\')
            id += static_cast<char>(c);
    return id;
}

std::string DomainFor(const std::vector<Mailbox>& from) {
    if (!from.empty()) {
        const std::string address = tessarel::Utf16ToUtf8(from.front().address);
        const auto at = address.rfind('@');
        if (at != std::string::npos && at + 1 < address.size()) {
            std::string domain = address.substr(at + 1);
            if (std::all_of(domain.begin(), domain.end(), [](unsigned char c) {
                    return std::isalnum(c) || c == '.' || c == '-';
                }))
                return domain;
        }
    }
    return "localhost";
}

std::string NewId(const std::string& domain) {
    GCharPtr id(g_mime_utils_generate_message_id(domain.c_str()));
    return id ? std::string(id.get()) : std::string("tessarel@") + domain;
}

void AddMailboxes(GMimeMessage* message, GMimeAddressType type, const std::vector<Mailbox>& boxes) {
    InternetAddressList* list = g_mime_message_get_addresses(message, type); // owned by message
    for (const auto& box : boxes) {
        std::string name = tessarel::Utf16ToUtf8(box.name);
        if (!mail::IsPlainHeaderText(name))
            name = mail::JoinWords(mail::EncodedWords(name), " ");
        const std::string address = tessarel::Utf16ToUtf8(box.address);
        GObjectPtr<InternetAddress> mailbox(
            internet_address_mailbox_new(name.empty() ? nullptr : name.c_str(), address.c_str()));
        internet_address_set_charset(mailbox.get(), "utf-8");
        internet_address_list_add(list, mailbox.get());
    }
}

// A CR or LF in the subject would end the header and start another ("x\r\nBcc: ..."): line
// breaks become one space, as unfolding would make them (RFC 5322 2.2.3); NUL is not text.
std::string SubjectText(const CString& subject) {
    std::u16string text;
    bool lastBreak = false;
    for (const char16_t c : subject.str()) {
        if (c == u'\r' || c == u'\n') {
            if (!lastBreak)
                text += u' ';
            lastBreak = true;
            continue;
        }
        lastBreak = false;
        text += c == 0 ? u'\xFFFD' : c;
    }
    return tessarel::Utf16ToUtf8(text);
}

void SetSubject(GMimeMessage* message, const std::string& utf8) {
    g_mime_message_set_subject(message, utf8.c_str(), "utf-8");
    if (utf8.empty() || mail::IsPlainHeaderText(utf8))
        return;
    GMimeHeader* header =
        g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(message)),
                                      "Subject"); // owned by the message
    if (header)
        // GMime's raw value: the folded text behind the colon, one fold per word.
        g_mime_header_set_raw_value(
            header, (" " + mail::JoinWords(mail::EncodedWords(utf8), "\n ") + "\n").c_str());
}

} // namespace

std::string NewContentId(const CString& from) {
    EnsureGMime();
    std::vector<Mailbox> boxes;
    try {
        boxes = ParseAddressList(from, u"From");
    } catch (const CdoError&) {
        // An unusable From is refused where it is put; the id only needs some domain.
    }
    return NewId(DomainFor(boxes));
}

std::string ContentIdText(const std::u16string& reference) {
    return ContentIdFrom(reference);
}

void EnsureGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

bool IsKnownTransferEncoding(std::string_view name) {
    const std::string n = LowerAscii(name);
    return n == "7bit" || n == "8bit" || n == "binary" || n == "quoted-printable" || n == "base64";
}

std::string SniffContentType(std::string_view bytes) {
    auto starts = [&](std::string_view sig) { return bytes.substr(0, sig.size()) == sig; };
    if (starts(std::string_view("\x89PNG\r\n\x1a\n", 8)))
        return "image/png";
    if (starts("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (starts("GIF87a") || starts("GIF89a"))
        return "image/gif";
    if (starts("BM") && bytes.size() >= 14)
        return "image/bmp";
    return "application/octet-stream";
}

std::string BuildMimeMessage(const MimeContent& content) {
    EnsureGMime();
    GObjectPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    AddMailboxes(message.get(), GMIME_ADDRESS_TYPE_FROM, content.from);
    AddMailboxes(message.get(), GMIME_ADDRESS_TYPE_SENDER, content.sender);
    AddMailboxes(message.get(), GMIME_ADDRESS_TYPE_TO, content.to);
    AddMailboxes(message.get(), GMIME_ADDRESS_TYPE_CC, content.cc);
    SetSubject(message.get(), SubjectText(content.subject));
    DateTimePtr now(g_date_time_new_now_local());
    g_mime_message_set_date(message.get(), now.get());
    const std::string domain = DomainFor(content.from);
    g_mime_message_set_message_id(message.get(), NewId(domain).c_str());

    const std::string html = CanonicalLines(content.html.ToUtf8());
    const std::string plain = tessarel::Utf16ToUtf8(
        content.text ? content.text->str() : HtmlToPlainText(content.html.str()));

    GObjectPtr<GMimeObject> htmlPart = MakeTextPart("html", html, content.htmlEncoding);
    GObjectPtr<GMimeObject> htmlSide;
    if (content.related.empty()) {
        htmlSide = std::move(htmlPart);
    } else {
        GObjectPtr<GMimeMultipart> related(g_mime_multipart_new_with_subtype("related"));
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type", "text/html");
        g_mime_multipart_add(related.get(), htmlPart.get());
        for (const auto& data : content.related) {
            const auto slash = data.contentType.find('/');
            GObjectPtr<GMimePart> part(
                g_mime_part_new_with_type(data.contentType.substr(0, slash).c_str(),
                                          data.contentType.substr(slash + 1).c_str()));
            auto wrapper = WrapBytes(data.bytes);
            g_mime_part_set_content(part.get(), wrapper.get());
            g_mime_part_set_content_encoding(part.get(),
                                             ChooseEncoding(data.encoding, data.bytes, false));
            std::string cid = data.contentId;
            if (cid.empty() && data.refType == 0)
                cid = ContentIdFrom(data.reference);
            if (cid.empty())
                cid = NewId(domain);
            g_mime_object_set_content_id(GMIME_OBJECT(part.get()), cid.c_str());
            if (data.refType != 0)
                g_mime_part_set_content_location(part.get(), LocationUri(data.reference).c_str());
            g_mime_multipart_add(related.get(), GMIME_OBJECT(part.get()));
        }
        g_object_ref(related.get());
        htmlSide = GObjectPtr<GMimeObject>(GMIME_OBJECT(related.get()));
    }

    GObjectPtr<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
    g_mime_multipart_add(alternative.get(), MakeTextPart("plain", plain, "quoted-printable").get());
    g_mime_multipart_add(alternative.get(), htmlSide.get());
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(alternative.get()));

    FormatOptionsPtr options(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_add_hidden_header(options.get(), "Bcc");
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options.get(), stream.get()) < 0)
        throw CdoError(E_OUTOFMEMORY, u"Send", u"the MIME message could not be built");
    // The byte array holds what was written; the write call's count can differ from it.
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

} // namespace tessarel::cdo
