#include "reportpdf.h"

#include "cstring.h"
#include "eventwait.h"
#include "loadtext.h"
#include "qstringconversion.h"
#include "savedpage.h"
#include "stringtable.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocumentFragment>
#include <QTimeZone>
#include <QUuid>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <pwd.h>
#include <unistd.h>
#include <vector>

// The sRGB profile of the output intent, built in from Debian's icc-profiles-free.
extern const unsigned char kTessarelSrgbIcc[];
extern const unsigned kTessarelSrgbIccSize;

namespace tessarel {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The band the header (and the footer) takes inside the sheet margin: two lines of small type.
constexpr double kBandMm = 7.0;
constexpr double kTypePt = 7.0;
constexpr double kSmallestTypePt = 6.0;

QString Text(UINT id) {
    return ToQString(res::LoadText(id));
}

// One line of a header: host texts may hold line breaks and tabs.
QString OneLine(const QString& text) {
    return text.simplified();
}

QString Joined(const QStringList& parts, UINT separatorId) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(Text(separatorId));
}

QString Labelled(UINT labelId, const QString& value) {
    if (value.isEmpty())
        return {};
    return ToQString(
        res::FormatText(res::IDS_PDF_LABELLED, res::LoadText(labelId), FromQString(value)));
}

QString ReportTitleOf(const ReportPdfInfo& info) {
    const QString title = OneLine(info.reportTitle);
    return title.isEmpty() ? Text(res::IDS_REPORT_TITLE) : title;
}

// SOURCE_DATE_EPOCH (the reproducible-builds convention) fixes "now", so that runs at different
// times write the same file.
QDateTime Now() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (end && !*end)
            return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    }
    return QDateTime::currentDateTime();
}

QDateTime PrintedAt(const ReportPdfInfo& info) {
    const QDateTime at = info.printedAt.isValid() ? info.printedAt : Now();
    // Whole seconds: the PDF's dates carry no fractions.
    return at.addMSecs(-at.time().msec());
}

QString OffsetText(int seconds, const QString& separator) {
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    seconds = std::abs(seconds);
    return sign + QStringLiteral("%1").arg(seconds / 3600, 2, 10, QLatin1Char('0')) + separator +
           QStringLiteral("%1").arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

// "2027-01-02 14:05 UTC+01:00": what the footer says.
QString ShownTime(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC") +
           OffsetText(at.offsetFromUtc(), QStringLiteral(":"));
}

// PDF date strings: D:YYYYMMDDHHmmSS+HH'mm'.
std::string PdfDate(const QDateTime& at) {
    return (QStringLiteral("D:") + at.toString(QStringLiteral("yyyyMMddHHmmss")) +
            OffsetText(at.offsetFromUtc(), QStringLiteral("'")) + QLatin1Char('\''))
        .toStdString();
}

// XMP dates: ISO 8601 with the offset.
QString XmpDate(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           OffsetText(at.offsetFromUtc(), QStringLiteral(":"));
}

bool IsLanguageTag(const QString& tag) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    return pattern.match(tag).hasMatch();
}

QString LanguageOf(const ReportPdfInfo& info) {
    const QString given = info.lang.trimmed();
    if (IsLanguageTag(given))
        return given;
    const QString locale = QLocale().bcp47Name();
    return IsLanguageTag(locale) && locale != QLatin1String("C") ? locale : QStringLiteral("en");
}

QString AuthorOf(const ReportPdfInfo& info) {
    if (!OneLine(info.author).isEmpty())
        return OneLine(info.author);
    if (const passwd* pw = ::getpwuid(::getuid())) {
        const QString full = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "")
                                 .section(QLatin1Char(','), 0, 0)
                                 .trimmed();
        return full.isEmpty() ? QString::fromLocal8Bit(pw->pw_name) : full;
    }
    return {};
}

