// The report PDF's own signature: made with a test CA's RSA and EC P-256 signers and a local
// RFC 3161 authority (`openssl ts -reply`), checked by poppler's `pdfsig` and by
// VerifyPdfSignature, and every change to the signed file caught.
#include "pdfsignature.h"

#include "bytes.h"
#include "pdfsignature_pki.h"
#include "process.h"
#include "row_name.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tessarel::evidence {
namespace {

using test::CertPtr;
using test::CertStackPtr;
using test::KeyPtr;
using test::Openssl;
using test::Pdfsig;
using test::Pki;
using test::Program;
using test::ReadBytes;
using test::RunResult;
using test::TempFolder;
using test::WriteBytes;
using CmsPtr = test::OpensslPtr<CMS_ContentInfo, CMS_ContentInfo_free>;

// A report-like PDF: pages with text, written by qpdf in the given object-stream form.
std::string MakePdf(int pages, qpdf_object_stream_e objectStreams = qpdf_o_disable) {
    QPDF q;
    q.emptyPDF();
    // The font is one indirect object, so the resources of each page refer to it instead of
    // holding a copy.
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (int i = 0; i < pages; ++i) {
        // The page number in the text counts from one, and PdfsigSaysValidAndWholeDocument looks
        // for these exact words for each page.
        std::string text =
            "BT /F1 18 Tf 72 720 Td (Incident report, page " + std::to_string(i + 1) + ") Tj ET\n";
        QPDFObjectHandle content = QPDFObjectHandle::newStream(&q, text);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
        QPDFObjectHandle page = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        page.replaceKey("/Contents", content);
        page.replaceKey("/Resources", resources);
        // false appends the page at the end, so the page order follows i; true would put each new
        // page first and reverse the document.
        q.addPage(page, false);
    }
    QPDFWriter w(q);
    w.setOutputMemory();
    // qpdf_o_disable writes plain objects with an xref table; qpdf_o_generate packs objects into
    // object streams, which need an xref stream. SignPdf has to cope with both, so the signing
    // rows use each.
    w.setObjectStreamMode(objectStreams);
    w.write();
    std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    // The length is given because a PDF may hold zero bytes, at which a string built from the
    // pointer alone would end.
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

// Each suite built on this fixture, the parameterised ones too, makes one Pki before its first
// test and deletes it after its last. The openssl runs for keys and certificates are thus paid
// once a suite, and the tests of a suite share the same signers.
class PdfSignatureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pki = new Pki(); }
    static void TearDownTestSuite() {
        // The pointer is shared by all suites that derive from this fixture: the next one sets it
        // anew, and in between it must not point at the deleted Pki.
        delete s_pki;
        s_pki = nullptr;
    }
    static const Pki& pki() { return *s_pki; }

    // A PDF signed by the RSA signer (B-B unless with a time-stamp).
    static std::string Signed(const std::string& pdf, bool timeStamped = false) {
        // The three smart pointers own the objects and SignPdf gets plain pointers from them, so
        // they have to live until it returns.
        KeyPtr key = pki().key("rsa");
        CertPtr cert = pki().cert("rsa");
        CertStackPtr chain = pki().chain();
        PdfSigningOptions options;
        if (timeStamped)
            options.timeStamp = [](std::string_view sig) { return pki().timeStamp(sig); };
        return SignPdf(pdf, key.get(), cert.get(), chain.get(), options);
    }

private:
    static Pki* s_pki;
};
Pki* PdfSignatureTest::s_pki = nullptr;

// ---- Signing: pdfsig and the own check agree ----

struct SignRow {
    const char* name;
    const char* signer; // "rsa" or "ec"
    int pages;
    qpdf_object_stream_e objectStreams;
    bool timeStamped;
};

// Rows print as their names.
void PrintTo(const SignRow& row, std::ostream* os) {
    *os << row.name;
}

class PdfSigning : public PdfSignatureTest, public ::testing::WithParamInterface<SignRow> {};

