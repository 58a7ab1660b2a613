// Builds the MIME message that CDO would build for an HTML mail: a multipart/alternative of a
// text/plain rendering and the HTML, the HTML wrapped in a multipart/related (RFC 2387) with
// the parts its page refers to.
#pragma once

#include "addresses.h"
#include "cstring.h"

#include <optional>
#include <string>
#include <vector>

namespace tessarel::cdo {

struct RelatedPartData {
    std::string bytes;        // the file's content
    std::string contentType;  // "image/png", ... sniffed from the bytes
    std::u16string reference; // the name the page refers to
    int refType = 1;          // cdoRefTypeLocation or cdoRefTypeId
    std::string encoding;     // "base64" unless set otherwise
    std::string contentId;    // without brackets; empty: one is made when the message is built
};

struct MimeContent {
    std::vector<Mailbox> from;
    std::vector<Mailbox> sender;
    std::vector<Mailbox> to;
    std::vector<Mailbox> cc;
    CString subject;
    CString html;
    // The text/plain alternative; without one it is generated from the HTML.
    std::optional<CString> text;
    std::string htmlEncoding = "quoted-printable";
    std::vector<RelatedPartData> related;
};

// The whole message with CRLF line ends, ready for SMTP DATA (before dot-stuffing). Date and
// Message-ID are fresh on each call; there is never a Bcc header.
std::string BuildMimeMessage(const MimeContent& content);

// "image/png", "image/jpeg", "image/gif", "image/bmp" by the file's signature, else
// "application/octet-stream".
std::string SniffContentType(std::string_view bytes);

// The encodings a part may be given ("7bit", "8bit", "binary", "quoted-printable", "base64",
// any case); false for anything else.
bool IsKnownTransferEncoding(std::string_view name);

// A fresh unique Content-ID (without brackets) in the domain of the first address of from.
std::string NewContentId(const CString& from);

// The id part of a Content-ID given by the caller: without brackets and without characters
// that cannot stand in a msg-id.
std::string ContentIdText(const std::u16string& reference);

// Makes sure GMime is initialised (once per process, from any thread).
void EnsureGMime();

} // namespace tessarel::cdo
