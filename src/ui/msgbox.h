// Message boxes, the wait cursor and the handler guard: how the window side tells the operator.
#pragma once

#include "cstring.h"

#include <functional>

class QWidget;

inline constexpr UINT MB_OK = 0x0u;
inline constexpr UINT MB_YESNO = 0x4u;
inline constexpr UINT MB_TYPEMASK = 0xFu;
inline constexpr UINT MB_ICONERROR = 0x10u;
inline constexpr UINT MB_ICONWARNING = 0x30u;
inline constexpr UINT MB_ICONINFORMATION = 0x40u;
inline constexpr UINT MB_ICONMASK = 0xF0u;
inline constexpr UINT MB_DEFBUTTON2 = 0x100u;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A modal message box titled with string 57344 ("Incident Report"); MB_ICONERROR shows the
// critical icon. Returns IDOK; with MB_YESNO, IDYES or IDNO (Esc and the close box: IDNO), the
// default No when MB_DEFBUTTON2 is given.
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The wait cursor for a scope; restored on every way out.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

namespace tessarel::ui {

// AfxMessageBox with a second, smaller text under the first (what it concerns: the recipients
// of a sent mail); returns IDOK.
int MessageBoxWithDetail(const CString& text, UINT type, const CString& detail);

// Runs a command, size, initialisation or posted-event handler. An exception becomes a message
// box with its text; nothing reaches Qt's event loop or the host.
void RunGuarded(const char* what, const std::function<void()>& handler);

} // namespace tessarel::ui
