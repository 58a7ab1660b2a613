// The compose dialog under the offscreen platform, driven through its controls; the
// address book is the recording plug-in's.
#include "dialogs.h"
#include "emaildlg.h"
#include "loadtext.h"
#include "mail_test_support.h"
#include "mapimail.h"
#include "qstringconversion.h"
#include "row_name.h"
#include "stringtable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace tessarel::mailtest;
using namespace tessarel::res;

namespace {

// Operates CEmailDlg through its controls and checks the result code, the members, the focus and
// the message boxes. RunModal is the centre: it queues a script, enters DoModal, and the script
// types and clicks inside that loop, copying what it sees into locals for the test to check.
// Expected texts mostly come from the string table through Text and Failed. The address book tests
// set the recording plug-in's script before the click that uses it and then look at the calls it
// recorded. A dialog still open after its script ends with kLeftOpen, which tells a refused OK
// from an accepted one.
constexpr int kLeftOpen = -7; // DoModal's result when the test closed a dialog left open

// Reads the expected text from the string table, so a comparison shows which message was chosen,
// not whether its wording is right.
QString Text(UINT id) {
    return tessarel::ToQString(LoadText(id));
}

// Puts a reason into the failure sentence: IDS_EMAIL_USER_CANCELED gives "Could not send e-mail."
// and, on the next line, "User canceled."
QString Failed(UINT reasonId) {
    return tessarel::ToQString(FormatText(IDS_EMAIL_FAILED_FMT, LoadText(reasonId)));
}

// Null if the id is unknown or the control is not a line edit.
QLineEdit* Edit(CDialog& dlg, int id) {
    return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id));
}
// QAbstractButton is the common base of push buttons, radio buttons and check boxes, so this one
// helper can click all three.
QAbstractButton* Button(CDialog& dlg, int id) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
}

// Runs the dialog modally with script inside its event loop. A dialog that the script leaves
// open is closed with kLeftOpen; one that hangs is ended after a time limit.
int RunModal(CDialog& dlg, const std::function<void()>& script) {
    // A local timer: it is destroyed when RunModal returns and cannot fire during a later dialog.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dlg] {
        ADD_FAILURE() << "the dialog did not finish in time";
        // A message box that nobody answered runs its own loop above the dialog's. It is closed
        // first, since DoModal cannot return while that loop runs.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dlg)
            modal->close();
        // -99 is none of IDOK, IDCANCEL and kLeftOpen, so a test that compares the result fails on
        // it too.
        dlg.done(-99);
    });
    watchdog.start(30000);
    // With no delay the script runs on an early turn of the event loop that DoModal starts, so it
    // finds the dialog initialised.
    QTimer::singleShot(0, &dlg, [&] {
        script();
        // An accepted OK or a Cancel has already hidden the dialog and set its result; calling
        // done() again would overwrite it.
        if (dlg.isVisible())
            dlg.done(kLeftOpen);
    });
    return dlg.DoModal();
}

// A failed ASSERT_ returns from this helper alone and the calling script goes on. The text
// replaces what the edit held.
void Type(CDialog& dlg, int id, const char16_t* text) {
    QLineEdit* edit = Edit(dlg, id);
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->setText(QString::fromUtf16(text));
}

// Gives names instead of enum numbers, so that a failed comparison can be read.
const char* IconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return "critical";
    case QMessageBox::Information:
        return "information";
    case QMessageBox::Warning:
        return "warning";
    case QMessageBox::Question:
        return "question";
    default:
        return "none";
    }
}

// ---- OnOK: the checks in order, their texts, icons and focus moves ----

struct OkCase {
    const char* name;
    // FALSE builds the short form; the script then leaves the server, sender, user and password
    // fields alone.
    BOOL smtpSettings;
    const char16_t* to;
    int radio; // 0: none clicked
    const char16_t* server;
    const char16_t* sender;
    bool authenticate;
    const char16_t* user;
    UINT message; // 0: the dialog ends with IDOK
    bool error;   // MB_ICONERROR, else MB_OK
    // The control that should have the focus after a refusal; not looked at when message is 0.
    int focus;
    BOOL useServer; // after IDOK
};

void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

class EmailDlgOkTest : public ::testing::TestWithParam<OkCase> {};

