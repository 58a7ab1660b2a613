#include "reportscheme.h"

#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineSettings>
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

bool IsRegularFile(const QString& path) {
    std::error_code error;
    // A FIFO or a device would block the user-interface thread that serves the request.
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

} // namespace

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
    // The bytes as written: the template's own doctype (or none) decides the rendering mode.
    job->reply("text/html;charset=utf-16le", file);
}

} // namespace tessarel
