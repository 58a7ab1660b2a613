#include "pdfsignature.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>

namespace tessarel::evidence {

namespace {

template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, Deleter<PKCS7_free>>;
using TstInfoPtr = std::unique_ptr<TS_TST_INFO, Deleter<TS_TST_INFO_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using AttributePtr = std::unique_ptr<X509_ATTRIBUTE, Deleter<X509_ATTRIBUTE_free>>;
using SigningCertV2Ptr = std::unique_ptr<ESS_SIGNING_CERT_V2, Deleter<ESS_SIGNING_CERT_V2_free>>;
struct OpenSslFree {
    void operator()(void* p) const { OPENSSL_free(p); }
};
using OpenSslBytes = std::unique_ptr<unsigned char, OpenSslFree>;
struct CertStackFree {
    void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using CertStackPtr = std::unique_ptr<STACK_OF(X509), CertStackFree>;
struct AttributeViewFree {
    // The attributes stay the SignerInfo's: only the stack goes.
    void operator()(STACK_OF(X509_ATTRIBUTE) * attrs) const { sk_X509_ATTRIBUTE_free(attrs); }
};
using AttributeViewPtr = std::unique_ptr<STACK_OF(X509_ATTRIBUTE), AttributeViewFree>;

// The dictionary's placeholders: ten digits each, so that any file offset up to 9.3 GB fits
// into the room they take once written.
constexpr long long kRangePlaceholder = 9999999999LL;
// Room for the signer's and the chain's certificates is added to this.
constexpr size_t kBaseRoom = 4096;
// A time-stamp token with its authority's certificates.
constexpr size_t kTimeStampRoom = 12288;

// OpenSSL's queued reasons, emptied, as "; reason; reason"; empty when none.
std::string OpenSslReasons() {
    std::string out;
    char buf[256];
    while (unsigned long e = ERR_get_error()) {
        ERR_error_string_n(e, buf, sizeof buf);
        out += "; ";
        out += buf;
    }
    return out;
}

[[noreturn]] void Fail(const std::string& what) {
    throw PdfSignatureError(what + OpenSslReasons());
}

std::shared_ptr<X509> Share(X509* cert) {
    X509_up_ref(cert);
    return std::shared_ptr<X509>(cert, X509_free);
}

std::string PdfDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%S+00'00'", &tm);
    return buf;
}

const char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The signed bytes: the file without the gap [gapStart, gapEnd).
std::string SignedBytes(std::string_view pdf, size_t gapStart, size_t gapEnd) {
    std::string bytes;
    bytes.reserve(pdf.size() - (gapEnd - gapStart));
    bytes.append(pdf.substr(0, gapStart));
    bytes.append(pdf.substr(gapEnd));
    return bytes;
}

std::unique_ptr<QPDF> OpenPdf(std::string_view pdf, const char* description) {
    auto q = std::make_unique<QPDF>();
    q->setSuppressWarnings(true);
    q->processMemoryFile(description, pdf.data(), pdf.size());
    return q;
}

// The fields of the AcroForm that are signature fields with a value.
std::vector<QPDFObjectHandle> SignatureValues(QPDF& q) {
    std::vector<QPDFObjectHandle> values;
    QPDFAcroFormDocumentHelper form(q);
    for (auto& field : form.getFormFields()) {
        if (field.getFieldType() != "/Sig")
            continue;
        QPDFObjectHandle value = field.getValue();
        if (value.isDictionary())
            values.push_back(value);
    }
    return values;
}

// "Signature1", or the first "SignatureN" that no field of the form has taken (fully
// qualified names must be unique).
std::string FreeFieldName(QPDF& q) {
    std::vector<std::string> taken;
    for (auto& field : QPDFAcroFormDocumentHelper(q).getFormFields())
        taken.push_back(field.getFullyQualifiedName());
    for (int n = 1;; ++n) {
        std::string name = "Signature" + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end())
            return name;
    }
}

// The digest named by alg over data; empty when OpenSSL knows no such digest.
std::string Digest(const X509_ALGOR* alg, std::string_view data) {
    const ASN1_OBJECT* oid = nullptr;
    X509_ALGOR_get0(&oid, nullptr, nullptr, alg);
    const EVP_MD* md = EVP_get_digestbyobj(oid);
    if (md == nullptr)
        return {};
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<char*>(out), len);
}

