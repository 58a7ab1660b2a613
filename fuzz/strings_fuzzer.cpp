// GetFileExtension, SplitString and the text operations under them, against their defining
// properties: the extension is the path's last dot-free token, the pieces joined with the
// separator give back the text, and the fast search agrees with the plain one.
//
// Input: UTF-16LE fields cut at U+FFFF (fuzz_support.h): path, text, separator, replacement,
// and a start index (the first unit of the fifth field, as a signed 16-bit number).
#include "fuzz_support.h"

#include "incident.h"

#include <string>

using tessarel::fuzz::FieldOr;
using tessarel::fuzz::Show;

namespace {

std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to,
                          int* count = nullptr) {
    int n = 0;
    if (!from.empty())
        for (std::size_t at = text.find(from); at != std::u16string::npos;
             at = text.find(from, at + to.size()), ++n)
            text.replace(at, from.size(), to);
    if (count)
        *count = n;
    return text;
}

void CheckExtension(const std::u16string& field) {
    // A host's path ends at its first U+0000.
    const std::u16string path(field.c_str());
    const std::u16string ext = GetFileExtension(field.c_str()).str();
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == u'.')
        --end;
    const std::string what = "path " + Show(path) + " extension " + Show(ext);
    FUZZ_CHECK(ext.find(u'.') == std::u16string::npos, what);
    FUZZ_CHECK(ext.size() <= end && path.compare(end - ext.size(), ext.size(), ext) == 0, what);
    // The whole dot-free stem when there is no dot, else everything behind the last one.
    const std::size_t before = end - ext.size();
    FUZZ_CHECK(end == 0 ? ext.empty() : (before == 0 || path[before - 1] == u'.'), what);
    if (end > 0)
        FUZZ_CHECK(path.find(u'.') >= end ? ext.size() == end : ext.size() < end, what);
}

void CheckSplit(const std::u16string& text, const std::u16string& separator) {
    const std::u16string sentinel = u"\xFFFE already there";
    CStringArray parts;
    parts.Add(CString(sentinel));
    SplitString(CString(text), parts, CString(separator));
    const std::string what = "text " + Show(text) + " separator " + Show(separator);
    FUZZ_CHECK(parts.GetSize() >= 2 && parts[0] == CString(sentinel),
               "pieces not appended: " + what);
    if (separator.empty()) {
        FUZZ_CHECK(parts.GetSize() == 2 && parts[1].str() == text, what);
        return;
    }
    std::u16string joined;
    for (int i = 1; i < parts.GetSize(); ++i) {
        const std::u16string& piece = parts[i].str();
        FUZZ_CHECK(piece.find(separator) == std::u16string::npos,
                   "piece " + Show(piece) + " holds the separator; " + what);
        if (i > 1)
            joined += separator;
        joined += piece;
    }
    FUZZ_CHECK(joined == text, "joined " + Show(joined) + "; " + what);
    int occurrences = 0;
    ReplaceAll(text, separator, separator, &occurrences);
    FUZZ_CHECK(parts.GetSize() - 1 == occurrences + 1,
               std::to_string(parts.GetSize() - 1) + " pieces; " + what);

    // The description and the mail's lines: every "\r\n" a break, and one at the end.
    const std::u16string lines = LinesWithBreaks(CString(text)).str();
    FUZZ_CHECK(lines == ReplaceAll(text, u"\r\n", u"<BR>") + u"<BR>",
               "lines " + Show(lines) + " of " + Show(text));
}

void CheckFind(const std::u16string& text, const std::u16string& needle, int start) {
    const CString haystack(text);
    const int found = haystack.Find(CString(needle), start);
    int expected = -1;
    if (start >= 0 && static_cast<std::size_t>(start) <= text.size()) {
        const std::size_t at = text.find(needle, static_cast<std::size_t>(start));
        expected = at == std::u16string::npos ? -1 : static_cast<int>(at);
    }
    FUZZ_CHECK(found == expected, "Find(" + Show(needle) + ", " + std::to_string(start) +
                                      ") gave " + std::to_string(found) + ", expected " +
                                      std::to_string(expected) + " in " + Show(text));
}

void CheckReplace(const std::u16string& text, const std::u16string& from,
                  const std::u16string& to) {
    CString s(text);
    const int n = s.Replace(CString(from), CString(to));
    int expected = 0;
    const std::u16string want = ReplaceAll(text, from, to, &expected);
    FUZZ_CHECK(n == expected && s.str() == want,
               "Replace(" + Show(from) + ", " + Show(to) + ") in " + Show(text) + " gave " +
                   Show(s.str()) + " (" + std::to_string(n) + ")");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = tessarel::fuzz::SplitUtf16Fields(data, size);
    const std::u16string path = FieldOr(fields, 0);
    const std::u16string text = FieldOr(fields, 1);
    const std::u16string separator = FieldOr(fields, 2);
    const std::u16string replacement = FieldOr(fields, 3);
    const std::u16string startField = FieldOr(fields, 4);
    const int start = startField.empty() ? 0 : static_cast<std::int16_t>(startField[0]);

    CheckExtension(path);
    FUZZ_CHECK(GetFileExtension(nullptr).IsEmpty(), "null path");

    CheckSplit(text, separator);
    CheckSplit(text, u"\r\n");

    CheckFind(text, separator, start);
    if (!text.empty() && text.size() < 512) {
        // Long enough for the skip-table search of long pages.
        std::u16string longText;
        while (longText.size() < 600)
            longText += text;
        CheckFind(longText, separator, start < 0 ? start : start % 64);
        CheckFind(longText + separator, separator, start < 0 ? start : start % 64);
    }
    CheckReplace(text, separator, replacement);
    return 0;
}
