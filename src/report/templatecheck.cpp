#include "templatecheck.h"

#include "stringtable.h"

#include <climits>
#include <sys/stat.h>

namespace tessarel {

namespace {

constexpr std::u16string_view kRow = u"<TR id=\"TRRow\">";

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool ReceiptRowBreaksTheCells(std::u16string_view html) {
    const std::size_t at = html.find(kRow);
    if (at == std::u16string_view::npos)
        return false;
    const std::size_t end = html.find(u"</TR>", at + kRow.size());
    if (end == std::u16string_view::npos)
        return false;
    std::size_t blank = end;
    while (blank > at + kRow.size() && (html[blank - 1] == u' ' || html[blank - 1] == u'\t'))
        --blank;
    const bool crlf = blank >= at + kRow.size() + 2 && html.substr(blank - 2, 2) == u"\r\n";
    return !(crlf && end - blank >= 3);
}

bool TemplateNamesAFile(std::u16string_view html) {
    if (html.find(u'<') != std::u16string_view::npos)
        return false;
    const std::u16string_view name = Trimmed(html);
    if (name.empty() || name.size() >= PATH_MAX || name.find(u'\0') != std::u16string_view::npos)
        return false;
    struct stat st {};
    return ::stat(CString(std::u16string(name)).ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<CString> TemplateNotices(std::u16string_view html) {
    std::vector<CString> notices;
    if (TemplateNamesAFile(html)) {
        CString text;
        text.Format(res::IDS_TEMPLATE_IS_A_FILE_NAME, CString(std::u16string(Trimmed(html))));
        notices.push_back(text);
    }
    if (ReceiptRowBreaksTheCells(html)) {
        CString text;
        text.LoadString(res::IDS_TEMPLATE_ROW_LINE_END);
        notices.push_back(text);
    }
    return notices;
}

} // namespace tessarel
