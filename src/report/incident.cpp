#include "incident.h"

#include "composer.h"
#include "faultpoint.h"
#include "files.h"
#include "hugepages.h"
#include "loadtext.h"
#include "stringtable.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tessarel::DeleteFile;
using tessarel::ReplaceFileWithCopy;

namespace {
// A template of a megabyte and more: what composing inserts is small beside it.
constexpr std::size_t kLargeTemplateUnits = std::size_t{1} << 19;

// Why source is not a picture the report can carry: what the operator needs to mend it. Asked
// of the file again after the copy failed, without waiting on a FIFO; copied tells whether the
// copy was made (an empty file copies, yet shows nothing).
CString WhyNotCopied(const CString& source, bool copied) {
    namespace res = tessarel::res;
    const int fd = ::open(source.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return CString::FromUtf8(tessarel::ErrnoText(errno));
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (statted && S_ISDIR(st.st_mode))
        return CString::FromUtf8(tessarel::ErrnoText(EISDIR));
    if (statted && !S_ISREG(st.st_mode))
        return res::LoadText(res::IDS_PICTURE_NOT_A_FILE);
    if (statted && st.st_size > tessarel::kMaxCopyBytes)
        return res::LoadText(res::IDS_PICTURE_TOO_LARGE);
    if (statted && st.st_size == 0)
        return res::LoadText(res::IDS_PICTURE_EMPTY);
    return copied ? CString() : res::LoadText(res::IDS_PICTURE_NOT_COPIED);
}

CString PictureProblem(tessarel::res::StringId id, const CString& source, bool copied) {
    const CString why = WhyNotCopied(source, copied);
    return why.IsEmpty() ? CString() : tessarel::res::FormatText(id, source, why);
}
} // namespace

CString GetFileExtension(LPCWSTR path) {
    const CString copy(path);
    // Tokens between dots, runs of dots counting as one cut: the last token is the extension.
    int end = copy.GetLength();
    while (end > 0 && copy[end - 1] == u'.')
        --end;
    if (end == 0)
        return CString();
    const int dot = CString(copy.Left(end)).ReverseFind(u'.');
    return copy.Mid(dot + 1, end - dot - 1);
}

void SplitString(const CString& text, CStringArray& parts, const CString& separator) {
    // An empty separator matches at every index without moving on: the loop below would append
    // empty pieces until memory runs out. The text stays one piece.
    if (separator.IsEmpty()) {
        parts.SetAtGrow(parts.GetSize(), text);
        return;
    }
    int start = 0;
    for (;;) {
        const int i = text.Find(separator, start);
        if (i >= 0) {
            parts.SetAtGrow(parts.GetSize(), text.Mid(start, i - start));
            start = i + separator.GetLength();
        } else {
            parts.SetAtGrow(parts.GetSize(), text.Mid(start));
            break;
        }
    }
}

// The pieces of SplitString at "\r\n", each followed by "<BR>", in one pass and without a string
// per line: a description of 40 MB has 600,000 lines.
void AppendLinesWithBreaks(std::u16string& out, std::u16string_view text) {
    const std::u16string_view separator(u"\r\n");
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = text.find(separator, start);
        out.append(text.substr(start, i == std::u16string_view::npos ? i : i - start));
        out.append(u"<BR>");
        if (i == std::u16string_view::npos)
            break;
        start = i + separator.size();
    }
}

std::size_t LinesWithBreaksLength(std::u16string_view text) {
    std::size_t separators = 0;
    for (std::size_t i = text.find(u"\r\n"); i != std::u16string_view::npos;
         i = text.find(u"\r\n", i + 2))
        ++separators;
    // Each "\r\n" becomes "<BR>", and one more ends the text.
    return text.size() + 2 * separators + 4;
}

CString LinesWithBreaks(const CString& text) {
    std::u16string out;
    out.reserve(LinesWithBreaksLength(text.str()));
    AppendLinesWithBreaks(out, text.str());
    return CString(std::move(out));
}

