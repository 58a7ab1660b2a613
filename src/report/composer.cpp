// The report page: the host's template filled in place at fixed markers. The template is never
// parsed; every fragment below is inserted exactly as it stands, tabs and lone carriage returns
// included, because hosts' templates and stylesheets are written against this markup.
#include "composer.h"
#include "incident.h"
#include "pagebuilder.h"
#include "receiptlines.h"
#include "reportfiles.h"

#include "faultpoint.h"
#include "loadtext.h"
#include "stringtable.h"

#include <algorithm>
#include <string>
#include <string_view>

using namespace tessarel::res;
using tessarel::CPageBuilder;

namespace {

constexpr const char16_t* kRowEnd = u"</TR>";
constexpr int kRowEndLength = static_cast<int>(std::u16string_view(kRowEnd).size());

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
    u"\t<TR> \t\t\t\t\t\t\t\t\t\t\t<TD style=\"WIDTH: 330px\"> \t\t\t\t\t\t\t\t\t\t\t\t<DIV class "
    u"= "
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
constexpr std::u16string_view kLineEnd = u"\r\n<BR>\r\n";
constexpr const char16_t* kReceiptEnd = u"</DIV> \t\t\t\t\t\t\t\t";

constexpr const char16_t* kLogoStart = u"<IMG style=\"LEFT: 0px \" alt=\"\" src=\"";
constexpr const char16_t* kLogoEnd = u"\" align=\"left\" id=\"imgLogo\">";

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
        // As far before the "</TR>" as it is long, not right in front of it.
        cursor = p - kRowEndLength;
        CString cell;
        cell.Format(kCellFormat, content);
        m_strReportHtml.Insert(cursor, cell);
    }
}

void CIncidentRecord::InsertRow(LPCWSTR label, LPCWSTR value, int& cursor) {
    const int p = m_strReportHtml.Find(kRowEnd, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p + kRowEndLength;
        CString row(kRowStart);
        row += label;
        row += kRowMiddle;
        row += value;
        row += kRowEndFragment;
        m_strReportHtml.Insert(cursor, row);
    }
}

namespace {

// The text that a CString hands on as an LPCWSTR: the insertion primitives take C strings, so
// a value stops at its first zero unit.
std::u16string_view AsCText(const CString& s) {
    const std::u16string& str = s.str();
    return std::u16string_view(str.data(), std::min(str.size(), str.find(u'\0')));
}

// The insertion primitives of CIncidentRecord on a page being built; same searches, same cursor,
// same inserted text.
void AfterMarker(CPageBuilder& page, const char16_t* marker, std::u16string_view text,
                 int& cursor) {
    const CString m(marker);
    const int p = page.Find(m, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p + m.GetLength();
        page.Insert(cursor, text);
    }
}

template <typename Append> void Cell(CPageBuilder& page, Append content, int& cursor) {
    const int p = page.Find(kRowEnd, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p - kRowEndLength;
        const std::u16string_view format(kCellFormat);
        const std::size_t arg = format.find(u"%s");
        page.Insert(cursor, [&](std::u16string& out) {
            out.append(format.substr(0, arg));
            content(out);
            out.append(format.substr(arg + 2));
        });
    }
}

template <typename Append>
void Row(CPageBuilder& page, std::u16string_view label, Append value, int& cursor) {
    const int p = page.Find(kRowEnd, cursor);
    cursor = p;
    if (p > 0) {
        cursor = p + kRowEndLength;
        page.Insert(cursor, [&](std::u16string& out) {
            out.append(kRowStart);
            out.append(label);
            out.append(kRowMiddle);
            value(out);
            out.append(kRowEndFragment);
        });
    }
}
void Row(CPageBuilder& page, std::u16string_view label, std::u16string_view value, int& cursor) {
    Row(
        page, label, [value](std::u16string& out) { out.append(value); }, cursor);
}

// The description row's value: LinesWithBreaks(text) (every line, cut at "\r\n", followed by
// "<BR>") as the row's C string holds it, that is up to its first zero unit. One pass over the
// text, in blocks that are copied whole when they hold neither a carriage return nor a zero:
// a description of 40 MB has 600,000 lines.
void AppendDescriptionValue(std::u16string& out, std::u16string_view text) {
    constexpr std::size_t kBlock = 32;
    const std::size_t n = text.size();
    const char16_t* t = text.data();
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < n) {
        while (i + kBlock <= n) {
            unsigned hit = 0;
            for (std::size_t k = 0; k < kBlock; ++k)
                hit |= static_cast<unsigned>(t[i + k] == u'\r') |
                       static_cast<unsigned>(t[i + k] == u'\0');
            if (hit)
                break;
            i += kBlock;
        }
        for (const std::size_t end = std::min(n, i + kBlock); i < end; ++i) {
            if (t[i] == u'\0') {
                // The C string ends here, before the "<BR>" of its line.
                out.append(text.substr(run, i - run));
                return;
            }
            if (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') {
                out.append(text.substr(run, i - run));
                out.append(u"<BR>");
                ++i;
                run = i + 1;
            }
        }
    }
    out.append(text.substr(run));
    out.append(u"<BR>");
}

