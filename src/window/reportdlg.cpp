#include "reportdlg.h"

#include "automationvariant.h"
#include "dialogs.h"
#include "files.h"
#include "incidenttimes.h"
#include "loadtext.h"
#include "mapimail.h"
#include "msgbox.h"
#include "printablepdf.h"
#include "probes.h"
#include "qstringconversion.h"
#include "reportname.h"
#include "savetarget.h"
#include "stringtable.h"
#include "templatecheck.h"
#include "webbrowser2.h"
#include "windowsearch.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <clocale>
#include <cstdlib>
#include <exception>
#include <locale.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using tessarel::res::IDC_BROWSER;
using tessarel::res::IDC_EMAIL;
using tessarel::res::IDC_PRINT;
using tessarel::res::IDC_PRINT_PREVIEW;
using tessarel::res::IDC_SAVE;

// The letter each button's label underlines; a label without that letter (another string
// table) stays as it is. Only the button's label changes, never the string table's text.
struct Mnemonic {
    int id;
    char16_t letter;
};
constexpr Mnemonic kMnemonics[] = {{IDOK, u'C'},
                                   {IDC_PRINT_PREVIEW, u'v'},
                                   {IDC_PRINT, u'P'},
                                   {IDC_SAVE, u'S'},
                                   {IDC_EMAIL, u'E'}};

struct Shortcut {
    int id;
    QKeyCombination keys;
};
constexpr Shortcut kShortcuts[] = {{IDC_PRINT, Qt::CTRL | Qt::Key_P},
                                   {IDC_SAVE, Qt::CTRL | Qt::Key_S},
                                   {IDC_EMAIL, Qt::CTRL | Qt::Key_E}};

QString WithMnemonic(const QString& label, QChar letter) {
    if (label.contains(QLatin1Char('&')))
        return label;
    const qsizetype at = label.indexOf(letter, 0, Qt::CaseInsensitive);
    return at < 0 ? label : QString(label).insert(at, QLatin1Char('&'));
}

// atof in the "C" locale: the longest prefix that forms a decimal number with a full stop.
// The host's locale may use a decimal comma; the version text never does.
double AtofC(const std::string& text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

} // namespace

CReportDlg::PreviewSearch& CReportDlg::previewSearch() {
    static PreviewSearch search{[] {
                                    return tessarel::FindTopLevelWindow(
                                        QStringLiteral("Internet Explorer_TridentDlgFrame"));
                                },
                                [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); },
                                [] {
                                    const QScreen* screen = QGuiApplication::primaryScreen();
                                    return screen ? screen->availableGeometry() : QRect();
                                }};
    return search;
}

CReportDlg::CReportDlg(const tessarel::IncidentArgs& args, QWidget* parent)
    : CDialog(tessarel::res::IDD_REPORT, parent), CIncidentRecord(args),
      m_aReceiptAsGiven(m_aReceiptLines) {
    CDialog::RegisterControlFactory(
        u"{8856F961-340A-11D0-A96B-00C04FD705A2}",
        [](QWidget* p, const QByteArray& state) { return new CWebBrowser2(p, state); });
    OnCommand(IDOK, [this] { OnCloseButton(); });
    OnCommand(IDC_PRINT, [this] { OnPrint(); });
    OnCommand(IDC_SAVE, [this] { OnSave(); });
    OnCommand(IDC_PRINT_PREVIEW, [this] { OnPrintPreview(); });
    OnCommand(IDC_EMAIL, [this] { OnEmail(); });
    OnRegisteredMessage(static_cast<int>(g_uEmailFeedbackMsg),
                        [this](WPARAM w, LPARAM l) { return OnEmailFeedback(w, l); });
}

CReportDlg::~CReportDlg() = default;

void CReportDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BROWSER, m_browser);
}

bool CReportDlg::PreviewSupported(const CString& versionText) {
    return AtofC(versionText.Left(3).ToUtf8()) >= 5.5;
}

