// The page a PDF is printed from: the report page as the viewer shows it, never on screen.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

namespace tessarel::tool {

// The report page as the viewer shows it: no script, no other window, no navigation away.
class PdfPage : public QWebEnginePage {
public:
    PdfPage(QWebEngineProfile* profile, QUrl shown);

    // The page's next document: the one navigation of its main frame that is let through.
    void Show(QUrl shown) { m_shown = std::move(shown); }

protected:
    // The window's rule: a stricter one for the view holds for the PDFs too.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl m_shown;
};

} // namespace tessarel::tool
