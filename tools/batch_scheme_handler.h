// The report scheme of a `tessarel pdf` call, serving the report files of all its pages.
#pragma once

#include "reportscheme.h"

#include <QSet>
#include <QString>

class QWebEngineUrlRequestJob;

namespace tessarel::tool {
// The report scheme for all pages of a call: each page's report file is served as the window
// serves its one, any other path by its type. Requests arrive on this thread, one at a time.
class BatchSchemeHandler : public CReportSchemeHandler {
public:
    void AddPage(const QString& reportFile) { m_pages.insert(reportFile); }
    void RemovePage(const QString& reportFile);
    bool IsReportPage(const QString& path) const override { return m_pages.contains(path); }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QSet<QString> m_pages;
};

} // namespace tessarel::tool