// One script serves all the rows: it fills the fields, presses OK once and notes the box and the
// focus. Rows with message 0 then check the accepted values and return; the others check the
// refusal.
TEST_P(EmailDlgOkTest, ChecksInOrder) {
    const OkCase& c = GetParam();
    CEmailDlg dlg(c.smtpSettings);
    MessageBoxSeen box;
    QWidget* focused = nullptr;
    const int result = RunModal(dlg, [&] {
        Type(dlg, IDC_TO, c.to);
        // With 0 the dialog keeps its own initial choice, which is the default server, as
        // RadioButtonsAndCheckBoxEnableTheirControls shows.
        if (c.radio)
            Button(dlg, c.radio)->click();
        if (c.authenticate)
            Button(dlg, IDC_AUTHENTICATE)->click();
        if (c.smtpSettings) {
            // setText also works on a disabled edit, so these fields can be filled whichever
            // server choice is active.
            Type(dlg, IDC_SMTP_SERVER, c.server);
            Type(dlg, IDC_SENDER, c.sender);
            Type(dlg, IDC_USER_NAME, c.user);
            Type(dlg, IDC_PASSWORD, u"");
        }
        // The focus starts on a control that no row expects, so a match later shows that the
        // dialog itself moved it.
        dlg.GetDlgItem(IDC_SUBJECT)->setFocus();
        // Has to exist before the click: a message box blocks inside click(), and the answerer
        // closes it from that nested loop.
        MessageBoxAnswerer answerer;
        Button(dlg, IDOK)->click();
        box = answerer.result();
        // Read while the dialog is still open, because RunModal closes it as soon as the script
        // returns.
        focused = dlg.focusWidget();
    });

    if (c.message == 0) {
        EXPECT_FALSE(box.seen) << "unexpected message box: " << box.text.toStdString();
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_bUseServer, c.useServer);
        EXPECT_EQ(dlg.m_bAuthenticate, c.authenticate ? 1 : 0);
        // The member has to hold the text as typed: "a@x;b@x" stays one string with its separator.
        EXPECT_EQ(dlg.m_strTo, CString(c.to));
        if (c.smtpSettings) {
            EXPECT_EQ(dlg.m_strSmtpServer, CString(c.server));
            EXPECT_EQ(dlg.m_strSenderAddress, CString(c.sender));
            EXPECT_EQ(dlg.m_strUserName, CString(c.user));
            EXPECT_TRUE(dlg.m_strPassword.IsEmpty()) << "the password is never required";
        }
        return;
    }
    ASSERT_TRUE(box.seen) << "no message box came";
    EXPECT_EQ(box.text.toStdString(), Text(c.message).toStdString());
    EXPECT_EQ(box.title.toStdString(), Text(IDS_APP_TITLE).toStdString());
    EXPECT_STREQ(IconName(box.icon), c.error ? "critical" : "information");
    EXPECT_EQ(result, kLeftOpen) << "a failed check leaves the dialog open";
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused, dlg.GetDlgItem(c.focus))
        << "focus on " << focused->objectName().toStdString() << ", expected ctl" << c.focus;
}

