// The report page: the host's template filled in place at fixed markers. The template is never
// parsed; every fragment below is inserted exactly as it stands, tabs and lone carriage returns
// included, because hosts' templates and stylesheets are written against this markup.
#include "incident.h"

#include "faultpoint.h"
#include "files.h"
#include "stringtable.h"

using namespace tessarel::res;

namespace {

constexpr const char16_t* kRowEnd = u"</TR>";

constexpr const char16_t* kCellFormat =
    u"\t\t\t\t\t\t<TD>\t\t\t\t\t\t%s\t\t\t\t\t\t</TD>\t\t\t\t\t\t";

constexpr const char16_t* kRowStart =
    u"\r<TR> \t\t\t<TD style=\"WIDTH: 131px\"> \t\t\t\t<DIV class = \"sizedPt\" style=\"WIDTH: "
    u"125px; HEIGHT: 19px\" ms_positioning=\"FlowLayout\">";
constexpr const char16_t* kRowMiddle =
    u"</DIV> \t\t\t</TD> \t\t\t<TD> \t\t\t\t<DIV class = \"sizedPt\" style=\"WIDTH: 500px; "
    u"HEIGHT: 19px\" ms_positioning=\"FlowLayout\">";
constexpr const char16_t* kRowEndFragment = u" </DIV> \t\t\t</TD> \t\t\t</TR>\r";

constexpr const char16_t* kHeaderRowFormat =
    u"\t<TR> \t\t\t\t\t\t\t\t\t\t\t<TD style=\"WIDTH: 330px\"> \t\t\t\t\t\t\t\t\t\t\t\t<DIV class = "
    u"\"sizedPt1\" style=\"FONT-WEIGHT: bold; WIDTH: 320px; HEIGHT: 31px; TEXT-ALIGN: center\" "
    u"ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> \t\t\t\t\t\t\t\t\t\t\t</TD> "
    u"\t\t\t\t\t\t\t\t\t\t\t<TD> \t\t\t\t\t\t\t\t\t\t\t<DIV id=\"Div2\" class = \"sizedPt1\" "
    u"style=\"FONT-WEIGHT: bold; WIDTH: 330px; HEIGHT: 30px; LEFT:2px\" "
    u"ms_positioning=\"FlowLayout\" align=\"center\">%s</DIV> \t\t\t\t\t\t\t\t\t\t\t</TD> "
    u"\t\t\t\t\t\t\t\t\t\t</TR>";

constexpr const char16_t* kImageCellFormat =
    u"<DIV align=\"center\">\t\t\t\t\t\t\t\t\t<IMG align=\"middle\" style=\"WIDTH: 320px; HEIGHT: "
    u"240px\" alt=\"\" src=\"%s\"> \t\t\t\t\t\t\t\t</DIV>\r\n";

constexpr const char16_t* kNoImageCellFormat =
    u"\t<DIV class = \"sizedPtxx\" align=\"center\"> \t\t\t\t\t\t\t\t\t%s \t\t\t\t\t\t\t\t</DIV>";

constexpr const char16_t* kReceiptStart =
    u"\t\t\t\t\t\t\t\t\t <DIV class = \"sizedPtx\" style=\"LEFT: .1cm; TOP: .1cm; POSITION: "
    u"relative; HEIGHT: 300px\">";
constexpr const char16_t* kReceiptLineEnd = u"\r\n<BR>\r\n";
constexpr const char16_t* kReceiptEnd = u"</DIV> \t\t\t\t\t\t\t\t";

constexpr const char16_t* kLogoStart = u"<IMG style=\"LEFT: 0px \" alt=\"\" src=\"";
constexpr const char16_t* kLogoEnd = u"\" align=\"left\" id=\"imgLogo\">";

// Room for the rows and values that follow the receipt cell, so that they do not reallocate a
// page of many megabytes again.
constexpr std::size_t kTailRoom = 64 * 1024;

CString Load(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

void CIncidentRecord::InsertAfterMarker(LPCWSTR marker, LPCWSTR text, int& cursor) {
    const CString m(marker);
    const int p = m_strReportHtml.Find(m, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p + m.GetLength();
        m_strReportHtml.Insert(cursor, text);
    }
}

void CIncidentRecord::InsertCell(LPCWSTR content, int& cursor) {
    const int p = m_strReportHtml.Find(kRowEnd, cursor);
    cursor = p;
    if (p > 0) {
        // Five units before the "</TR>", not right in front of it.
        cursor = p - 5;
        CString cell;
        cell.Format(kCellFormat, content);
        m_strReportHtml.Insert(cursor, cell);
    }
}

void CIncidentRecord::InsertRow(LPCWSTR label, LPCWSTR value, int& cursor) {
    const int p = m_strReportHtml.Find(kRowEnd, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p + 5;
        CString row(kRowStart);
        row += label;
        row += kRowMiddle;
        row += value;
        row += kRowEndFragment;
        m_strReportHtml.Insert(cursor, row);
    }
}

int CIncidentRecord::ComposeReport() {
    tessarel::seam::FaultPoint("the composer");
    const CString frameTimeLabel = Load(IDS_FRAME_TIME);
    const CString siteNumberLabel = Load(IDS_SITE_NUMBER);
    const CString transactionTimeLabel = Load(IDS_TRANSACTION_TIME);
    const CString transactionLabel = Load(IDS_TRANSACTION);
    const CString noImageText = Load(IDS_NO_IMAGE);
    const CString siteNameLabel = Load(IDS_SITE_NAME);
    const CString dateLabel = Load(IDS_INCIDENT_DATE);
    const CString cameraLabel = Load(IDS_CAMERA);
    const CString title = Load(IDS_REPORT_TITLE);
    const CString imageHeading = Load(IDS_IMAGE);
    const CString receiptHeading = Load(IDS_RECEIPT);
    const CString terminalLabel = Load(IDS_TERMINAL);
    const CString descriptionLabel = Load(IDS_DESCRIPTION);

    int cursor = 0;
    InsertAfterMarker(u"<title>", title, cursor);

    if (!m_strLogoPath.IsEmpty()) {
        const int p = m_strReportHtml.Find(u"id=\"logo\">");
        if (p > 0 && m_strLogoPath.ReverseFind(u'/') > 0) {
            m_strReportHtml.Insert(p + 10, CString(kLogoStart) + m_strLogoPath + kLogoEnd);
        }
    } else {
        m_strReportHtml.Replace(u"id=\"tblTitle\" style=\"TOP: 2.4cm;",
                                u"id=\"tblTitle\" style=\"TOP: 1.5cm;");
    }

    cursor = 0;
    InsertAfterMarker(u"id=\"ReportTitle\">", title, cursor);

    if (m_strReportHtml.Find(u"id=\"TrTable\">") <= 0)
        return 0;

    if (m_aReceiptLines.GetSize() > 0) {
        CString header;
        header.Format(kHeaderRowFormat, imageHeading, receiptHeading);
        InsertAfterMarker(u"id=\"TrTable\">", header, cursor);
    }

    cursor = m_strReportHtml.Find(u"<TR id=\"TRRow\">", cursor);
    if (cursor <= 0)
        return 0;

    CString imageName;
    const int slash = m_strImagePath.ReverseFind(u'/');
    if (slash > 0)
        imageName = m_strImagePath.Mid(slash + 1);
    CString imageCell;
    if (!imageName.IsEmpty())
        imageCell.Format(kImageCellFormat, imageName);
    else
        imageCell.Format(kNoImageCellFormat, noImageText);
    InsertCell(imageCell, cursor);

    if (m_aReceiptLines.GetSize() > 0) {
        const std::u16string_view lineEnd(kReceiptLineEnd);
        std::size_t receiptSize =
            std::u16string_view(kReceiptStart).size() + std::u16string_view(kReceiptEnd).size();
        for (CString& line : m_aReceiptLines) {
            line.TrimLeft();
            line.TrimRight();
            line.Replace(u" ", u"&nbsp");
            receiptSize += line.str().size() + lineEnd.size();
        }
        // InsertCell with the receipt, written straight into a page of its final size: a
        // receipt of 100,000 lines makes a page of 15 MB, and every extra copy of it shows.
        const int p = m_strReportHtml.Find(kRowEnd, cursor);
        cursor = p;
        if (p > 0) {
            cursor = p - 5;
            const std::u16string_view cellFormat(kCellFormat);
            const std::size_t arg = cellFormat.find(u"%s");
            const std::u16string& html = m_strReportHtml.str();
            // As Insert does, an index below 0 means the very beginning.
            const auto at = static_cast<std::size_t>(cursor < 0 ? 0 : cursor);
            std::u16string page;
            page.reserve(html.size() + cellFormat.size() - 2 + receiptSize + kTailRoom);
            page.append(html, 0, at);
            page.append(cellFormat.substr(0, arg));
            page.append(kReceiptStart);
            for (const CString& line : m_aReceiptLines) {
                page.append(line.str());
                page.append(lineEnd);
            }
            page.append(kReceiptEnd);
            page.append(cellFormat.substr(arg + 2));
            page.append(html, at, std::u16string::npos);
            m_strReportHtml.str() = std::move(page);
        }
    }

    InsertAfterMarker(u"id=\"DateTitle\">", dateLabel, cursor);
    InsertAfterMarker(u"id=\"Date\">", m_strDate, cursor);
    if (!m_strFrameTime.IsEmpty())
        InsertRow(frameTimeLabel, m_strFrameTime, cursor);

    InsertAfterMarker(u"id=\"SiteTitle\">", siteNameLabel, cursor);
    InsertAfterMarker(u"id=\"Site\">", m_strSite, cursor);
    if (!m_strSiteNumber.IsEmpty())
        InsertRow(siteNumberLabel, m_strSiteNumber, cursor);

    InsertAfterMarker(u"id=\"CameraTitle\">", cameraLabel, cursor);
    InsertAfterMarker(u"id=\"Camera\">", m_strCamera, cursor);
    if (!m_strTerminal.IsEmpty())
        InsertRow(terminalLabel, m_strTerminal, cursor);
    if (!m_strTransaction.IsEmpty()) {
        InsertRow(transactionLabel, m_strTransaction, cursor);
        InsertRow(transactionTimeLabel, m_strTransactionTime, cursor);
    }
    if (!m_strDescription.IsEmpty())
        InsertRow(descriptionLabel, LinesWithBreaks(m_strDescription), cursor);
    if (!m_strLiability.IsEmpty())
        InsertAfterMarker(u"id=\"liability\">", m_strLiability, cursor);

    tessarel::WriteUtf16File(m_strReportPath, m_strReportHtml);
    return 1;
}
