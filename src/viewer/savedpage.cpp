#include "savedpage.h"

#include "files.h"
#include "reportscheme.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel {
namespace {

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

QString LocalPathOf(const QUrl& url) {
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String(kReportScheme))
        return url.path(QUrl::FullyDecoded);
    return QString();
}

// The longest name most file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

// name cut, by whole characters, to at most bytes in UTF-8.
QString FitBytes(const QString& name, qsizetype bytes) {
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype n = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const qsizetype size = name.mid(i, n).toUtf8().size();
        if (used + size > bytes)
            break;
        out += name.mid(i, n);
        used += size;
        i += n - 1;
    }
    return out;
}

// A name not yet in use, compared without case (the saved folder may land on a file system
// that ignores case), that fits a file system's name with the number that sets it apart.
QString UniqueName(QString name, QSet<QString>& used) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("file");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    QString ext = dot > 0 ? name.mid(dot) : QString();
    if (ext.toUtf8().size() > 32)
        ext.clear();
    QString candidate = FitBytes(stem, kMaxNameBytes - ext.toUtf8().size()) + ext;
    for (int n = 2; used.contains(candidate.toLower()); ++n) {
        const QString number = QStringLiteral("-%1").arg(n);
        candidate =
            FitBytes(stem, kMaxNameBytes - ext.toUtf8().size() - number.size()) + number + ext;
    }
    used.insert(candidate.toLower());
    return candidate;
}

// How a save names the report and what it carries off, whatever form it takes: the page as
// NAME.htm (NAME: the file saved to, without its extension) and each file it carries under its
// own name, made unique, in NAME_files/. The complete page is written so; the web archive names
// its parts so, and none of them after a folder of the machine it was saved on.
class CSavedNames {
public:
    explicit CSavedNames(const QString& target)
        : m_baseName(QFileInfo(target).completeBaseName()),
          m_folderName(m_baseName + QStringLiteral("_files")) {}
    QString pageName() const { return m_baseName + QStringLiteral(".htm"); }
    const QString& folderName() const { return m_folderName; }
    // The name the file at path is carried under.
    QString Take(const QString& path) { return UniqueName(QFileInfo(path).fileName(), m_used); }

private:
    QString m_baseName;
    QString m_folderName;
    QSet<QString> m_used;
};

bool StartsWith(const QByteArray& bytes, qsizetype at, const char* magic, qsizetype size) {
    return bytes.size() >= at + size && std::memcmp(bytes.constData() + at, magic, size) == 0;
}

// Text that a browser reads as UTF-8 without a replacement: no NUL, no control character but
// the white space CSS and XML use.
bool IsPlainText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r') && c != QLatin1Char('\f');
    });
}

// The picture formats the engine draws, by their first bytes.
bool LooksLikeImage(const QByteArray& b) {
    if (StartsWith(b, 0, "\x89PNG\r\n\x1a\n", 8) || StartsWith(b, 0, "\xFF\xD8\xFF", 3) ||
        StartsWith(b, 0, "GIF87a", 6) || StartsWith(b, 0, "GIF89a", 6) ||
        (StartsWith(b, 0, "RIFF", 4) && StartsWith(b, 8, "WEBP", 4)) ||
        (StartsWith(b, 0, "BM", 2) && b.size() > 26) || StartsWith(b, 0, "\0\0\1\0", 4) ||
        StartsWith(b, 0, "\0\0\2\0", 4) ||
        (StartsWith(b, 4, "ftyp", 4) &&
         (StartsWith(b, 8, "avif", 4) || StartsWith(b, 8, "avis", 4))))
        return true;
    // SVG is text: an XML document whose root is <svg>.
    if (!IsPlainText(b))
        return false;
    const QString head = QString::fromUtf8(b.left(4096)).trimmed();
    return head.contains(QLatin1String("<svg"), Qt::CaseInsensitive) &&
           (head.startsWith(QLatin1String("<?xml")) || head.startsWith(QLatin1String("<svg")) ||
            head.startsWith(QLatin1String("<!--")) ||
            head.startsWith(QLatin1String("<!DOCTYPE svg"), Qt::CaseInsensitive) ||
            head.startsWith(QChar(0xFEFF)));
}