// Rows with several empty fields fix the order of the checks. With To and the server both empty,
// the message is about To; with server, sender and user name empty, it is about the server. A
// single blank passes as server, sender or user name, whereas a To made of blanks and separators
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, EmailDlgOkTest,
    ::testing::Values(
        OkCase{"to_empty", TRUE, u"", 0, u"", u"", false, u"", IDS_EMAIL_ENTER_TO, true, IDC_TO, 0},
        OkCase{"to_empty_short_form", FALSE, u"", 0, u"", u"", false, u"", IDS_EMAIL_ENTER_TO, true,
               IDC_TO, 0},
        OkCase{"to_empty_before_server_empty", TRUE, u"", IDC_SERVER_CHOSEN, u"", u"", true, u"",
               IDS_EMAIL_ENTER_TO, true, IDC_TO, 0},
        OkCase{"chosen_server_empty", TRUE, u"a@x", IDC_SERVER_CHOSEN, u"", u"me@x", false, u"",
               IDS_EMAIL_ENTER_SERVER, false, IDC_SMTP_SERVER, 0},
        OkCase{"chosen_sender_empty", TRUE, u"a@x", IDC_SERVER_CHOSEN, u"smtp.x", u"", false, u"",
               IDS_EMAIL_ENTER_SENDER, false, IDC_SENDER, 0},
        OkCase{"server_checked_before_user", TRUE, u"a@x", IDC_SERVER_CHOSEN, u"", u"", true, u"",
               IDS_EMAIL_ENTER_SERVER, false, IDC_SMTP_SERVER, 0},
        OkCase{"auth_user_empty_default_server", TRUE, u"a@x", 0, u"", u"", true, u"",
               IDS_EMAIL_ENTER_USER, false, IDC_USER_NAME, 0},
        OkCase{"auth_user_empty_chosen_server", TRUE, u"a@x", IDC_SERVER_CHOSEN, u"smtp.x", u"me@x",
               true, u"", IDS_EMAIL_ENTER_USER, false, IDC_USER_NAME, 0},
        OkCase{"default_server_needs_no_fields", TRUE, u"a@x", IDC_SERVER_DEFAULT, u"", u"", false,
               u"", 0, false, 0, FALSE},
        OkCase{"chosen_server_complete", TRUE, u"a@x;b@x", IDC_SERVER_CHOSEN, u"smtp.x:587",
               u"me@x", true, u"me", 0, false, 0, TRUE},
        // Separators and blanks name nobody: refused like an empty To.
        OkCase{"to_only_separator_refused", TRUE, u";", 0, u"", u"", false, u"", IDS_EMAIL_ENTER_TO,
               true, IDC_TO, 0},
        OkCase{"to_blanks_refused", TRUE, u"   ", 0, u"", u"", false, u"", IDS_EMAIL_ENTER_TO, true,
               IDC_TO, 0},
        OkCase{"to_separators_and_blanks_refused", FALSE, u" ;, ;", 0, u"", u"", false, u"",
               IDS_EMAIL_ENTER_TO, true, IDC_TO, 0},
        OkCase{"blank_server_and_user_pass", TRUE, u"a@x", IDC_SERVER_CHOSEN, u" ", u" ", true,
               u" ", 0, false, 0, TRUE},
        OkCase{"short_form_only_to", FALSE, u"a@x", 0, u"", u"", false, u"", 0, false, 0, FALSE}),
    tessarel::test::RowName());

// ---- the two forms ----

struct Shown {
    QRect geometry;
    int groupHeight = 0;
    // Both flags start true and are combined with "and" over the whole section, so a section that
    // is partly shown leaves both false.
    bool sectionHidden = true;
    bool sectionVisible = true;
};

// Measures the dialog while it is open and returns plain values, since the dialog is destroyed on
// return.
Shown ShowForm(BOOL smtpSettings) {
    CEmailDlg dlg(smtpSettings);
    Shown shown;
    RunModal(dlg, [&] {
        shown.geometry = dlg.geometry();
        shown.groupHeight = dlg.GetDlgItem(IDC_SMTP_GROUP)->geometry().height();
        for (int id : {IDC_SMTP_GROUP, IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN, IDC_SMTP_SERVER_LABEL,
                       IDC_SMTP_SERVER, IDC_SENDER_LABEL, IDC_SENDER, IDC_AUTHENTICATE,
                       IDC_USER_NAME_LABEL, IDC_USER_NAME, IDC_PASSWORD_LABEL, IDC_PASSWORD}) {
            // Two questions, not one and its opposite: isHidden() tells whether the control itself
            // is hidden, while isVisible() also needs its parents to be shown.
            shown.sectionHidden = shown.sectionHidden && dlg.GetDlgItem(id)->isHidden();
            shown.sectionVisible = shown.sectionVisible && dlg.GetDlgItem(id)->isVisible();
        }
        // Even the shortened form holds every control above the section.
        for (int id : {IDC_TO, IDC_ADDRESS_TO, IDC_CC, IDC_ADDRESS_CC, IDC_SUBJECT, IDC_CONTENT,
                       IDOK, IDCANCEL}) {
            QWidget* w = dlg.GetDlgItem(id);
            EXPECT_TRUE(w->isVisible()) << "control " << id;
            // QRect::bottom() is top + height - 1. A control at 270 that is 30 high gives 299 and
            // fits a dialog 300 high; cut off by the shortening, it would exceed the height.
            EXPECT_LE(w->geometry().bottom(), dlg.height()) << "control " << id;
        }
        dlg.reject();
    });
    return shown;
}