// Signs a generated PDF and has it judged twice, by pdfsig and by VerifyPdfSignature, so that an
// error shared by signing and the own check would still show in the other tool.
TEST_P(PdfSigning, PdfsigSaysValidAndWholeDocument) {
    const SignRow& row = GetParam();
    std::string original = MakePdf(row.pages, row.objectStreams);
    KeyPtr key = pki().key(row.signer);
    CertPtr cert = pki().cert(row.signer);
    CertStackPtr chain = pki().chain();
    // A key or certificate that did not load is a null pointer: the test stops here instead of
    // handing it to SignPdf.
    ASSERT_TRUE(key && cert);
    PdfSigningOptions options;
    options.reason = "Incident report 4711";
    options.name = "Überwachung Filiale 12";
    // Counts the requests to the authority. Exactly one is expected below: an ordinary token fits
    // the room set aside at first, so nothing is signed twice.
    int stamps = 0;
    if (row.timeStamped)
        options.timeStamp = [&stamps](std::string_view sig) {
            ++stamps;
            return pki().timeStamp(sig);
        };
    // Taken before signing, as the lower bound for the time in the token.
    std::time_t before = std::time(nullptr);
    std::string pdf = SignPdf(original, key.get(), cert.get(), chain.get(), options);

    std::string report = Pdfsig(pdf);
    EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    EXPECT_NE(report.find("Signature Type: ETSI.CAdES.detached"), std::string::npos) << report;
    // MakeLeaf uses the signer's name as the common name of its certificate, so the row's signer,
    // such as "ec", is what pdfsig has to print.
    EXPECT_NE(report.find("Signer Certificate Common Name: " + std::string(row.signer)),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("Signature 2"), std::string::npos) << report;

    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_TRUE(check.padesBaseline);
    EXPECT_EQ(check.signatureCount, 1);
    ASSERT_NE(check.signer, nullptr);
    EXPECT_EQ(X509_cmp(check.signer.get(), cert.get()), 0);
    EXPECT_EQ(check.certificates.size(), 2u); // the signer's and the CA's
    if (row.timeStamped) {
        EXPECT_EQ(stamps, 1);
        EXPECT_FALSE(check.timeStampToken.empty());
        EXPECT_TRUE(check.timeStampMatches);
        // The token comes from an authority on this machine with a stated accuracy of one second,
        // so both bounds leave two seconds of slack for rounding.
        EXPECT_GE(check.timeStampTime, before - 2);
        EXPECT_LE(check.timeStampTime, std::time(nullptr) + 2);
    } else {
        EXPECT_TRUE(check.timeStampToken.empty());
    }

    // Still the same document: its pages and their text, and a file qpdf finds sound.
    TempFolder t("signed");
    WriteBytes(t.file("signed.pdf"), pdf);
    // qpdf exits with 3 for mere warnings and 2 for errors, so a zero exit rules out both.
    RunResult qcheck = Program({"/usr/bin/qpdf", "--check", t.file("signed.pdf")});
    EXPECT_TRUE(qcheck.exitedZero()) << qcheck.out << qcheck.err;
    RunResult text = Program({"/usr/bin/pdftotext", t.file("signed.pdf"), "-"});
    for (int i = 1; i <= row.pages; ++i)
        EXPECT_NE(text.out.find("Incident report, page " + std::to_string(i)), std::string::npos)
            << text.out;
}

// The rows cross the key type, the time-stamp and the object-stream form without running every
// combination: each key type is used with and without a stamp, and so is each object-stream form.
INSTANTIATE_TEST_SUITE_P(
    Signers, PdfSigning,
    ::testing::Values(SignRow{"rsa", "rsa", 1, qpdf_o_disable, false},
                      SignRow{"ec_p256", "ec", 1, qpdf_o_disable, false},
                      SignRow{"rsa_timestamped", "rsa", 2, qpdf_o_disable, true},
                      SignRow{"ec_timestamped", "ec", 1, qpdf_o_disable, true},
                      SignRow{"object_streams", "rsa", 3, qpdf_o_generate, false},
                      SignRow{"object_streams_timestamped", "ec", 2, qpdf_o_generate, true}),
    test::RowName());

