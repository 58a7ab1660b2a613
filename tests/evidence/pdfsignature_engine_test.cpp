// The signature on the PDF the web engine makes of the sample incident (`tessarel pdf`):
// pdfsig accepts it, and the signed document reads and renders as the unsigned one did.
#include "pdfsignature.h"

#include "bytes.h"
#include "pdfsignature_pki.h"
#include "process.h"
#include "source_dir.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarel::evidence {
namespace {

using test::CertPtr;
using test::CertStackPtr;
using test::KeyPtr;
using test::Program;
using test::ReadBytes;
using test::RunResult;
using test::TempFolder;
using test::WriteBytes;

// Every page of pdf as PPM at a low resolution, concatenated, in page order.
std::string Rendered(const TempFolder& t, const std::string& pdf) {
    RunResult r = Program({"/usr/bin/pdftoppm", "-r", "30", pdf, t.file("page")});
    EXPECT_TRUE(r.exitedZero()) << r.err;
    std::string pages;
    // pdftoppm pads the page number to the width of the last one: a three-page file gives
    // page-1.ppm, a twelve-page file page-01.ppm, so both names are tried. The loop counts on a
    // missing file reading as empty, which adds nothing.
    for (int i = 1; i <= 9; ++i) {
        std::string page = ReadBytes(t.file("page-" + std::to_string(i) + ".ppm"));
        if (page.empty())
            page = ReadBytes(t.file("page-0" + std::to_string(i) + ".ppm"));
        pages += page;
    }
    return pages;
}

TEST(PdfSignatureOfEnginePdf, SignedReportReadsAndRendersTheSame) {
    TempFolder t("engine-pdf");
    test::EnvGuard env;
    env.set("TMPDIR", t.path());
    RunResult made = Program({TESSAREL_TOOL, "pdf", test::SourceDir() + "/samples/incident.json",
                              "-o", t.file("report.pdf")});
    ASSERT_TRUE(made.exitedZero()) << made.how() << "\n" << made.err;
    std::string original = ReadBytes(t.file("report.pdf"));
    // An exit code of zero does not show that a PDF was written, so the header is checked before
    // anything is signed.
    ASSERT_EQ(original.substr(0, 5), "%PDF-");

    test::Pki pki;
    KeyPtr key = pki.key("ec");
    CertPtr cert = pki.cert("ec");
    CertStackPtr chain = pki.chain();
    PdfSigningOptions options;
    options.reason = "Incident report";
    options.timeStamp = [&pki](std::string_view sig) { return pki.timeStamp(sig); };
    std::string pdf = SignPdf(original, key.get(), cert.get(), chain.get(), options);
    WriteBytes(t.file("signed.pdf"), pdf);

    std::string report = test::Pdfsig(pdf);
    EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    PdfSignatureCheck check = VerifyPdfSignature(pdf);
    EXPECT_TRUE(check.ok()) << check.problem;
    EXPECT_TRUE(check.timeStampMatches);

    RunResult before = Program({"/usr/bin/pdftotext", t.file("report.pdf"), "-"});
    RunResult after = Program({"/usr/bin/pdftotext", t.file("signed.pdf"), "-"});
    // The exit codes of pdftotext are not looked at, and two empty outputs would compare equal:
    // this line makes the comparison mean something.
    EXPECT_FALSE(before.out.empty());
    EXPECT_EQ(before.out, after.out);
    RunResult infoBefore = Program({"/usr/bin/pdfinfo", t.file("report.pdf")});
    RunResult infoAfter = Program({"/usr/bin/pdfinfo", t.file("signed.pdf")});
    // Signing makes the file larger, and pdfinfo prints the file size too, so only fields that
    // must not change are compared.
    for (const char* field : {"Title:", "Pages:", "Page size:"}) {
        // Gives the text from the field's name to the end of its line, or an empty string when the
        // field is absent, so a field lost in signing shows as a difference.
        auto line = [field](const std::string& info) {
            size_t at = info.find(field);
            return at == std::string::npos ? std::string()
                                           : info.substr(at, info.find('\n', at) - at);
        };
        EXPECT_EQ(line(infoBefore.out), line(infoAfter.out)) << field;
    }

    // Rendered uses the same page names on each call. With one shared folder, a page missing from
    // the second run could be read from the first.
    TempFolder unsignedPages("pages-unsigned");
    TempFolder signedPages("pages-signed");
    std::string pixelsBefore = Rendered(unsignedPages, t.file("report.pdf"));
    EXPECT_FALSE(pixelsBefore.empty());
    // EXPECT_EQ would print both images as binary text on a failure.
    EXPECT_TRUE(pixelsBefore == Rendered(signedPages, t.file("signed.pdf")))
        << "the signed report renders otherwise";
}

} // namespace
} // namespace tessarel::evidence
