#pragma once
// The MIME message handed to the mail transport, built with GMime.

#include "recipients.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessarel::mapi {

struct Attachment {
    std::string shownName; // the file name the recipient sees
    std::string content;   // the file's bytes
};

struct OutgoingMail {
    std::string from;          // a From header as configured ("Name <addr>"); empty: none
    std::vector<Recipient> to; // To header, in order
    std::vector<Recipient> cc; // Cc header, in order; Bcc recipients never reach a header
    std::string subject;       // UTF-8
    std::string note;          // UTF-8; CR LF and lone CR are taken as line ends
    std::vector<Attachment> attachments;
};

// The message as the Unix sendmail interface expects it: LF line ends, no Bcc header, the
// note as text/plain; charset=utf-8, each attachment base64 with a type sniffed from its bytes.
// Throws std::runtime_error when GMime cannot write it.
std::string BuildMessage(const OutgoingMail& mail);

// The MIME type of a file's bytes, with a charset parameter for text:
// "image/png", "text/html; charset=utf-16le", ..., else "application/octet-stream".
std::string SniffContentType(std::string_view content);

// The bare address of a configured sender ("Name <addr>" or "addr"); false when it holds no
// mailbox.
bool SenderAddress(const std::string& from, std::string& address);

} // namespace tessarel::mapi