// Compares two separate dialogs. If the full form were 400 high and the group box 150, the short
// form would have to be 250.
TEST(EmailDlgFormTest, ShortFormLosesExactlyTheSectionHeight) {
    const Shown full = ShowForm(TRUE);
    const Shown shortened = ShowForm(FALSE);
    EXPECT_TRUE(full.sectionVisible);
    EXPECT_TRUE(shortened.sectionHidden);
    ASSERT_GT(full.groupHeight, 0);
    EXPECT_EQ(full.geometry.height() - shortened.geometry.height(), full.groupHeight)
        << "full " << full.geometry.height() << " px, shortened " << shortened.geometry.height()
        << " px, group box " << full.groupHeight << " px";
    // The same corner and the same width mean that the height is taken off at the bottom edge.
    EXPECT_EQ(shortened.geometry.topLeft(), full.geometry.topLeft());
    EXPECT_EQ(shortened.geometry.width(), full.geometry.width());
}

// Runs one object twice, so the initialisation runs twice. With a full height of 400 and a group
// box of 150, both runs have to give 250, not 250 and then 100.
TEST(EmailDlgFormTest, SecondRunOfTheShortFormIsNotShortenedAgain) {
    CEmailDlg dlg(FALSE);
    int first = 0, second = 0;
    RunModal(dlg, [&] { first = dlg.height(); });
    RunModal(dlg, [&] { second = dlg.height(); });
    // Rules out 0 for both, which would satisfy the comparison below without anything having been
    // measured.
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first);
}

TEST(EmailDlgFormTest, SubjectStartsAsIncidentReport) {
    CEmailDlg dlg(FALSE);
    // Checked before the dialog runs, so the constructor has to set it; the second check shows
    // that it reaches the edit.
    EXPECT_EQ(dlg.m_strSubject, u"Incident Report");
    QString shown;
    RunModal(dlg, [&] { shown = Edit(dlg, IDC_SUBJECT)->text(); });
    EXPECT_EQ(shown.toStdString(), "Incident Report");
}

// The server choice and the authentication box each govern their own group of controls. The script
// changes one at a time and checks that the other group stays as it was.
TEST(EmailDlgFormTest, RadioButtonsAndCheckBoxEnableTheirControls) {
    CEmailDlg dlg(TRUE);
    RunModal(dlg, [&] {
        // One mark a control, in the order given: + enabled, - not.
        auto enabled = [&](std::initializer_list<int> ids) {
            // One string for a whole group, so a failure shows the pattern at a glance: "+-++"
            // means that the second control is disabled.
            std::string s;
            for (int id : ids)
                s += dlg.GetDlgItem(id)->isEnabled() ? '+' : '-';
            return s;
        };
        const std::initializer_list<int> server{IDC_SMTP_SERVER_LABEL, IDC_SMTP_SERVER,
                                                IDC_SENDER_LABEL, IDC_SENDER};
        const std::initializer_list<int> login{IDC_USER_NAME, IDC_PASSWORD, IDC_USER_NAME_LABEL,
                                               IDC_PASSWORD_LABEL};
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN),
                  IDC_SERVER_DEFAULT);
        EXPECT_EQ(enabled(server), "----");
        EXPECT_EQ(enabled(login), "----");
        EXPECT_EQ(enabled({IDC_SERVER_DEFAULT, IDC_SERVER_CHOSEN, IDC_AUTHENTICATE}), "+++");
        EXPECT_FALSE(Button(dlg, IDC_AUTHENTICATE)->isChecked());

        Button(dlg, IDC_SERVER_CHOSEN)->click();
        EXPECT_EQ(enabled(server), "++++");
        EXPECT_EQ(enabled(login), "----") << "the server choice leaves authentication alone";

        Button(dlg, IDC_AUTHENTICATE)->click();
        EXPECT_EQ(enabled(login), "++++");
        // Returning to the default server has to disable the server fields again, while the login
        // fields stay enabled because authentication is still checked.
        Button(dlg, IDC_SERVER_DEFAULT)->click();
        EXPECT_EQ(enabled(server), "----");
        EXPECT_EQ(enabled(login), "++++");
        Button(dlg, IDC_AUTHENTICATE)->click();
        EXPECT_EQ(enabled(login), "----");
    });
}

