// The modal "Incident Report" window: the incident record (CIncidentRecord) shown through the
// browser control, with Close, Print, Save..., Print Preview... and Email...
#pragma once

#include "dialog.h"
#include "incident.h"

#include <QRect>
#include <QStringList>

#include <functional>

class CWebBrowser2;
class QFrame;
class QLabel;

class CReportDlg : public CDialog, public CIncidentRecord {
    Q_OBJECT
public:
    // The incident as the record takes it; parent may be null.
    CReportDlg(const tessarel::IncidentArgs& args, QWidget* parent);
    ~CReportDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;

    void OnCloseButton();
    void OnPrint();
    void OnSave();
    // Save As's "Evidence package (folder)": the report on show as a BagIt package in folder,
    // signed when TESSAREL_SIGN_KEY names a key (time-stamped when TESSAREL_TSA_URL is set);
    // the status line says where and whether it is signed. Throws CBrowserException.
    void SaveEvidencePackage(const QString& folder);
    void OnPrintPreview();

    // "Email...": compose, check the connection, send over SMTP or through the plug-in.
    void OnEmail();
    LRESULT OnEmailFeedback(WPARAM code, LPARAM value);
    // Sends the report as an HTML mail over SMTP; TRUE (the success shown) or FALSE (nothing
    // shown, the caller falls back).
    BOOL SendMailViaCdo(LPCWSTR subject, LPCWSTR content, LPCWSTR to, LPCWSTR cc);

    // The browser control 1201, bound by data exchange; null before the dialog runs.
    CWebBrowser2* m_browser = nullptr;

    // What the print-preview search asks of the window system; tests replace it.
    struct PreviewSearch {
        std::function<QWidget*()> findPreviewWindow;
        std::function<void(int milliseconds)> sleep;
        std::function<QRect()> workArea;
    };
    static PreviewSearch& previewSearch();

    // With the camera frame missing, asks the operator once per command (askId: the
    // question of Print, Save or Email) whether the report goes without it; No is the default.
    // TRUE to go on: the frame is there, the operator said Yes now or before.
    BOOL GoOnWithoutFrame(UINT askId);

    // Whether "Print Preview..." may be used with the engine whose version text this is.
    static bool PreviewSupported(const CString& versionText);

signals:
    // The window has composed and navigated (for tests and benchmarks).
    void initialised();

protected:
    // Keys typed inside the page stay in the page: Enter there must not press Close.
    void keyPressEvent(QKeyEvent* e) override;
    // The first layout is the one every later size change gives.
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Clamps the window to the available area of its screen and centres it there when the
    // template's size does not fit. framed: the window manager's frame has just become known.
    void FitToScreen(bool framed);
    void AddShortcutsAndMnemonics();
    // The page's context menu: Copy, Select All, Print..., Save...
    void AddPageMenu();
    // A frame around the page while the keyboard is in it.
    void AddPageFocusFrame();
    void ShowPageFocus(bool inPage);
    bool InsidePage(const QWidget* w) const;
    // "Saved to PATH" below the buttons after each successful save.
    void AddSaveStatus();
    void ShowSaved(const QString& path);
    // What the operator should know of this report, in the status line from the start and
    // below the words of each save: the private folder refused and the fresh one used, a
    // template that names a file, a receipt row that breaks the page. The template's are told
    // once on standard error too.
    void TakeNotices();
    // The status line: text (a save's words, or none) followed by every notice.
    void ShowStatus(const QString& text, const QString& tip);
    // The missing camera frame, above the status line in the warning colour for as long as
    // the window lives: a report without its evidence must not look complete.
    void AddFrameWarning();

    QFrame* m_pageFocusFrame = nullptr;
    QLabel* m_saveStatus = nullptr;
    QLabel* m_frameWarning = nullptr;
    // The receipt lines as the host gave them: composing marks up m_aReceiptLines in place, and
    // the evidence package keeps the lines themselves.
    CStringArray m_aReceiptAsGiven;
    QStringList m_notices;
    QList<UINT> m_goneOnWithoutFrame; // the questions answered Yes
};
