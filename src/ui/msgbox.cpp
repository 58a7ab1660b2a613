#include "msgbox.h"

#include "faultpoint.h"

#include "qstringconversion.h"
#include "stringtable.h"
#include "uilanguage.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

int AfxMessageBox(const CString& text, UINT type, UINT /*helpId*/) {
    // Qt's words on the buttons, and the direction, in the operator's language.
    tessarel::ui::ApplyLanguage();
    CString title;
    title.LoadString(tessarel::res::IDS_APP_TITLE);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(tessarel::ToQString(title));
    box.setText(tessarel::ToQString(text));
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
    box.setStandardButtons(QMessageBox::Ok);
    // An override cursor (a running wait cursor) would make the box look busy.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return IDOK;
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

void RunGuarded(const char* what, const std::function<void()>& handler) {
    CString message;
    try {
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