bool LooksLikeFont(const QByteArray& b) {
    return StartsWith(b, 0, "wOFF", 4) || StartsWith(b, 0, "wOF2", 4) ||
           StartsWith(b, 0, "\0\1\0\0", 4) || StartsWith(b, 0, "OTTO", 4) ||
           StartsWith(b, 0, "true", 4) || StartsWith(b, 0, "ttcf", 4);
}

// What the report scheme serves as a stylesheet (by its name), and text.
bool LooksLikeStylesheet(const QString& path, const QByteArray& b) {
    const QMimeDatabase mimes;
    return mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name() ==
               QLatin1String("text/css") &&
           IsPlainText(b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b);
}

// A reference inside CSS text: [start, start + length) spans the whole url(...) token, or the
// quoted string of an @import.
struct CssReference {
    qsizetype start = 0;
    qsizetype length = 0;
    QString value;
    bool import = false;
    bool url = false; // written as url(...)
};

QList<CssReference> FindCssReferences(const QString& css) {
    QList<CssReference> found;
    const qsizetype n = css.size();
    bool afterImport = false;
    for (qsizetype i = 0; i < n;) {
        if (css.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const QChar c = css[i];
        if (c == QLatin1Char('@') &&
            css.mid(i, 7).compare(QLatin1String("@import"), Qt::CaseInsensitive) == 0) {
            afterImport = true;
            i += 7;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype end = i + 1;
            while (end < n && css[end] != c) {
                if (css[end] == QLatin1Char('\\'))
                    ++end;
                ++end;
            }
            if (afterImport)
                found.append(
                    {i, std::min(end + 1, n) - i, css.mid(i + 1, end - i - 1), true, false});
            afterImport = false;
            i = end + 1;
            continue;
        }
        const bool identifierBefore =
            i > 0 && (css[i - 1].isLetterOrNumber() || css[i - 1] == QLatin1Char('-') ||
                      css[i - 1] == QLatin1Char('_'));
        if (!identifierBefore &&
            css.mid(i, 4).compare(QLatin1String("url("), Qt::CaseInsensitive) == 0) {
            qsizetype p = i + 4;
            while (p < n && css[p].isSpace())
                ++p;
            QString value;
            qsizetype end = -1;
            if (p < n && (css[p] == QLatin1Char('"') || css[p] == QLatin1Char('\''))) {
                const QChar quote = css[p];
                qsizetype q = p + 1;
                while (q < n && css[q] != quote) {
                    if (css[q] == QLatin1Char('\\'))
                        ++q;
                    ++q;
                }
                value = css.mid(p + 1, q - p - 1);
                end = css.indexOf(QLatin1Char(')'), q);
            } else {
                end = css.indexOf(QLatin1Char(')'), p);
                value = css.mid(p, (end < 0 ? n : end) - p).trimmed();
            }
            if (end < 0)
                break;
            found.append({i, end + 1 - i, value, afterImport, true});
            afterImport = false;
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char(';') || c == QLatin1Char('{'))
            afterImport = false;
        ++i;
    }
    return found;
}

QString CssString(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\a "));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// One image candidate of a srcset: [start, start + length) of its URL.
struct SrcsetCandidate {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end = 0; // behind its descriptors and its comma
};

QList<SrcsetCandidate> SplitSrcset(const QString& value) {
    QList<SrcsetCandidate> out;
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (value[i].isSpace() || value[i] == QLatin1Char(',')))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !value[i].isSpace())
            ++i;
        qsizetype urlEnd = i;
        // A URL's own trailing commas end the candidate.
        while (urlEnd > start && value[urlEnd - 1] == QLatin1Char(','))
            --urlEnd;
        qsizetype end = i;
        if (urlEnd == i) {
            const qsizetype comma = value.indexOf(QLatin1Char(','), i);
            end = comma < 0 ? n : comma + 1;
        }
        out.append({start, urlEnd - start, end});
        i = end;
    }
    return out;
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

// Decides, for one save, which local files go with the page: each at most once, read once
// through a descriptor that cannot block, checked by content, all within one ceiling. A
// stylesheet that goes is stored with its own references rewritten (its @import and url()
// targets go under the same rules).
class CCopyCollector {
public:
    enum class Want { Image, Stylesheet, ImageOrFont };
    // Stores bytes (of the file at path, to get mode) and returns the name it is stored under,
    // empty when it could not be stored (nothing of it is then left).
    using Store = std::function<QString(const QString& path, const QByteArray& bytes, mode_t mode)>;
    // How a stored stylesheet refers to another stored file, by that file's name.
    using CssName = std::function<QString(const QString& name)>;