// The signature's CMS on its own, as `openssl cms` reads it: detached, one signer, the ESS
// signing certificate, and no signing-time (PAdES keeps the time in the dictionary's /M).
TEST_F(PdfSignatureTest, CmsIsPadesShaped) {
    std::string pdf = Signed(MakePdf(1));
    QPDF q;
    q.processMemoryFile("signed", pdf.data(), pdf.size());
    // MakePdf adds no form, so the signature field is the first entry. Field and widget are one
    // dictionary here, which is why the annotation flags can be read from the field.
    QPDFObjectHandle field = q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0);
    // Invisible but never hidden: Print and Locked only.
    EXPECT_EQ(field.getKey("/F").getIntValue(), 4 | 128);
    // 3 is 1 (the document has signatures) plus 2 (it may only be appended to): a viewer that
    // saves it otherwise would break the signature.
    EXPECT_EQ(q.getRoot().getKey("/AcroForm").getKey("/SigFlags").getIntValue(), 3);
    QPDFObjectHandle sig = field.getKey("/V");
    EXPECT_EQ(sig.getKey("/SubFilter").getName(), "/ETSI.CAdES.detached");
    // A PDF date is "D:" and then the year in four digits, so this holds for years 2000 to 2099.
    EXPECT_EQ(sig.getKey("/M").getStringValue().substr(0, 4), "D:20");

    TempFolder t("cms");
    // qpdf returns the hexadecimal string as bytes, with the zeros that pad it to the reserved
    // room. They can stay: DER carries its own length, and openssl stops reading there.
    std::string cms = sig.getKey("/Contents").getStringValue();
    WriteBytes(t.file("sig.der"), cms);
    RunResult print =
        Openssl(t.path(), {"cms", "-cmsout", "-print", "-inform", "DER", "-in", "sig.der"});
    ASSERT_TRUE(print.exitedZero()) << print.err;
    EXPECT_NE(print.out.find("id-smime-aa-signingCertificateV2"), std::string::npos);
    EXPECT_NE(print.out.find("messageDigest"), std::string::npos);
    EXPECT_EQ(print.out.find("signingTime"), std::string::npos) << print.out;
    // Detached: the CMS does not hold the signed bytes, so the verification below has to be given
    // them with -content.
    EXPECT_NE(print.out.find("eContent: <ABSENT>"), std::string::npos);

    // And `openssl cms -verify` over the byte ranges, against the test CA.
    long long r1 = sig.getKey("/ByteRange").getArrayItem(1).getIntValue();
    // /ByteRange holds offset and length of two ranges. As the first starts at 0, its length is
    // also where the gap begins. With [0 1000 9000 500] the signed bytes are 0 to 999 and 9000 to
    // 9499. The file's tail is taken up to its end, so the check passes only if the second range
    // reaches that far.
    long long r2 = sig.getKey("/ByteRange").getArrayItem(2).getIntValue();
    WriteBytes(t.file("signed.bin"), pdf.substr(0, r1) + pdf.substr(r2));
    // -binary keeps openssl from converting line ends, which would change the digest, and
    // "-purpose any" lifts its default demand for an S/MIME certificate.
    RunResult verify =
        Openssl(t.path(), {"cms", "-verify", "-binary", "-inform", "DER", "-in", "sig.der",
                           "-content", "signed.bin", "-CAfile", pki().file("ca.pem"), "-purpose",
                           "any", "-out", "/dev/null"});
    EXPECT_TRUE(verify.exitedZero()) << verify.err;
}

// ---- Changes to a signed file ----

struct ChangeRow {
    const char* name;
    // Changes the signed file; gapStart/gapEnd: where its signature value lies.
    void (*change)(std::string& pdf, size_t gapStart, size_t gapEnd);
    bool stillValidCrypto; // the CMS over its own ranges still verifies (the file grew)
};

// Inverting the lowest bit always gives a different byte: at offset 5, the '1' of "%PDF-1."
// becomes '0'.
void Flip(std::string& pdf, size_t at) {
    pdf[at] = static_cast<char>(pdf[at] ^ 0x01);
}