TEST(EmailDlgFormTest, PasswordIsMasked) {
    CEmailDlg dlg(TRUE);
    // Starts at a mode that the check rejects, so the test fails if the script did not run.
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    RunModal(dlg, [&] { mode = Edit(dlg, IDC_PASSWORD)->echoMode(); });
    EXPECT_EQ(mode, QLineEdit::Password);
}

// ---- Cancel, Esc and the close box ----

enum class Way { CancelButton, Escape, CloseBox };

// These names become part of the test names, which have to be unique. The default branch stands
// for CloseBox, so a new enumerator needs its own case.
std::string WayName(Way way) {
    switch (way) {
    case Way::CancelButton:
        return "cancel_button";
    case Way::Escape:
        return "escape";
    default:
        return "close_box";
    }
}

void PrintTo(Way way, std::ostream* os) {
    *os << WayName(way);
}

class EmailDlgCancelTest : public ::testing::TestWithParam<Way> {};

// Text is typed first to give the check on m_strTo its meaning: OK would copy it into the member,
// and each way of cancelling has to leave the member empty.
TEST_P(EmailDlgCancelTest, EndsWithIdCancelAndKeepsTheMembers) {
    CEmailDlg dlg(TRUE);
    const int result = RunModal(dlg, [&] {
        Type(dlg, IDC_TO, u"typed@x");
        switch (GetParam()) {
        case Way::CancelButton:
            Button(dlg, IDCANCEL)->click();
            break;
        case Way::Escape:
            // The key goes to the edit, not to the dialog. A line edit does not use Escape, so Qt
            // passes it on to the dialog.
            QTest::keyClick(dlg.GetDlgItem(IDC_TO), Qt::Key_Escape);
            break;
        case Way::CloseBox:
            dlg.close();
            break;
        }
    });
    // IDCANCEL also differs from kLeftOpen, so it shows that the chosen way did close the dialog.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dlg.m_strTo.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, EmailDlgCancelTest,
                         ::testing::Values(Way::CancelButton, Way::Escape, Way::CloseBox),
                         [](const ::testing::TestParamInfo<Way>& row) {
                             return WayName(row.param);
                         });

// ---- the address book ----

class EmailDlgAddressBookTest : public RecordingPluginTest {};

TEST_F(EmailDlgAddressBookTest, CcButtonFillsCcAndKeepsWhatWasTyped) {
    // The second name has a letter that takes two bytes in UTF-8, to show that it survives the way
    // into the edit. The escape ends at 'r', which is not a hex digit; a following letter from a
    // to f would be read as part of it.
    rec->script.chosenNames = {"Ann Example", "B\xc3\xb6rje"};
    CEmailDlg dlg(FALSE);
    QString to, cc, subject, content;
    RunModal(dlg, [&] {
        // Each field gets its own text because the handler exchanges data for the whole dialog; a
        // field lost or mixed up in that exchange would differ afterwards.
        Type(dlg, IDC_TO, u"typed@x");
        Type(dlg, IDC_CC, u"old@x");
        Type(dlg, IDC_SUBJECT, u"Own subject");
        qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_CONTENT))->setPlainText("line 1\nline 2");
        Button(dlg, IDC_ADDRESS_CC)->click();
        to = Edit(dlg, IDC_TO)->text();
        cc = Edit(dlg, IDC_CC)->text();
        subject = Edit(dlg, IDC_SUBJECT)->text();
        content = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_CONTENT))->toPlainText();
    });
    // The choice replaces "old@x" instead of being added to it. Entries are joined by a semicolon
    // without a blank, in the order of chosenNames, and the plug-in's addresses count from 0.
    EXPECT_EQ(cc.toStdString(),
              "Ann Example <chosen0@example.test>;B\xc3\xb6rje <chosen1@example.test>");
    EXPECT_EQ(to.toStdString(), "typed@x");
    EXPECT_EQ(subject.toStdString(), "Own subject");
    EXPECT_EQ(content.toStdString(), "line 1\nline 2");

    const auto calls = rec->CallsOf("MAPIAddress");
    ASSERT_EQ(calls.size(), 1u);
    // MAPI takes the parent window as an integer, so the dialog's own address is expected here and
    // in the logon.
    EXPECT_EQ(calls[0].uiParam, reinterpret_cast<ULONG_PTR>(&dlg));
    ASSERT_EQ(rec->CallsOf("MAPILogon").size(), 1u);
    EXPECT_EQ(rec->CallsOf("MAPILogon")[0].uiParam, reinterpret_cast<ULONG_PTR>(&dlg));
    EXPECT_EQ(rec->CallsOf("MAPILogoff").size(), 1u) << "the client is gone after the command";
}

