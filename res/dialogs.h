// Dialog templates as data: the window side builds its dialogs from these, in the units and
// styles of a classic dialog resource, so that ids, texts, order and geometry are fixed in one
// place.
#pragma once

#include <cstdint>
#include <span>

namespace tessarel::res {

// Window styles used by the templates.
enum : std::uint32_t {
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_CAPTION = 0x00C00000u,
    WS_BORDER = 0x00800000u,
    WS_VSCROLL = 0x00200000u,
    WS_SYSMENU = 0x00080000u,
    WS_GROUP = 0x00020000u,
    WS_TABSTOP = 0x00010000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_MAXIMIZEBOX = 0x00010000u,
    DS_SETFONT = 0x40u,
    DS_MODALFRAME = 0x80u,
    DS_FIXEDSYS = 0x08u,
    BS_PUSHBUTTON = 0x0u,
    BS_DEFPUSHBUTTON = 0x1u,
    BS_AUTOCHECKBOX = 0x3u,
    BS_GROUPBOX = 0x7u,
    BS_AUTORADIOBUTTON = 0x9u,
    BS_TYPEMASK = 0xFu,
    ES_MULTILINE = 0x4u,
    ES_PASSWORD = 0x20u,
    ES_AUTOVSCROLL = 0x40u,
    ES_AUTOHSCROLL = 0x80u,
    ES_WANTRETURN = 0x1000u,
    SS_RIGHT = 0x2u,
};

enum class ControlClass { Button, Edit, Static, ActiveX };

struct DialogControl {
    int id;
    ControlClass cls;
    const char16_t* text; // for ActiveX: the control's class id
    std::uint32_t style;
    short x, y, cx, cy; // dialog units
};

struct DialogTemplate {
    int id;
    const char16_t* caption;
    std::uint32_t style;
    short x, y, cx, cy; // dialog units
    const char* fontFace;
    int pointSize;
    std::span<const DialogControl> controls; // template order = tab order
};

inline constexpr int IDD_REPORT = 335;
inline constexpr int IDD_EMAIL = 332;

// The controls' ids, as the templates place them and the dialogs and their tests find them.
// Close and Send are IDOK, Cancel is IDCANCEL.

// The e-mail dialog.
inline constexpr int IDC_TO = 1000;
inline constexpr int IDC_SERVER_DEFAULT = 1001;
inline constexpr int IDC_SERVER_CHOSEN = 1002;
inline constexpr int IDC_SMTP_SERVER = 1003;
inline constexpr int IDC_AUTHENTICATE = 1004;
inline constexpr int IDC_CC = 1005;
inline constexpr int IDC_USER_NAME = 1006;
inline constexpr int IDC_PASSWORD = 1007;
inline constexpr int IDC_SMTP_SERVER_LABEL = 1008;
inline constexpr int IDC_USER_NAME_LABEL = 1009;
inline constexpr int IDC_PASSWORD_LABEL = 1010;
inline constexpr int IDC_SMTP_GROUP = 1011;
inline constexpr int IDC_SENDER = 1012;
inline constexpr int IDC_SENDER_LABEL = 1013;
inline constexpr int IDC_SUBJECT = 1099;
inline constexpr int IDC_CONTENT = 1140;
inline constexpr int IDC_ADDRESS_TO = 1206;
inline constexpr int IDC_ADDRESS_CC = 1207;
// The report window.
inline constexpr int IDC_BROWSER = 1201;
inline constexpr int IDC_PRINT = 1202;
inline constexpr int IDC_SAVE = 1203;
inline constexpr int IDC_EMAIL = 1204;
inline constexpr int IDC_PRINT_PREVIEW = 1205;

// The template of that id, or null.
const DialogTemplate* FindDialogTemplate(int id);

// Control-initialisation data of a dialog (records of control id, message, length and bytes,
// ended by a 16-bit zero), or an empty span.
std::span<const std::uint8_t> FindDialogInit(int id);

} // namespace tessarel::res
