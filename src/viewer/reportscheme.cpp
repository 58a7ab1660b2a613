#include "reportscheme.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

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

bool ReadLocalResource(const QString& path, QByteArray* contents) {
    const QByteArray native = QFile::encodeName(path);
    // Opened before anything is checked, so that the checks are of what is read: a FIFO
    // swapped in after a check would otherwise block the thread that serves the page.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxLocalResourceBytes)
        return false;
    // /proc and /sys files call themselves regular, report no size and may never end.
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0 || fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC)
        return false;
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break; // shrank while read: what is there
        done += n;
    }
    bytes.truncate(done);
    *contents = std::move(bytes);
    return true;
}

namespace {

// A stylesheet without a declared charset takes the page's, UTF-16LE, and reads as garbage: its
// own @charset rule, else UTF-8 (a byte-order mark still wins in the engine).
QByteArray StylesheetType(const QByteArray& contents) {
    static const QByteArray rule = "@charset \"";
    if (contents.startsWith(rule)) {
        const qsizetype end = contents.indexOf('"', rule.size());
        const QByteArray name = contents.mid(rule.size(), end - rule.size());
        if (end > 0 && end - rule.size() < 40 && std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
            }))
            return "text/css;charset=" + name;
    }
    return "text/css;charset=utf-8";
}

bool IsLocalFileScheme(const QString& scheme) {
    return scheme == QLatin1String("file") || scheme == QLatin1String(kReportScheme);
}

} // namespace

void CReportRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (!IsLocalFileScheme(url.scheme()))
        return; // remote content is the settings' business; data: names no file
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        // The engine would open a file: URL itself, FIFOs and devices included: the report
        // scheme opens it the safe way instead.
        if (url.scheme() == QLatin1String("file") && url.isLocalFile())
            info.redirect(ReportUrlForFile(url.toLocalFile()));
        else if (url.scheme() == QLatin1String("file"))
            info.block(true);
        return;
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        if (url.scheme() == QLatin1String(kReportScheme) && m_handler &&
            m_handler->IsReportPage(url.path(QUrl::FullyDecoded)))
            return;
        info.block(true);
        return;
    default:
        // Frames, objects, embeds, media, workers, prefetches and the rest: never a local file.
        info.block(true);
        return;
    }
}

void InstallReportScheme(QWebEngineProfile* profile, CReportSchemeHandler* handler) {
    profile->installUrlSchemeHandler(kReportScheme, handler);
    profile->setUrlRequestInterceptor(new CReportRequestGuard(handler, profile));
}

bool RemoteContentAllowed() {
    return qEnvironmentVariable("TESSAREL_REMOTE_CONTENT") == QLatin1String("allow");
}

void ApplyReportPageSettings(QWebEngineSettings* settings) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                           RemoteContentAllowed());
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

void CReportSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    QByteArray contents;
    if (!ReadLocalResource(path, &contents)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    if (path != m_reportFile) {
        const QMimeDatabase mimes;
        QByteArray type =
            mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
        if (type == "text/css")
            type = StylesheetType(contents);
        buffer->setData(std::move(contents));
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
        return;
    }
    buffer->setData(std::move(contents));
    buffer->open(QIODevice::ReadOnly);
    // The bytes as written: the template's own doctype (or none) decides the rendering mode.
    job->reply("text/html;charset=utf-16le", buffer);
}

} // namespace tessarel