// A receipt line once trimmed (CString::TrimLeft and TrimRight) and with its spaces made
// "&nbsp": where its text lies and how long it becomes.
struct ReceiptLineShape {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t units = 0;
};

constexpr std::u16string_view kNbsp = u"&nbsp";

// Where the line's text lies once trimmed; units not counted.
ReceiptLineShape TrimmedOf(std::u16string_view line) {
    const auto space = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    ReceiptLineShape shape;
    shape.end = line.size();
    while (shape.begin < shape.end && space(line[shape.begin]))
        ++shape.begin;
    while (shape.end > shape.begin && space(line[shape.end - 1]))
        --shape.end;
    return shape;
}

ReceiptLineShape ShapeOf(std::u16string_view line) {
    ReceiptLineShape shape = TrimmedOf(line);
    const auto spaces = static_cast<std::size_t>(
        std::count(line.begin() + static_cast<std::ptrdiff_t>(shape.begin),
                   line.begin() + static_cast<std::ptrdiff_t>(shape.end), u' '));
    shape.units = shape.end - shape.begin + spaces * (kNbsp.size() - 1);
    return shape;
}

// TrimLeft, TrimRight and Replace(" ", "&nbsp") in one pass, in the line's own buffer: a line
// with room enough grows where it is (100,000 lines would otherwise be 100,000 new texts).
void PrepareReceiptLine(std::u16string& line) {
    const ReceiptLineShape shape = ShapeOf(line);
    const std::size_t length = shape.end - shape.begin;
    if (shape.begin > 0)
        std::copy(line.begin() + static_cast<std::ptrdiff_t>(shape.begin),
                  line.begin() + static_cast<std::ptrdiff_t>(shape.end), line.begin());
    line.resize(shape.units);
    // From the back, so that every unit is read before its place is written. Where the write
    // position meets the read position no space is left in front, and the rest stays.
    std::size_t w = shape.units;
    for (std::size_t r = length; w > r; --r) {
        const char16_t c = line[r - 1];
        if (c == u' ') {
            w -= kNbsp.size();
            std::copy(kNbsp.begin(), kNbsp.end(), line.begin() + static_cast<std::ptrdiff_t>(w));
        } else {
            line[--w] = c;
        }
    }
}

// What a receipt line takes in the page, its line end included.
std::size_t LineUnits(std::u16string_view line) {
    return ShapeOf(line).units + kLineEnd.size();
}

// The receipt lines of the record, the window's: trimmed and made "&nbsp" in place, as the
// record has always been left after composing, then copied into the page.
class RecordReceipt {
public:
    explicit RecordReceipt(CStringArray& lines) : m_lines(lines) {}
    bool Empty() const { return m_lines.GetSize() == 0; }
    std::size_t Units() const { return UnitsOf(m_lines); }
    static std::size_t UnitsOf(const CStringArray& lines) {
        std::size_t units = 0;
        for (const CString& line : lines)
            units += LineUnits(line.str());
        return units;
    }
    void Prepare() {
        for (CString& line : m_lines)
            PrepareReceiptLine(line.str());
    }
    // Appends Units() units to out.
    void Append(std::u16string& out) const {
        for (const CString& line : m_lines) {
            out.append(line.str());
            out.append(kLineEnd);
        }
    }

private:
    CStringArray& m_lines;
};

// Lines of a block, which stay as they are: each is trimmed and made "&nbsp" on its way into
// the page, so that no line is copied or grown on its own.
class BlockReceipt {
public:
    explicit BlockReceipt(const tessarel::ReceiptLineBlock& lines) : m_lines(lines) {}
    bool Empty() const { return m_lines.empty(); }
    std::size_t Units() const {
        std::size_t units = 0;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            units += LineUnits(m_lines[i]);
        return units;
    }
    void Prepare() {}
    void Append(std::u16string& out) const {
        // Through a small buffer: growing the page first would clear every unit once more.
        char16_t buffer[4096];
        constexpr std::size_t kLongest = std::max(kNbsp.size(), kLineEnd.size());
        std::size_t used = 0;
        const auto room = [&](std::size_t units) {
            if (used + units > std::size(buffer)) {
                out.append(buffer, used);
                used = 0;
            }
        };
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const std::u16string_view line = m_lines[i];
            const ReceiptLineShape shape = TrimmedOf(line);
            for (std::size_t k = shape.begin; k < shape.end; ++k) {
                room(kLongest);
                const char16_t c = line[k];
                if (c == u' ') {
                    std::copy(kNbsp.begin(), kNbsp.end(), buffer + used);
                    used += kNbsp.size();
                } else {
                    buffer[used++] = c;
                }
            }
            room(kLongest);
            std::copy(kLineEnd.begin(), kLineEnd.end(), buffer + used);
            used += kLineEnd.size();
        }
        out.append(buffer, used);
    }

