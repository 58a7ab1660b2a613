// The dialog layer against the real templates: controls by id, geometry in dialog units, tab
// order, Enter, Esc and the close box, data exchange, the handler guard, posted messages.
#include "dialog.h"
#include "dialogs.h"
#include "modal.h"
#include "qstringconversion.h"
#include "registeredmessage.h"
#include "row_name.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using tessarel::test::AnswerNextMessageBox;
using tessarel::test::WaitUntil;

using namespace tessarel::res;

namespace {

// Runs dlg modally and calls body once it is up; returns DoModal's result.
int RunModal(CDialog& dlg, const std::function<void()>& body) {
    // DoModal blocks in its own event loop, so the body is queued beforehand and runs inside that
    // loop. The body has to end the dialog, or DoModal does not return. Capturing by reference
    // works because this function's frame lives until then.
    QTimer::singleShot(0, [&] {
        WaitUntil([&] { return dlg.isVisible(); }, 10000);
        body();
    });
    return dlg.DoModal();
}

TEST(Dialog, ControlsOfTheReportTemplateAreFoundByIdAtTheirTemplateGeometry) {
    CDialog dlg(tessarel::res::IDD_REPORT);
    const auto* t = tessarel::res::FindDialogTemplate(tessarel::res::IDD_REPORT);
    RunModal(dlg, [&] {
        for (const auto& c : t->controls) {
            if (c.id == IDC_BROWSER)
                continue; // no browser factory in this suite
            QWidget* w = dlg.GetDlgItem(c.id);
            ASSERT_NE(w, nullptr) << "control " << c.id;
            // The expected rectangle goes through the dialog's own unit mapping, so the check
            // holds whatever font the machine has.
            EXPECT_EQ(w->geometry(), dlg.MapDialogRect(c.x, c.y, c.cx, c.cy)) << "control " << c.id;
        }
        EXPECT_EQ(dlg.GetDlgItem(IDC_BROWSER), nullptr) << "a control nobody can create is missing";
        EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Incident Report"));
        EXPECT_EQ(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->text(), "Close");
        EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());
        // Ends the modal loop; without it RunModal would go on waiting.
        dlg.EndDialog(IDCANCEL);
    });
}

TEST(Dialog, DialogUnitsScaleByTheFontsAverageWidthOverFourAndHeightOverEight) {
    CDialog dlg(tessarel::res::IDD_REPORT);
    const QRect r = dlg.MapDialogRect(444, 7, 55, 14);
    // Adding half the divisor rounds to the nearest pixel instead of down. With a base width of 7,
    // 55 units give (385 + 2) / 4 = 96; with a base height of 13, 14 units give (182 + 4) / 8 =
    // 23, where plain division would give 22.
    EXPECT_EQ(r.width(), (55 * dlg.baseUnitX() + 2) / 4);
    EXPECT_EQ(r.height(), (14 * dlg.baseUnitY() + 4) / 8);
    EXPECT_EQ(dlg.size(), dlg.MapDialogRect(0, 0, 506, 300).size());
}

