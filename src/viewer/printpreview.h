// The print-preview window: the PDF that is printed, a page at a time as it scrolls into view,
// fitted to the screen it opens on, with "Page n of N", zoom (fit width, fit page, in, out),
// the keyboard's scrolling keys, and a Print button that prints from the preview and leaves it
// in front.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QShowEvent;

namespace tessarel {

class CPrintPreview : public QDialog {
public:
    // parent: the window it belongs to (it closes with it; a window of its own, not modal).
    // pdfPath: the PDF shown, read while the window lives; none loaded when empty or unreadable.
    CPrintPreview(QWidget* parent, const QString& pdfPath);

    // True when the PDF was loaded with at least one page; else the window says it could not
    // show the preview and offers no Print.
    bool hasPages() const { return m_view != nullptr; }
    int pageCount() const;
    // The page at the top of the view, from 1; 0 without pages.
    int currentPage() const;
    // The view of the pages, or null without pages. Owned by the window.
    QPdfView* pageView() const { return m_view; }

    // What the Print button runs; the preview is raised again after it.
    void setPrintAction(std::function<void(QWidget* dialogParent)> print) {
        m_print = std::move(print);
    }

    // Places the window on the available area of its screen: as tall as it allows, a page's
    // width and the controls, centred. framed: the window manager's frame is known.
    void FitToScreen(bool framed);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowPageNumber();
    void Zoom(double factor);
    bool Scroll(int key);

    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    std::function<void(QWidget*)> m_print;
    bool m_fitted = false;
};

} // namespace tessarel
