/*
 * Loads a report page as UTF-16 text, finds its references with a small tag scanner, and writes
 * the page out again with its local images and stylesheets, either beside a folder of copies or as
 * one MIME archive. The constructor does the reading and scanning, so both save methods start from
 * finished lists. Those lists hold offsets into m_text, which stays unchanged after loading; each
 * save edits its own copy of the text. The target is written last, once the resources have been
 * gathered, and a failure before that leaves through CSaveError.
 */
#include "savedpage.h"

#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace tessarel {
namespace {

// The error_code overload turns a missing path or a failed lookup into false instead of an
// exception. Symbolic links are followed, so a link to a regular file passes.
bool IsRegularFile(const QString& path) {
    std::error_code error;
    // A FIFO or a device named by the page would hang the save.
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

// The character references a browser decodes in an attribute value, as far as a path or URL
// written into a template can hold them.
QString DecodeAttribute(const QString& raw) {
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('&')) {
            out += raw[i];
            continue;
        }
        // Without a later semicolon the name stays empty and the ampersand is kept, so "?a=1&b=2"
        // comes out unchanged.
        const qsizetype semi = raw.indexOf(QLatin1Char(';'), i);
        const QString name = semi > i ? raw.mid(i + 1, semi - i - 1) : QString();
        QString decoded;
        if (name == QLatin1String("amp"))
            decoded = QStringLiteral("&");
        else if (name == QLatin1String("quot"))
            decoded = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            decoded = QStringLiteral("'");
        else if (name == QLatin1String("lt"))
            decoded = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            decoded = QStringLiteral(">");
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Both "#65" and "#x41" give "A"; toUInt clears ok on an empty, malformed or
            // overflowing number.
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero and values past the last Unicode code point are left undecoded. A code above
            // 0xFFFF becomes a surrogate pair, two QChars.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                decoded = QString::fromUcs4(&c, 1);
            }
        }
        // An unknown reference costs just its ampersand here; the characters after it are copied
        // by the following turns.
        if (decoded.isEmpty()) {
            out += raw[i];
            continue;
        }
        out += decoded;
        // The loop's own increment then steps past the semicolon. Decoded text is not looked at
        // again, so "&amp;lt;" gives "&lt;" and not "<".
        i = semi;
    }
    return out;
}

// The ampersand has to go first: done later, it would escape the references just written, turning
// a quote into "&amp;quot;". Both kinds of quote are escaped because the scanner does not record
// which one encloses the value.
QString EscapeAttribute(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}

// Inside these elements "<img" is plain text, so Scan jumps to the closing tag instead of reading
// references there. The name must already be in lower case.
bool IsRawTextElement(const QString& name) {
    return name == QLatin1String("script") || name == QLatin1String("style") ||
           name == QLatin1String("textarea") || name == QLatin1String("title") ||
           name == QLatin1String("xmp");
}

// Elements whose src is shown as part of the page (an image, not a frame or a script).
bool ShowsItsSource(const QString& element) {
    return element == QLatin1String("img") || element == QLatin1String("input") ||
           element == QLatin1String("image");
}

// An empty result means the URL names no local file. Percent escapes are decoded, so
// "my%20logo.png" yields the name on disk, "my logo.png".
QString LocalPathOf(const QUrl& url) {
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("tessarel-report"))
        return url.path(QUrl::FullyDecoded);
    return QString();
}

// A name not yet in used, compared without case (the saved folder may land on a file system
// that ignores case).
QString UniqueName(QString name, QSet<QString>& used) {
    // These names would refer to the folder itself or its parent, or to nothing.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("file");
    // A leading dot does not start an extension: a second ".logo" becomes ".logo-2", while a
    // second "logo.png" becomes "logo-2.png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    // Counts on until a free name turns up, so a page's own "logo-2.png" is not overwritten by a
    // numbered "logo.png".
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ext);
    used.insert(candidate.toLower());
    return candidate;
}

