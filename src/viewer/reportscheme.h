// The URL scheme that shows local report pages. The composer writes the page as UTF-16LE
// without a byte-order mark, which Chromium, given the file: URL, sniffs as 8-bit text and
// shows as markup full of NULs; served through this scheme the page is declared
// text/html;charset=utf-16le instead. A <base> pointing at the page's folder as a file: URL
// keeps relative references ("image.jpg") and absolute paths working and lets Save As collect
// those files.
#pragma once

#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace tessarel {

inline constexpr const char* kReportScheme = "tessarel-report";

// True when the scheme was registered before the engine started (file: subresources are then
// allowed from report pages).
bool ReportSchemeRegistered();

// tessarel-report:<path> for a local path.
QUrl ReportUrlForFile(const QString& localPath);
// The file: form of a report-scheme URL (fragment kept); other URLs unchanged.
QUrl OutsideFormOfUrl(const QUrl& url);

// The bytes served for a report page: the UTF-16LE text with a <base> element for its folder
// behind a leading document type declaration (or at the start). Public for tests.
QByteArray ReportPageWithBase(const QByteArray& utf16le, const QString& folder);

class CReportSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The page Navigate shows; it is served as UTF-16LE HTML. Other paths are served by type.
    void setReportFile(const QString& path) { m_reportFile = path; }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString m_reportFile;
};

} // namespace tessarel