struct TokenFacts {
    bool parsed = false;
    bool imprintMatches = false;
    std::time_t genTime = 0;
};

// Reads a TimeStampToken's TSTInfo and compares its message imprint with the digest of
// signature (RFC 3161 sec. 2.4.2; the signature-time-stamp attribute of RFC 5126 sec. 5.11.4
// stamps the signature value).
TokenFacts ReadToken(std::string_view token, std::string_view signature) {
    TokenFacts facts;
    const auto* p = reinterpret_cast<const unsigned char*>(token.data());
    Pkcs7Ptr pkcs7(d2i_PKCS7(nullptr, &p, static_cast<long>(token.size())));
    if (!pkcs7)
        return facts;
    TstInfoPtr info(PKCS7_to_TS_TST_INFO(pkcs7.get()));
    if (!info)
        return facts;
    facts.parsed = true;
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
    ASN1_OCTET_STRING* value = TS_MSG_IMPRINT_get_msg(imprint);
    std::string expected = Digest(TS_MSG_IMPRINT_get_algo(imprint), signature);
    facts.imprintMatches =
        !expected.empty() && value != nullptr &&
        std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                         static_cast<size_t>(ASN1_STRING_length(value))) == expected;
    std::tm tm{};
    if (ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &tm) == 1)
        facts.genTime = timegm(&tm);
    return facts;
}

// The ESS signing-certificate-v2 attribute (RFC 5035) names signer: the certificate cannot be
// swapped for another with the same key. CMS_verify checks it only together with the chain.
bool SigningCertificateNames(CMS_SignerInfo* si, X509* signer) {
    ASN1_STRING* value = static_cast<ASN1_STRING*>(CMS_signed_get0_data_by_OBJ(
        si, OBJ_nid2obj(NID_id_smime_aa_signingCertificateV2), -3, V_ASN1_SEQUENCE));
    if (value == nullptr || signer == nullptr)
        return false;
    SigningCertV2Ptr ssv2(static_cast<ESS_SIGNING_CERT_V2*>(
        ASN1_item_unpack(value, ASN1_ITEM_rptr(ESS_SIGNING_CERT_V2))));
    STACK_OF(X509)* chain = sk_X509_new_null();
    if (!ssv2 || chain == nullptr || sk_X509_push(chain, signer) <= 0) {
        sk_X509_free(chain);
        return false;
    }
    bool names = OSSL_ESS_check_signing_certs(nullptr, ssv2.get(), chain, 1) == 1;
    sk_X509_free(chain);
    return names;
}

std::string_view SignatureValue(CMS_SignerInfo* si) {
    ASN1_OCTET_STRING* sig = CMS_SignerInfo_get0_signature(si);
    return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(sig)),
            static_cast<size_t>(ASN1_STRING_length(sig))};
}

// OpenSSL 3.0 adds a signing-time attribute to every signature it makes, which PAdES forbids
// (the time belongs in the dictionary's /M): take it out and sign the remaining attributes
// again, DER-encoded by OpenSSL as the SET OF that RFC 5652 sec. 5.4 says is signed.
void SignWithoutSigningTime(CMS_SignerInfo* si, EVP_PKEY* key) {
    int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
    if (at < 0)
        return;
    AttributePtr(CMS_signed_delete_attr(si, at));
    AttributeViewPtr attrs(sk_X509_ATTRIBUTE_new_null());
    if (!attrs)
        Fail("Could not sign the PDF: out of memory");
    for (int i = 0; i < CMS_signed_get_attr_count(si); ++i)
        sk_X509_ATTRIBUTE_push(attrs.get(), CMS_signed_get_attr(si, i));
    unsigned char* der = nullptr;
    int derLen = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(attrs.get()), &der,
                               ASN1_ITEM_rptr(PKCS7_ATTR_SIGN));
    OpenSslBytes derOwner(der);
    if (derLen <= 0)
        Fail("Could not sign the PDF: the signed attributes do not encode");
    MdCtxPtr ctx(EVP_MD_CTX_new());
    size_t sigLen = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &sigLen, der, static_cast<size_t>(derLen)) != 1)
        Fail("Could not sign the PDF with the key");
    std::string sig(sigLen, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &sigLen, der,
                       static_cast<size_t>(derLen)) != 1)
        Fail("Could not sign the PDF with the key");
    sig.resize(sigLen);
    if (ASN1_STRING_set(CMS_SignerInfo_get0_signature(si), sig.data(),
                        static_cast<int>(sig.size())) != 1)
        Fail("Could not sign the PDF: out of memory");
}