// MIME limits an encoded line to 76 characters. 100 bytes encode to 136 characters, giving lines
// of 76 and 60, each ended by CRLF; empty data gives no line.
QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// Written beside the target and renamed into place: a failed save keeps an earlier file.
void WriteWhole(const QString& target, const QByteArray& bytes) {
    QSaveFile file(QFileInfo(target).absoluteFilePath());
    // The steps stop at the first failure, and a short write counts as one. Without commit() the
    // QSaveFile destructor discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw CSaveError(file.errorString().toStdString());
}

// The umask without changing it: umask(2) can only be read by setting it, which races with
// every thread that creates a file meanwhile (the web engine's among them).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                // The value is octal text after a tab: "Umask:\t0022" parses to 022, stoul
                // skipping the leading blank.
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
            } catch (const std::exception&) {
                break;
            }
        }
    }
    // Reached when /proc gives no usable line. While the probe value is set, files created by
    // other threads are at least not writable by group or others.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask & 0777;
}

} // namespace

// With umask 022 a file gets 0644 and a folder 0755; with 077 they get 0600 and 0700.
mode_t SavedFileMode(bool folder) {
    return (folder ? 0777 : 0666) & ~CurrentUmask();
}

// Uses lstat because stat would report on a link's target, and chmod would then change that
// target.
void ApplySavedFileMode(const QString& path, bool folder) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    // The type must match what the caller says it saved, so a device or a folder found under a
    // file's name keeps its mode. The mode is best effort: a refused chmod does not fail the save.
    if ((folder && S_ISDIR(st.st_mode)) || (!folder && S_ISREG(st.st_mode)))
        ::chmod(name.constData(), SavedFileMode(folder));
}

// The path is made absolute because references resolve against it and SaveArchive derives the
// page's address from it.
CReportPageFile::CReportPageFile(const QString& path) : m_path(QFileInfo(path).absoluteFilePath()) {
    QFile file(m_path);
    if (!IsRegularFile(m_path) || !file.open(QIODevice::ReadOnly))
        throw CSaveError("the report page " + m_path.toStdString() + " cannot be read");
    const QByteArray bytes = file.readAll();
    qsizetype from = 0;
    // The mark is kept out of m_text because SaveComplete writes one of its own.
    if (bytes.startsWith("\xFF\xFE"))
        from = 2;
    // Reads the bytes as QChars in host order, which fits UTF-16LE on a little-endian machine. The
    // division drops an odd last byte: 7 bytes give 3 characters.
    m_text = QString(reinterpret_cast<const QChar*>(bytes.constData() + from),
                     (bytes.size() - from) / 2);
    Scan();
}