// An update appended the way a PDF writer adds one: a new object, an xref section and a
// trailer pointing back at the signed revision.
void AppendUpdate(std::string& pdf, size_t, size_t) {
    // The last startxref belongs to the newest revision. Adding 9 skips the word itself, and stoll
    // passes over the line end before the number. That offset becomes /Prev, by which a reader
    // finds the older objects.
    size_t sx = pdf.rfind("startxref");
    long long prev = std::stoll(pdf.substr(sx + 9));
    QPDF q;
    q.processMemoryFile("signed", pdf.data(), pdf.size());
    QPDFObjectHandle trailer = q.getTrailer();
    // /Size is one more than the highest object number, so it is the next free number. With /Size
    // 12 the new object is "12 0 obj", the xref section starts with "12 1" and the new trailer
    // says /Size 13.
    int size = static_cast<int>(trailer.getKey("/Size").getIntValue());
    std::string root = trailer.getKey("/Root").unparse();
    size_t objAt = pdf.size();
    std::string update = std::to_string(size) + " 0 obj\n(note added later)\nendobj\n";
    // Taken before the xref text is added to update, so it is the offset of the word "xref" in the
    // finished file, as startxref needs it.
    size_t xrefAt = objAt + update.size();
    char entry[32];
    // An xref entry is exactly 20 bytes: ten digits of offset, five of generation, the letter and
    // a two-character line end, here a space and a newline. Offset 5000 gives "0000005000 00000 n
    // ". Readers find entries by this fixed width.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objAt);
    update += "xref\n" + std::to_string(size) + " 1\n" + entry;
    update += "trailer\n<< /Size " + std::to_string(size + 1) + " /Root " + root + " /Prev " +
              std::to_string(prev) + " >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    // Nothing before the old end changes, so the digest over the signed ranges still matches; only
    // the claim to cover the whole file fails.
    pdf += update;
}

void PrintTo(const ChangeRow& row, std::ostream* os) {
    *os << row.name;
}

class SignedPdfChange : public PdfSignatureTest, public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(SignedPdfChange, IsCaught) {
    const ChangeRow& row = GetParam();
    // Signed and time-stamped once, when the first row runs, then kept for the others. Each row
    // changes its own copy below.
    static const std::string signedPdf = Signed(MakePdf(2), true);
    QPDF q;
    q.processMemoryFile("signed", signedPdf.data(), signedPdf.size());
    QPDFObjectHandle range = q.getRoot()
                                 .getKey("/AcroForm")
                                 .getKey("/Fields")
                                 .getArrayItem(0)
                                 .getKey("/V")
                                 .getKey("/ByteRange");
    // gapStart is the offset of the '<' that opens the signature value, gapEnd the offset just
    // past its '>'. The hexadecimal digits lie between gapStart + 1 and gapEnd - 2.
    auto gapStart = static_cast<size_t>(range.getArrayItem(1).getIntValue());
    auto gapEnd = static_cast<size_t>(range.getArrayItem(2).getIntValue());
    // The untouched file has to pass, or a failure after the change would prove nothing.
    ASSERT_TRUE(VerifyPdfSignature(signedPdf).ok());

    std::string pdf = signedPdf;
    row.change(pdf, gapStart, gapEnd);
    // Guards the rows themselves: a change that left the file as it was would test nothing.
    ASSERT_NE(pdf, signedPdf);
    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    EXPECT_FALSE(check.ok());
    EXPECT_FALSE(check.problem.empty());
    // valid speaks for the cryptography over the signed ranges alone, while ok() also wants the
    // whole file covered. A file that only grew is therefore valid but not ok.
    EXPECT_EQ(check.valid, row.stillValidCrypto) << check.problem;
    std::string report = Pdfsig(pdf);
    // After an appended update pdfsig may rightly still call the signature valid, so only both
    // sentences together would mean that it accepted the change.
    EXPECT_FALSE(report.find("Signature is Valid.") != std::string::npos &&
                 report.find("Total document signed") != std::string::npos)
        << report;
}

// The value rows count from the delimiters. Digit gapStart + 201 is the high digit of byte 100 of
// the CMS, as byte i starts at gapStart + 1 + 2 * i. gapEnd - 3 is the high digit of the last
// byte, in the zero padding: neither the digest nor the CMS covers it, yet a change there has to
// be noticed. The two rows that only append are the ones whose cryptography still holds.
INSTANTIATE_TEST_SUITE_P(
    Rows, SignedPdfChange,
    ::testing::Values(
        ChangeRow{"header_byte", [](std::string& p, size_t, size_t) { Flip(p, 5); }, false},
        ChangeRow{"page_text",
                  [](std::string& p, size_t, size_t) { Flip(p, p.find("Incident report") + 3); },
                  false},
        ChangeRow{"byte_before_value",
                  [](std::string& p, size_t gapStart, size_t) { Flip(p, gapStart - 3); }, false},
        ChangeRow{"signature_value",
                  [](std::string& p, size_t gapStart, size_t) {
                      // A hexadecimal digit for another: a change inside the CMS.
                      p[gapStart + 201] = p[gapStart + 201] == 'a' ? 'b' : 'a';
                  },
                  false},
        ChangeRow{"value_padding",
                  [](std::string& p, size_t, size_t gapEnd) { p[gapEnd - 3] = '7'; }, false},
        ChangeRow{"byte_after_value",
                  [](std::string& p, size_t, size_t gapEnd) { Flip(p, gapEnd + 2); }, false},
        ChangeRow{"last_byte", [](std::string& p, size_t, size_t) { Flip(p, p.size() - 1); },
                  false},
        ChangeRow{"update_appended", AppendUpdate, true},
        ChangeRow{"bytes_appended", [](std::string& p, size_t, size_t) { p += "% trailing\n"; },
                  true}),
    test::RowName());