TEST_F(EmailDlgAddressBookTest, ToButtonReplacesToAndConfirmingNobodyEmptiesIt) {
    CEmailDlg dlg(TRUE);
    QString afterOne, afterNone, cc;
    RunModal(dlg, [&] {
        Type(dlg, IDC_TO, u"typed@x");
        Type(dlg, IDC_CC, u"cc@x");
        rec->script.chosenNames = {"Carl"};
        Button(dlg, IDC_ADDRESS_TO)->click();
        afterOne = Edit(dlg, IDC_TO)->text();
        // Confirming with nobody chosen is an answer and clears the field. Cancelling the book, in
        // the next test, leaves it alone.
        rec->script.chosenNames = {};
        Button(dlg, IDC_ADDRESS_TO)->click();
        afterNone = Edit(dlg, IDC_TO)->text();
        cc = Edit(dlg, IDC_CC)->text();
    });
    EXPECT_EQ(afterOne.toStdString(), "Carl <chosen0@example.test>");
    EXPECT_EQ(afterNone.toStdString(), "");
    EXPECT_EQ(cc.toStdString(), "cc@x");
}

TEST_F(EmailDlgAddressBookTest, CancelledBookOrFailedLogonChangesNothingSilently) {
    CEmailDlg dlg(FALSE);
    QString to;
    MessageBoxSeen box;
    RunModal(dlg, [&] {
        Type(dlg, IDC_TO, u"typed@x");
        // No box is expected, so the answerer gets a short limit.
        MessageBoxAnswerer answerer(300);
        rec->script.address = MAPI_USER_ABORT;
        Button(dlg, IDC_ADDRESS_TO)->click();
        // The scripted abort is still set, but this click already fails at the logon; two
        // different early exits are covered.
        rec->script.logon = MAPI_E_LOGON_FAILURE;
        Button(dlg, IDC_ADDRESS_TO)->click();
        // A condition that stays false makes this a pause with the event loop running. Its 400 ms
        // outlast the answerer's 300, so a box that comes late is still noticed.
        WaitUntil([] { return false; }, 400);
        box = answerer.result();
        to = Edit(dlg, IDC_TO)->text();
    });
    EXPECT_EQ(to.toStdString(), "typed@x");
    EXPECT_FALSE(box.seen) << box.text.toStdString();
}

