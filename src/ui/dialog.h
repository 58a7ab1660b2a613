// Dialogs built from the templates in res/: every control found by its id, tab order in
// template order, data exchange between controls and member strings, and handlers that run
// inside the guard.
#pragma once

#include "cstring.h"
#include "msgbox.h"
#include "registeredmessage.h"
#include "secret.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tessarel::res {
struct DialogTemplate;
struct DialogControl;
} // namespace tessarel::res

inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dlg, BOOL saveAndValidate)
        : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A masked edit's text, converted straight into the secret (no CString copy on the way).
void DDX_Text(CDataExchange* pDX, int id, tessarel::Secret& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Binds pointer to the control of that id (null when it is missing or of another kind).
template <typename T> void DDX_Control(CDataExchange* pDX, int id, T*& control);

class CDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog from template templateId. The parent may be null.
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; IDOK, IDCANCEL or what EndDialog was given. -1 when the
    // template is missing.
    int DoModal();
    void EndDialog(int result);

    // The control of that id, or null. Ownership stays with the dialog.
    // Virtual so that a test can take a control away.
    virtual QWidget* GetDlgItem(int id) const;
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);

    // Dialog units to pixels, by the dialog font's average character width / 4 and height / 8;
    // wider when the texts of the operator's language need it (every text fits its control).
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // A rectangle laid out left to right, where it goes in this dialog: mirrored in a
    // right-to-left language.
    QRect VisualRect(const QRect& logical) const;
    int baseUnitX() const { return m_baseX; }
    int baseUnitY() const { return m_baseY; }

    // Factories for controls that the templates name by class id (the browser control).
    using ControlFactory = std::function<QWidget*(QWidget* parent, const QByteArray& state)>;
    static void RegisterControlFactory(const char16_t* classId, ControlFactory factory);

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSize(UINT type, int cx, int cy);

protected:
    // The message map: command ids and registered messages to handlers.
    void OnCommand(int id, std::function<void()> handler);
    void OnRegisteredMessage(int message, std::function<LRESULT(WPARAM, LPARAM)> handler);

    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

public slots:
    void reject() override;
    void accept() override;

private:
    void CreateControls();
    void FitTexts(const std::vector<std::pair<QWidget*, const tessarel::res::DialogControl*>>&);
    void DispatchCommand(int id);
    void SendSize();

    const tessarel::res::DialogTemplate* m_template = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, std::function<void()>> m_commands;
    std::map<int, std::function<LRESULT(WPARAM, LPARAM)>> m_messages;
    int m_baseX = 6;
    int m_baseY = 13;
    double m_stretchX = 1.0; // how much wider than the template the texts make the dialog
    bool m_controlsCreated = false;
    bool m_initialised = false;
};

template <typename T> void DDX_Control(CDataExchange* pDX, int id, T*& control) {
    control = dynamic_cast<T*>(pDX->m_pDlgWnd->GetDlgItem(id));
}