    CCopyCollector(QString pageFolder, std::function<bool(const QString&)> loaded, Store store,
                   CssName cssName)
        : m_pageFolder(std::move(pageFolder)), m_loaded(std::move(loaded)),
          m_store(std::move(store)), m_cssName(std::move(cssName)) {}

    // The name the file at path is stored under, or empty when it stays behind (then named).
    QString Take(const QString& path, Want want, int depth = 0) {
        if (const auto it = m_done.constFind(path); it != m_done.constEnd())
            return it.value();
        if (m_busy.contains(path) || depth > 8)
            return QString(); // a stylesheet that imports itself
        m_busy.insert(path);
        const QString name = Copy(path, want, depth);
        m_busy.remove(path);
        m_done.insert(path, name);
        if (name.isEmpty())
            LeaveOut(path);
        return name;
    }
    void LeaveOut(const QString& path) {
        if (!m_leftOut.contains(path))
            m_leftOut.append(path);
    }
    const QStringList& leftOut() const { return m_leftOut; }

private:
    QString Copy(const QString& path, Want want, int depth) {
        // Only what the view loaded: a reference the page never showed is not carried off.
        if (!m_loaded || !m_loaded(path))
            return QString();
        struct stat st {};
        QByteArray bytes;
        if (!ReadLocalResource(path, &bytes, &m_budget, nullptr, &st))
            return QString();
        bool fits = false;
        switch (want) {
        case Want::Image:
            fits = LooksLikeImage(bytes);
            break;
        case Want::ImageOrFont:
            fits = LooksLikeImage(bytes) || LooksLikeFont(bytes);
            break;
        case Want::Stylesheet:
            fits = LooksLikeStylesheet(path, bytes);
            break;
        }
        if (!fits)
            return QString();
        if (want == Want::Stylesheet)
            bytes = RewriteStylesheet(path, bytes, depth);
        // Never readable by more than the file it copies; but the page's own folder is the
        // private temporary folder, whose copies of the frame and the logo are private only
        // because the folder is: whoever may read the saved page may read its evidence too.
        const bool beside = QFileInfo(path).absolutePath() == m_pageFolder;
        return m_store(path, bytes, SavedFileMode() & (beside ? 0777 : st.st_mode & 0777));
    }

    QByteArray RewriteStylesheet(const QString& path, const QByteArray& bytes, int depth) {
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        QString css = QString::fromUtf8(bom ? bytes.mid(3) : bytes);
        const QUrl self = QUrl::fromLocalFile(path);
        const QList<CssReference> refs = FindCssReferences(css);
        for (auto it = refs.crbegin(); it != refs.crend(); ++it) {
            const QString value = it->value.trimmed();
            if (value.isEmpty() || value.startsWith(QLatin1Char('#')))
                continue;
            const QUrl target = self.resolved(QUrl(value)).adjusted(QUrl::RemoveFragment);
            const QString local = LocalPathOf(target);
            if (local.isEmpty())
                continue; // remote, or data: the engine's business
            const QString name =
                Take(local, it->import ? Want::Stylesheet : Want::ImageOrFont, depth + 1);
            const QString reference = CssString(name.isEmpty() ? QString() : m_cssName(name));
            css.replace(it->start, it->length,
                        it->url ? QStringLiteral("url(%1)").arg(reference) : reference);
        }
        // Read as UTF-8 (it was checked to be): a stylesheet without a byte-order mark takes
        // the encoding of the page that links it, and the saved page is UTF-16.
        return QByteArray("\xEF\xBB\xBF") + css.toUtf8();
    }

    QString m_pageFolder;
    std::function<bool(const QString&)> m_loaded;
    Store m_store;
    CssName m_cssName;
    CLocalBudget m_budget;
    QHash<QString, QString> m_done;
    QSet<QString> m_busy;
    QStringList m_leftOut;
};

