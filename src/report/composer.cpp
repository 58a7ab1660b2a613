// The report page: the host's template filled in place at fixed markers. The template is never
// parsed; every fragment below is inserted exactly as it stands, tabs and lone carriage returns
// included, because hosts' templates and stylesheets are written against this markup.
#include "composer.h"
#include "incident.h"
#include "receiptlines.h"

#include "faultpoint.h"
#include "files.h"
#include "hugepages.h"
#include "loadtext.h"
#include "stringtable.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

// The text that a CString hands on as an LPCWSTR: the insertion primitives take C strings, so
// a value stops at its first zero unit.
std::u16string_view AsCText(const CString& s) {
    const std::u16string& str = s.str();
    return std::u16string_view(str.data(), std::min(str.size(), str.find(u'\0')));
}

// The page while it is composed: a front that holds every insertion so far, then the part of the
// template not yet reached. Searches and insertions give exactly what CString::Find and
// CString::Insert give on the whole page, but an insertion only appends to the front: inserting
// 15 fields in front of a template of 40 MB would otherwise move the template 15 times.
class CPageBuilder {
public:
    CPageBuilder(std::u16string source, std::size_t room) : m_rest(std::move(source)) {
        tessarel::ReserveInHugePages(m_front.str(),
                                     static_cast<std::size_t>(m_rest.GetLength()) + room);
    }

    int GetLength() const { return m_front.GetLength() + RestLength(); }

    // CString::Find on the page.
    int Find(const CString& text, int start) const {
        if (start < 0 || start > GetLength())
            return -1;
        const int front = m_front.GetLength();
        int from = start;
        if (from < front) {
            const int p = m_front.Find(text, from);
            if (p >= 0)
                return p;
            // A match that begins in the front and ends in the rest.
            const std::u16string_view needle(text.str());
            const std::u16string_view rest = Rest();
            const std::size_t m = needle.size();
            const std::size_t f = static_cast<std::size_t>(front);
            std::size_t q = std::max(static_cast<std::size_t>(from), f + 1 > m ? f + 1 - m : 0);
            for (; q < f; ++q) {
                const std::size_t inFront = f - q;
                if (m - inFront > rest.size())
                    break;
                if (std::u16string_view(m_front.str()).substr(q) == needle.substr(0, inFront) &&
                    rest.substr(0, m - inFront) == needle.substr(inFront))
                    return static_cast<int>(q);
            }
            from = front;
        }
        const int p = m_rest.Find(text, m_restStart + (from - front));
        return p < 0 ? -1 : front + (p - m_restStart);
    }

    // CString::Insert on the page of the text that append(out) appends to out.
    template <typename Append> void Insert(int index, Append append) {
        const int at = std::clamp(index, 0, GetLength());
        std::u16string& front = m_front.str();
        if (at >= m_front.GetLength()) {
            const int reach = at - m_front.GetLength();
            front.append(m_rest.str(), static_cast<std::size_t>(m_restStart),
                         static_cast<std::size_t>(reach));
            m_restStart += reach;
            append(front);
        } else {
            // Back into the front (a row goes behind the "</TR>" of the row just inserted, a
            // cell five units before its "</TR>"): the units behind the index step aside, so
            // that the text is still written only once.
            const std::u16string behind = front.substr(static_cast<std::size_t>(at));
            front.resize(static_cast<std::size_t>(at));
            append(front);
            front.append(behind);
        }
    }
    void Insert(int index, std::u16string_view text) {
        Insert(index, [text](std::u16string& out) { out.append(text); });
    }