// The CMS SignedData (DER) over data: detached, SHA-256, signing-certificate-v2, the chain,
// no S/MIME capabilities, and the time-stamp token when asked for.
std::string MakeCms(const std::string& data, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain,
                    const TimeStampCallback& timeStamp) {
    const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP | CMS_CADES | CMS_PARTIAL;
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!cms)
        Fail("Could not sign the PDF");
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), cert, key, EVP_sha256(), flags);
    if (si == nullptr)
        Fail("Could not sign the PDF with the key (is it the certificate's key?)");
    // OpenSSL refuses a certificate the signature already carries, and a key file's chain
    // often starts with the signer's own or repeats one: each goes in once.
    std::vector<X509*> added = {cert};
    for (int i = 0; i < sk_X509_num(chain); ++i) {
        X509* c = sk_X509_value(chain, i);
        if (std::any_of(added.begin(), added.end(), [c](X509* a) { return X509_cmp(a, c) == 0; }))
            continue;
        if (CMS_add1_cert(cms.get(), c) != 1)
            Fail("Could not add the certificate chain to the PDF's signature");
        added.push_back(c);
    }
    BioPtr in(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    if (!in || CMS_final(cms.get(), in.get(), nullptr, flags) != 1)
        Fail("Could not sign the PDF");
    SignWithoutSigningTime(si, key);

    if (timeStamp) {
        std::string_view signature = SignatureValue(si);
        std::string token = timeStamp(signature);
        if (token.empty())
            Fail("Could not time-stamp the PDF's signature: no time-stamp token came back");
        TokenFacts facts = ReadToken(token, signature);
        if (!facts.parsed)
            Fail("Could not time-stamp the PDF's signature: the answer is no time-stamp token");
        if (!facts.imprintMatches)
            Fail("Could not time-stamp the PDF's signature: the time-stamp token is for other "
                 "data");
        if (CMS_unsigned_add1_attr_by_NID(si, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                          token.data(), static_cast<int>(token.size())) != 1)
            Fail("Could not add the time-stamp token to the PDF's signature");
    }

    unsigned char* der = nullptr;
    int len = i2d_CMS_ContentInfo(cms.get(), &der);
    OpenSslBytes owner(der);
    if (len <= 0)
        Fail("Could not encode the PDF's signature");
    return std::string(reinterpret_cast<char*>(der), static_cast<size_t>(len));
}

// Where the written file holds the placeholders of the signature dictionary.
struct Placeholders {
    size_t rangeOpen = 0;  // the '[' of /ByteRange
    size_t rangeClose = 0; // its ']'
    size_t gapStart = 0;   // the '<' of /Contents
    size_t gapEnd = 0;     // one past its '>'
};

// Finds the value of key in the object at [objStart, objEnd): the first byte after the key
// that is not white space. npos when the key is missing.
size_t ValueOf(std::string_view pdf, size_t objStart, size_t objEnd, std::string_view key) {
    std::string_view obj = pdf.substr(objStart, objEnd - objStart);
    size_t at = obj.find(key);
    // A key is a whole name: "/Contents" must not match "/ContentsX".
    while (at != std::string_view::npos) {
        size_t after = at + key.size();
        if (after < obj.size() && std::strchr(" \t\r\n\f<[(/", obj[after]) != nullptr)
            break;
        at = obj.find(key, after);
    }
    if (at == std::string_view::npos)
        return std::string_view::npos;
    size_t v = at + key.size();
    while (v < obj.size() && std::strchr(" \t\r\n\f", obj[v]) != nullptr)
        ++v;
    return objStart + v;
}