CReportPageFile::CReportPageFile(const QString& path, std::function<bool(const QString&)> loaded)
    : m_path(QFileInfo(path).absoluteFilePath()), m_loaded(std::move(loaded)) {
    QByteArray bytes;
    // The page is opened as its images are: a FIFO in its place cannot hang the window.
    if (!ReadLocalResource(m_path, &bytes))
        throw CSaveError("the report page " + m_path.toStdString() + " cannot be read");
    qsizetype from = 0;
    if (bytes.startsWith("\xFF\xFE"))
        from = 2;
    m_text = QString(reinterpret_cast<const QChar*>(bytes.constData() + from),
                     (bytes.size() - from) / 2);
    Scan();
}

void CReportPageFile::Scan() {
    const QString& t = m_text;
    const qsizetype n = t.size();
    QString baseHref;
    bool haveBase = false;
    qsizetype i = 0;
    while ((i = t.indexOf(QLatin1Char('<'), i)) >= 0) {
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
        if (p == i + 1) {
            ++i;
            continue;
        }
        const QString element = t.mid(i + 1, p - i - 1).toLower();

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
            qsizetype q = p;
            while (q < n && t[q].isSpace())
                ++q;
            if (q < n && t[q] == QLatin1Char('=')) {
                p = q + 1;
                while (p < n && t[p].isSpace())
                    ++p;
                if (p < n && (t[p] == QLatin1Char('"') || t[p] == QLatin1Char('\''))) {
                    const QChar quote = t[p];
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

        bool stylesheet = false;
        for (const Attribute& a : attributes) {
            if (a.name == QLatin1String("rel") && a.start >= 0)
                stylesheet =
                    t.mid(a.start, a.length).toLower().contains(QLatin1String("stylesheet"));
        }
        for (const Attribute& a : attributes) {
            if (a.start < 0)
                continue;
            if (element == QLatin1String("base")) {
                if (a.name == QLatin1String("href") && !haveBase) {
                    haveBase = true;
                    baseHref = DecodeAttribute(t.mid(a.start, a.length)).trimmed();
                }
                continue;
            }
            Reference r{a.start, a.length};
            if (a.name == QLatin1String("style")) {
                r.css = true;
            } else if (a.name == QLatin1String("srcset")) {
                r.kind = Kind::Image;
                r.loads = r.srcset = true;
            } else if (a.name == QLatin1String("background") || a.name == QLatin1String("poster") ||
                       (a.name == QLatin1String("src") && ShowsItsSource(element))) {
                r.kind = Kind::Image;
                r.loads = true;
            } else if (a.name == QLatin1String("href") && element == QLatin1String("link")) {
                r.kind = stylesheet ? Kind::Stylesheet : Kind::Other;
                r.loads = true;
            } else if (a.name == QLatin1String("src") ||
                       (a.name == QLatin1String("data") && element == QLatin1String("object"))) {
                r.loads = true; // a frame, a script, media, an embed
            } else if (a.name != QLatin1String("href")) {
                continue;
            }
            m_references.append(r);
        }
        if (element == QLatin1String("base"))
            m_baseTags.append({i, tagEnd - i});

        i = tagEnd;
        if (IsRawTextElement(element)) {
            const qsizetype end = t.indexOf(QLatin1String("</") + element, i, Qt::CaseInsensitive);
            if (element == QLatin1String("style")) {
                Reference r{i, (end < 0 ? n : end) - i};
                r.css = true;
                m_references.append(r);
            }
            i = end < 0 ? n : end;
        }
    }

    const QUrl fileUrl = QUrl::fromLocalFile(m_path);
    m_base = haveBase ? fileUrl.resolved(QUrl(baseHref)) : fileUrl;
}

QString CReportPageFile::Rewrite(CCopyCollector& collector,
                                 const std::function<QString(const QString& name)>& pageReference,
                                 bool dropBase) const {
    struct Edit {
        qsizetype start;
        qsizetype length;
        QString text;
    };
    QList<Edit> edits;
    using Want = CCopyCollector::Want;
    // A local reference resolved; empty for a remote one (or one that names no file).
    const auto localOf = [&](const QString& value) {
        if (value.isEmpty() || value.startsWith(QLatin1Char('#')))
            return QString();
        return LocalPathOf(m_base.resolved(QUrl(value)).adjusted(QUrl::RemoveFragment));
    };
    // A remote or relative reference as it must read once the <base> is gone.
    const auto outside = [&](const QString& value) {
        const QUrl url(value);
        if (!dropBase || value.isEmpty() || value.startsWith(QLatin1Char('#')) || !url.isRelative())
            return value;
        return m_base.resolved(url).toString(QUrl::FullyEncoded);
    };
    for (const Reference& r : m_references) {
        const QString raw = m_text.mid(r.start, r.length);
        if (r.css) {
            // A <style> element's text is raw; a style attribute's is an attribute value.
            const bool attribute = m_text[r.start - 1] != QLatin1Char('>');
            QString css = attribute ? DecodeAttribute(raw) : raw;
            const QList<CssReference> refs = FindCssReferences(css);
            bool changed = false;
            for (auto it = refs.crbegin(); it != refs.crend(); ++it) {
                const QString value = it->value.trimmed();
                const QString local = localOf(value);
                QString reference;
                if (!local.isEmpty()) {
                    const QString name =
                        collector.Take(local, it->import ? Want::Stylesheet : Want::ImageOrFont);
                    reference = name.isEmpty() ? QString() : pageReference(name);
                } else if (dropBase && !value.isEmpty() && QUrl(value).isRelative()) {
                    reference = outside(value);
                } else {
                    continue;
                }
                reference = CssString(reference);
                css.replace(it->start, it->length,
                            it->url ? QStringLiteral("url(%1)").arg(reference) : reference);
                changed = true;
            }
            if (changed)
                edits.append({r.start, r.length, attribute ? EscapeAttribute(css) : css});
            continue;
        }
        const QString value = DecodeAttribute(raw).trimmed();
        if (r.srcset) {
            QString rebuilt;
            for (const SrcsetCandidate& c : SplitSrcset(value)) {
                QString url = value.mid(c.start, c.length);
                const QString rest = value.mid(c.start + c.length, c.end - c.start - c.length)
                                         .trimmed()
                                         .remove(QRegularExpression(QStringLiteral(",$")));
                const QString local = localOf(url);
                if (!local.isEmpty()) {
                    const QString name = collector.Take(local, Want::Image);
                    if (name.isEmpty())
                        continue; // the candidate goes: nothing to point at
                    url = pageReference(name);
                } else {
                    url = outside(url);
                }
                if (!rebuilt.isEmpty())
                    rebuilt += QStringLiteral(", ");
                rebuilt += url + (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
            }
            edits.append({r.start, r.length, EscapeAttribute(rebuilt)});
            continue;
        }
        const QString local = r.loads ? localOf(value) : QString();
        if (!local.isEmpty()) {
            QString name;
            if (r.kind == Kind::Image)
                name = collector.Take(local, Want::Image);
            else if (r.kind == Kind::Stylesheet)
                name = collector.Take(local, Want::Stylesheet);
            else
                collector.LeaveOut(local); // a frame, script, icon or media: never carried off
            edits.append({r.start, r.length,
                          name.isEmpty() ? QString() : EscapeAttribute(pageReference(name))});
            continue;
        }
        if (dropBase) {
            const QString out = outside(value);
            if (out != value)
                edits.append({r.start, r.length, EscapeAttribute(out)});
        }
    }
    // The copies are named relative to the saved page: a <base> would lead them astray, so it
    // goes, and the references it served are written out in full.
    if (dropBase) {
        for (const auto& tag : m_baseTags)
            edits.append({tag.first, tag.second, QString()});
    }
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.start > b.start; });
    QString page = m_text;
    for (const Edit& e : edits)
        page.replace(e.start, e.length, e.text);
    return page;
}

namespace {

// Writes bytes as folder/name with mode, through a private name renamed into place: a copy that
// fails leaves nothing, neither a partial file nor a file readable by others meanwhile.
bool WriteCopy(const QString& folder, const QString& name, const QByteArray& bytes, mode_t mode) {
    QByteArray part = QFile::encodeName(folder + QStringLiteral("/.tessarel-copy-XXXXXX"));
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ::close(fd) == 0 && ok;
    // rename() replaces a link of that name instead of writing through it.
    ok = ok && ::rename(part.constData(), QFile::encodeName(folder + QLatin1Char('/') + name)) == 0;
    if (!ok)
        ::unlink(part.constData());
    return ok;
}

} // namespace

QStringList CReportPageFile::SaveComplete(const QString& target) const {
    const QFileInfo info(target);
    CSavedNames names(target);
    const QString& folderName = names.folderName();
    const QString folder = info.absolutePath() + QLatin1Char('/') + folderName;

    bool folderMade = false;
    QString folderError;
    CCopyCollector collector(
        QFileInfo(m_path).absolutePath(), m_loaded,
        [&](const QString& path, const QByteArray& bytes, mode_t mode) {
            if (!folderMade && folderError.isEmpty()) {
                if (QDir().mkpath(folder)) {
                    folderMade = true;
                    ApplySavedFileMode(folder, true);
                } else {
                    folderError = folder;
                }
            }
            if (!folderMade)
                return QString();
            const QString name = names.Take(path);
            return WriteCopy(folder, name, bytes, mode) ? name : QString();
        },
        [](const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); });
    const QString page = Rewrite(
        collector,
        [&](const QString& name) {
            return QString::fromLatin1(QUrl::toPercentEncoding(folderName) + '/' +
                                       QUrl::toPercentEncoding(name));
        },
        true);

    // UTF-16LE behind its byte-order mark: a browser reads it so whatever the page's meta says.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + page.size() * 2);
    for (QChar c : page) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteWhole(target, bytes);
    ApplySavedFileMode(target);
    return collector.leftOut();
}

