#include "emaildlg.h"

#include "dialogs.h"
#include "language.h"
#include "loadtext.h"
#include "mapimail.h"
#include "qstringconversion.h"
#include "settings.h"
#include "stringtable.h"

#include "qstringconversion.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <string_view>

using namespace tessarel::res;

namespace {

// The section's controls besides its group box, in the order they are hidden.
constexpr int kSectionControls[] = {IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN,   IDC_SMTP_SERVER_LABEL,
                                    IDC_SMTP_SERVER,    IDC_SENDER_LABEL,    IDC_SENDER,
                                    IDC_AUTHENTICATE,   IDC_USER_NAME_LABEL, IDC_USER_NAME,
                                    IDC_PASSWORD_LABEL, IDC_PASSWORD};

// Each field's label (its text in the template) and the name a screen reader gives the field.
struct FieldName {
    int field;
    const char16_t* label;
    const char16_t* accessibleName;
};

constexpr FieldName kFieldNames[] = {
    {IDC_TO, u"&To:", u"To"},
    {IDC_CC, u"&Cc:", u"Cc"},
    {IDC_SUBJECT, u"Su&bject:", u"Subject"},
    {IDC_CONTENT, u"&Message:", u"Message"},
    {IDC_SMTP_SERVER, u"SMTP Se&rver:", u"SMTP server"},
    {IDC_SENDER, u"Sender E-mail &Address:", u"Sender e-mail address"},
    {IDC_USER_NAME, u"&User Name:", u"User name"},
    {IDC_PASSWORD, u"Pass&word:", u"Password"},
};

// The label as the dialog shows it: the template's text in the language in use.
const char16_t* ShownLabel(const char16_t* english) {
    const tessarel::res::DialogTemplate* t = tessarel::res::FindDialogTemplate(IDD_EMAIL);
    if (!t)
        return english;
    int index = -1;
    for (const tessarel::res::DialogControl& c : t->controls) {
        ++index;
        if (std::u16string_view(c.text) == english)
            return tessarel::res::TranslateDialogText(IDD_EMAIL, index, english);
    }
    return english;
}

// A translated label without its mnemonic and colon names its field for a screen reader.
QString NameFromLabel(QString label) {
    label.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    label.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]*[:\\x{FF1A}][\\s\\x{00A0}]*$")));
    return label.trimmed();
}

} // namespace

CEmailDlg::CEmailDlg(BOOL smtpSettings, QWidget* parent)
    : CDialog(IDD_EMAIL, parent), m_bSmtpSettings(smtpSettings) {
    m_strSubject.LoadString(IDS_REPORT_TITLE);
    if (smtpSettings) {
        if (const auto kept = tessarel::ui::LoadMailChoices()) {
            m_bServerChosen = kept->useServer;
            m_strSmtpServer = tessarel::FromQString(kept->server);
            m_strSenderAddress = tessarel::FromQString(kept->sender);
            m_bAuthenticate = kept->authenticate;
            m_strUserName = tessarel::FromQString(kept->user);
        }
    }
    OnCommand(IDC_ADDRESS_TO, [this] { OnAddressBookTo(); });
    OnCommand(IDC_ADDRESS_CC, [this] { OnAddressBookCc(); });
    OnRegisteredMessage(static_cast<int>(g_uEmailFeedbackMsg),
                        [this](WPARAM w, LPARAM l) { return OnEmailFeedback(w, l); });
    OnCommand(IDC_SERVER_DEFAULT, [this] { OnServerChoice(); });
    OnCommand(IDC_SERVER_CHOSEN, [this] { OnServerChoice(); });
    OnCommand(IDC_AUTHENTICATE, [this] { OnAuthentication(); });
}

CEmailDlg::~CEmailDlg() = default;

// The server radio pair is not exchanged here; OnServerChoice and OnOK ask the buttons themselves.
void CEmailDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TO, m_strTo);
    DDX_Text(pDX, IDC_CC, m_strCc);
    DDX_Text(pDX, IDC_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_CONTENT, m_strContent);
    DDX_Text(pDX, IDC_SMTP_SERVER, m_strSmtpServer);
    DDX_Text(pDX, IDC_SENDER, m_strSenderAddress);
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_AUTHENTICATE, m_bAuthenticate);
}

