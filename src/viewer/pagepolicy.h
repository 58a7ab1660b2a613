// What the report view may show and where a link goes. The view shows the page it was given and
// nothing else: no script, no window of its own, no navigation away; a clicked link goes to the
// user's own browser when it is a web or mail address. Together with the report scheme and its
// request guard (reportscheme.h), the private profile the report page lives in.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <memory>

class QWebEngineProfile;

namespace tessarel {

class CReportSchemeHandler;

// Registers the report scheme with the engine, which accepts schemes only before it starts
// (before the first profile or page anywhere in the process). True when it is registered.
bool RegisterReportScheme();

// Whether a report page showing `shown` lets a navigation through: in its main frame only to
// shown (a jump to one of its fragments included), anything else only from the report scheme
// and local pages. The window's page and the tool's PDFs follow this one rule.
bool ReportPageAccepts(const QUrl& url, bool isMainFrame, const QUrl& shown);

// The report page: no script windows, no navigation away.
class CReportPage : public QWebEnginePage {
public:
    // The report page settings applied; not parented, the owner deletes it before profile.
    explicit CReportPage(QWebEngineProfile* profile);

    // Loads url as the page shown: the one main-frame address the page accepts (a jump to one
    // of its fragments included).
    void Show(const QUrl& url);

    // Where a clicked link goes (http, https, ftp and mailto only); QDesktopServices::openUrl
    // unless replaced. An empty function restores the default.
    void setLinkOpener(std::function<void(const QUrl&)> opener);

    // Links are opened from inside the engine's navigation request, which must neither see an
    // exception (thrown through the engine it ends the process) nor run a message box's event
    // loop: the link is opened on the next turn of the loop, inside the handler guard, unless
    // the page is gone by then.
    void OpenLinkLater(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

    // A link with a target (target="_blank") asks for a new window: hand its address to the
    // user's browser through a page that is never shown.
    QWebEnginePage* createWindow(WebWindowType) override;

private:
    bool IsShownUrl(const QUrl& url) const;
    void OpenLink(const QUrl& url);

    QUrl m_shownUrl;
    std::function<void(const QUrl&)> m_linkOpener;
};

// The engine side of one report view: a private, off-the-record profile (nothing of the report
// stays on disk) that serves the report scheme and guards every request, and the report page
// in it.
class CReportProfile {
public:
    CReportProfile();
    // The page before its profile: a profile released under a live page crashes the engine.
    // A view showing the page must be gone first.
    ~CReportProfile();

    CReportProfile(const CReportProfile&) = delete;
    CReportProfile& operator=(const CReportProfile&) = delete;

    // Owned; never null.
    CReportPage* page() const { return m_page; }
    // What the shown report loaded from local files. Owned; never null.
    const CReportSchemeHandler* scheme() const { return m_schemeHandler.get(); }

    // Shows the local report page at path (absolute) through the report scheme.
    void ShowReportFile(const QString& path);
    // Shows any other address; no file is then served as the report page.
    void ShowAddress(const QUrl& url);

private:
    std::unique_ptr<CReportSchemeHandler> m_schemeHandler;
    QWebEngineProfile* m_profile = nullptr; // owned; deleted after its page
    CReportPage* m_page = nullptr;          // owned
};

} // namespace tessarel