QStringList CReportPageFile::SaveArchive(const QString& target) const {
    const QByteArray boundary =
        "----=_NextPart_Tessarel_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // Addresses inside the archive. The engine serves an archive's parts to it under any
    // address but file: ones, and a name under .invalid can never reach a network. The page
    // and its parts are named as the complete page names its files, relative to that root:
    // the archive names no folder of this machine (the private temporary folder least of all).
    CSavedNames names(target);
    const auto inArchive = [](const QString& name) {
        QUrl url(QStringLiteral("http://tessarel-report.invalid"));
        url.setPath(QLatin1Char('/') + name, QUrl::DecodedMode);
        return url;
    };
    const auto partAddress = [&](const QString& name) {
        return inArchive(names.folderName() + QLatin1Char('/') + name);
    };
    const QByteArray location = inArchive(names.pageName()).toEncoded();
    // The parts go to a private file first: the page, which comes first, is known only once
    // every file has been decided, and the parts need not all be held in memory.
    QTemporaryFile parts;
    if (!parts.open())
        throw CSaveError(parts.errorString().toStdString());
    const QMimeDatabase mimes;
    bool partsOk = true;
    CCopyCollector collector(
        QFileInfo(m_path).absolutePath(), m_loaded,
        [&](const QString& path, const QByteArray& data, mode_t) {
            QByteArray head = "--" + boundary + "\r\n";
            head +=
                "Content-Type: " + mimes.mimeTypeForFileNameAndData(path, data).name().toLatin1() +
                "\r\n";
            head += "Content-Transfer-Encoding: base64\r\n";
            const QString name = names.Take(path);
            head += "Content-Location: " + partAddress(name).toEncoded() + "\r\n\r\n";
            const QByteArray body = Base64Lines(data);
            if (parts.write(head) != head.size() || parts.write(body) != body.size()) {
                partsOk = false;
                return QString();
            }
            return name;
        },
        [&](const QString& name) { return partAddress(name).toString(QUrl::FullyEncoded); });
    const QString page = Rewrite(
        collector,
        [&](const QString& name) { return partAddress(name).toString(QUrl::FullyEncoded); }, false);
    if (!partsOk)
        throw CSaveError(parts.errorString().toStdString());

    QSaveFile file(QFileInfo(target).absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        throw CSaveError(file.errorString().toStdString());
    QByteArray out;
    out += "From: <Saved by Tessarel>\r\n";
    out += "Snapshot-Content-Location: " + location + "\r\n";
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
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Location: " + location + "\r\n\r\n";
    out += Base64Lines(page.toUtf8());
    bool ok = file.write(out) == out.size();
    parts.seek(0);
    while (ok && !parts.atEnd()) {
        const QByteArray chunk = parts.read(1 << 20);
        ok = !chunk.isEmpty() && file.write(chunk) == chunk.size();
    }
    const QByteArray end = "--" + boundary + "--\r\n";
    ok = ok && file.write(end) == end.size();
    if (!ok || !file.commit())
        throw CSaveError(file.errorString().toStdString());
    ApplySavedFileMode(target);
    return collector.leftOut();
}

} // namespace tessarel