CIncidentRecord::CIncidentRecord(const tessarel::IncidentArgs& args) {
    tessarel::seam::FaultPoint("the incident record");
    m_folder = std::make_unique<tessarel::CReportFolder>();
    const CString folder = m_folder->path();
    m_strReportPath = folder + u"tempIncident.htm";

    // The paths are set whether or not the copies succeed: the page is composed the same way
    // and shows a missing image, never another incident's.
    if (args.imagePath && *args.imagePath) {
        m_strImagePath = folder + u"image.jpg";
        m_imageCopied = ReplaceFileWithCopy(args.imagePath, m_strImagePath);
        m_imageProblem =
            PictureProblem(tessarel::res::IDS_FRAME_UNREADABLE, args.imagePath, m_imageCopied);
    }
    if (args.logoPath && *args.logoPath) {
        m_strLogoPath = folder + u"logo." + GetFileExtension(args.logoPath);
        m_logoCopied = ReplaceFileWithCopy(args.logoPath, m_strLogoPath);
        m_logoProblem =
            PictureProblem(tessarel::res::IDS_LOGO_UNREADABLE, args.logoPath, m_logoCopied);
    }

    if (args.receiptLines) {
        m_aReceiptLines.SetSize(args.receiptLines->GetSize(), -1);
        m_aReceiptLines.Copy(*args.receiptLines);
    }

    m_strSite = args.site;
    m_strCamera = args.camera;
    m_strDate = args.date;
    m_strFrameTime = args.frameTime;
    m_strSiteNumber = args.siteNumber;
    m_strDescription = args.description;
    m_strTransaction = args.transaction;
    m_strTransactionTime = args.transactionTime;
    m_strTerminal = args.terminal;
    m_strLiability = args.liability;
    if (args.reportHtml) {
        const std::u16string_view html(args.reportHtml);
        // A large template gets room for what composing inserts, so that the page is composed
        // in the template's own memory instead of in a second buffer of its size.
        if (html.size() >= kLargeTemplateUnits)
            tessarel::ReserveInHugePages(m_strReportHtml.str(),
                                         html.size() + tessarel::PageRoom(*this));
        m_strReportHtml.str().assign(html);
    }

    m_bAskMailSettings = args.mail.askMailSettings;
    m_bMailAuthenticate = args.mail.authenticate;
    m_strMailServer = args.mail.server;
    m_strMailSender = args.mail.sender;
    m_strMailUser = args.mail.user;
    if (args.mail.password)
        m_strMailPassword = tessarel::Utf8Secret(args.mail.password);
    m_strTimeZone = args.timeZone;
    m_strFrameTimeUtc = args.frameTimeUtc;
    m_strTransactionTimeUtc = args.transactionTimeUtc;
}

int CIncidentRecord::ComposeReport() {
    const int result = tessarel::ComposeReportPage(*this);
    if (result)
        tessarel::WriteUtf16File(m_strReportPath, m_strReportHtml);
    return result;
}

CString CIncidentRecord::TempFolder() const {
    return m_folder->path();
}

tessarel::IncidentTimes CIncidentRecord::Times() const {
    return {.date = m_strDate.str(),
            .frameTime = m_strFrameTime.str(),
            .transactionTime = m_strTransactionTime.str(),
            .timeZone = m_strTimeZone.str(),
            .frameTimeUtc = m_strFrameTimeUtc.str(),
            .transactionTimeUtc = m_strTransactionTimeUtc.str()};
}

CString CIncidentRecord::TempFolderNotice() const {
    return m_folder->notice();
}

CIncidentRecord::~CIncidentRecord() {
    if (!m_strReportPath.IsEmpty())
        DeleteFile(m_strReportPath);
    if (!m_strEmailPath.IsEmpty())
        DeleteFile(m_strEmailPath);
}