private:
    const tessarel::ReceiptLineBlock& m_lines;
};

} // namespace

namespace {

// An upper bound of what the steps insert, the receipt's lines taking receiptUnits: the labels,
// the title twice, the values, the description with a "<BR>" for every line end, and the fixed
// markup.
std::size_t Room(const CIncidentRecord& r, std::size_t receiptUnits) {
    std::size_t room = 4096 + 2 * static_cast<std::size_t>(LoadText(IDS_REPORT_TITLE).GetLength()) +
                       static_cast<std::size_t>(r.m_strLogoPath.GetLength()) +
                       static_cast<std::size_t>(r.m_strImagePath.GetLength()) +
                       2 * static_cast<std::size_t>(r.m_strDescription.GetLength()) + 4;
    for (const UINT label : {IDS_FRAME_TIME, IDS_SITE_NUMBER, IDS_TRANSACTION_TIME, IDS_TRANSACTION,
                             IDS_NO_IMAGE, IDS_SITE_NAME, IDS_INCIDENT_DATE, IDS_CAMERA, IDS_IMAGE,
                             IDS_RECEIPT, IDS_TERMINAL, IDS_DESCRIPTION})
        room += static_cast<std::size_t>(LoadText(label).GetLength());
    for (const CString* s :
         {&r.m_strDate, &r.m_strFrameTime, &r.m_strSite, &r.m_strSiteNumber, &r.m_strCamera,
          &r.m_strTerminal, &r.m_strTransaction, &r.m_strTransactionTime, &r.m_strLiability})
        room += static_cast<std::size_t>(s->GetLength());
    return room + std::u16string_view(kReceiptStart).size() + receiptUnits +
           std::u16string_view(kReceiptEnd).size();
}

// The incident's fields behind the image and receipt cells, in the order the window has always
// put them in: a text after a marker of the template, or a row of its own behind the row the
// cursor is at, the description's with a "<BR>" for every line end.
enum class FieldPlace { AfterMarker, Row, LinesRow };

struct FieldStep {
    FieldPlace place;
    const char16_t* marker;                 // AfterMarker only
    UINT label;                             // a Row's label, or an AfterMarker's text
    const CString CIncidentRecord::*value;  // an AfterMarker's text instead of the label
    const CString CIncidentRecord::*needed; // the step is left out while this is empty
};

using R = CIncidentRecord;
constexpr FieldStep kFieldSteps[] = {
    {FieldPlace::AfterMarker, u"id=\"DateTitle\">", IDS_INCIDENT_DATE, nullptr, nullptr},
    {FieldPlace::AfterMarker, u"id=\"Date\">", 0, &R::m_strDate, nullptr},
    {FieldPlace::Row, nullptr, IDS_FRAME_TIME, &R::m_strFrameTime, &R::m_strFrameTime},
    {FieldPlace::AfterMarker, u"id=\"SiteTitle\">", IDS_SITE_NAME, nullptr, nullptr},
    {FieldPlace::AfterMarker, u"id=\"Site\">", 0, &R::m_strSite, nullptr},
    {FieldPlace::Row, nullptr, IDS_SITE_NUMBER, &R::m_strSiteNumber, &R::m_strSiteNumber},
    {FieldPlace::AfterMarker, u"id=\"CameraTitle\">", IDS_CAMERA, nullptr, nullptr},
    {FieldPlace::AfterMarker, u"id=\"Camera\">", 0, &R::m_strCamera, nullptr},
    {FieldPlace::Row, nullptr, IDS_TERMINAL, &R::m_strTerminal, &R::m_strTerminal},
    // The transaction's time goes with the transaction, shown even when empty.
    {FieldPlace::Row, nullptr, IDS_TRANSACTION, &R::m_strTransaction, &R::m_strTransaction},
    {FieldPlace::Row, nullptr, IDS_TRANSACTION_TIME, &R::m_strTransactionTime,
     &R::m_strTransaction},
    {FieldPlace::LinesRow, nullptr, IDS_DESCRIPTION, &R::m_strDescription, &R::m_strDescription},
    {FieldPlace::AfterMarker, u"id=\"liability\">", 0, &R::m_strLiability, &R::m_strLiability},
};

// Steps in the order the window has always composed them; the page is built by CPageBuilder, so
// that the template and every value are copied once, whatever their size.
template <typename Receipt> int ComposePage(CIncidentRecord& record, Receipt receipt) {
    tessarel::seam::FaultPoint("the composer");
    const CString title = LoadText(IDS_REPORT_TITLE);
    const CString& logoPath = record.m_strLogoPath;

    const std::size_t receiptUnits = receipt.Units();
    // Room for everything that may go in, so that the page is allocated once.
    const std::size_t room = Room(record, receiptUnits);

    CPageBuilder page(std::move(record.m_strReportHtml.str()), room);
    record.m_strReportHtml.Empty();
    // The steps; every way out of them gives the page back to the record, as the primitives
    // would have left it.
    const auto steps = [&]() -> int {
        int cursor = 0;
        AfterMarker(page, u"<title>", AsCText(title), cursor);

        if (!logoPath.IsEmpty()) {
            const int p = page.Find(u"id=\"logo\">", 0);
            if (p > 0 && logoPath.ReverseFind(u'/') > 0) {
                page.Insert(p + 10, [&](std::u16string& out) {
                    out.append(kLogoStart);
                    out.append(logoPath.str());
                    out.append(kLogoEnd);
                });
            }
        } else {
            page.Replace(u"id=\"tblTitle\" style=\"TOP: 2.4cm;",
                         u"id=\"tblTitle\" style=\"TOP: 1.5cm;");
        }

        cursor = 0;
        AfterMarker(page, u"id=\"ReportTitle\">", AsCText(title), cursor);

        if (page.Find(u"id=\"TrTable\">", 0) <= 0)
            return 0;

        if (!receipt.Empty()) {
            CString header;
            header.Format(kHeaderRowFormat, LoadText(IDS_IMAGE), LoadText(IDS_RECEIPT));
            AfterMarker(page, u"id=\"TrTable\">", AsCText(header), cursor);
        }

        cursor = page.Find(u"<TR id=\"TRRow\">", cursor);
        if (cursor <= 0)
            return 0;

        const CString imageName = tessarel::FileNameOf(record.m_strImagePath);
        CString imageCell;
        if (!imageName.IsEmpty())
            imageCell.Format(kImageCellFormat, imageName);
        else
            imageCell.Format(kNoImageCellFormat, LoadText(IDS_NO_IMAGE));
        const std::u16string_view imageContent = AsCText(imageCell);
        Cell(
            page, [&](std::u16string& out) { out.append(imageContent); }, cursor);

        if (!receipt.Empty()) {
            receipt.Prepare();
            // The receipt cell is built as a counted text (a receipt line may hold a zero unit),
            // its lines written where they go in the page.
            Cell(
                page,
                [&](std::u16string& out) {
                    out.append(kReceiptStart);
                    receipt.Append(out);
                    out.append(kReceiptEnd);
                },
                cursor);
        }

        for (const FieldStep& step : kFieldSteps) {
            if (step.needed && (record.*step.needed).IsEmpty())
                continue;
            const CString label = step.label ? LoadText(step.label) : CString();
            switch (step.place) {
            case FieldPlace::AfterMarker:
                AfterMarker(page, step.marker, AsCText(step.value ? record.*step.value : label),
                            cursor);
                break;
            case FieldPlace::Row:
                Row(page, AsCText(label), AsCText(record.*step.value), cursor);
                break;
            case FieldPlace::LinesRow: {
                // Written straight into the page.
                const std::u16string_view lines((record.*step.value).str());
                Row(
                    page, AsCText(label),
                    [lines](std::u16string& out) { AppendDescriptionValue(out, lines); }, cursor);
                break;
            }
            }
        }
        return 1;
    };
    int result = 0;
    try {
        result = steps();
    } catch (...) {
        record.m_strReportHtml.str() = page.Finish();
        throw;
    }
    record.m_strReportHtml.str() = page.Finish();
    return result;
}

} // namespace

int tessarel::ComposeReportPage(CIncidentRecord& record) {
    return ComposePage(record, RecordReceipt(record.m_aReceiptLines));
}

int tessarel::ComposeReportPage(CIncidentRecord& record, const ReceiptLineBlock& receiptLines) {
    return ComposePage(record, BlockReceipt(receiptLines));
}

std::size_t tessarel::PageRoom(const CIncidentRecord& record) {
    return Room(record, RecordReceipt::UnitsOf(record.m_aReceiptLines));
}
