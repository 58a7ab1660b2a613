#include "mimemessage.h"

#include "bareaddress.h"
#include "encodedwords.h"
#include "glibhandles.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tessarel::mapi {
namespace {

void EnsureGMime() {
    static std::once_flag once;
    std::call_once(once, [] {
        // g_mime_init starts GPGME, which sets SIGPIPE to SIG_IGN for the whole process when
        // it finds the default: the host's disposition is the host's business.
        struct sigaction previous {};
        const bool saved = sigaction(SIGPIPE, nullptr, &previous) == 0;
        g_mime_init();
        if (saved)
            sigaction(SIGPIPE, &previous, nullptr);
    });
}

struct FormatOptionsDeleter {
    void operator()(GMimeFormatOptions* p) const { g_mime_format_options_free(p); }
};
struct DateTimeDeleter {
    void operator()(GDateTime* p) const { g_date_time_unref(p); }
};

std::string ValidUtf8(std::string_view text) {
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

std::string UnixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Content from the bytes themselves: g_mime_text_part_set_text would re-encode text that fits
// Latin-1 as ISO-8859-1 behind the caller's back.
void SetContent(GMimePart* part, std::string_view bytes, GMimeContentEncoding encoding) {
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GObjectPtr<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
    if (encoding == GMIME_CONTENT_ENCODING_DEFAULT)
        encoding = g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT);
    g_mime_part_set_content_encoding(part, encoding);
}

// The address as the header shows it. One that is not a bare address (spaces, a "," or ";"
// that the transport takes as part of one argument) is quoted: in the header "a,b@x" would be
// two recipients, "x@y;z" something else again. The domain stays outside the quotes when it
// is a plain one.
std::string HeaderAddress(const std::string& address) {
    // The local part is a dot-atom (no quote, no dot at either end, no two in a row) or one
    // quoted string (RFC 5322 3.4.1); readers drop an address whose local part is neither,
    // such as "\"a\"b@x" or ".a@x".
    const size_t at = address.rfind('@');
    const std::string_view local = std::string_view(address).substr(0, at);
    const bool dotAtom = !local.empty() && local.find('"') == local.npos && local.front() != '.' &&
                         local.back() != '.' && local.find("..") == local.npos;
    const bool quotedString = local.size() >= 2 && local.front() == '"' && local.back() == '"' &&
                              local.substr(1, local.size() - 2).find('"') == local.npos;
    if ((dotAtom || quotedString) && mail::IsBareAddress(std::string_view(address)))
        return address;
    auto quoted = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    if (at != std::string::npos && at > 0 && at + 1 < address.size()) {
        const std::string domain = address.substr(at + 1);
        const bool plain = std::all_of(domain.begin(), domain.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c >= 0x80;
        });
        if (plain)
            return quoted(std::string_view(address).substr(0, at)) + "@" + domain;
    }
    return quoted(address);
}

void AddAddresses(GMimeMessage* message, GMimeAddressType type,
                  const std::vector<Recipient>& recipients) {
    InternetAddressList* list = g_mime_message_get_addresses(message, type);
    for (const Recipient& r : recipients) {
        std::string name = ValidUtf8(r.name);
        const std::string address = HeaderAddress(ValidUtf8(r.address));
        const bool showName = !name.empty() && name != ValidUtf8(r.address);
        if (showName && !mail::IsPlainHeaderText(name))
            name = mail::JoinWords(mail::EncodedWords(name), " ");
        GObjectPtr<InternetAddress> mailbox(
            internet_address_mailbox_new(showName ? name.c_str() : nullptr, address.c_str()));
        internet_address_list_add(list, mailbox.get());
    }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Lower-case ASCII view of the start of a document, for the markup test.
bool LooksLikeHtml(std::string ascii) {
    std::transform(ascii.begin(), ascii.end(), ascii.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t first = ascii.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos || ascii[first] != '<')
        return false;
    return ascii.find("<html") != std::string::npos ||
           ascii.find("<!doctype html") != std::string::npos;
}

constexpr size_t kSniffLength = 1024;

} // namespace

