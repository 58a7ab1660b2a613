/*
 * Shows a PDF file in a window of its own with printing, zooming and a page number, or just a
 * message when the file cannot be shown. The constructor chooses between the two; without pages
 * there is no view and no page label, which the other methods test for. Buttons, shortcuts and
 * keys caught from the view change its zoom or scroll position, and the view's signals then
 * refresh the page number. The first show fits the window to the screen, and a short poll fits it
 * again once the real window frame is known. Printing itself is left to the action set from
 * outside.
 */
#include "printpreview.h"

#include "cstring.h"
#include "printhandler.h"
#include "qstringconversion.h"
#include "stringtable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace tessarel {

namespace {

QString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return ToQString(text);
}

// Zoom steps of "+" and "-", and the range they stay in.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;

} // namespace

CPrintPreview::CPrintPreview(QWidget* parent, const QString& pdfPath)
    : QDialog(parent, Qt::Window) {
    setObjectName(QString::fromUtf16(kPrintPreviewClassName));
    setWindowTitle(Text(res::IDS_PREVIEW_TITLE));
    // Closing deletes the window. The print handler relies on this: it removes the preview's
    // working folder when the window is destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_document = new QPdfDocument(this);
    // An empty path is how the caller says that no PDF could be made; it gets the same message as
    // a file that does not load or has no pages.
    if (pdfPath.isEmpty() || m_document->load(pdfPath) != QPdfDocument::Error::None ||
        m_document->pageCount() < 1) {
        auto* label = new QLabel(Text(res::IDS_PREVIEW_FAILED), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(600, 400);
        return;
    }

    // Two rows, so that a small screen still shows the page number beside Print: the printing
    // row, then the zoom.
    auto* rows = new QVBoxLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    auto* zoom = new QHBoxLayout();
    rows->addLayout(top);
    rows->addLayout(zoom);
    auto button = [this](QHBoxLayout* row, UINT id, const char* name) {
        auto* b = new QPushButton(Text(id), this);
        b->setObjectName(QLatin1String(name));
        // The keys belong to the pages; the buttons are reached by their mnemonics and clicks.
        b->setFocusPolicy(Qt::TabFocus);
        // Otherwise QDialog would let Enter press one of the buttons.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    auto* print = button(top, res::IDS_PREVIEW_PRINT, "printButton");
    top->addSpacing(12);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageNumber"));
    top->addWidget(m_pageLabel);
    top->addStretch();
    auto* close = button(top, res::IDS_PREVIEW_CLOSE, "closeButton");
    auto* fitWidth = button(zoom, res::IDS_PREVIEW_FIT_WIDTH, "fitWidthButton");
    auto* fitPage = button(zoom, res::IDS_PREVIEW_FIT_PAGE, "fitPageButton");
    auto* zoomOut = button(zoom, res::IDS_PREVIEW_ZOOM_OUT, "zoomOutButton");
    auto* zoomIn = button(zoom, res::IDS_PREVIEW_ZOOM_IN, "zoomInButton");
    zoom->addStretch();
    // The controls scroll sideways rather than make the window wider than a small screen.
    auto* controls = new QWidget;
    controls->setLayout(rows);
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("controls"));
    strip->setWidget(controls);
    // The controls fill the strip when it is wider than they are, and keep their minimum width and
    // scroll when it is narrower.
    strip->setWidgetResizable(true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Ignored leaves the strip's width hint out of the layout, so the row of buttons does not
    // dictate how wide the window is.
    strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Room for the horizontal scroll bar is reserved from the start, so that it does not cover the
    // zoom row when it appears; the vertical bar is switched off above.
    strip->setFixedHeight(controls->sizeHint().height() +
                          strip->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(strip);

    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pages"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_view->setFocusPolicy(Qt::StrongFocus);
    // The filter sees key presses before the view does, which lets Scroll decide what the keys do.
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);
    // Focus given to the window goes on to the pages, so the scrolling keys work at once.
    setFocusProxy(m_view);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(print, &QPushButton::clicked, this, [this] {
        // The preview passes itself as the parent, so the print dialog belongs to this window and
        // not to the report window.
        if (m_print)
            m_print(this);
        // The print dialog's end would leave the report window in front.
        raise();
        activateWindow();
    });
    connect(fitWidth, &QPushButton::clicked, this,
            [this] { m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    connect(fitPage, &QPushButton::clicked, this,
            [this] { m_view->setZoomMode(QPdfView::ZoomMode::FitInView); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { Zoom(kZoomStep); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { Zoom(1 / kZoomStep); });
    // Both the platform's zoom-in shortcut and a bare plus key work, wherever the focus is in the
    // window.
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::Key_Plus)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { Zoom(kZoomStep); });
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::ZoomOut), QKeySequence(Qt::Key_Minus)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { Zoom(1 / kZoomStep); });
    // The number is computed from the scroll position, so it is refreshed on each scroll step as
    // well as when the navigator reports another page.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ShowPageNumber(); });
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this] { ShowPageNumber(); });
    ShowPageNumber();
    resize(800, 900);
}

int CPrintPreview::pageCount() const {
    return m_view ? m_document->pageCount() : 0;
}