TEST_F(EmailDlgAddressBookTest, FailedLogoffOfTheBookIsReported) {
    rec->script.logoff = MAPI_E_FAILURE;
    CEmailDlg dlg(FALSE);
    MessageBoxSeen box;
    RunModal(dlg, [&] {
        MessageBoxAnswerer answerer;
        Button(dlg, IDC_ADDRESS_TO)->click();
        // The box may come after click() has returned, so the test waits for it before reading the
        // result.
        WaitUntil([&] { return answerer.result().seen; });
        box = answerer.result();
    });
    ASSERT_TRUE(box.seen);
    // This dialog words 2 as a plain failure, unlike the report window.
    EXPECT_EQ(box.text.toStdString(), Text(IDS_EMAIL_FAILED).toStdString());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

// ---- EMAIL_FEEDBACK ----

struct FeedbackCase {
    const char* name;
    // Goes into the posted message as its first parameter and decides which text, if any, is
    // shown.
    WPARAM code;
    QString text; // empty: no message box
};

void PrintTo(const FeedbackCase& c, std::ostream* os) {
    *os << c.name;
}

class EmailDlgFeedbackTest : public ::testing::TestWithParam<FeedbackCase> {};

// The dialog is not run modally: the message is posted to an object that has not been opened, and
// DeliverPosted makes its handler run.
TEST_P(EmailDlgFeedbackTest, ShowsItsMessage) {
    const FeedbackCase& c = GetParam();
    CEmailDlg dlg(FALSE);
    MessageBoxAnswerer answerer(c.text.isEmpty() ? 300 : 10000);
    ASSERT_TRUE(tessarel::ui::PostMessage(QPointer<QWidget>(&dlg),
                                          static_cast<int>(g_uEmailFeedbackMsg), c.code, 77));
    DeliverPosted();
    if (c.text.isEmpty()) {
        // That no box comes can be shown just by waiting, here again for longer than the
        // answerer's own limit.
        WaitUntil([] { return false; }, 400);
        EXPECT_FALSE(answerer.result().seen) << answerer.result().text.toStdString();
        return;
    }
    ASSERT_TRUE(WaitUntil([&] { return answerer.result().seen; })) << "no message box came";
    EXPECT_EQ(answerer.result().text.toStdString(), c.text.toStdString());
    EXPECT_EQ(answerer.result().icon, QMessageBox::Critical);
}

// Codes 100 to 103 have a reason of their own, 0 shows nothing, and the rest give the plain
// failure text. 99 and 104 test the edges of that range. -1 becomes the largest WPARAM, which must
// not be taken for a success or a small code.
INSTANTIATE_TEST_SUITE_P(
    Table, EmailDlgFeedbackTest,
    ::testing::Values(FeedbackCase{"success_shows_nothing", 0, {}},
                      FeedbackCase{"user_canceled", 100, Failed(IDS_EMAIL_USER_CANCELED)},
                      FeedbackCase{"no_connection", 101, Failed(IDS_EMAIL_NO_CONNECTION)},
                      FeedbackCase{"no_mapi", 102, Failed(IDS_EMAIL_SETUP_ACCOUNT)},
                      FeedbackCase{"logon_failed", 103, Failed(IDS_EMAIL_NO_SESSION)},
                      FeedbackCase{"user_abort_1", 1, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"failure_2", 2, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"logon_failure_3", 3, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"memory_5", 5, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"sessions_8", 8, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"code_99", 99, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"code_104", 104, Text(IDS_EMAIL_FAILED)},
                      FeedbackCase{"negative_as_unsigned", static_cast<WPARAM>(-1),
                                   Text(IDS_EMAIL_FAILED)}),
    tessarel::test::RowName());

// Compares with literal texts, because a mistake in the string table or the format would change
// both sides of the table test above alike.
TEST(EmailDlgFeedbackTexts, FormattedTextsAreTheSystemsOwn) {
    EXPECT_EQ(Failed(IDS_EMAIL_USER_CANCELED).toStdString(),
              "Could not send e-mail.\nUser canceled.");
    EXPECT_EQ(Failed(IDS_EMAIL_SETUP_ACCOUNT).toStdString(),
              "Could not send e-mail.\nPlease setup your e-mail account and try again.");
}

// ---- a handler that throws ----

class ThrowingEmailDlg : public CEmailDlg {
public:
    using CEmailDlg::CEmailDlg;
    // Off at first, because the dialog also exchanges data while it initialises and would throw
    // before the script had started.
    bool fail = false;
    // Throws before the base class has moved anything, so neither the controls nor the members are
    // left half updated.
    void DoDataExchange(CDataExchange* pDX) override {
        if (fail)
            throw std::runtime_error("data exchange failed on purpose");
        CEmailDlg::DoDataExchange(pDX);
    }
};

TEST_F(EmailDlgAddressBookTest, ExceptionInAHandlerIsShownAndTheDialogStaysUsable) {
    ThrowingEmailDlg dlg(FALSE);
    MessageBoxSeen box;
    const int result = RunModal(dlg, [&] {
        dlg.fail = true;
        MessageBoxAnswerer answerer;
        Button(dlg, IDC_ADDRESS_TO)->click();
        box = answerer.result();
        EXPECT_TRUE(dlg.isVisible());
        // Turned off before OK, which exchanges data as well. The result IDOK then shows that the
        // dialog still works after the failed command.
        dlg.fail = false;
        Type(dlg, IDC_TO, u"a@x");
        Button(dlg, IDOK)->click();
    });
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text.toStdString(), "data exchange failed on purpose");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(result, IDOK);
    // The exchange comes before the address book in the handler, so its failure keeps the book
    // from being opened.
    EXPECT_TRUE(rec->CallsOf("MAPIAddress").empty());
}

} // namespace