// A signature dictionary rewritten with a crafted byte range or value: never ok, never a read
// outside the file or an overflow (the sanitizer build runs these).
struct CraftRow {
    const char* name;
    const char* key;   // the entry replaced, or removed when value is empty
    const char* value; // in PDF syntax
};

void PrintTo(const CraftRow& row, std::ostream* os) {
    *os << row.name;
}

class CraftedSignature : public PdfSignatureTest, public ::testing::WithParamInterface<CraftRow> {};

TEST_P(CraftedSignature, IsNotOk) {
    const CraftRow& row = GetParam();
    std::string pdf = Signed(MakePdf(1));
    QPDF q;
    q.processMemoryFile("signed", pdf.data(), pdf.size());
    QPDFObjectHandle sig =
        q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0).getKey("/V");
    // An empty value in the row stands for removing the entry; otherwise the text is parsed as PDF
    // syntax, so "<>" is an empty string that is present.
    if (std::string(row.value).empty())
        sig.removeKey(row.key);
    else
        sig.replaceKey(row.key, QPDFObjectHandle::parse(row.value));
    // qpdf writes the file anew, which moves the objects. A row that alters only /Contents is thus
    // left with a /ByteRange made for the old layout, and coversWholeFile has to be false for it
    // as well.
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setStreamDataMode(qpdf_s_preserve);
    w.write();
    std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    std::string crafted(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());

    PdfSignatureCheck check = VerifyPdfSignature(crafted);
    // The signature still has to be found with its entries missing or malformed: the answer is a
    // bad signature, not an unsigned PDF.
    EXPECT_TRUE(check.found);
    EXPECT_FALSE(check.ok());
    EXPECT_FALSE(check.coversWholeFile);
    EXPECT_FALSE(check.problem.empty());
}

// The largest offsets are 2^63 - 1, so adding offset and length overflows a signed 64-bit integer.
// In [0 100 100 100] the second range starts where the first ends and leaves no gap for a value;
// in [0 500 100 100] the gap would be 100 - 500 = -400 bytes, a huge number if taken as unsigned.
INSTANTIATE_TEST_SUITE_P(
    Rows, CraftedSignature,
    ::testing::Values(CraftRow{"largest_offsets", "/ByteRange",
                               "[0 9223372036854775807 9223372036854775807 9223372036854775807]"},
                      CraftRow{"negative_offset", "/ByteRange", "[0 -5 10 20]"},
                      CraftRow{"empty_gap", "/ByteRange", "[0 100 100 100]"},
                      CraftRow{"gap_reversed", "/ByteRange", "[0 500 100 100]"},
                      CraftRow{"not_from_zero", "/ByteRange", "[1 100 200 300]"},
                      CraftRow{"three_offsets", "/ByteRange", "[0 100 200]"},
                      CraftRow{"names_for_offsets", "/ByteRange", "[/a /b /c /d]"},
                      CraftRow{"no_byte_range", "/ByteRange", ""},
                      CraftRow{"no_value", "/Contents", ""},
                      CraftRow{"value_a_number", "/Contents", "5"},
                      CraftRow{"value_empty", "/Contents", "<>"},
                      CraftRow{"value_not_cms", "/Contents", "<3082000100>"}),
    test::RowName());

