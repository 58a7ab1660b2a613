/*
 * Loads an RSA or EC signing key with its certificates from PEM or PKCS#12 bytes, and makes
 * DER-encoded detached CMS signatures with it, optionally carrying a time-stamp token. Both
 * loaders check the key type and end in Assemble, which pairs the key with its certificate.
 * Signing runs in a fixed order: build the CMS, take its signature value, obtain the token over
 * that value, attach it, encode. Failures are thrown as EvidenceError, and OpenSSL's thread-wide
 * error queue is emptied after expected failures so that later messages don't pick up stale
 * reasons.
 */
#include "signing.h"

#include "bag.h"
#include "digest.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstring>

namespace tessarel::evidence {
namespace {

struct PemPassword {
    const PasswordSource* source;
    const std::string* what;
    // Set just before the source is called, so LoadPem can tell a failed password from a file
    // where no password was ever requested.
    bool asked = false;
};

// OpenSSL's PEM password callback: the password straight into OpenSSL's buffer, the Secret
// wiped as it goes.
int PemPasswordCallback(char* buf, int size, int, void* user) {
    auto* p = static_cast<PemPassword*>(user);
    if (!p->source || !*p->source)
        return -1;
    p->asked = true;
    const Secret password = (*p->source)(*p->what);
    if (password.size() > static_cast<std::size_t>(size))
        return -1;
    std::memcpy(buf, password.c_str(), password.size());
    return static_cast<int>(password.size());
}

// Searches the whole content because PEM allows text ahead of the first block; the label after
// BEGIN is left open, so a file starting with a certificate counts too.
bool IsPem(std::string_view bytes) {
    return bytes.find("-----BEGIN ") != std::string_view::npos;
}

// An RSA-PSS key has an id of its own in OpenSSL and is refused here as well.
void CheckKeyType(EVP_PKEY* key, const std::string& path) {
    const int id = EVP_PKEY_get_base_id(key);
    if (id != EVP_PKEY_RSA && id != EVP_PKEY_EC)
        throw EvidenceError(path + ": the key is neither RSA nor EC");
}

// Splits the certificates into the one for key and the rest.
SigningKey Assemble(PkeyPtr key, CertStackPtr certs, const std::string& path) {
    SigningKey signer;
    signer.chain.reset(sk_X509_new_null());
    for (int i = 0; i < sk_X509_num(certs.get()); ++i) {
        X509* cert = sk_X509_value(certs.get(), i);
        // certs still holds this certificate and goes away on return, so the result needs its own
        // reference.
        X509_up_ref(cert);
        // The first match wins; a later duplicate goes to the chain. With a root, the signer's
        // certificate and an intermediate in the file, the chain becomes root, intermediate.
        if (!signer.certificate && X509_check_private_key(cert, key.get()) == 1)
            signer.certificate.reset(cert);
        else
            sk_X509_push(signer.chain.get(), cert);
    }
    // Each certificate that didn't match the key left an error in the queue.
    ERR_clear_error();
    if (!signer.certificate)
        throw EvidenceError(path + ": no certificate for the private key in the file");
    signer.key = std::move(key);
    return signer;
}

SigningKey LoadPem(const std::string& bytes, const std::string& path,
                   const PasswordSource& password) {
    PemPassword pass{&password, &path};
    BioPtr keyBio = ReadingBio(bytes.data(), bytes.size());
    PkeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, PemPasswordCallback, &pass));
    if (!key) {
        ERR_clear_error();
        throw EvidenceError(path + (pass.asked ? ": wrong password, or the key cannot be read"
                                               : ": no private key in the file"));
    }
    CheckKeyType(key.get(), path);
    CertStackPtr certs(sk_X509_new_null());
    // A second reader starts again at the first byte, since reading the key skipped any
    // certificates placed before it. Key and certificates may thus come in any order.
    BioPtr certBio = ReadingBio(bytes.data(), bytes.size());
    while (X509* cert = PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr))
        sk_X509_push(certs.get(), cert);
    // The loop ends by failing to find another certificate, which queues an error even for a good
    // file.
    ERR_clear_error();
    return Assemble(std::move(key), std::move(certs), path);
}