Placeholders FindPlaceholders(std::string_view pdf, qpdf_offset_t objectOffset,
                              size_t contentsRoom) {
    if (objectOffset < 0 || static_cast<size_t>(objectOffset) >= pdf.size())
        Fail("Could not sign the PDF: the signature dictionary was not written");
    size_t start = static_cast<size_t>(objectOffset);
    size_t end = pdf.find("endobj", start);
    if (end == std::string_view::npos)
        Fail("Could not sign the PDF: the signature dictionary was not written");
    Placeholders p;
    // The dictionary's keys are written in order, /ByteRange and /Contents before any text,
    // and both values are ours: a number array and a hexadecimal string of zeros.
    p.rangeOpen = ValueOf(pdf, start, end, "/ByteRange");
    p.gapStart = ValueOf(pdf, start, end, "/Contents");
    if (p.rangeOpen == std::string_view::npos || p.gapStart == std::string_view::npos ||
        pdf[p.rangeOpen] != '[' || pdf[p.gapStart] != '<')
        Fail("Could not sign the PDF: the signature dictionary was written in another form");
    p.rangeClose = pdf.find(']', p.rangeOpen);
    p.gapEnd = p.gapStart + 1 + 2 * contentsRoom + 1;
    if (p.rangeClose == std::string_view::npos || p.rangeClose > end || p.gapEnd > end ||
        pdf[p.gapEnd - 1] != '>' ||
        pdf.substr(p.gapStart + 1, 2 * contentsRoom).find_first_not_of('0') !=
            std::string_view::npos)
        Fail("Could not sign the PDF: the signature dictionary was written in another form");
    return p;
}

// The document rewritten with a signature field whose value has room for contentsRoom bytes of
// CMS, and where its placeholders lie.
std::string Prepare(std::string_view pdf, const PdfSigningOptions& options, size_t contentsRoom,
                    Placeholders& at) {
    std::unique_ptr<QPDF> q;
    try {
        q = OpenPdf(pdf, "the report PDF");
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw PdfSignatureError("Could not sign the PDF: it is encrypted");
        throw PdfSignatureError(std::string("Could not sign the PDF: it does not read as PDF; ") +
                                e.what());
    } catch (const std::exception& e) {
        throw PdfSignatureError(std::string("Could not sign the PDF: it does not read as PDF; ") +
                                e.what());
    }
    if (q->isEncrypted())
        throw PdfSignatureError("Could not sign the PDF: it is encrypted");
    if (!SignatureValues(*q).empty())
        throw PdfSignatureError("Could not sign the PDF: it is signed already, and signing it "
                                "again would break that signature");
    const std::vector<QPDFObjectHandle>& pages = q->getAllPages();
    if (pages.empty())
        throw PdfSignatureError("Could not sign the PDF: it has no page");

    QPDFObjectHandle range = QPDFObjectHandle::newArray();
    range.appendItem(QPDFObjectHandle::newInteger(0));
    for (int i = 0; i < 3; ++i)
        range.appendItem(QPDFObjectHandle::newInteger(kRangePlaceholder));
    QPDFObjectHandle sig = q->makeIndirectObject(QPDFObjectHandle::newDictionary());
    sig.replaceKey("/Type", QPDFObjectHandle::newName("/Sig"));
    sig.replaceKey("/Filter", QPDFObjectHandle::newName("/Adobe.PPKLite"));
    sig.replaceKey("/SubFilter", QPDFObjectHandle::newName("/ETSI.CAdES.detached"));
    sig.replaceKey("/ByteRange", range);
    // Zero bytes: qpdf writes the string in hexadecimal, the form the byte range leaves out.
    sig.replaceKey("/Contents", QPDFObjectHandle::newString(std::string(contentsRoom, '\0')));
    sig.replaceKey("/M", QPDFObjectHandle::newString(PdfDate(
                             options.signingTime != 0 ? options.signingTime : std::time(nullptr))));
    if (!options.name.empty())
        sig.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(options.name));
    if (!options.reason.empty())
        sig.replaceKey("/Reason", QPDFObjectHandle::newUnicodeString(options.reason));
    if (!options.location.empty())
        sig.replaceKey("/Location", QPDFObjectHandle::newUnicodeString(options.location));

    // An invisible signature: a widget of no size that prints and is locked, never hidden
    // (a hidden one is left out of readers' signature panels).
    QPDFObjectHandle page = pages.front();
    QPDFObjectHandle field = q->makeIndirectObject(QPDFObjectHandle::newDictionary());
    field.replaceKey("/FT", QPDFObjectHandle::newName("/Sig"));
    field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(FreeFieldName(*q)));
    field.replaceKey("/V", sig);
    field.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    field.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    field.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 0, 0)));
    field.replaceKey("/F", QPDFObjectHandle::newInteger(4 | 128));
    field.replaceKey("/P", page);
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray()) {
        annots = QPDFObjectHandle::newArray();
        page.replaceKey("/Annots", annots);
    }
    annots.appendItem(field);

    QPDFObjectHandle root = q->getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isDictionary()) {
        form = q->makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/AcroForm", form);
    }
    QPDFObjectHandle fields = form.getKey("/Fields");
    if (!fields.isArray()) {
        fields = QPDFObjectHandle::newArray();
        form.replaceKey("/Fields", fields);
    }
    fields.appendItem(field);
    // SignaturesExist | AppendOnly.
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
    // The sub-filter comes from ISO 32000-2; a PDF 1.x file declares it by the ESIC extension.
    if (q->getPDFVersion() < "2.0") {
        QPDFObjectHandle extensions = root.getKey("/Extensions");
        if (!extensions.isDictionary()) {
            extensions = QPDFObjectHandle::newDictionary();
            root.replaceKey("/Extensions", extensions);
        }
        QPDFObjectHandle esic = QPDFObjectHandle::newDictionary();
        esic.replaceKey("/BaseVersion", QPDFObjectHandle::newName("/1.7"));
        esic.replaceKey("/ExtensionLevel", QPDFObjectHandle::newInteger(2));
        extensions.replaceKey("/ESIC", esic);
    }

    std::string out;
    qpdf_offset_t objectOffset = -1;
    // qpdf keeps objects that came in object streams there and writes new ones outside; were
    // the dictionary in one all the same (compressed, so no placeholder to fill), the file is
    // written again without object streams.
    for (qpdf_object_stream_e mode : {qpdf_o_preserve, qpdf_o_disable}) {
        QPDFWriter w(*q);
        w.setOutputMemory();
        // The page streams go out as they came: the signature changes no content.
        w.setStreamDataMode(qpdf_s_preserve);
        w.setObjectStreamMode(mode);
        if (q->getPDFVersion() < "1.7")
            w.setMinimumPDFVersion("1.7");
        w.write();
        std::shared_ptr<Buffer> buf = w.getBufferSharedPointer();
        out.assign(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
        QPDFObjGen written = w.getRenumberedObjGen(sig.getObjGen());
        std::unique_ptr<QPDF> back = OpenPdf(out, "the signed PDF");
        auto xref = back->getXRefTable();
        auto entry = xref.find(written);
        if (entry != xref.end() && entry->second.getType() == 1) {
            objectOffset = entry->second.getOffset();
            break;
        }
    }
    at = FindPlaceholders(out, objectOffset, contentsRoom);
    return out;
}

