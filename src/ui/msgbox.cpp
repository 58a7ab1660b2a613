/*
 * Shows modal Qt message boxes behind AfxMessageBox-style calls and turns exceptions from handlers
 * into such boxes. Both AfxMessageBox forms and MessageBoxWithDetail end in ShowBox, which maps
 * the type bits onto a QMessageBox and its answer back onto IDOK, IDYES or IDNO. RunGuarded sits
 * above them and reports through AfxMessageBox what a handler throws. CWaitCursor and ShowBox
 * share Qt's stack of override cursors, so each push needs its own pop.
 */
#include "msgbox.h"

#include "faultpoint.h"

#include "qstringconversion.h"
#include "stringtable.h"
#include "uilanguage.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

int ShowBox(const CString& text, UINT type, const CString& detail) {
    // Qt's words on the buttons, and the direction, in the operator's language.
    tessarel::ui::ApplyLanguage();
    CString title;
    title.LoadString(tessarel::res::IDS_APP_TITLE);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(tessarel::ToQString(title));
    box.setText(tessarel::ToQString(text));
    if (!detail.IsEmpty())
        box.setInformativeText(tessarel::ToQString(detail));
    // The icon values are numbers within one mask, not separate flags: 0x30 (warning) contains the
    // bit of 0x10 (error), so a plain bit test would take a warning for an error.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    default:
        box.setIcon(QMessageBox::Information);
        break;
    }
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // MB_DEFBUTTON2 lies outside MB_TYPEMASK: a type of 0x104 still masks to MB_YESNO, and its
        // 0x100 bit then makes No the default.
        box.setDefaultButton((type & MB_DEFBUTTON2) ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // An override cursor (a running wait cursor) would make the box look busy.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    if (yesNo)
        return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
    return IDOK;
}

} // namespace

int AfxMessageBox(const CString& text, UINT type, UINT /*helpId*/) {
    return ShowBox(text, type, CString());
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text, type, helpId);
}

CWaitCursor::CWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
    QApplication::restoreOverrideCursor();
}

namespace tessarel::ui {

int MessageBoxWithDetail(const CString& text, UINT type, const CString& detail) {
    return ShowBox(text, type, detail);
}

void RunGuarded(const char* what, const std::function<void()>& handler) {
    CString message;
    try {
        // Inside the try, so that an exception from here is reported just like one from the
        // handler.
        tessarel::seam::FaultPoint(what);
        handler();
        return;
    } catch (const std::exception& e) {
        message = CString::FromUtf8(e.what());
    } catch (...) {
        message = CString::FromUtf8(std::string("An unexpected error occurred in ") + what + ".");
    }
    try {
        AfxMessageBox(message, MB_ICONERROR);
    } catch (...) {
        // Even the message box failed: the operator cannot be told, the log still can.
        std::fprintf(stderr, "tessarel: %s\n", message.ToUtf8().c_str());
    }
}

} // namespace tessarel::ui
