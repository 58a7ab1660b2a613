// The report window's Save As PDF, with the real web engine: every sheet within the margins with
// the incident and "Page n of N", and the PDF's title, language and XMP, looked at with poppler
// and qpdf (tests/support/check_pdf_sheets.py); a saved PDF reopened from another folder reads
// the same.
#include "bytes.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "scratch.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using tessarel::test::SourceDir;

namespace {

struct SavePdfRow {
    std::string name;
    int receiptLines;
    bool headers;
    friend void PrintTo(const SavePdfRow& r, std::ostream* os) { *os << r.name; }
};

class WindowSavePdf : public ::testing::TestWithParam<SavePdfRow> {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-pdf"));
        m_env.set("TMPDIR", m_folder->path());
        if (!GetParam().headers)
            m_env.set("TESSAREL_PRINT_HEADERS", "off");
        m_template =
            tessarel::Utf8ToUtf16(tessarel::test::ReadBytes(SourceDir() + "/samples/template.htm"));
        m_image = tessarel::Utf8ToUtf16(SourceDir() + "/samples/frame.jpg");
        m_logo = tessarel::Utf8ToUtf16(SourceDir() + "/samples/logo.png");
        for (int i = 0; i < GetParam().receiptLines; ++i)
            m_lines.Add(CString(u"RECEIPT LINE ") + CString::FromUtf8(std::to_string(i)));
        tessarel::IncidentArgs args = tessarel::test::SampleIncidentTexts();
        args.imagePath = m_image.c_str();
        args.logoPath = m_logo.c_str();
        args.reportHtml = m_template.c_str();
        args.receiptLines = &m_lines;
        m_dlg = std::make_unique<CReportDlg>(args, nullptr);
    }
    void TearDown() override {
        m_dlg.reset();
        m_env.restore();
        m_folder.reset();
    }

    std::string Path(const std::string& name) const { return m_folder->file(name); }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    std::u16string m_template, m_image, m_logo;
    CStringArray m_lines;
    std::unique_ptr<CReportDlg> m_dlg;
};

TEST_P(WindowSavePdf, CarriesTheIncidentOnEverySheetAndDescribesItself) {
    const QString pdf = QString::fromStdString(Path("report.pdf"));
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            try {
                m_dlg->m_browser->SaveAs(pdf, CWebBrowser2::SaveFormat::Pdf);
            } catch (const CBrowserException& e) {
                ADD_FAILURE() << e.what();
            }
            m_dlg->EndDialog(IDOK);
        },
        120000);
    ASSERT_TRUE(QFile::exists(pdf));
    // Looked at from another folder, as the operator's copy would be, after the window is gone.
    std::filesystem::create_directory(Path("elsewhere"));
    const std::string moved = Path("elsewhere/moved.pdf");
    std::filesystem::rename(pdf.toStdString(), moved);

    std::vector<std::string> args{SourceDir() + "/tests/support/check_pdf_sheets.py", moved};
    if (GetParam().headers)
        args.insert(args.end(),
                    {"--site", "Riverside Market", "--transaction", "T-118734", "--title",
                     "Incident Report \u2013 Riverside Market \u2013 T-118734"});
    else
        args.emplace_back("--no-headers");
    const tessarel::test::RunResult check =
        tessarel::test::RunProgram("/usr/bin/python3", args, m_folder->path(), {}, {}, 120);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    const tessarel::test::RunResult text = tessarel::test::RunProgram(
        "/usr/bin/pdftotext", {"-enc", "UTF-8", moved, "-"}, m_folder->path());
    for (int i = 0; i < GetParam().receiptLines; i += 97)
        EXPECT_NE(text.out.find("RECEIPT LINE " + std::to_string(i) + "\n"), std::string::npos)
            << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowSavePdf,
                         ::testing::Values(SavePdfRow{"one_sheet", 1, true},
                                           SavePdfRow{"receipt_of_2000_lines", 2000, true},
                                           SavePdfRow{"headers_off", 300, false}),
                         tessarel::test::RowName());

} // namespace