BOOL CReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AddShortcutsAndMnemonics();
    AddPageMenu();
    AddPageFocusFrame();
    AddSaveStatus();
    AddFrameWarning();
    if (m_browser)
        m_browser->setPackageWriter([this](const QString& folder) { SaveEvidencePackage(folder); });
    TakeNotices();
    FitToScreen(false);

    CString version;
    GetIEVersion(&version);
    if (!PreviewSupported(version)) {
        if (QWidget* preview = GetDlgItem(IDC_PRINT_PREVIEW))
            preview->setEnabled(false);
    }

    VARIANT empty;
    VariantInit(&empty);
    // The page is shown whether or not composition succeeded. A failed write goes on to the
    // handler guard, which tells the operator, after the navigation.
    std::exception_ptr failure;
    try {
        ComposeReport();
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_browser) {
        // The identity every printed or saved sheet carries.
        tessarel::ReportPdfInfo info = tessarel::MakeReportPdfInfo(
            m_strReportHtml, m_strSite, m_strCamera, m_strDate,
            m_strFrameTime.IsEmpty() ? m_strTransactionTime : m_strFrameTime, m_strTransaction);
        info.times = tessarel::DescribeIncidentTimes(Times());
        m_browser->setReportPdfInfo(info);
        // Save As and Print to File suggest the incident's name, not the page's title alone.
        tessarel::SetSuggestedName(
            m_browser->view(), tessarel::ToQString(tessarel::SuggestedFileName(*this, CString())));
        const CString url = CString(u"file:") + m_strReportPath;
        m_browser->Navigate(url, &empty, &empty, &empty, &empty);
    }
    VariantClear(&empty);
    emit initialised();
    if (failure)
        std::rethrow_exception(failure);
    return TRUE;
}

void CReportDlg::OnCloseButton() {
    OnOK();
}

void CReportDlg::OnPrint() {
    if (!GoOnWithoutFrame(tessarel::res::IDS_FRAME_ASK_PRINT))
        return;
    if (m_browser)
        m_browser->ExecWB(OLECMDID_PRINT, -1, nullptr, nullptr);
}

void CReportDlg::OnSave() {
    if (!GoOnWithoutFrame(tessarel::res::IDS_FRAME_ASK_SAVE))
        return;
    if (m_browser)
        m_browser->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

void CReportDlg::OnPrintPreview() {
    const CWaitCursor wait;
    if (m_browser)
        m_browser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    PreviewSearch& search = previewSearch();
    for (int pass = 0; pass < 8; ++pass) {
        QWidget* preview = search.findPreviewWindow();
        if (!preview) {
            search.sleep(500);
            continue;
        }
        const QRect rect = preview->frameGeometry();
        if (rect.height() < 350 || rect.width() < 400) {
            const QRect area = search.workArea();
            // The work area is the outer rectangle; Qt places the client area.
            const QRect inner = preview->geometry();
            preview->setGeometry(area.adjusted(inner.left() - rect.left(), inner.top() - rect.top(),
                                               inner.right() - rect.right(),
                                               inner.bottom() - rect.bottom()));
        }
    }
}

void CReportDlg::OnSize(UINT /*type*/, int cx, int cy) {
    QWidget* close = GetDlgItem(IDOK);
    if (!close)
        return;
    const int bw = close->geometry().width();
    // A minimised window reports 0 x 0: the formulas would give negative sizes.
    if (QWidget* browser = GetDlgItem(IDC_BROWSER))
        browser->setGeometry(
            VisualRect(QRect(5, 5, std::max(0, cx - bw - 20), std::max(0, cy - 10))));

    close = GetDlgItem(IDOK);
    if (!close)
        return;
    const QRect r = close->geometry();
    const int bh = r.height();
    const int top = r.top();
    const int x = cx - bw - 5;
    close->setGeometry(VisualRect(QRect(x, top, bw, bh)));
    int y = top;
    for (int id : {IDC_PRINT_PREVIEW, IDC_PRINT, IDC_SAVE, IDC_EMAIL}) {
        y += bh + 5;
        if (QWidget* button = GetDlgItem(id))
            button->setGeometry(VisualRect(QRect(x, y, bw, bh)));
    }
    y += bh + 10;
    if (m_frameWarning && !m_frameWarning->isHidden()) {
        const int h = std::min(m_frameWarning->heightForWidth(bw), std::max(0, cy - y - 5));
        m_frameWarning->setGeometry(VisualRect(QRect(x, y, bw, std::max(0, h))));
        y += h + 10;
    }
    if (m_saveStatus)
        m_saveStatus->setGeometry(VisualRect(QRect(x, y, bw, std::max(0, cy - y - 5))));
}

void CReportDlg::AddShortcutsAndMnemonics() {
    for (const Mnemonic& m : kMnemonics) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(m.id)))
            button->setText(WithMnemonic(button->text(), QChar(m.letter)));
    }
    for (const Shortcut& s : kShortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(s.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = s.id;
        // Through the button, so that a disabled or missing button does nothing and the
        // command runs inside the handler guard like a click.
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
            if (button && button->isEnabled() && button->isVisible())
                button->click();
        });
    }
    // The page keeps Esc to itself (it stops loading, clears a selection): as a shortcut of the
    // window it closes the report wherever the focus is, as the dialog's Esc does elsewhere.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { reject(); });
}

