// The URL scheme that shows local report pages. The composer writes the page as UTF-16LE
// without a byte-order mark, which Chromium, given the file: URL, sniffs as 8-bit text and
// shows as markup full of NULs; served through this scheme the page is declared
// text/html;charset=utf-16le instead. The page's bytes are served as written, and its folder
// is served through the same scheme, so that relative references ("image.jpg") and absolute
// paths resolve as they would beside the file, with nothing inserted: a template keeps its
// rendering mode and its own <base>.
#pragma once

#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineSettings;

namespace tessarel {

inline constexpr const char* kReportScheme = "tessarel-report";

// True when the scheme was registered before the engine started (file: subresources are then
// allowed from report pages).
bool ReportSchemeRegistered();

// tessarel-report:<path> for a local path.
QUrl ReportUrlForFile(const QString& localPath);
// The file: form of a report-scheme URL (fragment kept); other URLs unchanged.
QUrl OutsideFormOfUrl(const QUrl& url);

// Whether a report page may load remote images and stylesheets: only when the integrator set
// TESSAREL_REMOTE_CONTENT=allow. Off by default: the receipt lines come from a point-of-sale
// system, and a page built from them must not call out.
bool RemoteContentAllowed();

// The settings of every page that shows a report: no script, no windows, no plug-ins, remote
// content as RemoteContentAllowed says.
void ApplyReportPageSettings(QWebEngineSettings* settings);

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