QString ProducerText() {
    return QStringLiteral("Tessarel %1 (Qt WebEngine %2, qpdf %3)")
        .arg(QStringLiteral(TESSAREL_VERSION), QString::fromLatin1(qVersion()),
             QString::fromStdString(QPDF::QPDFVersion()));
}

QString CreatorText() {
    return QStringLiteral("Tessarel %1").arg(QStringLiteral(TESSAREL_VERSION));
}

QString XmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Names and values of the incident's times (IncidentTimeTexts::fields).
using TimeFields = std::vector<std::pair<std::string, std::string>>;

// The namespace of the incident's own properties in the XMP packet; the Info dictionary holds
// the same under the same names.
constexpr const char* kIncidentXmpNamespace = "urn:x-tessarel:incident:1.0#";

// The XMP packet holding what the Info dictionary holds.
std::string XmpPacket(const QString& title, const QString& author, const QString& creator,
                      const QString& producer, const QString& lang, const QDateTime& at,
                      const QByteArray& content, const TimeFields& times) {
    const QString date = XmpDate(at);
    // Named from what the document is and when it was made: the same report printed at the
    // same time (SOURCE_DATE_EPOCH) is the same file.
    static const QUuid kNamespace(QStringLiteral("{6e1bb2d4-3c1c-4f43-9d0e-6f1c2a7d5b90}"));
    const QString uuid =
        QUuid::createUuidV5(kNamespace,
                            QCryptographicHash::hash(content, QCryptographicHash::Sha256) +
                                title.toUtf8() + date.toUtf8())
            .toString(QUuid::WithoutBraces);
    QString x;
    x += QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n");
    x += QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n");
    x += QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    x += QStringLiteral("<rdf:Description rdf:about=\"\"\n"
                        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                        " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
                        " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n");
    x += QStringLiteral(" xmlns:tsi=\"%1\">\n").arg(QLatin1String(kIncidentXmpNamespace));
    x += QStringLiteral("<dc:format>application/pdf</dc:format>\n");
    x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                        "</dc:title>\n")
             .arg(XmlEscaped(title));
    if (!author.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                 .arg(XmlEscaped(author));
    x += QStringLiteral("<dc:language><rdf:Bag><rdf:li>%1</rdf:li></rdf:Bag></dc:language>\n")
             .arg(XmlEscaped(lang));
    x += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(XmlEscaped(creator));
    x += QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>\n").arg(date);
    x += QStringLiteral("<xmp:ModifyDate>%1</xmp:ModifyDate>\n").arg(date);
    x += QStringLiteral("<xmp:MetadataDate>%1</xmp:MetadataDate>\n").arg(date);
    x += QStringLiteral("<pdf:Producer>%1</pdf:Producer>\n").arg(XmlEscaped(producer));
    x += QStringLiteral("<xmpMM:DocumentID>uuid:%1</xmpMM:DocumentID>\n").arg(uuid);
    x += QStringLiteral("<xmpMM:InstanceID>uuid:%1</xmpMM:InstanceID>\n").arg(uuid);
    for (const auto& [name, value] : times)
        x += QStringLiteral("<tsi:%1>%2</tsi:%1>\n")
                 .arg(QString::fromStdString(name), XmlEscaped(QString::fromStdString(value)));
    x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n");
    // Room for an editor to change the packet in place, as XMP writers leave it.
    x += QString(2048, QLatin1Char(' ')) + QLatin1Char('\n');
    x += QStringLiteral("<?xpacket end=\"w\"?>");
    return x.toStdString();
}

struct PageBox {
    double width = 0;  // points
    double height = 0; // points
};

// The texts of the header: one line when it fits, else two (the title with the site and the
// transaction, then the camera with the date).
struct HeaderLines {
    QString first;
    QString second;
};

