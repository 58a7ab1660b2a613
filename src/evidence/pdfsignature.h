// The signature inside a report PDF: a PAdES baseline signature (a CMS detached signature with
// the sub-filter /ETSI.CAdES.detached over the whole file but its own value), B-T when a
// time-stamp token is added, and its check. Any PDF reader and `pdfsig` can check it offline.
#pragma once

#include <openssl/types.h>
#include <openssl/x509.h>

#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::evidence {

// Why a PDF could not be signed; what() is in words for the operator (the PDF, the key or the
// time-stamp at fault), with OpenSSL's or qpdf's reason appended.
class PdfSignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gets the signature value (the SignerInfo's signature bytes; the view lasts for the call) and
// returns the DER of an RFC 3161 TimeStampToken over them, or throws to give up signing (the
// exception leaves SignPdf as it was thrown). Called once per attempt: when the
// first attempt's room for the signature turns out too small, the signing is redone with more
// room and the callback called again, for the new signature.
using TimeStampCallback = std::function<std::string(std::string_view signature)>;

struct PdfSigningOptions {
    // The claimed signing time, as the signature dictionary's /M (0: now). PAdES keeps it out
    // of the CMS: no signing-time attribute there.
    std::time_t signingTime = 0;
    // Optional texts of the signature dictionary (UTF-8); empty ones are left out.
    std::string name;
    std::string reason;
    std::string location;
    // Empty: a B-B signature. Set: B-T, the token embedded as the signature-time-stamp
    // attribute once its imprint has been checked against the signature.
    TimeStampCallback timeStamp;
};

// Signs pdf with key (RSA or EC; borrowed, may be a key of an engine such as PKCS#11) for the
// certificate cert (borrowed), adding the certificates of chain (borrowed; may be null) to the
// signature. Returns the signed PDF: the document rewritten once with an invisible signature
// field on its first page, its byte range covering the whole file. Refuses an encrypted PDF,
// one that is signed already, a key that is not cert's, and a time-stamp token for other data.
// The result is checked with VerifyPdfSignature before it is returned. Throws
// PdfSignatureError.
std::string SignPdf(std::string_view pdf, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain,
                    const PdfSigningOptions& options = {});

// What VerifyPdfSignature found. The certificates are shared and live as long as the last copy
// of the result (freed with X509_free); null when none.
struct PdfSignatureCheck {
    // A signature field with a value was found.
    bool found = false;
    // The CMS signature verifies over the signed byte ranges: the message digest matches, the
    // signature matches the signer's key, the ESS signing-certificate-v2 names the signer.
    // Says nothing of trust: whether the signer chains to a trusted root is the caller's check.
    bool valid = false;
    // The byte range starts at 0, leaves out exactly the signature value (a hexadecimal string
    // of the CMS and zero padding) and ends at the end of the file: no update after it.
    bool coversWholeFile = false;
    // Sub-filter /ETSI.CAdES.detached, one signer, signing-certificate-v2 present, no CMS
    // signing-time.
    bool padesBaseline = false;
    // More than one signature field with a value (the report PDF has one).
    int signatureCount = 0;
    std::shared_ptr<X509> signer;
    // Every certificate the signature carries (the signer's among them).
    std::vector<std::shared_ptr<X509>> certificates;
    // The DER of the embedded time-stamp token; empty when the signature has none (B-B).
    std::string timeStampToken;
    // The token's message imprint is the digest of this signature's value. The token's own
    // signature and its authority's trust are the caller's check (the token is above).
    bool timeStampMatches = false;
    // The token's genTime (UTC); 0 when there is no token.
    std::time_t timeStampTime = 0;
    // The first reason the check failed, in words; empty when ok().
    std::string problem;

    bool ok() const {
        return found && valid && coversWholeFile && padesBaseline &&
               (timeStampToken.empty() || timeStampMatches);
    }
};

// Checks the signature of a signed PDF. Never throws for bad input: a PDF that does not parse,
// carries no signature or a damaged one comes back with the flags false and problem set.
PdfSignatureCheck VerifyPdfSignature(std::string_view pdf);

} // namespace tessarel::evidence
