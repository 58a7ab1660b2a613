#include "dialog.h"

#include "dialogs.h"
#include "language.h"
#include "qstringconversion.h"
#include "uilanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace tessarel::res;

namespace {

// A local static is built at first use, so a factory can be registered during static
// initialisation of another source file.
std::map<std::u16string, CDialog::ControlFactory>& Factories() {
    static std::map<std::u16string, CDialog::ControlFactory> factories;
    return factories;
}

// Rounds to the nearest integer, halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, and -7
// gives -11. The product is formed in 64 bits so that it cannot overflow before the division.
int MulDiv(int value, int numerator, int denominator) {
    const long long p = static_cast<long long>(value) * numerator;
    return static_cast<int>(p >= 0 ? (p + denominator / 2) / denominator
                                   : -((-p + denominator / 2) / denominator));
}

// The saved state of control id in the dialog's initialisation records.
QByteArray InitDataFor(int dialogId, int controlId) {
    // Each record is a 16-bit id, a word that is skipped here, a 32-bit length with its low word
    // first, and then the data. Records follow each other without padding: a record at 0 with 5
    // data bytes puts the next at 13.
    const auto data = FindDialogInit(dialogId);
    std::size_t at = 0;
    auto u16 = [&](std::size_t i) { return static_cast<unsigned>(data[i] | (data[i + 1] << 8)); };
    while (at + 2 <= data.size()) {
        const unsigned id = u16(at);
        // Id 0 ends the list. A header or data that would run past the end stops the search too,
        // and the caller gets an empty array, as for an id that is not found.
        if (id == 0 || at + 8 > data.size())
            break;
        const std::size_t len =
            static_cast<std::size_t>(u16(at + 4)) | (static_cast<std::size_t>(u16(at + 6)) << 16);
        if (at + 8 + len > data.size())
            break;
        if (static_cast<int>(id) == controlId)
            return QByteArray(reinterpret_cast<const char*>(data.data() + at + 8),
                              static_cast<qsizetype>(len));
        at += 8 + len;
    }
    return {};
}

constexpr char kIdProperty[] = "tessarelControlId";

// The width a control needs for its text in one line, in pixels (the text plus what the style
// draws around it); 0 for a control without one.
int TextWidthNeeded(QWidget* w) {
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().isEmpty() ? 0
                                   : fm.horizontalAdvance(plain(l->text())) +
                                         (l->width() - l->contentsRect().width()) + 2 * l->margin();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title().isEmpty() ? 0 : fm.horizontalAdvance(plain(g->title())) + 24;
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b || b->text().isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const QStyle::SubElement contents = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<QRadioButton*>(w)
                                            ? QStyle::SE_RadioButtonContents
                                            : QStyle::SE_PushButtonContents;
    const int around = b->width() - b->style()->subElementRect(contents, &option, b).width();
    // A push button's label keeps a margin from its frame on both sides.
    const int margin = contents == QStyle::SE_PushButtonContents
                           ? b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                           : 0;
    return fm.horizontalAdvance(plain(b->text())) + around + margin + 1;
}

} // namespace

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent) {
    m_template = FindDialogTemplate(templateId);
    if (!m_template)
        return;
    QFont font(QString::fromLatin1(m_template->fontFace), m_template->pointSize);
    setFont(font);
    const QFontMetrics fm(font);
    const int alphabet = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (alphabet / 26 + 1) / 2);
    m_baseY = std::max(1, fm.height());

    // The language's translators and direction before the first control is made.
    tessarel::ui::ApplyLanguage();
    if (tessarel::res::CurrentLanguageIsRightToLeft())
        setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(tessarel::ToQString(
        tessarel::res::TranslateDialogText(m_template->id, -1, m_template->caption)));
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_template->style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template->style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_template->style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);
    resize(MapDialogRect(0, 0, m_template->cx, m_template->cy).size());
}

CDialog::~CDialog() = default;

void CDialog::RegisterControlFactory(const char16_t* classId, ControlFactory factory) {
    Factories()[classId] = std::move(factory);
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    if (m_stretchX != 1.0) {
        const auto wide = [this](int v) {
            return static_cast<int>(std::lround(v * m_baseX * m_stretchX / 4.0));
        };
        return QRect(wide(x), MulDiv(y, m_baseY, 8), wide(cx), MulDiv(cy, m_baseY, 8));
    }
    return QRect(MulDiv(x, m_baseX, 4), MulDiv(y, m_baseY, 8), MulDiv(cx, m_baseX, 4),
                 MulDiv(cy, m_baseY, 8));
}