    // CString::Replace on the page.
    int Replace(const CString& oldText, const CString& newText) {
        if (oldText.IsEmpty() || GetLength() == 0)
            return 0;
        const int m = oldText.GetLength();
        std::vector<int> hits;
        for (int p = Find(oldText, 0); p >= 0; p = Find(oldText, p + m))
            hits.push_back(p);
        if (hits.empty())
            return 0;
        const std::u16string_view with(newText.str());
        const int front = m_front.GetLength();
        if (hits.front() >= front && newText.GetLength() == m) {
            // All in the template's rest, and of the same length: overwritten where they stand.
            for (const int p : hits)
                std::copy(with.begin(), with.end(),
                          m_rest.str().begin() + (m_restStart + p - front));
        } else {
            std::u16string page;
            page.reserve(static_cast<std::size_t>(GetLength()) +
                         hits.size() * std::max<std::size_t>(with.size(), m));
            int from = 0;
            for (const int p : hits) {
                AppendRange(page, from, p);
                page.append(with);
                from = p + m;
            }
            AppendRange(page, from, GetLength());
            m_rest.str() = std::move(page);
            m_restStart = 0;
            m_front.Empty();
        }
        return static_cast<int>(hits.size());
    }

    // The whole page; the builder is spent. When the template's rest is the larger part and its
    // memory has room for the front (a large template, given room by the record), the rest steps
    // aside where it lies and the front goes in before it: a template of 80 MB is then neither
    // copied into a second buffer of its size nor freed.
    std::u16string Finish() {
        std::u16string& front = m_front.str();
        std::u16string& source = m_rest.str();
        const auto start = static_cast<std::size_t>(m_restStart);
        const std::size_t rest = source.size() - start;
        if (rest > front.size() && source.capacity() >= front.size() + rest) {
            // The front holds the template up to start and more, so the rest moves up.
            source.resize(front.size() + rest);
            std::char_traits<char16_t>::move(source.data() + front.size(), source.data() + start,
                                             rest);
            std::char_traits<char16_t>::copy(source.data(), front.data(), front.size());
            return std::move(source);
        }
        front.append(source, start);
        return std::move(front);
    }

private:
    int RestLength() const { return m_rest.GetLength() - m_restStart; }
    std::u16string_view Rest() const {
        return std::u16string_view(m_rest.str()).substr(static_cast<std::size_t>(m_restStart));
    }
    void AppendRange(std::u16string& out, int from, int to) const {
        const int front = m_front.GetLength();
        if (from < front) {
            const int end = std::min(to, front);
            out.append(m_front.str(), static_cast<std::size_t>(from),
                       static_cast<std::size_t>(end - from));
            from = end;
        }
        if (from < to)
            out.append(m_rest.str(), static_cast<std::size_t>(m_restStart + from - front),
                       static_cast<std::size_t>(to - from));
    }

    CString m_front;
    CString m_rest;
    int m_restStart = 0;
};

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
        cursor = p - 5;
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
        cursor = p + 5;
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

int CIncidentRecord::ComposeReport() {
    const int result = tessarel::ComposeReportPage(*this);
    if (result)
        tessarel::WriteUtf16File(m_strReportPath, m_strReportHtml);
    return result;
}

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