// One attempt: returns the signed file, or an empty string and the room needed when the CMS
// did not fit into contentsRoom.
std::string SignOnce(std::string_view pdf, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain,
                     const PdfSigningOptions& options, size_t contentsRoom, size_t& needed) {
    Placeholders at;
    std::string out;
    try {
        out = Prepare(pdf, options, contentsRoom, at);
    } catch (const PdfSignatureError&) {
        throw;
    } catch (const std::exception& e) {
        // qpdf's reasons for a document it cannot rewrite.
        throw PdfSignatureError(std::string("Could not sign the PDF: ") + e.what());
    }
    if (out.size() > static_cast<size_t>(INT_MAX))
        Fail("Could not sign the PDF: it is too large");

    std::string ranges = "0 " + std::to_string(at.gapStart) + " " + std::to_string(at.gapEnd) +
                         " " + std::to_string(out.size() - at.gapEnd);
    size_t room = at.rangeClose - at.rangeOpen - 1;
    if (ranges.size() > room)
        Fail("Could not sign the PDF: it is too large");
    ranges.resize(room, ' ');
    out.replace(at.rangeOpen + 1, room, ranges);

    std::string cms =
        MakeCms(SignedBytes(out, at.gapStart, at.gapEnd), key, cert, chain, options.timeStamp);
    if (cms.size() > contentsRoom) {
        needed = cms.size();
        return {};
    }
    for (size_t i = 0; i < cms.size(); ++i) {
        auto byte = static_cast<unsigned char>(cms[i]);
        out[at.gapStart + 1 + 2 * i] = kHex[byte >> 4];
        out[at.gapStart + 2 + 2 * i] = kHex[byte & 0x0f];
    }
    return out;
}

} // namespace

