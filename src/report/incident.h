// The incident record of one report window: the host's incident data, the template that the
// composer fills in place, the paths of the temporary files, and the mail settings. The window
// (CReportDlg) derives from this record and from its dialog base; this half needs no Qt.
#pragma once

#include "cstring.h"
#include "incidentargs.h"
#include "secret.h"
#include "timetext.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tessarel {
class CReportFolder;
}

// The extension of a path: everything behind its last run of dots; the whole path when it has
// no dot; empty when it is made of dots only.
CString GetFileExtension(LPCWSTR path);

// Cuts text at every separator and appends the pieces to parts; empty pieces are kept, so n
// separators give n + 1 pieces. An empty separator leaves the text as one piece.
void SplitString(const CString& text, CStringArray& parts, const CString& separator);

// Every line of text (split at "\r\n", empty lines kept) followed by "<BR>": how the page
// shows the description and the mail shows the operator's lines.
CString LinesWithBreaks(const CString& text);
// LinesWithBreaks of text, appended to out; and its length. For a page that takes a description
// of many megabytes straight into its own text.
void AppendLinesWithBreaks(std::u16string& out, std::u16string_view text);
std::size_t LinesWithBreaksLength(std::u16string_view text);

class CIncidentRecord {
public:
    // Fixes the temporary paths and copies the image and the logo into the temporary folder:
    // the private folder, or a folder of its own while another report holds that one
    // (tessarel::CReportFolder). A copy that fails leaves no earlier file under its name,
    // unless the host passed that file itself (the previous report's image.jpg), which stays.
    // A null receipt-lines pointer counts as an empty array; any null text as an empty one.
    // Nothing of args is kept.
    // Throws tessarel::CFileException when the private temporary folder is refused.
    explicit CIncidentRecord(const tessarel::IncidentArgs& args);
    // Deletes the report file and the e-mail copy; the image and logo copies stay in the
    // private folder (a folder of the report's own goes with everything in it).
    virtual ~CIncidentRecord();

    CIncidentRecord(const CIncidentRecord&) = delete;
    CIncidentRecord& operator=(const CIncidentRecord&) = delete;

    // The insertion primitives. Each searches m_strReportHtml from cursor, counts a match at
    // index 0 as absent, and overwrites cursor: with the insertion index after a success, with
    // the search result (-1 or 0) after a failure.
    void InsertAfterMarker(LPCWSTR marker, LPCWSTR text, int& cursor);
    void InsertCell(LPCWSTR content, int& cursor);
    void InsertRow(LPCWSTR label, LPCWSTR value, int& cursor);

    // Fills m_strReportHtml with the incident and writes it to m_strReportPath. 1 when the file
    // was written, 0 when the table or its row is missing (nothing written). A failed write
    // throws tessarel::CFileException.
    int ComposeReport();

    // The folder of this report's files, ending with '/'.
    CString TempFolder() const;
    // Why the private folder was refused and where the files are instead; empty when it was not.
    CString TempFolderNotice() const;
    // The incident's times as the host gave them, for tessarel::DescribeIncidentTimes.
    tessarel::IncidentTimes Times() const;
    // Whether the image or the logo was copied to m_strImagePath or m_strLogoPath. When not,
    // nothing is there: mail leaves the missing file out rather than fail.
    bool ImageCopied() const { return m_imageCopied; }
    bool LogoCopied() const { return m_logoCopied; }
    // Why the camera frame or the logo the host named is not in the report, as the operator
    // reads it ("The camera frame could not be read: PATH: No such file or directory"); empty
    // when it is there, or when none was named. The page still refers to the missing file, so
    // that it shows a missing picture, never another one.
    const CString& ImageProblem() const { return m_imageProblem; }
    const CString& LogoProblem() const { return m_logoProblem; }

    CStringArray m_aReceiptLines;
    CString m_strImagePath;
    CString m_strReportPath;
    CString m_strEmailPath;
    CString m_strSite;
    CString m_strCamera;
    CString m_strDate;
    CString m_strReportHtml;
    CString m_strFrameTime;
    CString m_strSiteNumber;
    CString m_strDescription;
    CString m_strTransaction;
    CString m_strTransactionTime;
    CString m_strTerminal;
    CString m_strLiability;
    CString m_strLogoPath;
    int m_bAskMailSettings = 0;
    int m_bMailAuthenticate = 0;
    CString m_strMailServer;
    CString m_strMailUser;
    tessarel::Secret m_strMailPassword; // UTF-8
    CString m_strMailSender;
    // The zone and the two instants (IncidentArgs); empty when not given. No page shows them.
    CString m_strTimeZone;
    CString m_strFrameTimeUtc;
    CString m_strTransactionTimeUtc;

private:
    std::unique_ptr<tessarel::CReportFolder> m_folder; // held until the files are deleted
    bool m_imageCopied = false;
    bool m_logoCopied = false;
    CString m_imageProblem;
    CString m_logoProblem;
};
