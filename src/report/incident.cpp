#include "incident.h"

#include "faultpoint.h"
#include "files.h"

#include <algorithm>

using tessarel::CopyFileOverwrite;
using tessarel::DeleteFile;
using tessarel::GetTempFolder;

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

CString LinesWithBreaks(const CString& text) {
    CStringArray lines;
    SplitString(text, lines, u"\r\n");
    CString out;
    for (const CString& line : lines) {
        out += line;
        out += u"<BR>";
    }
    return out;
}

CIncidentRecord::CIncidentRecord(LPCWSTR imagePath, const CStringArray* receiptLines,
                                 LPCWSTR site, LPCWSTR camera, LPCWSTR date, LPCWSTR frameTime,
                                 LPCWSTR siteNumber, LPCWSTR description, LPCWSTR transaction,
                                 LPCWSTR transactionTime, LPCWSTR terminal, LPCWSTR liability,
                                 LPCWSTR logoPath, LPCWSTR reportHtml, int askMailSettings,
                                 int mailAuthenticate, LPCWSTR mailServer, LPCWSTR mailSender,
                                 LPCWSTR mailUser, LPCWSTR mailPassword) {
    tessarel::seam::FaultPoint("the incident record");
    const CString folder = GetTempFolder();
    m_strReportPath = folder + u"tempIncident.htm";

    if (imagePath && *imagePath) {
        m_strImagePath = folder + u"image.jpg";
        CopyFileOverwrite(imagePath, m_strImagePath);
    }
    if (logoPath && *logoPath) {
        m_strLogoPath = folder + u"logo." + GetFileExtension(logoPath);
        CopyFileOverwrite(logoPath, m_strLogoPath);
    }

    if (receiptLines) {
        m_aReceiptLines.SetSize(receiptLines->GetSize(), -1);
        m_aReceiptLines.Copy(*receiptLines);
    }

    m_strSite = site;
    m_strCamera = camera;
    m_strDate = date;
    m_strFrameTime = frameTime;
    m_strSiteNumber = siteNumber;
    m_strDescription = description;
    m_strTransaction = transaction;
    m_strTransactionTime = transactionTime;
    m_strTerminal = terminal;
    m_strLiability = liability;
    m_strReportHtml = reportHtml;

    m_bAskMailSettings = askMailSettings;
    m_bMailAuthenticate = mailAuthenticate;
    m_strMailServer = mailServer;
    m_strMailSender = mailSender;
    m_strMailUser = mailUser;
    m_strMailPassword = mailPassword;
}

CIncidentRecord::~CIncidentRecord() {
    if (!m_strReportPath.IsEmpty())
        DeleteFile(m_strReportPath);
    if (!m_strEmailPath.IsEmpty())
        DeleteFile(m_strEmailPath);
    // The password does not outlive the window in freed memory.
    std::fill(m_strMailPassword.str().begin(), m_strMailPassword.str().end(), u'\0');
}