QRect CDialog::VisualRect(const QRect& logical) const {
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

void CDialog::FitTexts(
    const std::vector<std::pair<QWidget*, const tessarel::res::DialogControl*>>& placed) {
    // Longer words than the template was drawn for (German, the pseudo-locale): the dialog
    // grows wider as a whole, keeping its proportions, until every text fits its control.
    double stretch = 1.0;
    for (const auto& [w, c] : placed) {
        const int needed = TextWidthNeeded(w);
        const int has = MapDialogRect(c->x, c->y, c->cx, c->cy).width();
        if (needed > has && has > 0)
            stretch = std::max(stretch, static_cast<double>(needed) / has);
    }
    if (stretch == 1.0)
        return;
    m_stretchX = stretch * 1.02;
    resize(MapDialogRect(0, 0, m_template->cx, m_template->cy).width(), height());
    for (const auto& [w, c] : placed)
        w->setGeometry(VisualRect(MapDialogRect(c->x, c->y, c->cx, c->cy)));
}

void CDialog::CreateControls() {
    m_controlsCreated = true;
    QWidget* previous = nullptr;
    std::vector<std::pair<QWidget*, const DialogControl*>> placed;
    int index = -1;
    for (const DialogControl& c : m_template->controls) {
        ++index;
        QWidget* w = nullptr;
        const QString text = c.cls == ControlClass::ActiveX
                                 ? QString()
                                 : tessarel::ToQString(tessarel::res::TranslateDialogText(
                                       m_template->id, index, c.text));
        switch (c.cls) {
        case ControlClass::Button:
            switch (c.style & BS_TYPEMASK) {
            case BS_AUTOCHECKBOX:
                w = new QCheckBox(text, this);
                break;
            case BS_AUTORADIOBUTTON:
                w = new QRadioButton(text, this);
                break;
            case BS_GROUPBOX: {
                auto* g = new QGroupBox(text, this);
                g->setFocusPolicy(Qt::NoFocus);
                w = g;
                break;
            }
            default: {
                auto* b = new QPushButton(text, this);
                b->setAutoDefault(true);
                if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    b->setDefault(true);
                w = b;
                break;
            }
            }
            break;
        case ControlClass::Edit:
            if (c.style & ES_MULTILINE) {
                auto* e = new QPlainTextEdit(this);
                // Tab moves on as in any dialog; Enter makes a new line.
                e->setTabChangesFocus(true);
                e->setVerticalScrollBarPolicy((c.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
                w = e;
            } else {
                auto* e = new QLineEdit(this);
                if (c.style & ES_PASSWORD)
                    e->setEchoMode(QLineEdit::Password);
                w = e;
            }
            break;
        case ControlClass::Static: {
            auto* l = new QLabel(text, this);
            l->setAlignment(((c.style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            w = l;
            break;
        }
        case ControlClass::ActiveX: {
            const auto it = Factories().find(c.text);
            if (it != Factories().end())
                w = it->second(this, InitDataFor(m_template->id, c.id));
            break;
        }
        }
        if (!w)
            continue;
        w->setProperty(kIdProperty, c.id);
        w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
        w->setGeometry(VisualRect(MapDialogRect(c.x, c.y, c.cx, c.cy)));
        placed.emplace_back(w, &c);
        if (c.style & WS_DISABLED)
            w->setEnabled(false);
        if (!(c.style & WS_VISIBLE))
            w->hide();
        if (c.cls == ControlClass::Button && (c.style & BS_TYPEMASK) != BS_GROUPBOX) {
            const int id = c.id;
            connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this,
                    [this, id] { DispatchCommand(id); });
        }
        if (c.cls == ControlClass::Button || c.cls == ControlClass::Edit ||
            c.cls == ControlClass::ActiveX) {
            if ((c.style & BS_TYPEMASK) != BS_GROUPBOX || c.cls != ControlClass::Button) {
                w->setFocusPolicy((c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
                if (previous)
                    QWidget::setTabOrder(previous, w);
                previous = w;
            }
        }
        if (c.id != -1 && !m_controls.count(c.id))
            m_controls[c.id] = w;
    }
    FitTexts(placed);
    // Group boxes are frames behind the controls they surround.
    for (auto* g : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        g->lower();
}

QWidget* CDialog::GetDlgItem(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

int CDialog::DoModal() {
    if (!m_template)
        return -1;
    if (!m_controlsCreated)
        CreateControls();
    // Stays TRUE when OnInitDialog throws: the guard reports the error, and the dialog still opens
    // with a default focus.
    BOOL setFocus = TRUE;
    tessarel::ui::RunGuarded("the dialog's initialisation", [&] { setFocus = OnInitDialog(); });
    m_initialised = true;
    // FALSE from OnInitDialog means that it has placed the focus itself.
    if (setFocus) {
        for (const DialogControl& c : m_template->controls) {
            QWidget* w = GetDlgItem(c.id);
            // Before exec no child is visible yet, so isVisible would reject them all; isHidden
            // tells only whether the control was hidden explicitly.
            if (w && (c.style & WS_TABSTOP) && w->isEnabled() && !w->isHidden()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return exec();
}

// Calls done directly because accept and reject are overridden to dispatch commands; going through
// them would lead back to OnOK or OnCancel and here again.
void CDialog::EndDialog(int result) {
    QDialog::done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* r = qobject_cast<QRadioButton*>(GetDlgItem(id)); r && r->isChecked())
            return id;
    }
    return 0;
}

// Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is lifted while
// each button is set. A checkId outside the range therefore clears them all.
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* r = qobject_cast<QRadioButton*>(GetDlgItem(id))) {
            r->setAutoExclusive(false);
            r->setChecked(id == checkId);
            r->setAutoExclusive(true);
        }
    }
}

// An override that does not call this must run UpdateData(FALSE) itself, or the controls do not
// receive the members' values.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// An exception from the data exchange skips EndDialog, so under DispatchCommand's guard the dialog
// stays open after the message.
void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnSize(UINT, int, int) {}

// A second handler for an id replaces the first. One for IDOK or IDCANCEL takes the place of OnOK
// or OnCancel, so the dialog then closes only if that handler ends it.
void CDialog::OnCommand(int id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

// The number must come from RegisterWindowMessage: event() casts to CMessageEvent on the strength
// of the type number alone.
void CDialog::OnRegisteredMessage(int message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messages[message] = std::move(handler);
}

void CDialog::DispatchCommand(int id) {
    tessarel::ui::RunGuarded("a command", [&] {
        const auto it = m_commands.find(id);
        if (it != m_commands.end())
            it->second();
        else if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
    });
}

bool CDialog::event(QEvent* e) {
    const auto it = m_messages.find(static_cast<int>(e->type()));
    if (it != m_messages.end()) {
        auto* m = static_cast<tessarel::ui::CMessageEvent*>(e);
        tessarel::ui::RunGuarded("a posted message", [&] { it->second(m->wParam, m->lParam); });
        return true;
    }
    return QDialog::event(e);
}

void CDialog::SendSize() {
    // A minimised window can carry the maximised state as well, so minimised is tested first. It
    // is reported as 0 by 0, whatever size the widget still holds.
    const UINT type =
        isMinimized() ? SIZE_MINIMIZED : (isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
    const int cx = type == SIZE_MINIMIZED ? 0 : width();
    const int cy = type == SIZE_MINIMIZED ? 0 : height();
    tessarel::ui::RunGuarded("the window's layout", [&] { OnSize(type, cx, cy); });
}

void CDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The size the window is created with is not a change: the template's layout stands until
    // the first real resize, as it does for a dialog resource.
    if (isVisible() && m_initialised)
        SendSize();
}

// Maximising can bring both a state change and a resize, so OnSize has to bear being called twice
// for one action.
void CDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isVisible() && m_initialised)
        SendSize();
}

void CDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
}

void CDialog::closeEvent(QCloseEvent* e) {
    // The close box is a cancel command, which the dialog's handlers decide about.
    e->ignore();
    if (isVisible())
        DispatchCommand(IDCANCEL);
}

// Escape arrives here through QDialog; as a command it passes the same handler as the Cancel
// button.
void CDialog::reject() {
    DispatchCommand(IDCANCEL);
}

void CDialog::accept() {
    DispatchCommand(IDOK);
}

// A missing control leaves value untouched. A widget that is neither kind of edit trades its
// window title instead.
void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    QWidget* w = pDX->m_pDlgWnd->GetDlgItem(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (pDX->m_bSaveAndValidate)
            value = tessarel::FromQString(e->text());
        else
            e->setText(tessarel::ToQString(value));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Lines of a multi-line edit are separated by CR LF, as the mail code expects.
        if (pDX->m_bSaveAndValidate) {
            // The widget's text has bare line feeds, so "a\nb" is stored as "a\r\nb"; the other
            // direction works on a copy to leave the member as it is.
            value = tessarel::FromQString(m->toPlainText());
            value.Replace(u"\n", u"\r\n");
        } else {
            CString text = value;
            text.Replace(u"\r\n", u"\n");
            m->setPlainText(tessarel::ToQString(text));
        }
    } else if (w) {
        if (pDX->m_bSaveAndValidate)
            value = tessarel::FromQString(w->windowTitle());
        else
            w->setWindowTitle(tessarel::ToQString(value));
    }
}

void DDX_Text(CDataExchange* pDX, int id, tessarel::Secret& value) {
    auto* e = qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!e)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Shares the edit's own buffer: the conversion is the only copy.
        const QString text = e->text();
        value = tessarel::Utf8Secret(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                static_cast<std::size_t>(text.size())));
    } else {
        e->setText(QString::fromUtf8(value.c_str(), static_cast<qsizetype>(value.size())));
    }
}

// Any non-zero value checks the button, but reading back gives 1: a 5 does not survive the round
// trip.
void DDX_Check(CDataExchange* pDX, int id, int& value) {
    auto* b = qobject_cast<QAbstractButton*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!b)
        return;
    if (pDX->m_bSaveAndValidate)
        value = b->isChecked() ? 1 : 0;
    else
        b->setChecked(value != 0);
}
