// The composer fills the host's template by insertions only: whatever the template, the texts
// and the receipt lines, every unit of the template must still be in the page, in order. The
// one change to the template itself is the title table's top offset when there is no logo.
//
// Input: UTF-16LE fields cut at U+FFFF (fuzz_support.h): template, logo path, image path,
// date, frame time, site, site number, camera, terminal, transaction, transaction time,
// description, liability, then one field per receipt line.
#include "fuzz_support.h"

#include "incident.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using tessarel::fuzz::FieldOr;
using tessarel::fuzz::Show;

namespace {

enum Field {
    kTemplate,
    kLogo,
    kImage,
    kDate,
    kFrameTime,
    kSite,
    kSiteNumber,
    kCamera,
    kTerminal,
    kTransaction,
    kTransactionTime,
    kDescription,
    kLiability,
    kLines
};

// Every non-overlapping occurrence, left to right, as the composer's replacement does.
std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Index of the first unit of `whole` that the greedy match of `part` could not place, or npos
// when part is a subsequence of whole. Greedy matching decides subsequence exactly.
std::size_t FirstUnmatched(std::u16string_view part, std::u16string_view whole) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        while (j < whole.size() && whole[j] != part[i])
            ++j;
        if (j == whole.size())
            return i;
        ++j;
    }
    return std::u16string::npos;
}

bool FoundAfterStart(std::u16string_view text, std::u16string_view marker) {
    const std::size_t at = text.find(marker);
    return at != std::u16string::npos && at > 0;
}

std::string ReadFileBytes(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    return exists ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private base for the temporary folder, so parallel runs do not share report files.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessarel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        static std::string folder;
        folder = pattern;
        ::setenv("TMPDIR", folder.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = tessarel::fuzz::SplitUtf16Fields(data, size);
    const std::u16string tmpl = FieldOr(fields, kTemplate);

    CStringArray lines;
    for (std::size_t i = kLines; i < fields.size(); ++i)
        lines.Add(CString(fields[i]));

    CIncidentRecord record(tessarel::IncidentArgs{.receiptLines = &lines});
    // Set directly, so that U+0000 inside a value survives (a host's LPCWSTR would end there).
    record.m_strReportHtml = CString(tmpl);
    record.m_strLogoPath = CString(FieldOr(fields, kLogo));
    record.m_strImagePath = CString(FieldOr(fields, kImage));
    record.m_strDate = CString(FieldOr(fields, kDate));
    record.m_strFrameTime = CString(FieldOr(fields, kFrameTime));
    record.m_strSite = CString(FieldOr(fields, kSite));
    record.m_strSiteNumber = CString(FieldOr(fields, kSiteNumber));
    record.m_strCamera = CString(FieldOr(fields, kCamera));
    record.m_strTerminal = CString(FieldOr(fields, kTerminal));
    record.m_strTransaction = CString(FieldOr(fields, kTransaction));
    record.m_strTransactionTime = CString(FieldOr(fields, kTransactionTime));
    record.m_strDescription = CString(FieldOr(fields, kDescription));
    record.m_strLiability = CString(FieldOr(fields, kLiability));
    const std::string reportPath = record.m_strReportPath.ToUtf8();

    const int result = record.ComposeReport();
    const std::u16string& page = record.m_strReportHtml.str();

    // The template as the page must hold it: only the title table's offset moves, and only
    // without a logo.
    const std::u16string base = record.m_strLogoPath.IsEmpty()
                                    ? ReplaceAll(tmpl, u"id=\"tblTitle\" style=\"TOP: 2.4cm;",
                                                 u"id=\"tblTitle\" style=\"TOP: 1.5cm;")
                                    : tmpl;

    FUZZ_CHECK(result == 0 || result == 1, "result " + std::to_string(result));

    const std::size_t lost = FirstUnmatched(base, page);
    FUZZ_CHECK(lost == std::u16string::npos, "template unit " + std::to_string(lost) +
                                                 " lost or out of order\ntemplate: " + Show(base) +
                                                 "\npage:     " + Show(page));
    FUZZ_CHECK(page.size() >= base.size(), "page shorter than the template");

    // Without "<title>" after the start, without the report title marker anywhere (one at
    // index 0 leaves the cursor at 0, not -1, and composing goes on) and with no logo
    // inserted, the cursor is -1 from step 3 on: nothing is inserted and nothing is written.
    const bool logoInserted = !record.m_strLogoPath.IsEmpty() &&
                              FoundAfterStart(tmpl, u"id=\"logo\">") &&
                              record.m_strLogoPath.ReverseFind(u'/') > 0;
    if (!FoundAfterStart(tmpl, u"<title>") &&
        tmpl.find(u"id=\"ReportTitle\">") == std::u16string::npos && !logoInserted) {
        FUZZ_CHECK(page == base, "insertions without markers\ntemplate: " + Show(base) +
                                     "\npage:     " + Show(page));
        FUZZ_CHECK(result == 0, "composed without the title markers");
    }
    // Without the table marker after the start nothing past the titles can go in.
    if (!FoundAfterStart(tmpl, u"id=\"TrTable\">") && !logoInserted)
        FUZZ_CHECK(result == 0, "composed without the table marker");

    // The file is the page, UTF-16LE without byte-order mark, exactly when the result says so.
    bool exists = false;
    const std::string bytes = ReadFileBytes(reportPath, exists);
    FUZZ_CHECK(exists == (result == 1), "report file present: " + std::to_string(exists) +
                                            ", result " + std::to_string(result));
    if (exists)
        FUZZ_CHECK(bytes == Utf16LeBytes(page), "report file differs from the page");

    // Receipt lines are trimmed and carry no space once composed (they are changed only when
    // the row was found).
    if (result == 1) {
        for (const CString& line : record.m_aReceiptLines) {
            const std::u16string& s = line.str();
            FUZZ_CHECK(s.find(u' ') == std::u16string::npos, "space left in " + Show(s));
            if (!s.empty()) {
                const std::u16string_view ws = u" \t\n\v\f\r";
                FUZZ_CHECK(ws.find(s.front()) == std::u16string_view::npos &&
                               ws.find(s.back()) == std::u16string_view::npos,
                           "untrimmed receipt line " + Show(s));
            }
        }
    }
    return 0;
}
