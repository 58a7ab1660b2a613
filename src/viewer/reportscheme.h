// The URL scheme that shows local report pages. The composer writes the page as UTF-16LE
// without a byte-order mark, which Chromium, given the file: URL, sniffs as 8-bit text and
// shows as markup full of NULs; served through this scheme the page is declared
// text/html;charset=utf-16le instead. The page's bytes are served as written, and its folder
// is served through the same scheme, so that relative references ("image.jpg") and absolute
// paths resolve as they would beside the file, with nothing inserted: a template keeps its
// rendering mode and its own <base>.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;
class QWebEngineSettings;
struct stat;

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

// The most one report pulls from local files in all: what its view loads (and so prints and
// previews), what one save copies, what one page of `pdf` loads. A receipt line that names one
// large file hundreds of times would otherwise fill memory or the disk.
inline constexpr long long kMaxReportLocalBytes = 512LL * 1024 * 1024;

// The bytes one report has pulled from local files, against a ceiling.
class CLocalBudget {
public:
    explicit CLocalBudget(long long ceiling = kMaxReportLocalBytes) : m_ceiling(ceiling) {}
    // Takes bytes from what is left; false, taking nothing, when they do not fit.
    bool Take(long long bytes) {
        if (bytes < 0 || bytes > m_ceiling - m_used)
            return false;
        m_used += bytes;
        return true;
    }
    long long used() const { return m_used; }
    long long ceiling() const { return m_ceiling; }

private:
    long long m_ceiling;
    long long m_used = 0;
};

// Whether path leads into /proc, /sys or /dev (/dev/shm, a plain memory file system, excepted)
// by its name or through any symbolic link on the way: /proc/self/fd/N opens the host's own
// files, whatever file system they lie on.
bool LeadsIntoSystemFolders(const QString& path);

// Opens a local file the page names the way that cannot block or run without end: opened
// first (non-blocking, no controlling terminal), then the open descriptor must be a regular
// file outside /proc, /sys and /dev (by name and by file system), no larger than
// kMaxLocalResourceBytes. Returns the descriptor (the caller closes it) and, through st, its
// status at open; -1 for anything else.
int OpenLocalResource(const QString& path, struct stat* st);

// Reads at most the size at open of a file opened by OpenLocalResource. With a budget, the size
// is taken from it first; a file over what is left is not read, and overCeiling (when given)
// says so. st (when given) gets the file's status at open. Returns false (contents untouched)
// for anything else.
bool ReadLocalResource(const QString& path, QByteArray* contents, CLocalBudget* budget = nullptr,
                       bool* overCeiling = nullptr, struct stat* st = nullptr);

class CReportSchemeHandler;

// Lets a report page load from local files only what a report shows: images, stylesheets and
// fonts, served by the report scheme (which opens them safely), and the report page itself.
// Frames, objects, embeds, media and any other document from a local file are refused, whatever
// the page says: the receipt lines come from outside and must not pull local files into the
// window, the print or a saved copy.
class CReportRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit CReportRequestGuard(CReportSchemeHandler* handler, QObject* parent = nullptr)
        : QWebEngineUrlRequestInterceptor(parent), m_handler(handler) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    CReportSchemeHandler* m_handler;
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

    // A new report: what earlier pages loaded no longer counts, for the ceiling or for a save.
    void StartReport();
    // The page (by its path) that asked for the file at path: its loads count against that
    // page's ceiling. Told by the request guard just before the request reaches the handler.
    void NoteRequest(const QString& path, const QString& page);
    // Whether a page of this report was served path (a file the view really loaded).
    bool WasServed(const QString& path) const { return m_served.contains(path); }
    // The files refused to page (by its path) because its ceiling was reached, in the order
    // refused.
    QStringList refusedOverCeiling(const QString& page) const { return m_overCeiling.value(page); }
    // A page is gone: its ceiling goes with it.
    void EndPage(const QString& page) {
        m_budgets.remove(page);
        m_overCeiling.remove(page);
    }

private:
    QString m_reportFile;
    QHash<QString, CLocalBudget> m_budgets; // by page
    QMultiHash<QString, QString> m_pending; // path -> the page that asked for it
    QSet<QString> m_served;
    QHash<QString, QStringList> m_overCeiling; // by page
};

// Serves the report scheme of profile through handler and guards every request of its pages
// (CReportRequestGuard, owned by the profile). Both must outlive the profile's pages.
void InstallReportScheme(QWebEngineProfile* profile, CReportSchemeHandler* handler);

} // namespace tessarel