// A time-stamp token taken from another signature and put into this one (the unsigned
// attribute lies outside what the signature covers): the signature holds, the stamp does not.
TEST_F(PdfSignatureTest, TimeStampOfAnotherSignatureIsCaught) {
    std::string pdf = Signed(MakePdf(1), true);
    // Another document has another signature value, so its token is genuine but its imprint does
    // not match the first signature.
    std::string other = Signed(MakePdf(2), true);
    std::string foreignToken = VerifyPdfSignature(other).timeStampToken;
    ASSERT_FALSE(foreignToken.empty());

    QPDF q;
    q.processMemoryFile("signed", pdf.data(), pdf.size());
    QPDFObjectHandle sig =
        q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0).getKey("/V");
    auto gapStart = static_cast<size_t>(sig.getKey("/ByteRange").getArrayItem(1).getIntValue());
    std::string value = sig.getKey("/Contents").getStringValue();
    const auto* p = reinterpret_cast<const unsigned char*>(value.data());
    // d2i moves the pointer it is given past what it has read, so it gets p and not value's own
    // pointer. The zero padding after the DER is left unread.
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(value.size())));
    ASSERT_TRUE(cms);
    // The signer info belongs to cms and must not be freed here; changing it changes what cms
    // encodes to below.
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
    int at = CMS_unsigned_get_attr_by_NID(si, NID_id_smime_aa_timeStampToken, -1);
    ASSERT_GE(at, 0);
    // Deleting takes the attribute out of the signer info and hands it to the caller, who has to
    // free it.
    X509_ATTRIBUTE_free(CMS_unsigned_delete_attr(si, at));
    // The token is a DER sequence and goes in as the attribute's value in encoded form. OpenSSL
    // copies the bytes, so foreignToken keeps its own.
    ASSERT_EQ(CMS_unsigned_add1_attr_by_NID(si, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                            foreignToken.data(),
                                            static_cast<int>(foreignToken.size())),
              1);
    unsigned char* der = nullptr;
    int len = i2d_CMS_ContentInfo(cms.get(), &der);
    ASSERT_GT(len, 0);
    // The new encoding has to fit the room already in the file: a longer value would shift all
    // bytes after it and break the ranges for a reason this test is not about.
    ASSERT_LE(static_cast<size_t>(len), value.size());
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < len; ++i) {
        // Two digits for each byte, starting after the '<' at gapStart: byte 0 goes to gapStart +
        // 1 and + 2, byte 1 to + 3 and + 4. A byte 0x3a is written as '3' and 'a'.
        pdf[gapStart + 1 + 2 * i] = hex[der[i] >> 4];
        pdf[gapStart + 2 + 2 * i] = hex[der[i] & 0x0f];
    }
    OPENSSL_free(der);
    // The tokens differ in length by a few bytes: the rest of the value back to zeros.
    for (size_t i = static_cast<size_t>(len); i < value.size(); ++i)
        pdf.replace(gapStart + 1 + 2 * i, 2, "00");

    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    // Only bytes in the gap were changed and the signature does not cover unsigned attributes, so
    // these two still hold. ok() has to fail because of the stamp alone.
    EXPECT_TRUE(check.valid) << check.problem;
    EXPECT_TRUE(check.coversWholeFile);
    EXPECT_FALSE(check.timeStampMatches);
    EXPECT_FALSE(check.ok());
    EXPECT_NE(check.problem.find("time-stamp"), std::string::npos) << check.problem;
}

// A token larger than the room first set aside: the signing is redone with more room, the
// authority asked again for the new signature, and the result is whole.
TEST_F(PdfSignatureTest, LargeTimeStampTokenGetsRoom) {
    KeyPtr key = pki().key("ec");
    CertPtr cert = pki().cert("ec");
    PdfSigningOptions options;
    int stamps = 0;
    options.timeStamp = [&stamps](std::string_view sig) {
        ++stamps;
        // A CA certificate holds a 256-byte RSA modulus and a 256-byte signature, so 30 copies
        // take more than 30 * 512 = 15360 bytes, above the 12288 checked below.
        return pki().timeStamp(sig, 30);
    };
    std::string pdf = SignPdf(MakePdf(1), key.get(), cert.get(), nullptr, options);
    // One request for the first attempt and one for the repeat. A third would mean that the second
    // room was too small as well.
    EXPECT_EQ(stamps, 2);
    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_GT(check.timeStampToken.size(), 12288u); // more than the first room
    std::string report = Pdfsig(pdf);
    EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
}