void CReportDlg::AddPageMenu() {
    if (!m_browser)
        return;
    // A document's menu, not a browser's: the engine's own offers Back, Forward, Reload and a
    // "Save page" that leads nowhere in this window. The keys shown are the window's.
    QWebEngineView* view = m_browser->view();
    QWebEnginePage* page = m_browser->page();
    // The words in the operator's language, the keys as the window takes them.
    const auto item = [](UINT id, const char* keys) {
        return tessarel::ToQString(tessarel::res::FindString(id)) + QLatin1Char('\t') +
               QLatin1String(keys);
    };
    auto* copy = new QAction(item(tessarel::res::IDS_MENU_COPY, "Ctrl+C"), view);
    copy->setObjectName(QStringLiteral("pageCopy"));
    connect(copy, &QAction::triggered, page, [page] { page->triggerAction(QWebEnginePage::Copy); });
    auto* selectAll = new QAction(item(tessarel::res::IDS_MENU_SELECT_ALL, "Ctrl+A"), view);
    selectAll->setObjectName(QStringLiteral("pageSelectAll"));
    connect(selectAll, &QAction::triggered, page,
            [page] { page->triggerAction(QWebEnginePage::SelectAll); });
    auto* separator = new QAction(view);
    separator->setSeparator(true);
    view->addActions({copy, selectAll, separator});
    struct Command {
        int id;
        const char* name;
        UINT text;
        const char* keys;
    };
    std::vector<std::pair<QAction*, int>> commands;
    for (const Command& c :
         {Command{IDC_PRINT, "pagePrint", tessarel::res::IDS_MENU_PRINT, "Ctrl+P"},
          Command{IDC_SAVE, "pageSave", tessarel::res::IDS_MENU_SAVE, "Ctrl+S"}}) {
        auto* action = new QAction(item(c.text, c.keys), view);
        action->setObjectName(QLatin1String(c.name));
        const int id = c.id;
        // After the menu has closed, through the button like a click.
        connect(action, &QAction::triggered, this, [this, id] {
            QTimer::singleShot(0, this, [this, id] {
                auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
                if (button && button->isEnabled())
                    button->click();
            });
        });
        view->addAction(action);
        commands.emplace_back(action, id);
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, page, copy, commands](QPoint at) {
                copy->setEnabled(page->hasSelection());
                for (const auto& [action, id] : commands) {
                    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
                    action->setEnabled(button && button->isEnabled());
                }
                // Not exec(): the request comes from inside the engine, which runs none of its
                // own work (a print's PDF among it) until the handler has returned.
                auto* menu = new QMenu(view);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->addActions(view->actions());
                menu->popup(view->mapToGlobal(at));
            });
}

void CReportDlg::AddPageFocusFrame() {
    if (!m_browser || m_pageFocusFrame)
        return;
    // The page draws no focus of its own when it holds the keyboard as a whole: a frame in the
    // highlight colour, in the margin around it, shows that keys go to the page.
    m_pageFocusFrame = new QFrame(this);
    m_pageFocusFrame->setObjectName(QStringLiteral("pageFocusFrame"));
    m_pageFocusFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageFocusFrame->setFocusPolicy(Qt::NoFocus);
    m_pageFocusFrame->setAutoFillBackground(true);
    m_pageFocusFrame->setBackgroundRole(QPalette::Highlight);
    m_pageFocusFrame->hide();
    m_pageFocusFrame->lower();
    m_browser->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, m_pageFocusFrame,
            [this](QWidget*, QWidget* now) { ShowPageFocus(InsidePage(now)); });
}

