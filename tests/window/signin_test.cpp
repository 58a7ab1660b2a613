// "Email..." with a user given, to a server that offers no sign-in the transport makes: the
// window's failure box says so, and the server gets neither a sign-in nor the mail.
#include "dialogs.h"
#include "mail.h"
#include "modal.h"
#include "reportdlg.h"
#include "source_dir.h"
#include "webbrowser2.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessarel::res;

using tessarel::test::ControlName;

namespace {

// A missing file reads as empty, so the checks of the server's records at the end hold whether or
// not it made those files.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Timers drive the window from inside DoModal: they press "Email...", fill in the compose dialog,
// read the failure box and close the window. The checks afterwards compare the box's text with
// what the server recorded.
TEST(EmailSignIn, AServerNamingItsMechanismsOnlyInTheOldFormFailsInTheWindowsBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("TMPDIR", dir.path().toUtf8().constData(), 1);
    // Neither a plug-in nor a local transport: the box carries the SMTP failure alone.
    ::setenv("TESSAREL_MAPI_LIBRARY", "", 1);
    ::setenv("TESSAREL_SENDMAIL", (dir.path() + "/no-sendmail").toUtf8().constData(), 1);
    ::unsetenv("TESSAREL_SMTP_OAUTH2_TOKEN");
    ::unsetenv("TESSAREL_SMTP_TOKEN_COMMAND");
    const QString record = dir.path() + "/record";
    ASSERT_TRUE(QDir().mkpath(record));
    // The user and password match those given to the window, so the failure cannot come from wrong
    // credentials. The "old" form is the one the box later quotes, with "AUTH=" in place of "AUTH
    // ".
    tessarel::test::SmtpServer server(
        "smtp_server.py",
        {"--record", record.toStdString(), "--auth", "ops:Pw-window-1", "--advertise-auth", "old"});
    ASSERT_GT(server.Port(), 0);

    const QString source = QString::fromStdString(tessarel::test::SourceDir());
    const CString page =
        tessarel::Utf8ToUtf16(ReadAll(source + "/samples/template.htm").toStdString());
    const CString image = tessarel::Utf8ToUtf16((source + "/samples/frame.jpg").toStdString());
    const CString logo = tessarel::Utf8ToUtf16((source + "/samples/logo.png").toStdString());
    const CString where = tessarel::Utf8ToUtf16("127.0.0.1:" + std::to_string(server.Port()));
    // Handed over by pointer, so it is declared before the dialog and outlives it.
    CStringArray lines;
    lines.Add(u"MILK 2% 1 GAL 3.49");
    // The mail settings come from the caller here, which leaves only the recipient and the text to
    // fill in.
    CReportDlg dlg(tessarel::IncidentArgs{.imagePath = image,
                                          .receiptLines = &lines,
                                          .site = u"Riverside Market",
                                          .logoPath = logo,
                                          .reportHtml = page,
                                          .mail = {.authenticate = 1,
                                                   .server = where,
                                                   .sender = u"loss@example.com",
                                                   .user = u"ops",
                                                   .password = u"Pw-window-1"}},
                   nullptr);

    QStringList boxes;
    // Must be queued before DoModal, which does not return until the window closes; the timer then
    // fires in its event loop.
    QTimer::singleShot(500, &dlg, [&] {
        tessarel::test::WhenModal(
            [](QWidget* w) { return w->windowTitle() == "E-mail Incident Report"; },
            [](QWidget* w) {
                w->findChild<QLineEdit*>(ControlName(IDC_TO))->setText("lead@example.com");
                w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT))
                    ->setPlainText("Please review.");
                w->findChild<QPushButton*>(ControlName(IDOK))->click();
            });
        // Both waits are in place before "Email..." is clicked, so neither dialog can appear
        // unwatched.
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [&](QWidget* w) {
                boxes << qobject_cast<QMessageBox*>(w)->text();
                // Takes a picture only when the variable names a folder, and before accept()
                // closes the box.
                if (const QString shots = qEnvironmentVariable("TESSAREL_TEST_SHOT_DIR");
                    !shots.isEmpty())
                    w->grab().save(shots + "/signin-failure-box.png");
                qobject_cast<QMessageBox*>(w)->accept();
                QTimer::singleShot(300, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
            },
            60000);
        qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_EMAIL))->click();
    });
    // Ends a stuck run after 90 seconds. The result -2 differs from IDOK, so the check on DoModal
    // fails instead of the test hanging.
    QTimer::singleShot(90000, &dlg, [&dlg] { dlg.EndDialog(-2); });
    EXPECT_EQ(dlg.DoModal(), IDOK) << "the window did not close after the box";

    // Fatal because front() needs an entry; it also rules out a second box.
    ASSERT_EQ(boxes.size(), 1);
    const std::string box = boxes.front().toStdString();
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // begins with these words, and anything else gives npos.
    EXPECT_EQ(box.rfind("Could not send e-mail.", 0), 0u) << box;
    EXPECT_NE(box.find("the server offered no sign-in we can use"), std::string::npos) << box;
    EXPECT_NE(box.find("AUTH=LOGIN PLAIN"), std::string::npos) << box;
    EXPECT_EQ(box.find("successfully sent"), std::string::npos) << box;
    // The box quotes the server's reply, but must not show the password.
    EXPECT_EQ(box.find("Pw-window-1"), std::string::npos) << box;
    EXPECT_FALSE(QFile::exists(record + "/msg-1.eml")) << "the mail went out";
    // Checked apart from the message file: a sender announced without a message following would
    // leave no msg-1.eml, yet would show here.
    EXPECT_TRUE(ReadAll(record + "/mail").isEmpty()) << "MAIL FROM went out";
    EXPECT_TRUE(ReadAll(record + "/auth").isEmpty());
    server.Stop();
    ::unsetenv("TESSAREL_SENDMAIL");
}

} // namespace