BOOL CEmailDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    NameTheControls();

    if (m_bSmtpSettings) {
        CheckRadioButton(IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN,
                         m_bServerChosen ? IDC_SERVER_CHOSEN : IDC_SERVER_DEFAULT);
        EnableServerControls(m_bServerChosen);
        EnableAuthControls(m_bAuthenticate);
        return TRUE;
    }

    int sectionHeight = 0;
    // A second run of the same dialog finds the section hidden and the form already short.
    if (QWidget* group = GetDlgItem(IDC_SMTP_GROUP); group && !group->isHidden()) {
        group->hide();
        sectionHeight = group->geometry().height();
    }
    for (const int id : kSectionControls) {
        if (QWidget* control = GetDlgItem(id))
            control->hide();
    }

    // A Qt dialog has its place only once it is shown (centred for the full form); shorten it
    // then, keeping the corner Qt gave it. A dialog that already has its place is shortened now.
    m_nShortenBy = sectionHeight;
    if (isVisible() || testAttribute(Qt::WA_Moved))
        Shorten();
    return TRUE;
}

void CEmailDlg::NameTheControls() {
    // A label's mnemonic moves to its field, and a screen reader says the field's name; the
    // "..." buttons say what they open.
    const auto labels = findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (const FieldName& f : kFieldNames) {
        QWidget* field = GetDlgItem(f.field);
        if (!field)
            continue;
        // Matched by the text shown, which is the translation in any other language than
        // English: the English text would leave a translated label without its field.
        const char16_t* shown = ShownLabel(f.label);
        const QString label = tessarel::ToQString(CString(shown));
        field->setAccessibleName(std::u16string_view(shown) == f.label
                                     ? tessarel::ToQString(CString(f.accessibleName))
                                     : NameFromLabel(label));
        for (QLabel* l : labels) {
            if (l->text() == label)
                l->setBuddy(field);
        }
    }
    if (QWidget* to = GetDlgItem(IDC_ADDRESS_TO))
        to->setAccessibleName(tessarel::ToQString(LoadText(IDS_CHOOSE_TO)));
    if (QWidget* cc = GetDlgItem(IDC_ADDRESS_CC))
        cc->setAccessibleName(tessarel::ToQString(LoadText(IDS_CHOOSE_CC)));
}

void CEmailDlg::showEvent(QShowEvent* e) {
    CDialog::showEvent(e);
    Shorten();
}

// Takes the pending height off once: a form 600 pixels high with 180 pending becomes 420. The
// count is then cleared, so a later showEvent does not shrink the form again.
void CEmailDlg::Shorten() {
    if (m_nShortenBy == 0)
        return;
    // Client geometry on both sides, so the frame keeps its own size whatever draws it; the
    // dialog keeps its corner and width and loses exactly the section's height.
    const QRect r = geometry();
    setGeometry(r.left(), r.top(), r.width(), r.height() - m_nShortenBy);
    m_nShortenBy = 0;
    update();
}

void CEmailDlg::OnServerChoice() {
    EnableServerControls(GetCheckedRadioButton(IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN) ==
                         IDC_SERVER_CHOSEN);
}

void CEmailDlg::OnAuthentication() {
    // The click has changed only the check box, so the exchange must run before m_bAuthenticate is
    // used.
    UpdateData(TRUE);
    EnableAuthControls(m_bAuthenticate);
}

void CEmailDlg::EnableServerControls(BOOL enable) {
    for (const int id : {IDC_SMTP_SERVER_LABEL, IDC_SMTP_SERVER, IDC_SENDER_LABEL, IDC_SENDER}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable != FALSE);
    }
}

void CEmailDlg::EnableAuthControls(BOOL enable) {
    for (const int id : {IDC_USER_NAME, IDC_PASSWORD, IDC_USER_NAME_LABEL, IDC_PASSWORD_LABEL}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable != FALSE);
    }
}

