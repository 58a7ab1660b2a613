#include "reportfiles.h"

#include "incident.h"

#include <algorithm>

namespace tessarel {

CString FileNameOf(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    return slash > 0 ? path.Mid(slash + 1) : CString();
}

ReportFile FrameOf(const CIncidentRecord& record) {
    return {record.m_strImagePath, FileNameOf(record.m_strImagePath), record.ImageCopied()};
}

ReportFile LogoOf(const CIncidentRecord& record) {
    return {record.m_strLogoPath, FileNameOf(record.m_strLogoPath), record.LogoCopied()};
}

void NamePicturesBeside(std::u16string& page, const ReportFile& logo) {
    const std::u16string_view path(logo.path.str());
    const std::u16string_view name(logo.name.str());
    if (path.empty())
        return;
    // Left to right, a match never overlapping the one before, as CString::Replace finds them.
    // What is written lies behind what is still read, so the search sees the page as it was.
    std::size_t at = page.find(path);
    if (at == std::u16string::npos)
        return;
    std::size_t write = at;
    std::size_t read = at;
    while (at != std::u16string::npos) {
        std::copy(page.begin() + static_cast<std::ptrdiff_t>(read),
                  page.begin() + static_cast<std::ptrdiff_t>(at),
                  page.begin() + static_cast<std::ptrdiff_t>(write));
        write += at - read;
        std::copy(name.begin(), name.end(), page.begin() + static_cast<std::ptrdiff_t>(write));
        write += name.size();
        read = at + path.size();
        at = page.find(path, read);
    }
    std::copy(page.begin() + static_cast<std::ptrdiff_t>(read), page.end(),
              page.begin() + static_cast<std::ptrdiff_t>(write));
    page.resize(write + (page.size() - read));
}

CString PageWithPicturesBeside(const CIncidentRecord& record, std::u16string_view prefix) {
    const std::u16string_view page(record.m_strReportHtml.str());
    std::u16string out;
    out.reserve(prefix.size() + page.size());
    out.append(prefix);
    out.append(page);
    NamePicturesBeside(out, LogoOf(record));
    return CString(std::move(out));
}

} // namespace tessarel