std::string SignPdf(std::string_view pdf, EVP_PKEY* key, X509* cert, STACK_OF(X509) * chain,
                    const PdfSigningOptions& options) {
    if (key == nullptr || cert == nullptr)
        throw PdfSignatureError("Could not sign the PDF: no key or certificate");
    ERR_clear_error();
    if (X509_check_private_key(cert, key) != 1)
        Fail("Could not sign the PDF: the key is not the certificate's key");

    size_t room = kBaseRoom + static_cast<size_t>(i2d_X509(cert, nullptr)) +
                  2 * static_cast<size_t>(EVP_PKEY_get_size(key));
    for (int i = 0; i < sk_X509_num(chain); ++i)
        room += static_cast<size_t>(i2d_X509(sk_X509_value(chain, i), nullptr));
    if (options.timeStamp)
        room += kTimeStampRoom;

    std::string signedPdf;
    for (int attempt = 0; attempt < 2 && signedPdf.empty(); ++attempt) {
        size_t needed = 0;
        signedPdf = SignOnce(pdf, key, cert, chain, options, room, needed);
        // A signature of another size comes with each attempt (ECDSA's vary by a few
        // bytes, a token by more): leave a margin.
        room = needed + needed / 4 + 1024;
    }
    if (signedPdf.empty())
        throw PdfSignatureError("Could not sign the PDF: the signature does not fit");

    PdfSignatureCheck check = VerifyPdfSignature(signedPdf);
    if (!check.ok())
        throw PdfSignatureError("Could not sign the PDF: the signed file does not verify (" +
                                check.problem + ")");
    if (X509_cmp(check.signer.get(), cert) != 0)
        throw PdfSignatureError("Could not sign the PDF: the signed file names another signer");
    return signedPdf;
}

