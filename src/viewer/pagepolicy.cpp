#include "pagepolicy.h"

#include "msgbox.h"
#include "reportscheme.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace tessarel {

namespace {

bool IsOutsideLinkScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

bool IsLocalScheme(const QString& scheme) {
    return scheme == QLatin1String(kReportScheme) || scheme == QLatin1String("file") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("about");
}

// The page a link with a target asks for: it takes the link's address and is gone.
class CLinkCatcherPage : public QWebEnginePage {
public:
    CLinkCatcherPage(QWebEngineProfile* profile, CReportPage* reportPage)
        : QWebEnginePage(profile, reportPage), m_reportPage(reportPage) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !m_done && m_reportPage && !url.isEmpty() &&
            url != QUrl(QStringLiteral("about:blank"))) {
            m_done = true;
            deleteLater();
            m_reportPage->OpenLinkLater(url);
        }
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QPointer<CReportPage> m_reportPage;
    bool m_done = false;
};

} // namespace

bool RegisterReportScheme() {
    if (ReportSchemeRegistered())
        return true;
    QWebEngineUrlScheme scheme(kReportScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: remote pages cannot load it; LocalAccessAllowed: a template may also name local
    // files by file: URL, as it could in the report file opened directly.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    return ReportSchemeRegistered();
}

CReportPage::CReportPage(QWebEngineProfile* profile) : QWebEnginePage(profile, nullptr) {
    ApplyReportPageSettings(settings());
}

void CReportPage::Show(const QUrl& url) {
    m_shownUrl = url;
    load(url);
}

void CReportPage::setLinkOpener(std::function<void(const QUrl&)> opener) {
    m_linkOpener = std::move(opener);
}

void CReportPage::OpenLinkLater(const QUrl& url) {
    QTimer::singleShot(0, this, [target = QPointer<CReportPage>(this), url] {
        if (target)
            ui::RunGuarded("a link", [&] { target->OpenLink(url); });
    });
}

bool ReportPageAccepts(const QUrl& url, bool isMainFrame, const QUrl& shown) {
    if (isMainFrame)
        return url.adjusted(QUrl::RemoveFragment) == shown.adjusted(QUrl::RemoveFragment);
    return IsLocalScheme(url.scheme());
}

bool CReportPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        if (isMainFrame && IsShownUrl(url))
            return url.hasFragment(); // a jump within the page
        OpenLinkLater(url);
        return false;
    }
    return ReportPageAccepts(url, isMainFrame, m_shownUrl);
}

QWebEnginePage* CReportPage::createWindow(WebWindowType) {
    // Parented to this page, so deleted before the profile.
    return new CLinkCatcherPage(profile(), this);
}

bool CReportPage::IsShownUrl(const QUrl& url) const {
    return ReportPageAccepts(url, true, m_shownUrl);
}

void CReportPage::OpenLink(const QUrl& url) {
    const QUrl outside = OutsideFormOfUrl(url);
    // Only what a web browser or mail client shows: a file: link handed to the desktop
    // would open (or run) whatever the file's type is bound to.
    if (!IsOutsideLinkScheme(outside.scheme()))
        return;
    if (m_linkOpener)
        m_linkOpener(outside);
    else
        QDesktopServices::openUrl(outside);
}

CReportProfile::CReportProfile() {
    RegisterReportScheme();
    m_schemeHandler = std::make_unique<CReportSchemeHandler>();
    // No storage name: off the record.
    m_profile = new QWebEngineProfile();
    InstallReportScheme(m_profile, m_schemeHandler.get());
    m_page = new CReportPage(m_profile);
}

CReportProfile::~CReportProfile() {
    delete m_page;
    m_profile->removeAllUrlSchemeHandlers();
    delete m_profile;
}

void CReportProfile::ShowReportFile(const QString& path) {
    m_schemeHandler->StartReport();
    m_schemeHandler->setReportFile(path);
    m_page->Show(ReportUrlForFile(path));
}

void CReportProfile::ShowAddress(const QUrl& url) {
    m_schemeHandler->StartReport();
    m_schemeHandler->setReportFile(QString());
    m_page->Show(url);
}

} // namespace tessarel