TEST(Dialog, TabReachesTheButtonsInTemplateOrderAndEnterCloses) {
    CDialog dlg(tessarel::res::IDD_REPORT);
    QStringList order;
    const int result = RunModal(dlg, [&] {
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active, so the dialog is activated without waiting for a window manager.
        QApplication::setActiveWindow(&dlg);
        // Each round notes the focused button before pressing Tab, so the five rounds record the
        // five buttons and leave the focus one step past the last.
        for (int i = 0; i < 5; ++i) {
            QWidget* f = QApplication::focusWidget();
            order << (f ? qobject_cast<QPushButton*>(f)->text() : QStringLiteral("(none)"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Back on Close after the last button.
        order << qobject_cast<QPushButton*>(QApplication::focusWidget())->text();
        // Close has the focus and carries the id IDOK, which is why Enter makes DoModal return
        // IDOK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(order,
              (QStringList{"Close", "Print Preview...", "Print", "Save...", "Email...", "Close"}));
    EXPECT_EQ(result, IDOK);
}

struct EndCase {
    const char* name;
    // The action that should end the dialog, run by the test body while the dialog is up.
    std::function<void(CDialog&)> end;
    // Found by argument-dependent lookup; without it GoogleTest would print the row as raw bytes.
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class DialogEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(DialogEnds, WithCancel) {
    CDialog dlg(tessarel::res::IDD_REPORT);
    const int result = RunModal(dlg, [&] { GetParam().end(dlg); });
    EXPECT_EQ(result, IDCANCEL);
}

// Neither row presses a button: one sends Esc to the dialog, the other closes its window. Both
// must come out as IDCANCEL, so callers can treat them as one case.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogEnds,
    ::testing::Values(EndCase{"escape", [](CDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      EndCase{"close_box", [](CDialog& d) { d.close(); }}),
    tessarel::test::RowName());

// Gives the handler guard two ways to meet an exception: a command that always throws, and a size
// handler that throws on request.
class ThrowingDialog : public CDialog {
public:
    ThrowingDialog() : CDialog(tessarel::res::IDD_REPORT) {
        OnCommand(IDC_PRINT, [] { throw std::runtime_error("the printer caught fire"); });
    }
    void OnSize(UINT, int, int) override {
        // Throws before counting, so sizes holds only the calls that ran to their end.
        if (throwOnSize)
            throw std::runtime_error("layout failed");
        ++sizes;
    }
    bool throwOnSize = false;
    int sizes = 0;
};

TEST(HandlerGuard, AnExceptionInACommandIsShownAndTheWindowStaysUsable) {
    ThrowingDialog dlg;
    std::shared_ptr<tessarel::test::MessageBoxSeen> box;
    const int result = RunModal(dlg, [&] {
        // Must be armed before the click: the message box is modal, and click() does not return
        // until something has answered it.
        box = AnswerNextMessageBox();
        qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_PRINT))->click();
        EXPECT_TRUE(box->seen);
        EXPECT_TRUE(dlg.isVisible());
        // A second command after the failed one shows that the dialog still dispatches clicks; its
        // IDOK is checked at the end.
        qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
    });
    // The result object is held outside the lambda, so it can still be read after the dialog has
    // closed.
    EXPECT_EQ(box->text, "the printer caught fire");
    EXPECT_EQ(box->title, "Incident Report");
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_EQ(result, IDOK);
}

TEST(HandlerGuard, AnExceptionInTheSizeHandlerIsShown) {
    ThrowingDialog dlg;
    std::shared_ptr<tessarel::test::MessageBoxSeen> box;
    RunModal(dlg, [&] {
        dlg.throwOnSize = true;
        box = AnswerNextMessageBox();
        dlg.resize(dlg.width() + 40, dlg.height() + 30);
        WaitUntil([&] { return box->seen; }, 10000);
        dlg.throwOnSize = false;
        // A resize to a new size with the throwing switched off. It is the call that can raise
        // sizes to 1, proving that the handler is still reached after the exception.
        dlg.resize(dlg.width() + 10, dlg.height());
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(box->text, "layout failed");
    EXPECT_GE(dlg.sizes, 1) << "the window kept answering size changes";
}

TEST(HandlerGuard, TheShownSizeIsNotAResize) {
    ThrowingDialog dlg;
    RunModal(dlg, [&] { dlg.EndDialog(IDOK); });
    // Qt sends a resize event when a window is first shown. That one must not reach OnSize, or the
    // template's layout would be redone before the user changed anything.
    EXPECT_EQ(dlg.sizes, 0) << "the template's layout stands until the first real resize";
}

class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(tessarel::res::IDD_EMAIL) {}
    // One function serves both directions, with pDX telling which. The members fill the controls
    // when the dialog opens, and UpdateData(TRUE) reads the controls back into the members.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_TO, to);
        DDX_Text(pDX, IDC_CONTENT, content);
        DDX_Check(pDX, IDC_AUTHENTICATE, authenticate);
    }
    CString to = u"ops@example.com";
    CString content = u"line one\r\nline two";
    int authenticate = 1;
};

TEST(DataExchange, TextsAndChecksGoBothWaysWithCrLfLinesInMultiLineEdits) {
    ExchangeDialog dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TO))->text(), "ops@example.com");
        // The edit holds bare "\n" line ends while the member uses "\r\n", so the exchange
        // converts on the way in and again on the way out.
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_CONTENT))->toPlainText(),
                  "line one\nline two");
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_AUTHENTICATE))->isChecked());
        // A low surrogate without its high half is not valid Unicode text. A detour through UTF-8
        // would replace it, so its survival shows that the code units are copied as they are.
        qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_TO))->setText(QString::fromUtf16(u"\xDC00x"));
        qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_CONTENT))->setPlainText("a\n\nb");
        qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_AUTHENTICATE))->setChecked(false);
        // TRUE copies from the controls to the members; the checks after RunModal read those
        // members.
        dlg.UpdateData(TRUE);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.to, CString(u"\xDC00x")) << "a lone surrogate crosses intact";
    // Each line end is converted, including that of the empty line: "a\n\nb" becomes "a\r\n\r\nb".
    EXPECT_EQ(dlg.content, CString(u"a\r\n\r\nb"));
    EXPECT_EQ(dlg.authenticate, 0);
}