void CReportDlg::AddSaveStatus() {
    if (!m_browser || m_saveStatus)
        return;
    // Text the operator can read and copy, out of the tab order the buttons form.
    m_saveStatus = new QLabel(this);
    m_saveStatus->setObjectName(QStringLiteral("saveStatus"));
    m_saveStatus->setWordWrap(true);
    m_saveStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_saveStatus->setTextFormat(Qt::PlainText);
    m_saveStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saveStatus->setFocusPolicy(Qt::NoFocus);
    m_saveStatus->hide();
    connect(m_browser, &CWebBrowser2::saved, m_saveStatus,
            [this](const QString& path) { ShowSaved(path); });
    // Where a print went, or why not, in the same line.
    connect(m_browser, &CWebBrowser2::printed, m_saveStatus,
            [this](const QString& text) { ShowStatus(text, text); });
}

void CReportDlg::ShowSaved(const QString& path) {
    CString text;
    text.Format(tessarel::res::IDS_REPORT_SAVED_TO,
                tessarel::FromQString(QDir::toNativeSeparators(path)));
    QString shown = tessarel::ToQString(text);
    // What the page named but the saved copy does not hold: the operator should know.
    const QStringList& leftOut = m_browser->leftOutOfLastSave();
    if (!leftOut.isEmpty()) {
        QStringList names;
        for (const QString& name : leftOut)
            names.append(QDir::toNativeSeparators(name));
        shown += QStringLiteral("\nLeft out (not an image or stylesheet the report showed, or "
                                "over the limits): ") +
                 names.join(QStringLiteral(", "));
    }
    ShowStatus(shown, QDir::toNativeSeparators(path));
}

void CReportDlg::AddFrameWarning() {
    if (m_frameWarning || ImageProblem().IsEmpty())
        return;
    m_frameWarning = new QLabel(this);
    m_frameWarning->setObjectName(QStringLiteral("frameWarning"));
    m_frameWarning->setWordWrap(true);
    m_frameWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_frameWarning->setTextFormat(Qt::PlainText);
    m_frameWarning->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_frameWarning->setFocusPolicy(Qt::NoFocus);
    const QString text = tessarel::ToQString(ImageProblem());
    m_frameWarning->setText(text);
    m_frameWarning->setToolTip(text);
    m_frameWarning->setAccessibleName(text);
    // A dark red that reads on the light window colours of the usual themes; bold, so that it
    // is not taken for the status line's plain notices.
    QPalette palette = m_frameWarning->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    m_frameWarning->setPalette(palette);
    QFont font = m_frameWarning->font();
    font.setBold(true);
    m_frameWarning->setFont(font);
    m_frameWarning->show();
}

BOOL CReportDlg::GoOnWithoutFrame(UINT askId) {
    if (ImageProblem().IsEmpty() || m_goneOnWithoutFrame.contains(askId))
        return TRUE;
    const CString question = tessarel::res::FormatText(
        tessarel::res::IDS_FRAME_ASK_FMT, ImageProblem(), tessarel::res::LoadText(askId));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return FALSE;
    m_goneOnWithoutFrame.append(askId);
    return TRUE;
}

void CReportDlg::TakeNotices() {
    if (!LogoProblem().IsEmpty())
        m_notices.append(tessarel::ToQString(LogoProblem()));
    const CString folder = TempFolderNotice();
    if (!folder.IsEmpty())
        m_notices.append(tessarel::ToQString(folder)); // told on standard error by the folder
    // From the template as the host gave it, before composing fills it in place; told once a
    // call, since each call brings its own template.
    for (const CString& notice : tessarel::TemplateNotices(m_strReportHtml.str())) {
        m_notices.append(tessarel::ToQString(notice));
        tessarel::TellNotice("warning: " + notice.ToUtf8());
    }
    // A time in the hour a clock change repeats or skips: the report cannot be matched to the
    // till's receipt by its local time alone.
    const std::string times = tessarel::DescribeIncidentTimes(Times()).statusText;
    if (!times.empty())
        m_notices.append(QString::fromStdString(times));
    if (!m_notices.isEmpty())
        ShowStatus(QString(), QString());
}

