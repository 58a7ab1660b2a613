#include "reportscheme.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <filesystem>
#include <system_error>

namespace tessarel {

bool ReportSchemeRegistered() {
    return QWebEngineUrlScheme::schemeByName(kReportScheme).name() == kReportScheme;
}

QUrl ReportUrlForFile(const QString& localPath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kReportScheme));
    url.setPath(localPath, QUrl::DecodedMode);
    return url;
}

QUrl OutsideFormOfUrl(const QUrl& url) {
    if (url.scheme() != QLatin1String(kReportScheme))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    file.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return file;
}

namespace {

QByteArray Utf16LeBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Where the <base> goes, in UTF-16 units: after a leading byte-order mark, white space and
// document type declaration. Content in front of <!DOCTYPE> would drop the page into quirks
// mode.
qsizetype BaseInsertionPoint(const QByteArray& utf16le) {
    const qsizetype units = std::min<qsizetype>(utf16le.size() / 2, 4096);
    QString head(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        head[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(utf16le[2 * i]) |
                                              (static_cast<unsigned char>(utf16le[2 * i + 1]) << 8)));
    qsizetype i = 0;
    if (i < head.size() && head[i] == QChar(0xFEFF))
        ++i;
    const qsizetype afterBom = i;
    while (i < head.size() && head[i].isSpace())
        ++i;
    if (head.mid(i, 9).compare(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) == 0) {
        const qsizetype close = head.indexOf(QLatin1Char('>'), i);
        if (close >= 0)
            return close + 1;
    }
    return afterBom;
}

QString HtmlAttribute(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}

bool IsRegularFile(const QString& path) {
    std::error_code error;
    // A FIFO or a device would block the user-interface thread that serves the request.
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

} // namespace

QByteArray ReportPageWithBase(const QByteArray& utf16le, const QString& folder) {
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString href = QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
    const QByteArray base =
        Utf16LeBytes(QStringLiteral("<base href=\"%1\">").arg(HtmlAttribute(href)));
    const qsizetype at = BaseInsertionPoint(utf16le) * 2;
    QByteArray served;
    served.reserve(utf16le.size() + base.size());
    served.append(utf16le.constData(), at);
    served.append(base);
    served.append(utf16le.constData() + at, utf16le.size() - at);
    return served;
}

void CReportSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    if (!IsRegularFile(path)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (path != m_reportFile) {
        const QMimeDatabase mimes;
        job->reply(mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1(),
                   file);
        return;
    }
    QByteArray page = file->readAll();
    delete file;
    // Without the registered scheme file: subresources are refused, so relative references
    // then resolve within this scheme and are served by this handler.
    if (ReportSchemeRegistered()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        page = ReportPageWithBase(page, slash >= 0 ? path.left(slash + 1) : QStringLiteral("/"));
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(page);
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-16le", buffer);
}

} // namespace tessarel