// Walks the text once, with i at the place to search from; every branch moves i forward, so the
// loop ends. References are only recorded during the walk and resolved after it, when the page's
// base is known.
void CReportPageFile::Scan() {
    const QString& t = m_text;
    const qsizetype n = t.size();
    QString baseHref;
    bool haveBase = false;
    qsizetype i = 0;
    while ((i = t.indexOf(QLatin1Char('<'), i)) >= 0) {
        // A comment may hold ">" and whole tags, so it is skipped up to its own end mark; an
        // unclosed one swallows the rest of the page.
        if (t.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = t.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (t[i + 1] == QLatin1Char('!') || t[i + 1] == QLatin1Char('?') ||
                          t[i + 1] == QLatin1Char('/'))) {
            const qsizetype end = t.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        qsizetype p = i + 1;
        while (p < n &&
               (t[p].isLetterOrNumber() || t[p] == QLatin1Char('-') || t[p] == QLatin1Char(':')))
            ++p;
        // A "<" without a name after it, as in "a < b", is text.
        if (p == i + 1) {
            ++i;
            continue;
        }
        const QString element = t.mid(i + 1, p - i - 1).toLower();

        // A start of -1 marks an attribute without a value, such as "disabled"; an empty value has
        // a valid start and length 0.
        struct Attribute {
            QString name;
            qsizetype start = -1;
            qsizetype length = 0;
        };
        QList<Attribute> attributes;
        for (;;) {
            while (p < n && (t[p].isSpace() || t[p] == QLatin1Char('/')))
                ++p;
            if (p >= n || t[p] == QLatin1Char('>'))
                break;
            const qsizetype nameStart = p;
            while (p < n && !t[p].isSpace() && t[p] != QLatin1Char('=') &&
                   t[p] != QLatin1Char('>') && t[p] != QLatin1Char('/'))
                ++p;
            if (p == nameStart) {
                ++p; // a stray '='
                continue;
            }
            Attribute a{t.mid(nameStart, p - nameStart).toLower()};
            // Looks ahead with q so that p moves past the blanks only when "=" follows. Either way
            // the next attribute's name is not taken for this one's value.
            qsizetype q = p;
            while (q < n && t[q].isSpace())
                ++q;
            if (q < n && t[q] == QLatin1Char('=')) {
                p = q + 1;
                while (p < n && t[p].isSpace())
                    ++p;
                if (p < n && (t[p] == QLatin1Char('"') || t[p] == QLatin1Char('\''))) {
                    const QChar quote = t[p];
                    // The span excludes the quotes, so a rewritten value stays enclosed. A quoted
                    // value may contain ">"; without a closing quote it runs to the end of the
                    // page.
                    a.start = p + 1;
                    qsizetype end = t.indexOf(quote, a.start);
                    if (end < 0)
                        end = n;
                    a.length = end - a.start;
                    p = std::min(end + 1, n);
                } else {
                    a.start = p;
                    while (p < n && !t[p].isSpace() && t[p] != QLatin1Char('>'))
                        ++p;
                    a.length = p - a.start;
                }
            }
            attributes.append(a);
        }
        const qsizetype tagEnd = std::min(p + 1, n);

        bool stylesheetOrIcon = false;
        // Needs a pass of its own, since href may stand before rel in the tag. Matching by
        // substring also accepts "shortcut icon".
        for (const Attribute& a : attributes) {
            if (a.name == QLatin1String("rel") && a.start >= 0) {
                const QString rel = t.mid(a.start, a.length).toLower();
                stylesheetOrIcon = rel.contains(QLatin1String("stylesheet")) ||
                                   rel.contains(QLatin1String("icon"));
            }
        }
        for (const Attribute& a : attributes) {
            if (a.start < 0)
                continue;
            // The first href of a base element counts, as in browsers. Its attributes are not
            // recorded as references because SaveComplete removes the whole tag.
            if (element == QLatin1String("base")) {
                if (a.name == QLatin1String("href") && !haveBase) {
                    haveBase = true;
                    baseHref = DecodeAttribute(t.mid(a.start, a.length)).trimmed();
                }
                continue;
            }
            // Values marked as resources are candidates for copying. The others, such as a link's
            // href or a script's src, are kept so that SaveComplete can make them absolute when it
            // drops the base.
            const bool resource = a.name == QLatin1String("background") ||
                                  (a.name == QLatin1String("src") && ShowsItsSource(element)) ||
                                  (a.name == QLatin1String("poster")) ||
                                  (a.name == QLatin1String("href") &&
                                   element == QLatin1String("link") && stylesheetOrIcon);
            if (resource || a.name == QLatin1String("src") || a.name == QLatin1String("href"))
                m_references.append({a.start, a.length, resource});
        }
        if (element == QLatin1String("base"))
            m_baseTags.append({i, tagEnd - i});

        i = tagEnd;
        // Resumes at the closing tag itself, which the next turn skips like other closing tags.
        // Without one, nothing more is scanned.
        if (IsRawTextElement(element)) {
            const qsizetype end = t.indexOf(QLatin1String("</") + element, i, Qt::CaseInsensitive);
            i = end < 0 ? n : end;
        }
    }

    const QUrl fileUrl = QUrl::fromLocalFile(m_path);
    m_base = haveBase ? fileUrl.resolved(QUrl(baseHref)) : fileUrl;
    for (const Reference& r : m_references) {
        if (!r.resource)
            continue;
        const QString value = DecodeAttribute(t.mid(r.start, r.length)).trimmed();
        if (value.isEmpty())
            continue;
        // Dropping the fragment lets "a.svg#x" and "a.svg#y" share one resource.
        const QUrl url = m_base.resolved(QUrl(value)).adjusted(QUrl::RemoveFragment);
        const QString local = LocalPathOf(url);
        // Remote addresses and files that do not exist get no resource entry, so neither save
        // tries to copy them.
        if (local.isEmpty() || !IsRegularFile(local))
            continue;
        // One entry per local path: a logo used three times is stored once, with three spans to
        // rewrite.
        auto it = std::find_if(m_resources.begin(), m_resources.end(),
                               [&](const Resource& known) { return known.localPath == local; });
        if (it == m_resources.end()) {
            m_resources.append({local, url, {}});
            it = m_resources.end() - 1;
        }
        it->spans.append({r.start, r.length});
    }
}

// Copies the resources first and writes the page last, so a failed copy throws while an earlier
// page at the target is still intact.
void CReportPageFile::SaveComplete(const QString& target) const {
    const QFileInfo info(target);
    // Drops just the last suffix: "Report 1.2.htm" gets the folder "Report 1.2_files".
    const QString folderName = info.completeBaseName() + QStringLiteral("_files");
    const QString folder = info.absolutePath() + QLatin1Char('/') + folderName;

    struct Edit {
        qsizetype start;
        qsizetype length;
        QString text;
    };
    QList<Edit> edits;
    if (!m_resources.isEmpty()) {
        if (!QDir().mkpath(folder))
            throw CSaveError("cannot create the folder " + folder.toStdString());
        ApplySavedFileMode(folder, true);
    }
    QSet<QString> used;
    QSet<qsizetype> rewritten;
    QStringList copies;
    for (const Resource& r : m_resources) {
        // Resources from different folders may share a file name; the second "logo.png" is copied
        // as "logo-2.png".
        const QString name = UniqueName(QFileInfo(r.localPath).fileName(), used);
        const QString copy = folder + QLatin1Char('/') + name;
        if (!CopyFileOverwrite(CString(r.localPath.toStdU16String()),
                               CString(copy.toStdU16String())))
            throw CSaveError("cannot copy " + r.localPath.toStdString() + " to " +
                             copy.toStdString());
        copies.append(copy);
        // The parts are encoded separately so that the slash between them stays a separator:
        // "My%20Report_files/logo.png".
        const QString reference = EscapeAttribute(QString::fromLatin1(
            QUrl::toPercentEncoding(folderName) + '/' + QUrl::toPercentEncoding(name)));
        for (const auto& span : r.spans) {
            edits.append({span.first, span.second, reference});
            rewritten.insert(span.first);
        }
    }
    // The copies are named relative to the saved page: a <base> would lead them astray, so it
    // goes, and the references it served are written out in full.
    if (!m_baseTags.isEmpty()) {
        for (const auto& tag : m_baseTags)
            edits.append({tag.first, tag.second, QString()});
        // Values already pointing at copies are passed over, since a second edit at the same place
        // would spoil the first. Empty values, bare fragments and addresses with a scheme stay as
        // written.
        for (const Reference& r : m_references) {
            if (rewritten.contains(r.start))
                continue;
            const QString value = DecodeAttribute(m_text.mid(r.start, r.length)).trimmed();
            const QUrl url(value);
            if (value.isEmpty() || value.startsWith(QLatin1Char('#')) || !url.isRelative())
                continue;
            edits.append({r.start, r.length,
                          EscapeAttribute(m_base.resolved(url).toString(QUrl::FullyEncoded))});
        }
    }
    // Working from the end backwards keeps the remaining offsets valid: a change at 100 does not
    // move the text at 40.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.start > b.start; });
    QString page = m_text;
    for (const Edit& e : edits)
        page.replace(e.start, e.length, e.text);

    // UTF-16LE behind its byte-order mark: a browser reads it so whatever the page's meta says.
    QByteArray bytes("\xFF\xFE", 2);
    // Writes the low byte first whatever the host's byte order: U+20AC becomes AC 20.
    for (QChar c : page) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteWhole(target, bytes);
    // The copies would keep the private mode of the temporary folder: whoever may read the
    // saved page may read its images too.
    ApplySavedFileMode(target);
    for (const QString& copy : copies)
        ApplySavedFileMode(copy);
}

// Builds the whole archive in memory, the page as the first part and one part per resource, so
// nothing reaches the target until each resource has been read.
void CReportPageFile::SaveArchive(const QString& target) const {
    const QByteArray boundary =
        "----=_NextPart_Tessarel_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // Addresses inside the archive. The engine serves an archive's parts to it under any
    // address but file: ones, and a name under .invalid can never reach a network. A local
    // path keeps its place below that root, so that "image.jpg" beside the page and an
    // absolute path resolve as they did beside the report file.
    const auto inArchive = [](const QString& localPath) {
        QUrl url(QStringLiteral("http://tessarel-report.invalid"));
        // DecodedMode takes the path literally, so a "%" in a file name is encoded as "%25" and
        // not read as an escape.
        url.setPath(localPath, QUrl::DecodedMode);
        return url;
    };
    const QByteArray location = inArchive(m_path).toEncoded();
    // References the page could not resolve into the archive by themselves (a file: URL, or
    // any reference under a <base> of the page) name their part in full.
    QString page = m_text;
    QList<QPair<QPair<qsizetype, qsizetype>, QString>> edits;
    for (const Resource& r : m_resources) {
        for (const auto& span : r.spans) {
            const QString value = DecodeAttribute(m_text.mid(span.first, span.second)).trimmed();
            // Without a base, "logo.png" resolves against the page's archive address to the very
            // address its part carries, so it can stay. The base tag remains in the archived page,
            // which is why references under it are written in full.
            if (m_baseTags.isEmpty() && QUrl(value).scheme().isEmpty())
                continue;
            edits.append(
                {span, EscapeAttribute(inArchive(r.localPath).toString(QUrl::FullyEncoded))});
        }
    }
    std::sort(edits.begin(), edits.end(),
              [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
    for (const auto& e : edits)
        page.replace(e.first.first, e.first.second, e.second);
    QByteArray out;
    out += "From: <Saved by Tessarel>\r\n";
    out += "Snapshot-Content-Location: " + location + "\r\n";
    // The C locale gives the English day and month names the header needs in any user language.
    // The time must be UTC because the offset is written as fixed text.
    out += "Date: " +
           QLocale::c()
               .toString(QDateTime::currentDateTimeUtc(),
                         QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000"))
               .toLatin1() +
           "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"" + boundary +
           "\"\r\n\r\n";
    // The page as written, in UTF-8 and labelled so; a meta charset inside yields to the label.
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    // Base64 text contains no hyphen, so no line of a part's body can be mistaken for a boundary.
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Location: " + location + "\r\n\r\n";
    out += Base64Lines(page.toUtf8());
    const QMimeDatabase mimes;
    for (const Resource& r : m_resources) {
        QFile file(r.localPath);
        // The file is read now, not when the page was loaded; one that has gone since then fails
        // the save.
        if (!file.open(QIODevice::ReadOnly))
            throw CSaveError("cannot read " + r.localPath.toStdString());
        const QByteArray data = file.readAll();
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " +
               mimes.mimeTypeForFileNameAndData(r.localPath, data).name().toLatin1() + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        // Must equal the address written into the page by the edits above, or the reference would
        // find no part.
        out += "Content-Location: " + inArchive(r.localPath).toEncoded() + "\r\n\r\n";
        out += Base64Lines(data);
    }
    // The trailing hyphens mark the end of the last part.
    out += "--" + boundary + "--\r\n";

    WriteWhole(target, out);
    ApplySavedFileMode(target);
}

} // namespace tessarel