// Steps in the order the window has always composed them; the page is built by CPageBuilder, so
// that the template and every value are copied once, whatever their size.
template <typename Receipt> int ComposePage(CIncidentRecord& record, Receipt receipt) {
    tessarel::seam::FaultPoint("the composer");
    // The steps name the record's members as the window's composer always has.
    CString& m_strReportHtml = record.m_strReportHtml;
    const CString& m_strLogoPath = record.m_strLogoPath;
    const CString& m_strImagePath = record.m_strImagePath;
    const CString& m_strDate = record.m_strDate;
    const CString& m_strFrameTime = record.m_strFrameTime;
    const CString& m_strSite = record.m_strSite;
    const CString& m_strSiteNumber = record.m_strSiteNumber;
    const CString& m_strCamera = record.m_strCamera;
    const CString& m_strTerminal = record.m_strTerminal;
    const CString& m_strTransaction = record.m_strTransaction;
    const CString& m_strTransactionTime = record.m_strTransactionTime;
    const CString& m_strDescription = record.m_strDescription;
    const CString& m_strLiability = record.m_strLiability;
    const CString frameTimeLabel = LoadText(IDS_FRAME_TIME);
    const CString siteNumberLabel = LoadText(IDS_SITE_NUMBER);
    const CString transactionTimeLabel = LoadText(IDS_TRANSACTION_TIME);
    const CString transactionLabel = LoadText(IDS_TRANSACTION);
    const CString noImageText = LoadText(IDS_NO_IMAGE);
    const CString siteNameLabel = LoadText(IDS_SITE_NAME);
    const CString dateLabel = LoadText(IDS_INCIDENT_DATE);
    const CString cameraLabel = LoadText(IDS_CAMERA);
    const CString title = LoadText(IDS_REPORT_TITLE);
    const CString imageHeading = LoadText(IDS_IMAGE);
    const CString receiptHeading = LoadText(IDS_RECEIPT);
    const CString terminalLabel = LoadText(IDS_TERMINAL);
    const CString descriptionLabel = LoadText(IDS_DESCRIPTION);

    // The description row's value, written straight into the page.
    const std::u16string_view description(m_strDescription.str());
    const auto appendDescription = [description](std::u16string& out) {
        AppendDescriptionValue(out, description);
    };

    const std::size_t receiptUnits = receipt.Units();
    // Room for everything that may go in, so that the page is allocated once.
    const std::size_t room = Room(record, receiptUnits);

    CPageBuilder page(std::move(m_strReportHtml.str()), room);
    m_strReportHtml.Empty();
    // The steps; every way out of them gives the page back to the record, as the primitives
    // would have left it.
    const auto steps = [&]() -> int {
        int cursor = 0;
        AfterMarker(page, u"<title>", AsCText(title), cursor);

        if (!m_strLogoPath.IsEmpty()) {
            const int p = page.Find(u"id=\"logo\">", 0);
            if (p > 0 && m_strLogoPath.ReverseFind(u'/') > 0) {
                page.Insert(p + 10, [&](std::u16string& out) {
                    out.append(kLogoStart);
                    out.append(m_strLogoPath.str());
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
            header.Format(kHeaderRowFormat, imageHeading, receiptHeading);
            AfterMarker(page, u"id=\"TrTable\">", AsCText(header), cursor);
        }

        cursor = page.Find(u"<TR id=\"TRRow\">", cursor);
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

        AfterMarker(page, u"id=\"DateTitle\">", AsCText(dateLabel), cursor);
        AfterMarker(page, u"id=\"Date\">", AsCText(m_strDate), cursor);
        if (!m_strFrameTime.IsEmpty())
            Row(page, AsCText(frameTimeLabel), AsCText(m_strFrameTime), cursor);

        AfterMarker(page, u"id=\"SiteTitle\">", AsCText(siteNameLabel), cursor);
        AfterMarker(page, u"id=\"Site\">", AsCText(m_strSite), cursor);
        if (!m_strSiteNumber.IsEmpty())
            Row(page, AsCText(siteNumberLabel), AsCText(m_strSiteNumber), cursor);

        AfterMarker(page, u"id=\"CameraTitle\">", AsCText(cameraLabel), cursor);
        AfterMarker(page, u"id=\"Camera\">", AsCText(m_strCamera), cursor);
        if (!m_strTerminal.IsEmpty())
            Row(page, AsCText(terminalLabel), AsCText(m_strTerminal), cursor);
        if (!m_strTransaction.IsEmpty()) {
            Row(page, AsCText(transactionLabel), AsCText(m_strTransaction), cursor);
            Row(page, AsCText(transactionTimeLabel), AsCText(m_strTransactionTime), cursor);
        }
        if (!m_strDescription.IsEmpty())
            Row(page, AsCText(descriptionLabel), appendDescription, cursor);
        if (!m_strLiability.IsEmpty())
            AfterMarker(page, u"id=\"liability\">", AsCText(m_strLiability), cursor);

        return 1;
    };
    int result = 0;
    try {
        result = steps();
    } catch (...) {
        m_strReportHtml.str() = page.Finish();
        throw;
    }
    m_strReportHtml.str() = page.Finish();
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
