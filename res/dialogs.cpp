/*
 * Keeps the report window and the e-mail dialog as constant tables, with a 170-byte initialisation
 * block for the report window's browser control. The spans in kTemplates tie each control list to
 * its dialog, and FindDialogTemplate returns a pointer to the matching entry. MakeReportInit fills
 * the block while compiling, through helpers that write little-endian fields at fixed offsets, and
 * FindDialogInit returns a view of it. Results point into static data, so a caller frees nothing
 * and the lookups need no set-up call.
 */
#include "dialogs.h"

#include <array>

namespace tessarel::res {
namespace {

// Comes to 0x50010000, the value written out in the report window's list; Close there adds
// BS_DEFPUSHBUTTON, hence 0x50010001.
constexpr std::uint32_t kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr std::uint32_t kLabel = WS_CHILD | WS_VISIBLE;

constexpr DialogControl kReportControls[] = {
    {1, ControlClass::Button, u"Close", 0x50010001u, 444, 7, 55, 14},
    {IDC_PRINT_PREVIEW, ControlClass::Button, u"Print Preview...", 0x50010000u, 444, 52, 55, 14},
    {IDC_PRINT, ControlClass::Button, u"Print", 0x50010000u, 444, 70, 55, 14},
    {IDC_SAVE, ControlClass::Button, u"Save...", 0x50010000u, 444, 88, 55, 14},
    {IDC_EMAIL, ControlClass::Button, u"Email...", 0x50010000u, 444, 106, 55, 14},
    {IDC_BROWSER, ControlClass::ActiveX, u"{8856F961-340A-11D0-A96B-00C04FD705A2}", 0x50010000u, 7,
     7, 429, 286},
};

// The first radio button has WS_GROUP and the second has not, so the two form one group, which the
// WS_GROUP on the server field ends. Four labels share the id -1, so that id cannot single out a
// control.
constexpr DialogControl kEmailControls[] = {
    {IDC_TO, ControlClass::Edit, u"", kEdit, 42, 7, 246, 14},
    {IDC_ADDRESS_TO, ControlClass::Button, u"...", kButton, 292, 7, 15, 14},
    {IDC_CC, ControlClass::Edit, u"", kEdit, 42, 24, 246, 14},
    {IDC_ADDRESS_CC, ControlClass::Button, u"...", kButton, 292, 24, 15, 14},
    {IDC_SUBJECT, ControlClass::Edit, u"", kEdit, 42, 41, 246, 14},
    {IDC_CONTENT, ControlClass::Edit, u"",
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
         ES_AUTOHSCROLL | ES_WANTRETURN,
     42, 58, 246, 39},
    {IDC_SMTP_GROUP, ControlClass::Button, u"SMTP Settings", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7,
     104, 356, 142},
    {IDC_SERVER_DEFAULT, ControlClass::Button, u"Use the &default SMTP server",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 32, 119, 183, 13},
    {IDC_SERVER_CHOSEN, ControlClass::Button, u"Use the &following SMTP server:",
     WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 32, 131, 192, 16},
    {IDC_SMTP_SERVER, ControlClass::Edit, u"", kEdit | WS_GROUP, 111, 148, 179, 14},
    {IDC_SENDER, ControlClass::Edit, u"", kEdit, 111, 167, 179, 14},
    {IDC_AUTHENTICATE, ControlClass::Button, u"SMTP server requires outgoing aut&hentication",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 36, 186, 163, 12},
    {IDC_USER_NAME, ControlClass::Edit, u"", kEdit, 111, 205, 179, 14},
    {IDC_PASSWORD, ControlClass::Edit, u"", kEdit | ES_PASSWORD, 111, 223, 179, 14},
    {1, ControlClass::Button, u"&Send", kButton | BS_DEFPUSHBUTTON, 313, 7, 50, 14},
    {2, ControlClass::Button, u"Cance&l", kButton, 313, 24, 50, 14},
    {-1, ControlClass::Static, u"&To:", kLabel, 23, 10, 12, 8},
    {-1, ControlClass::Static, u"&Cc:", kLabel, 23, 27, 12, 8},
    {-1, ControlClass::Static, u"Su&bject:", kLabel, 8, 44, 27, 8},
    {-1, ControlClass::Static, u"&Message:", kLabel, 7, 58, 28, 8},
    {IDC_SMTP_SERVER_LABEL, ControlClass::Static, u"SMTP Se&rver:", kLabel | SS_RIGHT, 61, 151, 46,
     9},
    {IDC_USER_NAME_LABEL, ControlClass::Static, u"&User Name:", kLabel | SS_RIGHT, 68, 207, 39, 9},
    {IDC_PASSWORD_LABEL, ControlClass::Static, u"Pass&word:", kLabel | SS_RIGHT, 72, 225, 35, 11},
    {IDC_SENDER_LABEL, ControlClass::Static, u"Sender E-mail &Address:", kLabel | SS_RIGHT, 34, 168,
     73, 10},
};

// The style bits 0x00020000 and 0x00010000 mean minimise and maximise boxes on a window, but
// WS_GROUP and WS_TABSTOP on a control. 0x80CB00C8 includes both boxes; the e-mail dialog's style
// has neither.
constexpr DialogTemplate kTemplates[] = {
    {IDD_REPORT, u"Incident Report", 0x80CB00C8u, 0, 0, 506, 300, "MS Shell Dlg", 8,
     kReportControls},
    {IDD_EMAIL, u"E-mail Incident Report",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, 0, 0, 370, 254,
     "MS Shell Dlg", 8, kEmailControls},
};

// Low byte first, whatever the machine's own byte order: 1201 is 0x04B1 and is stored as B1 04.
constexpr void Put16(std::array<std::uint8_t, 170>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void Put32(std::array<std::uint8_t, 170>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// A GUID in its 16-byte form: Data1, Data2, Data3 little-endian, then Data4 as bytes.
constexpr void PutGuid(std::array<std::uint8_t, 170>& b, std::size_t at, std::uint32_t d1,
                       std::uint16_t d2, std::uint16_t d3, std::array<std::uint8_t, 8> d4) {
    // Data1 0x00021401 is stored as 01 14 02 00, while the eight bytes of d4 keep the order in
    // which they are passed.
    Put32(b, at, d1);
    Put16(b, at + 4, d2);
    Put16(b, at + 6, d3);
    for (std::size_t i = 0; i < 8; ++i)
        b[at + 8 + i] = d4[i];
}

// The report window's control-initialisation data: one record for the browser control 1201
// (message WM_OCC_LOADFROMSTREAM, 160 bytes of saved state), then the 16-bit end mark.
constexpr std::array<std::uint8_t, 170> MakeReportInit() {
    // Starts all zero, so the gaps between the fields below need no writes. The size adds up as 2
    // + 2 + 4 bytes of record header, 160 of state and 2 of end mark, 170 in all.
    std::array<std::uint8_t, 170> b{};
    Put16(b, 0, IDC_BROWSER);
    Put16(b, 2, 0x0376);
    Put32(b, 4, 160);
    constexpr std::size_t s = 8; // the saved state
    Put32(b, s + 0, 0);
    Put32(b, s + 4, 76);
    // One HIMETRIC is 0.01 mm, so the saved size is 170.39 by 123.03 mm.
    Put32(b, s + 8, 17039);  // width, HIMETRIC
    Put32(b, s + 12, 12303); // height, HIMETRIC
    Put32(b, s + 40, 76);
    Put32(b, s + 52, 1);
    PutGuid(b, s + 56, 0x0057D0E0, 0x3573, 0x11CF,
            {0xAE, 0x69, 0x08, 0x00, 0x2B, 0x2E, 0x12, 0x62});
    Put32(b, s + 72, 8);
    Put32(b, s + 76, 0);
    // An empty shell link: header size, class id, flags 0x80, show command 1, all else 0.
    Put32(b, s + 80, 76);
    PutGuid(b, s + 84, 0x00021401, 0x0000, 0x0000,
            {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46});
    Put32(b, s + 100, 0x80);
    Put32(b, s + 80 + 60, 1); // show command, at offset 60 of the link header
    Put32(b, s + 156, 0);
    Put16(b, 168, 0);
    return b;
}

// Being constexpr, a write past byte 169 would stop the compile; its static storage keeps the
// returned span valid.
constexpr std::array<std::uint8_t, 170> kReportInit = MakeReportInit();

} // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    // The loop variable must stay a reference: the address of a copy would dangle after the
    // return.
    for (const auto& t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

std::span<const std::uint8_t> FindDialogInit(int id) {
    // An unknown id and a dialog without such data both give the empty span.
    if (id == IDD_REPORT)
        return kReportInit;
    return {};
}

} // namespace tessarel::res