class SheetTexts {
public:
    explicit SheetTexts(const ReportPdfInfo& info) {
        m_title = ReportTitleOf(info);
        m_site = Labelled(res::IDS_SITE_NAME, OneLine(info.site));
        m_transaction = Labelled(res::IDS_TRANSACTION, OneLine(info.transaction));
        m_camera = Labelled(res::IDS_CAMERA, OneLine(info.camera));
        m_when = Labelled(res::IDS_INCIDENT_DATE,
                          Joined({OneLine(info.date), OneLine(info.time)}, res::IDS_PDF_SPACE));
        m_printed = ToQString(
            res::FormatText(res::IDS_PDF_PRINTED_AT, FromQString(ShownTime(PrintedAt(info)))));
        for (const MomentTexts* moment : {&info.times.frame, &info.times.transaction}) {
            const QString line = QString::fromStdString(moment->line).simplified();
            if (line.isEmpty())
                continue;
            // The flag first: it stays on the sheet when the line has to be cut short.
            if (moment->reading == LocalReading::Repeated)
                m_times << Labelled(res::IDS_PDF_TIME_REPEATED, line);
            else if (moment->reading == LocalReading::Skipped)
                m_times << Labelled(res::IDS_PDF_TIME_SKIPPED, line);
            else
                m_times << line;
        }
    }

    // The footer's line of the incident's times: both when they fit, else the first (the
    // frame's), cut short; empty without times.
    QString Times(const QFontMetricsF& metrics, double width) const {
        if (m_times.isEmpty())
            return {};
        const QString all = Joined(m_times, res::IDS_PDF_SEPARATOR);
        if (metrics.horizontalAdvance(all) <= width)
            return all;
        return metrics.elidedText(m_times.front(), Qt::ElideRight, width);
    }
    // Whether Times(metrics, width) is cut short.
    bool TimesCut(const QFontMetricsF& metrics, double width) const {
        return !m_times.isEmpty() && metrics.horizontalAdvance(m_times.front()) > width;
    }

    HeaderLines Header(const QFontMetricsF& metrics, double width) const {
        const QString all =
            Joined({m_title, m_site, m_transaction, m_camera, m_when}, res::IDS_PDF_SEPARATOR);
        if (metrics.horizontalAdvance(all) <= width)
            return {all, {}};
        // A long camera name gives way to the date rather than push it off the line.
        QString camera = m_camera;
        if (!m_when.isEmpty() && !camera.isEmpty()) {
            const double room =
                width - metrics.horizontalAdvance(Text(res::IDS_PDF_SEPARATOR) + m_when);
            camera = metrics.elidedText(camera, Qt::ElideRight, std::max(room, width / 3));
        }
        return {metrics.elidedText(Joined({m_title, m_site, m_transaction}, res::IDS_PDF_SEPARATOR),
                                   Qt::ElideRight, width),
                metrics.elidedText(Joined({camera, m_when}, res::IDS_PDF_SEPARATOR), Qt::ElideRight,
                                   width)};
    }

    const QString& printed() const { return m_printed; }

private:
    QString m_title, m_site, m_transaction, m_camera, m_when, m_printed;
    QStringList m_times;
};

