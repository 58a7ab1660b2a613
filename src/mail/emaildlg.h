// The compose dialog "E-mail Incident Report" (template 332): recipients, subject and text,
// and, where the report window asks for them, the SMTP settings. It sends nothing itself; the
// caller reads the members after IDOK.
#pragma once

#include "cstring.h"
#include "dialog.h"

class CEmailDlg : public CDialog {
    Q_OBJECT
public:
    // smtpSettings: the "SMTP Settings" section is shown and editable; without it the section
    // is hidden and the dialog is shorter by its height. The parent may be null.
    explicit CEmailDlg(BOOL smtpSettings, QWidget* parent = nullptr);
    ~CEmailDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strTo;                // edit 1000, ";"-separated
    CString m_strCc;                // edit 1005, ";"-separated
    CString m_strSubject;           // edit 1099, "Incident Report" at construction
    CString m_strContent;           // edit 1140, lines separated by CR LF
    CString m_strSmtpServer;        // edit 1003
    CString m_strSenderAddress;     // edit 1012
    CString m_strUserName;          // edit 1006
    tessarel::Secret m_strPassword; // edit 1007, masked; UTF-8
    BOOL m_bSmtpSettings;
    BOOL m_bAuthenticate = 0; // check box 1004
    BOOL m_bUseServer = 0;    // radio 1002 was chosen when Send was pressed; set by OnOK only
    // The SMTP section opens as the user's last successful send left it (server, sender,
    // "Authentication", user name; never the password), read at construction; else with the
    // default server chosen and no authentication.
    BOOL m_bServerChosen = 0; // radio 1002 chosen when the dialog opens

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnAddressBookTo();
    void OnAddressBookCc();
    // label: the field's name, shown on the address book's button.
    void OnAddressBook(CString& field, const char* label);
    LRESULT OnEmailFeedback(WPARAM code, LPARAM value);
    void OnServerChoice();
    void OnAuthentication();
    void EnableServerControls(BOOL enable);
    void EnableAuthControls(BOOL enable);
    void FocusControl(int id);
    void Shorten();
    void NameTheControls();

    int m_nShortenBy = 0; // pixels still to take off the shortened form when it is placed
};