SigningKey LoadPkcs12(const std::string& bytes, const std::string& path,
                      const PasswordSource& password) {
    BioPtr bio = ReadingBio(bytes.data(), bytes.size());
    Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        ERR_clear_error();
        throw EvidenceError(path + ": neither PEM nor PKCS#12");
    }
    // A file without a password (or an empty one) needs no prompt.
    Secret pass;
    // PKCS#12 derives different MAC keys from an empty password and from none at all, so both are
    // tried before prompting.
    if (PKCS12_verify_mac(p12.get(), "", 0) != 1 && PKCS12_verify_mac(p12.get(), nullptr, 0) != 1) {
        if (!password)
            throw EvidenceError(path + ": needs a password");
        pass = password(path);
        if (PKCS12_verify_mac(p12.get(), pass.c_str(), static_cast<int>(pass.size())) != 1) {
            ERR_clear_error();
            throw EvidenceError(path + ": wrong password");
        }
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const int parsed = PKCS12_parse(p12.get(), pass.c_str(), &key, &cert, &ca);
    // Wiped before the checks below, so neither the throw nor the return leaves it set.
    pass.Clear();
    PkeyPtr keyHeld(key);
    CertStackPtr certs(ca ? ca : sk_X509_new_null());
    // PKCS12_parse hands back the key's certificate apart from the others; Assemble looks only in
    // the stack, so it has to join them.
    if (cert)
        sk_X509_unshift(certs.get(), cert);
    if (parsed != 1 || !keyHeld) {
        ERR_clear_error();
        throw EvidenceError(path + ": the key cannot be read");
    }
    CheckKeyType(keyHeld.get(), path);
    return Assemble(std::move(keyHeld), std::move(certs), path);
}

// Without a partial or streaming flag CMS_sign finishes the signature at once, so its value can be
// read as soon as this returns.
CmsPtr SignedData(std::string_view content, const SigningKey& signer) {
    BioPtr data = ReadingBio(content.data(), content.size());
    // Binary: the manifest's bytes are signed as they are, with no MIME canonical form.
    CmsPtr cms(CMS_sign(signer.certificate.get(), signer.key.get(), signer.chain.get(), data.get(),
                        CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP));
    if (!cms)
        throw EvidenceError("cannot sign: " + OpensslError());
    return cms;
}

// The result is borrowed from cms and must not outlive it; null when there is no signer.
CMS_SignerInfo* FirstSigner(CMS_ContentInfo* cms) {
    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
    return infos && sk_CMS_SignerInfo_num(infos) > 0 ? sk_CMS_SignerInfo_value(infos, 0) : nullptr;
}

// The attribute is unsigned, so adding it after signing leaves the signature value unchanged.
void AddToken(CMS_ContentInfo* cms, std::string_view token) {
    CMS_SignerInfo* si = FirstSigner(cms);
    // The token is a ContentInfo, given as its whole DER: an attribute value of type SEQUENCE
    // is written as the bytes it holds.
    if (!si || CMS_unsigned_add1_attr_by_NID(si, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                             token.data(), static_cast<int>(token.size())) != 1)
        throw EvidenceError("cannot add the time-stamp token: " + OpensslError());
}

std::string Der(CMS_ContentInfo* cms) {
    // A null pointer makes OpenSSL allocate the buffer, which is then ours to release with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int size = i2d_CMS_ContentInfo(cms, &der);
    if (size <= 0)
        throw EvidenceError("cannot encode the signature: " + OpensslError());
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

} // namespace

// Drains the queue, oldest error first, joined as "first; second". A second call straight after
// returns an empty string.
std::string OpensslError() {
    std::string text;
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!text.empty())
            text += "; ";
        text += buf;
    }
    return text;
}

SigningKey LoadSigningKey(const std::string& path, const PasswordSource& password) {
    const std::string bytes = ReadFileBytes(path);
    return IsPem(bytes) ? LoadPem(bytes, path, password) : LoadPkcs12(bytes, path, password);
}

std::string SignDetached(std::string_view content, const SigningKey& signer,
                         const TimestampSource& timestamp) {
    CmsPtr cms = SignedData(content, signer);
    if (timestamp) {
        CMS_SignerInfo* si = FirstSigner(cms.get());
        ASN1_OCTET_STRING* value = si ? CMS_SignerInfo_get0_signature(si) : nullptr;
        if (!value)
            throw EvidenceError("the signature has no value to time-stamp");
        const std::string token =
            timestamp(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                       static_cast<std::size_t>(ASN1_STRING_length(value))));
        AddToken(cms.get(), token);
    }
    return Der(cms.get());
}

// Here the token exists before the signature is made, and is embedded as given.
std::string SignDetachedWithToken(std::string_view content, const SigningKey& signer,
                                  std::string_view token) {
    CmsPtr cms = SignedData(content, signer);
    AddToken(cms.get(), token);
    return Der(cms.get());
}

// Hashes the whole DER encoding. Returns an empty string when encoding fails, where Der throws.
std::string CertificateSha256(X509* certificate) {
    unsigned char* der = nullptr;
    const int size = i2d_X509(certificate, &der);
    if (size <= 0)
        return {};
    std::string hex = Sha256Hex(std::string_view(reinterpret_cast<char*>(der), size));
    OPENSSL_free(der);
    return hex;
}

// RFC 2253 lists the name's parts in reverse: a subject stored as O=a, CN=b reads "CN=b,O=a".
std::string SubjectOf(X509* certificate) {
    BioPtr out(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0, XN_FLAG_RFC2253);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // data points into the BIO's own memory without a terminator, so it is copied by length before
    // out is freed.
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace tessarel::evidence