// A PDF of the header and footer alone, one page for each page of the report, of the same size.
QByteArray DrawSheets(const std::vector<PageBox>& pages, const ReportPdfInfo& info) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // painter units are points
    writer.setCreator(CreatorText());
    auto layoutOf = [](const PageBox& box) {
        return QPageLayout(QPageSize(QSizeF(box.width, box.height), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    };
    writer.setPageLayout(layoutOf(pages.front()));
    const SheetTexts texts(info);
    const QMarginsF m = info.sheetMargins * kPointsPerMm;
    const int count = static_cast<int>(pages.size());

    QPainter painter;
    if (!painter.begin(&writer))
        throw CSaveError("the page header could not be drawn");
    for (int i = 0; i < count; ++i) {
        const PageBox& box = pages[static_cast<std::size_t>(i)];
        if (i > 0) {
            writer.setPageLayout(layoutOf(box));
            writer.newPage();
        }
        const double width = box.width - m.left() - m.right();
        if (width <= 0)
            continue;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(kTypePt);
        QFontMetricsF metrics(font);
        HeaderLines header = texts.Header(metrics, width);
        if (!header.second.isEmpty()) {
            font.setPointSizeF(kSmallestTypePt);
            metrics = QFontMetricsF(font);
            header = texts.Header(metrics, width);
        }
        painter.setFont(font);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        const double line = metrics.height();
        const double band = kBandMm * kPointsPerMm;
        // Header: from the top margin down; a hairline closes it off from the page's content.
        const QRectF top(m.left(), m.top(), width, line);
        painter.drawText(top, Qt::AlignLeft | Qt::AlignTop, header.first);
        if (!header.second.isEmpty())
            painter.drawText(top.translated(0, line), Qt::AlignLeft | Qt::AlignTop, header.second);
        // Footer: its baseline line rests on the bottom margin.
        const QRectF bottom(m.left(), box.height - m.bottom() - line, width, line);
        const QString pageText = ToQString(res::FormatText(
            res::IDS_PDF_PAGE_OF, static_cast<unsigned>(i + 1), static_cast<unsigned>(count)));
        painter.drawText(bottom, Qt::AlignLeft | Qt::AlignBottom, texts.printed());
        painter.drawText(bottom, Qt::AlignRight | Qt::AlignBottom, pageText);
        // The incident's times on the line above, still inside the band.
        // A line that does not fit (a repeated hour names both readings) in the smallest type
        // first; what is cut then is the UTC time, which the local time's offset gives too.
        QFont timesFont = font;
        if (texts.TimesCut(metrics, width))
            timesFont.setPointSizeF(kSmallestTypePt);
        const QString times = texts.Times(QFontMetricsF(timesFont), width);
        const double footerLines = times.isEmpty() ? 1 : 2;
        if (!times.isEmpty()) {
            painter.setFont(timesFont);
            painter.drawText(bottom.translated(0, -line), Qt::AlignLeft | Qt::AlignBottom, times);
            painter.setFont(font);
        }
        QPen rule(QColor(0x99, 0x99, 0x99));
        rule.setWidthF(0.3);
        painter.setPen(rule);
        const double ruleAt = std::min(band - 1.0, 2 * line + 1.0);
        painter.drawLine(QPointF(m.left(), m.top() + ruleAt),
                         QPointF(m.left() + width, m.top() + ruleAt));
        const double footerRule = box.height - m.bottom() - footerLines * line - 1.5;
        painter.drawLine(QPointF(m.left(), footerRule), QPointF(m.left() + width, footerRule));
    }
    painter.end();
    return bytes;
}

QPDFObjectHandle DictionaryAt(QPDFObjectHandle parent, const std::string& key) {
    QPDFObjectHandle value = parent.getKey(key);
    if (!value.isDictionary()) {
        value = QPDFObjectHandle::newDictionary();
        parent.replaceKey(key, value);
    }
    return value;
}

void Overlay(QPDF& pdf, std::vector<QPDFPageObjectHelper>& pages, QPDF& sheets) {
    std::vector<QPDFPageObjectHelper> drawn = QPDFPageDocumentHelper(sheets).getAllPages();
    for (std::size_t i = 0; i < pages.size() && i < drawn.size(); ++i) {
        QPDFPageObjectHelper& page = pages[i];
        QPDFObjectHandle form = pdf.copyForeignObject(drawn[i].getFormXObjectForPage());
        QPDFObjectHandle resources = DictionaryAt(page.getObjectHandle(), "/Resources");
        QPDFObjectHandle xobjects = DictionaryAt(resources, "/XObject");
        int suffix = 0;
        const std::string name = resources.getUniqueResourceName("/TsHeader", suffix);
        xobjects.replaceKey(name, form);
        const std::string placed =
            page.placeFormXObject(form, name, page.getMediaBox().getArrayAsRectangle());
        // The page's own drawing state must not reach the header: it goes inside q ... Q.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n" + placed), false);
    }
}

// What the pages draw, as a digest: the engine's own file differs from run to run (its dates
// and ID) while what its pages draw does not, so the document's identity is taken from this.
QByteArray DrawingDigest(QPDF& pdf) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer drawing("page");
        page.pipeContents(&drawing);
        const std::shared_ptr<Buffer> bytes = drawing.getBufferSharedPointer();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes->getBuffer()),
                                    static_cast<qsizetype>(bytes->getSize())));
    }
    return hash.result();
}