PdfSignatureCheck VerifyPdfSignature(std::string_view pdf) {
    PdfSignatureCheck check;
    ERR_clear_error();
    std::vector<QPDFObjectHandle> values;
    std::string contents;
    long long range[4] = {};
    std::string subFilter;
    try {
        std::unique_ptr<QPDF> q = OpenPdf(pdf, "the PDF");
        values = SignatureValues(*q);
        check.signatureCount = static_cast<int>(values.size());
        if (values.empty()) {
            check.problem = "the PDF is not signed";
            return check;
        }
        check.found = true;
        if (values.size() > 1) {
            check.problem = "the PDF holds more than one signature";
            return check;
        }
        QPDFObjectHandle sig = values.front();
        QPDFObjectHandle filter = sig.getKey("/SubFilter");
        subFilter = filter.isName() ? filter.getName() : std::string();
        QPDFObjectHandle byteRange = sig.getKey("/ByteRange");
        QPDFObjectHandle value = sig.getKey("/Contents");
        if (!byteRange.isArray() || byteRange.getArrayNItems() != 4 || !value.isString()) {
            check.problem = "the signature has no byte range or no value";
            return check;
        }
        for (int i = 0; i < 4; ++i) {
            QPDFObjectHandle n = byteRange.getArrayItem(i);
            if (!n.isInteger() || n.getIntValue() < 0) {
                check.problem = "the signature's byte range is not four offsets";
                return check;
            }
            range[i] = n.getIntValue();
        }
        contents = value.getStringValue();
    } catch (const std::exception& e) {
        check.problem = std::string("the PDF does not read: ") + e.what();
        return check;
    }

    // [0, gapStart) and [gapEnd, end of file), the gap exactly the value's hexadecimal string.
    const auto size = static_cast<long long>(pdf.size());
    const long long gapStart = range[1];
    const long long gapEnd = range[2];
    // Each offset is at least 0 (above) and compared with the size before any sum: a crafted
    // range near the largest number overflows nothing.
    const bool inFile =
        range[0] == 0 && gapStart < size && gapEnd <= size && gapEnd - gapStart >= 2;
    bool shape = inFile && range[3] == size - gapEnd;
    if (shape) {
        std::string_view gap =
            pdf.substr(static_cast<size_t>(gapStart), static_cast<size_t>(gapEnd - gapStart));
        std::string_view digits = gap.substr(1, gap.size() - 2);
        shape = gap.front() == '<' && gap.back() == '>' && digits.size() % 2 == 0 &&
                digits.size() == 2 * contents.size() &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return HexValue(c) >= 0; });
        for (size_t i = 0; shape && i < contents.size(); ++i)
            shape = static_cast<char>(HexValue(digits[2 * i]) * 16 + HexValue(digits[2 * i + 1])) ==
                    contents[i];
    }
    if (!shape) {
        // A range that does not reach the end is a file with an update after the signature.
        check.problem = inFile && range[3] < size - gapEnd
                            ? "the PDF was changed after it was signed: its signature does not "
                              "cover the whole file"
                            : "the signature's byte range does not cover the whole file";
    }
    check.coversWholeFile = shape;

    // The CMS, then zero padding only: bytes after it would be a change that no digest sees.
    const auto* p = reinterpret_cast<const unsigned char*>(contents.data());
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(contents.size())));
    if (!cms) {
        if (check.problem.empty())
            check.problem = "the signature's value is no CMS signature" + OpenSslReasons();
        return check;
    }
    size_t used = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(contents.data()));
    bool padded = contents.find_first_not_of('\0', used) == std::string::npos;

    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    CMS_SignerInfo* si =
        sk_CMS_SignerInfo_num(signers) == 1 ? sk_CMS_SignerInfo_value(signers, 0) : nullptr;
    CertStackPtr certs(CMS_get1_certs(cms.get()));
    for (int i = 0; i < sk_X509_num(certs.get()); ++i)
        check.certificates.push_back(Share(sk_X509_value(certs.get(), i)));

    bool verified = false;
    if (size <= INT_MAX && range[0] == 0 && gapStart <= gapEnd && gapEnd <= size) {
        long long tail = std::min(range[3], size - gapEnd);
        std::string data;
        data.append(pdf.substr(0, static_cast<size_t>(gapStart)));
        data.append(pdf.substr(static_cast<size_t>(gapEnd), static_cast<size_t>(tail)));
        BioPtr in(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
        // The signer's trust is the caller's.
        verified = in && CMS_verify(cms.get(), nullptr, nullptr, in.get(), nullptr,
                                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    }
    std::string reasons = OpenSslReasons();
    if (STACK_OF(X509)* who = CMS_get0_signers(cms.get())) {
        if (sk_X509_num(who) > 0)
            check.signer = Share(sk_X509_value(who, 0));
        sk_X509_free(who);
    }
    if (check.signer == nullptr && si != nullptr) {
        X509* cert = nullptr;
        CMS_SignerInfo_get0_algs(si, nullptr, &cert, nullptr, nullptr);
        if (cert != nullptr)
            check.signer = Share(cert);
    }
    bool namesSigner = si != nullptr && SigningCertificateNames(si, check.signer.get());
    check.valid = verified && padded && namesSigner;
    if (!check.valid && check.problem.empty())
        check.problem = !verified ? "the signature does not verify: the PDF or its signature "
                                    "was changed" +
                                        reasons
                        : !padded ? "the signature's value holds bytes after the signature"
                                  : "the signature's signing certificate is not its signer's";
    ERR_clear_error();

    if (si != nullptr) {
        check.padesBaseline =
            subFilter == "/ETSI.CAdES.detached" &&
            CMS_signed_get_attr_by_NID(si, NID_id_smime_aa_signingCertificateV2, -1) >= 0 &&
            CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1) < 0;
        int at = CMS_unsigned_get_attr_by_NID(si, NID_id_smime_aa_timeStampToken, -1);
        if (at >= 0) {
            ASN1_TYPE* type = X509_ATTRIBUTE_get0_type(CMS_unsigned_get_attr(si, at), 0);
            if (type != nullptr && type->type == V_ASN1_SEQUENCE) {
                const ASN1_STRING* seq = type->value.sequence;
                check.timeStampToken.assign(
                    reinterpret_cast<const char*>(ASN1_STRING_get0_data(seq)),
                    static_cast<size_t>(ASN1_STRING_length(seq)));
            } else {
                check.timeStampToken.assign(1, '\0'); // present, but not a token
            }
            TokenFacts facts = ReadToken(check.timeStampToken, SignatureValue(si));
            check.timeStampMatches = facts.imprintMatches;
            check.timeStampTime = facts.genTime;
            if (!facts.imprintMatches && check.problem.empty())
                check.problem = "the signature's time-stamp is for other data";
        }
    }
    if (!check.padesBaseline && check.problem.empty())
        check.problem = "the signature is not a PAdES baseline signature";
    return check;
}

} // namespace tessarel::evidence