void CReportDlg::ShowStatus(const QString& text, const QString& tip) {
    if (!m_saveStatus)
        return;
    const auto withNotices = [this](const QString& first) {
        QStringList paragraphs = m_notices;
        if (!first.isEmpty())
            paragraphs.prepend(first);
        return paragraphs.join(QStringLiteral("\n\n"));
    };
    const QString shown = withNotices(text);
    m_saveStatus->setText(shown);
    // The narrow column may cut the last lines off: the tip holds them all.
    m_saveStatus->setToolTip(withNotices(tip));
    m_saveStatus->setVisible(!shown.isEmpty());
}

void CReportDlg::ShowPageFocus(bool inPage) {
    if (!m_pageFocusFrame || !m_browser)
        return;
    m_pageFocusFrame->setGeometry(m_browser->geometry().adjusted(-2, -2, 2, 2));
    m_pageFocusFrame->setVisible(inPage && m_browser->isVisible());
}

bool CReportDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_browser && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        ShowPageFocus(InsidePage(QApplication::focusWidget()));
    return CDialog::eventFilter(watched, e);
}

bool CReportDlg::InsidePage(const QWidget* w) const {
    return w && m_browser && (w == m_browser || m_browser->isAncestorOf(w));
}

void CReportDlg::keyPressEvent(QKeyEvent* e) {
    // The page hands back the keys it did not use; Enter among them would press the default
    // button and close the report under the operator's hands.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && InsidePage(QApplication::focusWidget())) {
        e->accept();
        return;
    }
    CDialog::keyPressEvent(e);
}

void CReportDlg::showEvent(QShowEvent* e) {
    CDialog::showEvent(e);
    if (e->spontaneous())
        return;
    tessarel::ui::RunGuarded("the window's layout",
                             [&] { OnSize(SIZE_RESTORED, width(), height()); });
    // The window manager frames the window after it is mapped, and tells no widget when it has:
    // look for the frame for three seconds, then fit without it. A frame that comes later still
    // (a loaded machine, a window manager that starts late) is fitted once more when it comes,
    // for half a minute: else the frame sticks out of the screen by its own size.
    constexpr int kQuickTries = 60;
    constexpr int kLateTries = kQuickTries + 120;
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    auto tries = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, tries] {
        const bool framed =
            isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull();
        ++*tries;
        if (framed || !isVisible() || *tries >= kLateTries) {
            poll->deleteLater();
            if (framed || *tries <= kQuickTries)
                FitToScreen(framed);
        } else if (*tries == kQuickTries) {
            FitToScreen(false);
            poll->setInterval(250);
        }
    });
    poll->start();
}

void CReportDlg::FitToScreen(bool framed) {
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    QScreen* screen = nullptr;
    if (isVisible())
        screen = this->screen();
    else if (QWidget* owner = parentWidget())
        screen = owner->window()->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame around the client area: this window's once shown, else another window's.
    auto frameOf = [](const QWidget* w) {
        return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    };
    QMargins frame;
    if (isVisible()) {
        frame = frameOf(this);
    } else {
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w != this && w->isVisible() && w->isWindow()) {
                frame = frameOf(w);
                break;
            }
        }
    }
    const QSize fitting = size().boundedTo(area.size().shrunkBy(frame));
    if (fitting != size())
        resize(fitting);
    if (!isVisible())
        return; // the dialog's start-up centres it on its screen or owner
    // That start-up guesses the frame, which is known only now: a window without an owner is
    // centred again with it, any window that does not lie whole on the screen as well.
    const QRect outer = geometry().marginsAdded(frame);
    if (!area.contains(outer) || (framed && !parentWidget())) {
        QRect centred(QPoint(), outer.size());
        centred.moveCenter(area.center());
        centred.moveTopLeft(
            QPoint(std::max(area.left(), centred.left()), std::max(area.top(), centred.top())));
        // A window's position is its frame's. Set on the window itself, as the place of its
        // client area: the widget skips a move to where it believes it is already, and a window
        // framed late lies elsewhere by then.
        if (QWindow* w = windowHandle(); w && framed)
            w->setPosition(centred.topLeft() + QPoint(frame.left(), frame.top()));
        else
            move(centred.topLeft());
    }
}