TEST(DataExchange, PasswordFieldMasksAndMultiLineEditTakesEnter) {
    CDialog dlg(tessarel::res::IDD_EMAIL);
    RunModal(dlg, [&] {
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PASSWORD))->echoMode(),
                  QLineEdit::Password);
        auto* content = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_CONTENT));
        content->setFocus();
        QTest::keyClicks(content, "a");
        // Enter normally triggers a dialog's default button. Here the focused multi-line edit has
        // to take the key for itself and add a line.
        QTest::keyClick(content, Qt::Key_Return);
        QTest::keyClicks(content, "b");
        EXPECT_EQ(content->toPlainText(), "a\nb");
        EXPECT_TRUE(dlg.isVisible()) << "Enter in the content field does not send";
        dlg.EndDialog(IDCANCEL);
    });
}

// Keeps each registered message it receives, in order of arrival, so a test can check both how
// many came and what they carried.
class MessageDialog : public CDialog {
public:
    explicit MessageDialog(int message) : CDialog(tessarel::res::IDD_REPORT) {
        OnRegisteredMessage(message, [this](WPARAM w, LPARAM l) {
            received.emplace_back(w, l);
            return LRESULT{0};
        });
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

TEST(RegisteredMessage, OneTypePerNameAndPostedToALiveWindowOnly) {
    // Registering the same name again must give the same number, so that sender and receiver can
    // each register it on their own.
    const int a = tessarel::ui::RegisterWindowMessage("TEST_FEEDBACK");
    EXPECT_EQ(tessarel::ui::RegisterWindowMessage("TEST_FEEDBACK"), a);
    EXPECT_NE(tessarel::ui::RegisterWindowMessage("OTHER_FEEDBACK"), a);

    // Created on the heap so that it can be deleted in mid-test, while the QPointer outlives it
    // and turns null by itself.
    auto* dlg = new MessageDialog(a);
    QPointer<QWidget> target(dlg);
    EXPECT_TRUE(tessarel::ui::PostMessage(target, a, 103, 7));
    EXPECT_TRUE(dlg->received.empty()) << "posted, not sent";
    // Waiting lets events be processed, and only then is the posted message delivered. The dialog
    // was not shown, so a hidden window receives messages too.
    WaitUntil([&] { return !dlg->received.empty(); }, 5000);
    ASSERT_EQ(dlg->received.size(), 1u);
    EXPECT_EQ(dlg->received[0].first, 103u);
    EXPECT_EQ(dlg->received[0].second, 7);
    delete dlg;
    // The target is null by now, so posting reports false instead of touching the deleted window.
    EXPECT_FALSE(tessarel::ui::PostMessage(target, a, 0, 0));
}

TEST(WaitCursor, IsRestoredWhenAHandlerThrows) {
    // The checks below mean something only if no override cursor is left over from an earlier
    // test.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    const auto box = AnswerNextMessageBox();
    tessarel::ui::RunGuarded("a test", [] {
        // The cursor is tied to this object's lifetime, so unwinding from the throw below restores
        // it without a handler having to do so.
        const CWaitCursor wait;
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        throw std::logic_error("x");
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(box->seen);
}

} // namespace