// A PDF with a form of its own: its fields stay, and the signature field takes a free name.
TEST_F(PdfSignatureTest, FormOfTheDocumentIsKept) {
    std::string plain = MakePdf(1);
    QPDF q;
    q.processMemoryFile("form", plain.data(), plain.size());
    QPDFObjectHandle page = q.getAllPages().front();
    // The document's own field already has the name Signature1, so the signature has to move on to
    // Signature2. It is an indirect object because the page's /Annots and the form's /Fields both
    // refer to it.
    QPDFObjectHandle text = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /FT /Tx /T (Signature1) /V (case 4711) /Type /Annot /Subtype /Widget "
        "/Rect [72 600 300 620] >>"));
    text.replaceKey("/P", page);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray({text}));
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({text}));
    // The form is an indirect object as well, so SignPdf meets a reference in the catalog and not
    // a dictionary written in place.
    q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(form));
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    std::string withForm(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());

    std::string pdf = Signed(withForm);
    std::string report = Pdfsig(pdf);
    EXPECT_NE(report.find("Signature Field Name: Signature2"), std::string::npos) << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    EXPECT_TRUE(VerifyPdfSignature(pdf).ok());
    QPDF back;
    back.processMemoryFile("signed", pdf.data(), pdf.size());
    QPDFObjectHandle fields = back.getRoot().getKey("/AcroForm").getKey("/Fields");
    // The document's field keeps its place at index 0, with the signature field as the second
    // entry.
    ASSERT_EQ(fields.getArrayNItems(), 2);
    EXPECT_EQ(fields.getArrayItem(0).getKey("/V").getStringValue(), "case 4711");
}

// A key file's chain often starts with the signer's own certificate, or repeats one: each
// certificate goes into the signature once.
TEST_F(PdfSignatureTest, ChainWithTheSignersCertificateAndRepeats) {
    KeyPtr key = pki().key("ec");
    CertPtr cert = pki().cert("ec");
    CertStackPtr chain(sk_X509_new_null());
    // release() gives the certificate to the stack, whose deleter frees every element; without it
    // the certificate would be freed twice. Each pki().cert call parses a new object, so the
    // repeats are equal in content but not in address, and comparing pointers would not find them.
    sk_X509_push(chain.get(), pki().cert("ec").release());
    sk_X509_push(chain.get(), pki().cert("ca").release());
    sk_X509_push(chain.get(), pki().cert("ca").release());
    std::string pdf = SignPdf(MakePdf(1), key.get(), cert.get(), chain.get());
    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    EXPECT_TRUE(check.ok()) << check.problem;
    // The signer and three chain entries make four certificates, of which two are distinct.
    EXPECT_EQ(check.certificates.size(), 2u);
    EXPECT_NE(Pdfsig(pdf).find("Signature is Valid."), std::string::npos);
}

// ---- What SignPdf refuses ----

TEST_F(PdfSignatureTest, TimeStampForOtherDataIsRefused) {
    KeyPtr key = pki().key("rsa");
    CertPtr cert = pki().cert("rsa");
    PdfSigningOptions options;
    // The token is well formed and from the same authority; only its imprint is of other bytes
    // than the signature passed in.
    options.timeStamp = [](std::string_view) { return pki().timeStamp("other data"); };
    try {
        SignPdf(MakePdf(1), key.get(), cert.get(), nullptr, options);
        FAIL() << "signed with a time-stamp token for other data";
    } catch (const PdfSignatureError& e) {
        EXPECT_NE(std::string(e.what()).find("for other data"), std::string::npos) << e.what();
    }
}

TEST_F(PdfSignatureTest, FailingTimeStampStopsSigning) {
    KeyPtr key = pki().key("rsa");
    CertPtr cert = pki().cert("rsa");
    PdfSigningOptions options;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a callback that returns a string.
    options.timeStamp = [](std::string_view) -> std::string {
        throw std::runtime_error("the time-stamp authority did not answer");
    };
    // The callback's failure has to reach the caller of SignPdf, not end in a PDF that lacks its
    // time-stamp.
    EXPECT_THROW(SignPdf(MakePdf(1), key.get(), cert.get(), nullptr, options), std::runtime_error);
    // Here the callback does answer, but with bytes that are no token, so SignPdf has to find the
    // error itself and report it as its own type.
    options.timeStamp = [](std::string_view) { return std::string("not a token"); };
    EXPECT_THROW(SignPdf(MakePdf(1), key.get(), cert.get(), nullptr, options), PdfSignatureError);
}

