#include "pdfseal.h"

namespace tessarel::evidence {

// The PDF's own signature comes with the PDF signer; until it is built in, the package's CMS
// signature over the manifests is what covers the PDF's bytes, and the check says it did not
// look inside.
bool PdfSealAvailable() {
    return false;
}

std::string SealPdf(std::string pdf, const SigningKey&, const TimestampSource&) {
    return pdf;
}

PdfSealCheck CheckPdfSeal(std::string_view) {
    return {};
}

} // namespace tessarel::evidence