int CPrintPreview::currentPage() const {
    if (!m_view)
        return 0;
    // The page that holds the middle of the view's top line: each page's share of the scroll
    // range follows its height, pages and gaps alike.
    const int count = m_document->pageCount();
    QScrollBar* bar = m_view->verticalScrollBar();
    // The range's maximum is the last top position; adding one visible page gives the full
    // scrolled height.
    const double total = bar->maximum() + bar->pageStep();
    // Nothing laid out yet, or a single page: no proportion to work out.
    if (total <= 0 || count < 2)
        return 1;
    double heights = 0;
    for (int i = 0; i < count; ++i)
        heights += m_document->pagePointSize(i).height();
    // Scales the scroll position to page heights. The added 1 looks just below the top edge: with
    // two pages of 800 and a total of 1600, value 798 gives 799, page 1, while 799 gives 800,
    // which is not below the first sum, so page 2.
    const double at = (bar->value() + 1.0) / total * heights;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += m_document->pagePointSize(i).height();
        if (at < sum)
            return i + 1;
    }
    // Reached when rounding leaves the position at or past the sum of all heights.
    return count;
}

void CPrintPreview::ShowPageNumber() {
    if (!m_pageLabel)
        return;
    CString text;
    text.Format(res::IDS_PREVIEW_PAGE, currentPage(), pageCount());
    m_pageLabel->setText(ToQString(text));
}

void CPrintPreview::Zoom(double factor) {
    if (!m_view)
        return;
    // The factor the fitting modes chose is where "+" and "-" start.
    const double now = m_view->zoomMode() == QPdfView::ZoomMode::Custom ? m_view->zoomFactor()
                       : m_view->pageNavigator()->currentZoom() > 0
                           ? m_view->pageNavigator()->currentZoom()
                           : m_view->zoomFactor();
    // The current factor is read before this line, because switching to Custom ends the fitting
    // mode it may come from.
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    // From 1.0 a "+" gives 1.25 and a "-" gives 0.8; from 7.0 a "+" would give 8.75 and stops at
    // 8.0.
    m_view->setZoomFactor(std::clamp(now * factor, kMinZoom, kMaxZoom));
    ShowPageNumber();
}

// Returns true when the key was used, which makes eventFilter swallow it. Uses the view without a
// test: it is called only for events of the view itself.
bool CPrintPreview::Scroll(int key) {
    QScrollBar* bar = m_view->verticalScrollBar();
    switch (key) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    case Qt::Key_Left:
        m_view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Right:
        m_view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    default:
        return false;
    }
}

bool CPrintPreview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_view && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out, so arrows and Home on the keypad scroll like the others.
        // With Ctrl, Shift or Alt held the key goes on to the view.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Scroll(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void CPrintPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as after minimizing. Fitting once keeps
    // a size the user has chosen since.
    if (e->spontaneous() || m_fitted)
        return;
    m_fitted = true;
    // The window has no frame yet, so this first fit estimates it from the parent's.
    FitToScreen(false);
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
    // The window manager frames the window after it is mapped and tells no widget: look for
    // the frame for a few seconds and fit once more with it.
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    // Shared, so that the count lives on in the lambda after this method returns.
    auto tries = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, tries] {
        const bool framed =
            isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull();
        // At 50 ms a try, 100 tries end the poll after about five seconds, for window managers
        // that draw no frame. A window hidden meanwhile ends it too.
        if (framed || !isVisible() || ++*tries >= 100) {
            // Deleted later and not at once, because the timer is still emitting the signal that
            // runs this code.
            poll->deleteLater();
            if (framed)
                FitToScreen(true);
        }
    });
    poll->start();
}

// Sizes and centres the window within the screen's free area. With framed true, the window's own
// frame margins are used; otherwise the parent window's stand in, or none when there is no parent
// window handle. A maximized or full-screen window is left alone.
void CPrintPreview::FitToScreen(bool framed) {
    if (isMaximized() || isFullScreen())
        return;
    QScreen* screen = isVisible() ? this->screen() : nullptr;
    if (!screen && parentWidget())
        screen = parentWidget()->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QMargins frame;
    if (windowHandle() && framed)
        frame = windowHandle()->frameMargins();
    else if (parentWidget() && parentWidget()->window()->windowHandle())
        frame = parentWidget()->window()->windowHandle()->frameMargins();
    const QSize room = area.size().shrunkBy(frame);
    // As tall as the screen allows; as wide as a page at that height with the controls, and
    // never wider than the screen.
    int width = room.width();
    if (m_view) {
        // The first page's shape stands for all. With 1900 x 1000 of room and a 595 x 842 page,
        // the width is 706 + 120 = 826.
        const QSizeF page = m_document->pagePointSize(0);
        if (page.height() > 0)
            width = std::min(room.width(),
                             static_cast<int>(room.height() * page.width() / page.height()) + 120);
    }
    // Not narrower than the layout's minimum, unless the screen itself is narrower.
    width = std::max(width, std::min(room.width(), minimumSizeHint().width()));
    const QSize size(width, room.height());
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(area.center());
    // If the frame makes the window larger than the area after all, its top left corner stays on
    // screen, so the title bar can be reached.
    outer.moveTopLeft(
        QPoint(std::max(area.left(), outer.left()), std::max(area.top(), outer.top())));
    resize(size);
    const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
    // setPosition places the area inside the frame, hence the offset by the frame margins, while
    // move() takes the outer corner.
    if (QWindow* w = windowHandle(); w && framed)
        w->setPosition(client);
    else
        move(outer.topLeft());
}

} // namespace tessarel