struct RefusalRow {
    const char* name;
    const char* keyOf;  // whose key signs
    const char* certOf; // for whose certificate
    // The input: "pdf", "signed", "encrypted", "text", "truncated".
    const char* input;
    // A part of the message that the PdfSignatureError has to contain, so a refusal for another
    // reason fails the row.
    const char* says;
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class SignRefusal : public PdfSignatureTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(SignRefusal, Refuses) {
    const RefusalRow& row = GetParam();
    std::string input = MakePdf(1);
    std::string kind = row.input;
    if (kind == "signed") {
        input = Signed(input);
    } else if (kind == "encrypted") {
        TempFolder t("enc");
        WriteBytes(t.file("in.pdf"), input);
        // The arguments are the user password, the owner password and the key length in bits; "--"
        // ends the encryption options.
        RunResult r = Program({"/usr/bin/qpdf", "--encrypt", "user", "owner", "256", "--",
                               t.file("in.pdf"), t.file("out.pdf")});
        ASSERT_TRUE(r.exitedZero()) << r.err;
        input = ReadBytes(t.file("out.pdf"));
    } else if (kind == "text") {
        input = "incident 4711: not a PDF\n";
    } else if (kind == "truncated") {
        // Cuts off the xref table and the trailer at the end but keeps the header, so unlike the
        // plain text this input still starts as a PDF.
        input.resize(input.size() / 3);
    }
    KeyPtr key = pki().key(row.keyOf);
    CertPtr cert = pki().cert(row.certOf);
    // Caught by hand and not with EXPECT_THROW, because the message has to be compared too. An
    // exception of another type is not caught here and fails the test.
    try {
        std::string out = SignPdf(input, key.get(), cert.get(), nullptr);
        FAIL() << "signed " << out.size() << " bytes";
    } catch (const PdfSignatureError& e) {
        EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
    }
}

// In the first row key and certificate are each sound and only do not belong together; in the
// others the pair matches and the input is the cause.
INSTANTIATE_TEST_SUITE_P(
    Rows, SignRefusal,
    ::testing::Values(RefusalRow{"key_of_another_certificate", "ec", "rsa", "pdf",
                                 "not the certificate's key"},
                      RefusalRow{"signed_already", "rsa", "rsa", "signed", "signed already"},
                      RefusalRow{"encrypted", "rsa", "rsa", "encrypted", "encrypted"},
                      RefusalRow{"not_a_pdf", "rsa", "rsa", "text", "does not read as PDF"},
                      RefusalRow{"truncated", "rsa", "rsa", "truncated", "Could not sign the PDF"}),
    test::RowName());

// ---- The check on files that are not what it looks for ----

TEST_F(PdfSignatureTest, UnsignedAndBrokenFilesAreNotOk) {
    PdfSignatureCheck unsignedCheck = VerifyPdfSignature(MakePdf(1));
    EXPECT_FALSE(unsignedCheck.found);
    EXPECT_FALSE(unsignedCheck.ok());
    EXPECT_EQ(unsignedCheck.signatureCount, 0);
    EXPECT_EQ(unsignedCheck.problem, "the PDF is not signed");

    // An empty file, plain text and the first 900 bytes of a signed PDF: the check has to return a
    // result that names a problem, as an exception would fail the test.
    for (std::string junk :
         {std::string(), std::string("not a pdf"), Signed(MakePdf(1)).substr(0, 900)}) {
        PdfSignatureCheck check = VerifyPdfSignature(junk);
        EXPECT_FALSE(check.ok());
        EXPECT_FALSE(check.problem.empty());
    }
}

// A signer outside the test CA still signs validly: trust is the caller's check, and the
// certificate returned is the one to check it on.
TEST_F(PdfSignatureTest, SignerIsReturnedForTheCallersTrust) {
    KeyPtr key = pki().key("stranger");
    CertPtr cert = pki().cert("stranger");
    CertStackPtr chain = pki().chain("otherca");
    std::string pdf = SignPdf(MakePdf(1), key.get(), cert.get(), chain.get());
    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    ASSERT_TRUE(check.ok()) << check.problem;
    EXPECT_EQ(X509_cmp(check.signer.get(), cert.get()), 0);
    // The counterpart to the comparison above: a certificate from the test CA must not compare
    // equal to the stranger's.
    CertPtr rsa = pki().cert("rsa");
    EXPECT_NE(X509_cmp(check.signer.get(), rsa.get()), 0);
}

} // namespace
} // namespace tessarel::evidence
