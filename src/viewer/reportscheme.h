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
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;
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

// The largest local file a report page may load (an image, a stylesheet, a font, the page).
inline constexpr long long kMaxLocalResourceBytes = 256LL * 1024 * 1024;

// Opens a local file the page names the way that cannot block or run without end: opened
// first (non-blocking, no controlling terminal), then the open descriptor must be a regular
// file outside /proc and /sys, no larger than kMaxLocalResourceBytes; at most its size at open
// is read. Returns false (contents untouched) for anything else.
bool ReadLocalResource(const QString& path, QByteArray* contents);

class CReportSchemeHandler;

// Lets a report page load from local files only what a report shows: images, stylesheets and
// fonts, served by the report scheme (which opens them safely), and the report page itself.
// Frames, objects, embeds, media and any other document from a local file are refused, whatever
// the page says: the receipt lines come from outside and must not pull local files into the
// window, the print or a saved copy.
class CReportRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit CReportRequestGuard(const CReportSchemeHandler* handler, QObject* parent = nullptr)
        : QWebEngineUrlRequestInterceptor(parent), m_handler(handler) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const CReportSchemeHandler* m_handler;
};

class CReportSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The page Navigate shows; it is served as UTF-16LE HTML. Other paths are served by type.
    void setReportFile(const QString& path) { m_reportFile = path; }
    const QString& reportFile() const { return m_reportFile; }
    // Whether path is a report page that may be loaded as a main frame; a handler serving
    // several pages at once says so for each of them.
    virtual bool IsReportPage(const QString& path) const {
        return !m_reportFile.isEmpty() && path == m_reportFile;
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString m_reportFile;
};

// Serves the report scheme of profile through handler and guards every request of its pages
// (CReportRequestGuard, owned by the profile). Both must outlive the profile's pages.
void InstallReportScheme(QWebEngineProfile* profile, CReportSchemeHandler* handler);

} // namespace tessarel
