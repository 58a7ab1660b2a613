// The signer of a package: a key with its certificate and chain, read from a PEM file or a
// PKCS#12 file, and the detached CMS signature (DER) it makes over the tag manifest.
#pragma once

#include "opensslhandles.h"
#include "secret.h"

#include <functional>
#include <string>
#include <string_view>

namespace tessarel::evidence {

struct SigningKey {
    PkeyPtr key;
    X509Ptr certificate;
    CertStackPtr chain; // the certificates beside it, never null
};

// Asked for the password of a PKCS#12 file (or an encrypted PEM key) only when the file needs
// one. what names the file.
using PasswordSource = std::function<Secret(const std::string& what)>;

// Reads path: a PKCS#12 file, or PEM holding the private key and its certificate (and chain,
// in any order). The password is wiped once the file is read. RSA and EC keys. Throws
// EvidenceError naming the file and what is wrong (a wrong password, no certificate for the
// key).
SigningKey LoadSigningKey(const std::string& path, const PasswordSource& password);

// Given the signature's value, returns an RFC 3161 time-stamp token (DER) over it; throws
// EvidenceError when none can be had.
using TimestampSource = std::function<std::string(std::string_view signatureValue)>;

// A detached CMS SignedData (DER) over content with SHA-256, the signer's certificate and the
// chain inside; with timestamp, its token as the unsigned attribute id-aa-timeStampToken
// (RFC 3161 appendix A). Throws EvidenceError.
std::string SignDetached(std::string_view content, const SigningKey& signer,
                         const TimestampSource& timestamp);

// The token to put in the signature is given as is: for a caller that has it already.
std::string SignDetachedWithToken(std::string_view content, const SigningKey& signer,
                                  std::string_view token);

// The SHA-256 (hex) of the certificate's DER: how custody and the checks name a signer.
std::string CertificateSha256(X509* certificate);

// The certificate's subject, one line (RFC 2253).
std::string SubjectOf(X509* certificate);

// OpenSSL's last error as text ("" when there is none); clears the queue.
std::string OpensslError();

} // namespace tessarel::evidence
