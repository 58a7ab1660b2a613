/*
 * Applies the report settings to a page and rules on its navigations.
 */
#include "pdf_page.h"

#include "pagepolicy.h"
#include "reportscheme.h"

#include <utility>

namespace tessarel::tool {

PdfPage::PdfPage(QWebEngineProfile* profile, QUrl shown)
    : QWebEnginePage(profile, nullptr), m_shown(std::move(shown)) {
    ApplyReportPageSettings(settings());
}

bool PdfPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // Show must come before load, since a request is judged against the current m_shown.
    return ReportPageAccepts(url, isMainFrame, m_shown);
}

} // namespace tessarel::tool