void CEmailDlg::FocusControl(int id) {
    if (QWidget* control = GetDlgItem(id))
        control->setFocus(Qt::OtherFocusReason);
}

// Each failed check shows a message, puts the focus on the field to fill and returns before
// CDialog::OnOK, which keeps the dialog open.
void CEmailDlg::OnOK() {
    UpdateData(TRUE);

    // Only separators and blanks name nobody: the send would go to no one and say nothing.
    bool named = false;
    // One character other than these four is enough: "; ," leaves named false, "a;" sets it. The
    // form of the address is not checked.
    for (const char16_t c : m_strTo.str())
        named = named || (c != u';' && c != u',' && c != u' ' && c != u'\t');
    if (m_strTo.GetLength() == 0 || !named) {
        AfxMessageBox(IDS_EMAIL_ENTER_TO, MB_ICONERROR);
        FocusControl(IDC_TO);
        return;
    }

    m_bUseServer =
        GetCheckedRadioButton(IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN) == IDC_SERVER_CHOSEN;

    if (m_bUseServer) {
        if (m_strSmtpServer.GetLength() == 0) {
            AfxMessageBox(IDS_EMAIL_ENTER_SERVER, MB_OK);
            FocusControl(IDC_SMTP_SERVER);
            return;
        }
        if (m_strSenderAddress.GetLength() == 0) {
            AfxMessageBox(IDS_EMAIL_ENTER_SENDER, MB_OK);
            FocusControl(IDC_SENDER);
            return;
        }
    }

    // Only the user name is required here; an empty password is accepted.
    if (m_bAuthenticate && m_strUserName.GetLength() == 0) {
        AfxMessageBox(IDS_EMAIL_ENTER_USER, MB_OK);
        FocusControl(IDC_USER_NAME);
        return;
    }

    CDialog::OnOK();
}

void CEmailDlg::OnAddressBookTo() {
    OnAddressBook(m_strTo, "To");
}

void CEmailDlg::OnAddressBookCc() {
    OnAddressBook(m_strCc, "Cc");
}

// Replaces the whole field with the names picked in the address book. The field is m_strTo or
// m_strCc itself, so the closing UpdateData(FALSE) shows the new text.
void CEmailDlg::OnAddressBook(CString& field, const char* label) {
    // Every field into the members first, so that what was typed survives the refresh below.
    UpdateData(TRUE);
    CStringArray names;
    CMapiMail mail(this);
    // On failure the field and the controls keep what was typed.
    if (!mail.Address(this, names, label))
        return;
    CString joined;
    // Semicolons go only between names: "a" and "b" give "a;b". An empty selection that succeeds
    // clears the field.
    for (int i = 0; i < names.GetSize(); ++i) {
        if (i > 0)
            joined += u';';
        joined += names[i];
    }
    field = joined;
    UpdateData(FALSE);
}

// Code 0 passes silently. The four named codes put their reason into the common failure text,
// while other codes get a general message without a reason.
LRESULT CEmailDlg::OnEmailFeedback(WPARAM code, LPARAM /*value*/) {
    UINT detail = 0;
    switch (code) {
    case 0:
        return 0;
    case EMAIL_USER_CANCELED:
        detail = IDS_EMAIL_USER_CANCELED;
        break;
    case EMAIL_NO_CONNECTION:
        detail = IDS_EMAIL_NO_CONNECTION;
        break;
    case EMAIL_NO_MAPI:
        detail = IDS_EMAIL_SETUP_ACCOUNT;
        break;
    case EMAIL_LOGON_FAILED:
        detail = IDS_EMAIL_NO_SESSION;
        break;
    default:
        AfxMessageBox(IDS_EMAIL_FAILED, MB_ICONERROR);
        return 0;
    }
    CString reason;
    reason.LoadString(detail);
    CString text;
    text.Format(IDS_EMAIL_FAILED_FMT, reason);
    AfxMessageBox(text, MB_ICONERROR);
    return 0;
}
