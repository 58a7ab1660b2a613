/*
 * Points the base scheme handler at the requested report page, or at none for an unknown path,
 * before each request is passed on to it.
 */
#include "batch_scheme_handler.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace tessarel::tool {

void BatchSchemeHandler::RemovePage(const QString& reportFile) {
    m_pages.remove(reportFile);
    EndPage(reportFile);
}

void BatchSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    setReportFile(m_pages.contains(path) ? path : QString());
    CReportSchemeHandler::requestStarted(job);
}

} // namespace tessarel::tool