void Describe(QPDF& pdf, const ReportPdfInfo& info, const QByteArray& content) {
    const QDateTime at = PrintedAt(info);
    const QString title = ReportPdfTitle(info);
    const QString author = AuthorOf(info);
    const QString lang = LanguageOf(info);
    const QString creator = CreatorText();
    const QString producer = ProducerText();
    auto text = [](const QString& s) {
        return QPDFObjectHandle::newUnicodeString(s.toStdString());
    };

    // Exactly what the XMP packet says, nothing the engine wrote besides.
    QPDFObjectHandle infoDict = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    infoDict.replaceKey("/Title", text(title));
    if (!author.isEmpty())
        infoDict.replaceKey("/Author", text(author));
    infoDict.replaceKey("/Creator", text(creator));
    infoDict.replaceKey("/Producer", text(producer));
    infoDict.replaceKey("/CreationDate", QPDFObjectHandle::newString(PdfDate(at)));
    infoDict.replaceKey("/ModDate", QPDFObjectHandle::newString(PdfDate(at)));
    for (const auto& [name, value] : info.times.fields)
        infoDict.replaceKey("/" + name, QPDFObjectHandle::newUnicodeString(value));
    pdf.getTrailer().replaceKey("/Info", infoDict);

    QPDFObjectHandle root = pdf.getRoot();
    root.replaceKey("/Lang", text(lang));
    DictionaryAt(root, "/ViewerPreferences")
        .replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));

    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(
        &pdf, XmpPacket(title, author, creator, producer, lang, at, content, info.times.fields));
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", metadata);

    QPDFObjectHandle profile = QPDFObjectHandle::newStream(
        &pdf, std::string(reinterpret_cast<const char*>(kTessarelSrgbIcc), kTessarelSrgbIccSize));
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier",
                      QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
    intent.replaceKey("/DestOutputProfile", profile);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(intent);
    root.replaceKey("/OutputIntents", intents);
}

} // namespace

bool PrintHeadersWanted() {
    const char* value = std::getenv("TESSAREL_PRINT_HEADERS");
    return !value || QString::fromLocal8Bit(value).trimmed().compare(QLatin1String("off"),
                                                                     Qt::CaseInsensitive) != 0;
}

