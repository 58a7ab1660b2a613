// INCIDENT.json: the incident a host would pass, as a file for the command-line tool.
#pragma once

#include "cstring.h"
#include "hugepages.h"
#include "receiptlines.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::tool {

using tessarel::LargeBytes;
using tessarel::ReceiptLineBlock;

// Bad input: the tool exits 2 with this message.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct IncidentFile {
    // Each text is absent (a null argument) when its key is missing or null.
    std::optional<std::u16string> image, logo, templatePath;
    // Absent (a null array) when the key is missing or null.
    std::optional<ReceiptLineBlock> receiptLines;
    std::optional<std::u16string> site, camera, date, frameTime, siteNumber, description,
        transaction, transactionTime, terminal, liability;
    // The times' zone (an IANA name the zone database holds) and the two instants (RFC 3339
    // with an offset), checked when read; the page never shows them.
    std::optional<std::u16string> timeZone, frameTimeUtc, transactionTimeUtc;
    // The template file's text, absent when there is no template key.
    std::optional<std::u16string> templateText;
    // Whether the file has a "template" key at all (null included).
    bool templateKey = false;
    // The folder of the JSON file: relative paths are relative to it.
    std::string folder;
};

// Reads and checks the JSON file in one pass, keeping only the members above, then the template
// it names (UTF-8, or UTF-16 LE/BE with a byte-order mark; the mark is not part of the text).
// Throws InputError.
IncidentFile LoadIncidentFile(const std::string& path);

// For the commands that compose a page (compose, pdf, mail): an incident without a template has
// none to fill, which is the incident file's fault, not the markup's. Throws InputError naming
// the key and path.
void RequireTemplate(const IncidentFile& f, const std::string& path);

// Changes into the incident's folder, so that the paths it holds, passed on exactly as written,
// resolve from there as they would in a host that runs there. Throws InputError.
void EnterIncidentFolder(const IncidentFile& f);

// Decodes a template file's bytes.
std::u16string DecodeTemplate(std::string_view bytes);

// The largest incident file and template the tool reads: far above any real incident (hundreds
// of thousands of receipt lines fit), far below what holding one as text would take.
inline constexpr long long kMaxIncidentFileBytes = 64LL * 1024 * 1024;
inline constexpr long long kMaxTemplateBytes = 16LL * 1024 * 1024;

// Reads a whole regular file of at most maxBytes; throws InputError naming it (and the ceiling,
// when it is larger).
LargeBytes ReadWholeFile(const std::string& path, const char* what, long long maxBytes);

// Makes path absolute against the current directory (for paths given on the command line, before
// the tool changes into the incident's folder).
std::string AbsolutePath(const std::string& path);

} // namespace tessarel::tool
