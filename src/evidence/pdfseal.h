// The report PDF's own signature, made inside the file as the package is written and checked
// by `tessarel verify` against the package's signer. The one place both go through.
#pragma once

#include "signing.h"

#include <string>
#include <string_view>

namespace tessarel::evidence {

// Whether this build signs report PDFs inside the file.
bool PdfSealAvailable();

// pdf signed inside by signer, its signature time-stamped through timestamp when given.
// Returns the PDF unchanged when PdfSealAvailable() is false. Throws EvidenceError.
std::string SealPdf(std::string pdf, const SigningKey& signer, const TimestampSource& timestamp);

struct PdfSealCheck {
    enum class State {
        NotChecked, // this build checks no PDF signature
        Absent,     // the PDF holds none
        Valid,      // it verifies and covers the whole file
        Invalid,    // it does not verify, or bytes follow it
    };
    State state = State::NotChecked;
    std::string signerSha256; // Valid: the SHA-256 of the signer's certificate
    std::string why;          // Invalid: what is wrong
};

PdfSealCheck CheckPdfSeal(std::string_view pdf);

// Whom the report PDF says it is of: the title of its Info dictionary and that of its XMP
// packet (dc:title), which the finishing pass writes alike from the report's title, the site and
// the transaction.
struct PdfIdentity {
    bool readable = false; // false: the PDF does not parse; why says so
    std::string infoTitle;
    bool hasXmpTitle = false;
    std::string xmpTitle;
    std::string why;
};

PdfIdentity PdfIdentityOf(std::string_view pdf);

} // namespace tessarel::evidence