std::string SniffContentType(std::string_view content) {
    if (StartsWith(content, "\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (StartsWith(content, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (StartsWith(content, "GIF87a") || StartsWith(content, "GIF89a"))
        return "image/gif";
    if (StartsWith(content, "%PDF-"))
        return "application/pdf";

    // UTF-16, with or without a byte-order mark (the report page is written without one).
    if (content.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(content[0]);
        const auto b1 = static_cast<unsigned char>(content[1]);
        bool little = false, big = false, bom = false;
        if (b0 == 0xFF && b1 == 0xFE) {
            little = bom = true;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            big = bom = true;
        } else if (b0 != 0 && b1 == 0) {
            little = true;
        } else if (b0 == 0 && b1 != 0) {
            big = true;
        }
        if (little || big) {
            std::string ascii;
            for (size_t i = bom ? 2 : 0; i + 1 < content.size() && ascii.size() < kSniffLength;
                 i += 2) {
                const auto lo = static_cast<unsigned char>(content[little ? i : i + 1]);
                const auto hi = static_cast<unsigned char>(content[little ? i + 1 : i]);
                ascii += hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '?';
            }
            if (LooksLikeHtml(ascii))
                return std::string("text/html; charset=") + (bom      ? "utf-16"
                                                             : little ? "utf-16le"
                                                                      : "utf-16be");
        }
    }

    std::string_view text = content;
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (LooksLikeHtml(std::string(text.substr(0, kSniffLength)))) {
        const bool utf8 = g_utf8_validate_len(text.data(), text.size(), nullptr);
        return utf8 ? "text/html; charset=utf-8" : "text/html";
    }
    return "application/octet-stream";
}

bool SenderAddress(const std::string& from, std::string& address) {
    EnsureGMime();
    GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, from.c_str()));
    if (!list || internet_address_list_length(list.get()) < 1)
        return false;
    InternetAddress* first = internet_address_list_get_address(list.get(), 0);
    if (!INTERNET_ADDRESS_IS_MAILBOX(first))
        return false;
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first));
    if (!addr || !*addr)
        return false;
    address = addr;
    return true;
}

std::string BuildMessage(const OutgoingMail& mail) {
    EnsureGMime();
    GObjectPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    if (!mail.from.empty()) {
        GObjectPtr<InternetAddressList> from(
            internet_address_list_parse(nullptr, ValidUtf8(mail.from).c_str()));
        // Its mailboxes written again with our encoded words for their names (encodedwords.h);
        // a group has no place in a From (RFC 5322 3.6.2: a mailbox list).
        std::vector<Recipient> senders;
        for (int i = 0; from && i < internet_address_list_length(from.get()); ++i) {
            InternetAddress* a = internet_address_list_get_address(from.get(), i);
            if (!INTERNET_ADDRESS_IS_MAILBOX(a))
                continue;
            const char* name = internet_address_get_name(a);
            const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
            senders.push_back(Recipient{MAPI_ORIG, name ? name : "", addr ? addr : ""});
        }
        AddAddresses(message.get(), GMIME_ADDRESS_TYPE_FROM, senders);
    }
    AddAddresses(message.get(), GMIME_ADDRESS_TYPE_TO, mail.to);
    AddAddresses(message.get(), GMIME_ADDRESS_TYPE_CC, mail.cc);
    const std::string subject = ValidUtf8(mail.subject);
    g_mime_message_set_subject(message.get(), subject.c_str(), "utf-8");
    if (!subject.empty() && !mail::IsPlainHeaderText(subject)) {
        // Encoded words of our own (encodedwords.h); a line break in the subject stays inside
        // them, so it never ends the header.
        GMimeHeader* header = g_mime_header_list_get_header(
            g_mime_object_get_header_list(GMIME_OBJECT(message.get())), "Subject");
        if (header)
            g_mime_header_set_raw_value(
                header, (" " + mail::JoinWords(mail::EncodedWords(subject), "\n ") + "\n").c_str());
    }
    {
        std::unique_ptr<GDateTime, DateTimeDeleter> now(g_date_time_new_now_local());
        g_mime_message_set_date(message.get(), now.get());
    }
    {
        // An explicit host name: without one GMime asks the resolver for the canonical name.
        GCharPtr id(g_mime_utils_generate_message_id(g_get_host_name()));
        g_mime_message_set_message_id(message.get(), id.get());
    }

    GObjectPtr<GMimeTextPart> text(g_mime_text_part_new_with_subtype("plain"));
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(text.get()), "charset", "utf-8");
    SetContent(GMIME_PART(text.get()), UnixLineEnds(ValidUtf8(mail.note)),
               GMIME_CONTENT_ENCODING_DEFAULT);

    if (mail.attachments.empty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(text.get()));
    } else {
        GObjectPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const Attachment& attachment : mail.attachments) {
            GObjectPtr<GMimeContentType> type(
                g_mime_content_type_parse(nullptr, SniffContentType(attachment.content).c_str()));
            GObjectPtr<GMimePart> part(g_mime_part_new());
            g_mime_object_set_content_type(GMIME_OBJECT(part.get()), type.get());
            g_mime_part_set_filename(part.get(), ValidUtf8(attachment.shownName).c_str());
            SetContent(part.get(), attachment.content, GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    std::unique_ptr<GMimeFormatOptions, FormatOptionsDeleter> options(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_UNIX);
    g_mime_format_options_add_hidden_header(options.get(), "Bcc");
    GObjectPtr<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options.get(), out.get()) < 0)
        throw std::runtime_error("the message could not be written");
    // The write call's return value is not the size: take the bytes themselves.
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

} // namespace tessarel::mapi