QPageSize LocalePaper() {
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

QPageLayout ReportPageLayout(const QPageSize& paper, const QMarginsF& sheetMargins, bool headers) {
    QMarginsF margins = sheetMargins;
    if (headers) {
        margins.setTop(margins.top() + kBandMm);
        margins.setBottom(margins.bottom() + kBandMm);
    }
    QPageLayout layout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    // Margins wider than the paper allows would be refused one by one; the page keeps them all.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    return layout;
}

QString ReportPdfTitle(const ReportPdfInfo& info) {
    const QString own = OneLine(info.pageTitle);
    if (!own.isEmpty())
        return own;
    return Joined({ReportTitleOf(info), OneLine(info.site), OneLine(info.transaction)},
                  res::IDS_PDF_TITLE_SEPARATOR);
}

QString TitleOfPage(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    if (!match.hasMatch())
        return {};
    return QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
}

QString LangOfPage(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<html\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lang(
        QStringLiteral("\\blang\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = tag.match(html);
    if (!start.hasMatch())
        return {};
    const QRegularExpressionMatch value = lang.match(start.captured(1));
    if (!value.hasMatch())
        return {};
    for (int i = 1; i <= 3; ++i)
        if (!value.captured(i).isNull())
            return value.captured(i).trimmed();
    return {};
}

ReportPdfInfo MakeReportPdfInfo(const CString& pageHtml, const CString& site, const CString& camera,
                                const CString& date, const CString& time,
                                const CString& transaction) {
    ReportPdfInfo info;
    // The title and the <html> tag stand before the body, which holds the receipt: a page of
    // tens of MB is not searched through for them.
    QString html = ToQString(pageHtml);
    if (const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
        body >= 0)
        html.truncate(body);
    info.reportTitle = Text(res::IDS_REPORT_TITLE);
    // The composer puts the report title into the template's <title>: an empty one of the
    // template gives the bare report title, which says nothing of the incident.
    const QString title = TitleOfPage(html);
    if (title != info.reportTitle)
        info.pageTitle = title;
    info.lang = LangOfPage(html);
    info.site = ToQString(site);
    info.camera = ToQString(camera);
    info.date = ToQString(date);
    info.time = ToQString(time);
    info.transaction = ToQString(transaction);
    info.headers = PrintHeadersWanted();
    return info;
}

QByteArray FinishReportPdf(const QByteArray& enginePdf, const ReportPdfInfo& info) {
    try {
        QPDF pdf;
        pdf.processMemoryFile("report.pdf", enginePdf.constData(),
                              static_cast<std::size_t>(enginePdf.size()));
        QPDFPageDocumentHelper document(pdf);
        document.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
        if (pages.empty())
            throw CSaveError("the web engine wrote a PDF without pages");
        // Both kept until the PDF is written: qpdf reads the header's streams from the bytes
        // as it writes, without a copy.
        QByteArray drawn;
        QPDF sheets;
        if (info.headers) {
            std::vector<PageBox> boxes;
            for (QPDFPageObjectHelper& page : pages) {
                const QPDFObjectHandle::Rectangle r = page.getMediaBox().getArrayAsRectangle();
                boxes.push_back({r.urx - r.llx, r.ury - r.lly});
            }
            drawn = DrawSheets(boxes, info);

            sheets.processMemoryFile("header.pdf", drawn.constData(),
                                     static_cast<std::size_t>(drawn.size()));
            Overlay(pdf, pages, sheets);
        }
        Describe(pdf, info, DrawingDigest(pdf));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // The ID from the content: the same document gets the same ID.
        writer.setDeterministicID(true);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          static_cast<qsizetype>(out->getSize()));
    } catch (const CSaveError&) {
        throw;
    } catch (const std::exception& e) {
        throw CSaveError(std::string("the PDF could not be finished: ") + e.what());
    }
}

void SaveReportPdf(QWebEnginePage* page, const QString& path, const ReportPdfInfo& info,
                   int timeoutMs) {
    CEventWait wait;
    bool finished = false;
    QByteArray engineBytes;
    // The bytes come back to us, not to a file the engine writes 0600 under the final name.
    page->printToPdf(
        [&, context = QPointer<QObject>(wait.context())](const QByteArray& bytes) {
            if (!context)
                return;
            engineBytes = bytes;
            finished = true;
            wait.wake();
        },
        ReportPageLayout(LocalePaper(), info.sheetMargins, info.headers));
    wait.until([&] { return finished; }, timeoutMs);
    if (!finished)
        throw CSaveError(QStringLiteral("writing the PDF did not finish within %1 seconds")
                             .arg((timeoutMs + 999) / 1000)
                             .toStdString());
    if (engineBytes.isEmpty())
        throw CSaveError("the PDF could not be written");
    const QByteArray finishedPdf = FinishReportPdf(engineBytes, info);
    // Written beside its place and moved there when complete: a failure keeps an earlier file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(finishedPdf) != finishedPdf.size() ||
        !file.commit())
        throw CSaveError(file.errorString().toStdString());
    ApplySavedFileMode(path);
}

} // namespace tessarel
