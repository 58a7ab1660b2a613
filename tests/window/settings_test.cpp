// What the report window keeps for its user between runs: the SMTP settings of the last
// successful send, offered by the next compose dialog (never the password), and the folder
// saved or printed into last; TESSAREL_REMEMBER=off keeps nothing. The suggested subject and
// file name of the incident.
#include "dialogs.h"
#include "mail.h"
#include "modal.h"
#include "qstringconversion.h"
#include "report_window.h"
#include "reportdlg.h"
#include "savetarget.h"
#include "settings.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tessarel::res;
using tessarel::test::ControlName;
using tessarel::test::SourceDir;
using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

namespace {

// The server started in SetUp accepts this password and SendOnce types it, so both sides of the
// sign-in follow a change here.
constexpr char kPassword[] = "s3cret-Pw";
// kPassword in base64: its nine bytes make twelve characters with no padding. It must be changed
// along with kPassword, or the search of the settings file looks for the wrong text.
constexpr char kPasswordBase64[] = "czNjcmV0LVB3";

// Finds the dialog by its title alone; if the title changes, SendOnce and Offered no longer
// recognise it.
bool IsCompose(QWidget* w) {
    return w->windowTitle() == "E-mail Incident Report";
}

// What the compose dialog showed when it opened.
struct ComposeFields {
    // Set only by Read, so it tells a dialog that offered nothing from one that never opened: the
    // other defaults look the same in both cases.
    bool seen = false;
    bool serverChosen = false;
    QString server, sender, user, password, subject;
    bool authenticate = false;
    bool serverEnabled = false;
    bool userEnabled = false;
};

// Expects a control under each ControlName, since findChild gives null for an unknown one and the
// result is used at once.
ComposeFields Read(QWidget* w) {
    ComposeFields f;
    f.seen = true;
    f.serverChosen = w->findChild<QAbstractButton*>(ControlName(IDC_SERVER_CHOSEN))->isChecked();
    f.server = w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->text();
    f.serverEnabled = w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->isEnabled();
    f.sender = w->findChild<QLineEdit*>(ControlName(IDC_SENDER))->text();
    f.authenticate = w->findChild<QAbstractButton*>(ControlName(IDC_AUTHENTICATE))->isChecked();
    f.user = w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME))->text();
    f.userEnabled = w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME))->isEnabled();
    f.password = w->findChild<QLineEdit*>(ControlName(IDC_PASSWORD))->text();
    f.subject = w->findChild<QLineEdit*>(ControlName(IDC_SUBJECT))->text();
    return f;
}

// Every file under folder, with its contents.
QString FilesUnder(const QString& folder, QStringList* names = nullptr) {
    QString all;
    // Hidden files and subfolders count too, so a settings file cannot escape the search by its
    // name or depth. A missing folder yields no names and an empty text.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (names)
            names->append(file);
        // The name is already listed by now, so a file that cannot be opened still counts as kept
        // and only its contents are absent.
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}

// Gives each test its own home and config folder and its own mail server. A "next run" is played
// within one process by building a new window over the same config folder.
class Remembered : public ::testing::Test {
protected:
    void SetUp() override {
        // A throw becomes a fatal failure, after which GoogleTest skips the test body; that is why
        // the rest uses m_folder unchecked.
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-keep"));
        // Only the path is worked out. OffKeepsNothing expects no folder here at the end, so SetUp
        // must not make one.
        m_config = QString::fromStdString(m_folder->file("config"));
        m_env.set("TMPDIR", m_folder->path());
        m_env.set("HOME", m_folder->path());
        m_env.set("XDG_CONFIG_HOME", m_config.toStdString());
        // A value inherited from the caller's shell could otherwise switch off what the tests look
        // for.
        m_env.unset("TESSAREL_REMEMBER");
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
        QDir().mkpath(QString::fromStdString(m_folder->file("record")));
        m_server = std::make_unique<tessarel::test::SmtpServer>(
            "smtp_server.py", std::vector<std::string>{"--record", m_folder->file("record"),
                                                       "--auth", std::string("ops:") + kPassword});
    }
    void TearDown() override {
        // Done while m_folder still exists, since members are destroyed only after TearDown: the
        // server's record folder does not vanish under it.
        m_server.reset();
        m_env.restore();
    }

    std::unique_ptr<CReportDlg> Window() const {
        tessarel::IncidentArgs args = m_sample->Args(); // askMailSettings: as TessarelDlg
        return std::make_unique<CReportDlg>(args, nullptr);
    }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->Port()); }

    // A send from a fresh window with the SMTP section filled in; the message boxes it showed.
    QStringList SendOnce() {
        auto dlg = Window();
        QStringList boxes;
        const QString address = Address();
        tessarel::test::RunLoaded(
            *dlg,
            [&] {
                // The waits are set up in the order the dialogs appear, each before the click that
                // brings its dialog up: first compose, then, from inside its handler, the message
                // box.
                WhenModal(IsCompose, [&](QWidget* w) {
                    w->findChild<QLineEdit*>(ControlName(IDC_TO))->setText("ops@example.com");
                    w->findChild<QAbstractButton*>(ControlName(IDC_SERVER_CHOSEN))->click();
                    w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->setText(address);
                    w->findChild<QLineEdit*>(ControlName(IDC_SENDER))->setText("loss@example.com");
                    // click() works from the current state, so this counts on sign-in being off at
                    // first, as it is while nothing has been kept.
                    w->findChild<QAbstractButton*>(ControlName(IDC_AUTHENTICATE))->click();
                    w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME))->setText("ops");
                    w->findChild<QLineEdit*>(ControlName(IDC_PASSWORD))->setText(kPassword);
                    WhenModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                              [&](QWidget* m) {
                                  boxes << qobject_cast<QMessageBox*>(m)->text();
                                  qobject_cast<QMessageBox*>(m)->accept();
                                  // Queued rather than called, so that the box's handler returns
                                  // before the window ends. With the window as context, the timer
                                  // is dropped if the window goes first.
                                  QTimer::singleShot(0, dlg.get(), [&] { dlg->EndDialog(IDOK); });
                              },
                              60000);
                    w->findChild<QPushButton*>(ControlName(IDOK))->click();
                });
                qobject_cast<QPushButton*>(dlg->GetDlgItem(IDC_EMAIL))->click();
            },
            120000);
        // Stays empty if no box came up, so comparing it with a one-item list checks both the
        // number of boxes and the text.
        return boxes;
    }

    // What a fresh window's compose dialog offers; it is cancelled.
    ComposeFields Offered() {
        auto dlg = Window();
        ComposeFields fields;
        tessarel::test::RunLoaded(
            *dlg,
            [&] {
                WhenModal(IsCompose, [&](QWidget* w) {
                    fields = Read(w);
                    // Escape leaves without sending, so looking at the offer does not count as a
                    // successful send.
                    QTest::keyClick(w, Qt::Key_Escape);
                });
                qobject_cast<QPushButton*>(dlg->GetDlgItem(IDC_EMAIL))->click();
                // Relies on click() returning only after the compose dialog has closed.
                dlg->EndDialog(IDOK);
            },
            90000);
        return fields;
    }

    // Declared first and so destroyed last, after the sample and the server that use the folder.
    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    QString m_config;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    std::unique_ptr<tessarel::test::SmtpServer> m_server;
};

// The Save As dialog suggests the incident's name and starts in the folder kept by the last
// run; a save keeps its folder for the next run.
TEST_F(Remembered, SaveAsSuggestsTheIncidentsNameInTheKeptFolder) {
    const QString kept = QString::fromStdString(m_folder->file("cases"));
    QDir().mkpath(kept);
    // Stored before the window is built, as if an earlier run had left it.
    tessarel::ui::SaveLastFolder(kept);
    auto dlg = Window();
    QString openedIn, suggested;
    tessarel::test::RunLoaded(
        *dlg,
        [&] {
            WhenModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                      [&](QWidget* w) {
                          auto* dialog = qobject_cast<QFileDialog*>(w);
                          openedIn = dialog->directory().absolutePath();
                          // The object name of the name field in Qt's own file dialog. Without
                          // that field the suggestion stays empty and the check below fails.
                          if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                              suggested = edit->text();
                          // Nothing is saved, so the folder kept for the next run is not touched
                          // by this dialog.
                          dialog->reject();
                      });
            qobject_cast<QPushButton*>(dlg->GetDlgItem(IDC_SAVE))->click();
            dlg->EndDialog(IDOK);
        },
        90000);
    EXPECT_EQ(suggested, "Incident Report - Riverside Market - T-118734 - 2026-11-27.htm");
    // The first test of the program: nothing was saved in this process before it.
    EXPECT_EQ(openedIn, kept);

    const QString elsewhere = QString::fromStdString(m_folder->file("archive"));
    QDir().mkpath(elsewhere);
    // Takes a file's path and keeps its folder: "archive/report.htm" leaves "archive". The file is
    // never created, so the path alone decides.
    tessarel::RememberFolderOf(elsewhere + "/report.htm");
    EXPECT_EQ(tessarel::ui::LoadLastFolder(), elsewhere);
}

TEST_F(Remembered, TheLastSuccessfulSendFillsTheNextComposeDialogWithoutThePassword) {
    // The state before the send, so that the values found afterwards can only come from it.
    const ComposeFields before = Offered();
    ASSERT_TRUE(before.seen);
    EXPECT_FALSE(before.serverChosen);
    EXPECT_TRUE(before.server.isEmpty());
    EXPECT_FALSE(before.authenticate);
    // The subject is the incident's, the report's title first.
    EXPECT_EQ(before.subject, "Incident Report - Riverside Market - T-118734 - 2026-11-27");

    EXPECT_EQ(SendOnce(), QStringList{"The incident report has been successfully sent."});
    // The server's own copy of the message, which proves the delivery apart from what the box
    // says.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(m_folder->file("record/msg-1.eml"))));

    QStringList files;
    const QString kept = FilesUnder(m_config, &files);
    // Fatal because files.first() below needs an entry; a second file would also be more than the
    // settings should leave.
    ASSERT_EQ(files.size(), 1) << kept.toStdString();
    EXPECT_EQ(files.first(), m_config + "/tessarel/tessarel.conf");
    // The mask drops the owner's bits and must leave nothing: mode 0600 passes, while 0644 leaves
    // ReadGroup and ReadOther and fails.
    EXPECT_EQ(QFile::permissions(files.first()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(kept.contains(Address())) << kept.toStdString();
    EXPECT_TRUE(kept.contains("loss@example.com")) << kept.toStdString();
    // Looks for the password both as typed and in base64, since an encoded copy would give it away
    // just as well.
    for (const char* secret : {kPassword, kPasswordBase64})
        EXPECT_FALSE(kept.contains(QLatin1String(secret))) << "the settings hold " << secret;

    const ComposeFields after = Offered();
    ASSERT_TRUE(after.seen);
    EXPECT_TRUE(after.serverChosen);
    // A restored choice must also unlock its field, otherwise the user sees the server but cannot
    // edit it.
    EXPECT_TRUE(after.serverEnabled);
    EXPECT_EQ(after.server, Address());
    EXPECT_EQ(after.sender, "loss@example.com");
    EXPECT_TRUE(after.authenticate);
    EXPECT_TRUE(after.userEnabled);
    EXPECT_EQ(after.user, "ops");
    EXPECT_TRUE(after.password.isEmpty()) << "the password was offered again";
}

TEST_F(Remembered, OffKeepsNothing) {
    m_env.set("TESSAREL_REMEMBER", "off");
    // The send itself must still succeed; only the remembering is off.
    EXPECT_EQ(SendOnce(), QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(QString::fromStdString(m_folder->file("record/msg-1.eml"))));
    // Saved into a folder too: no folder is kept either.
    tessarel::RememberFolderOf(QString::fromStdString(m_folder->file("record/msg-1.eml")));
    QStringList files;
    FilesUnder(m_config, &files);
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
    // Stricter than finding no files: an empty folder left behind would fail too.
    EXPECT_FALSE(QDir(m_config).exists()) << "nothing is made in the config folder";
    // A second window in the same process also shows that nothing was carried over in memory.
    const ComposeFields after = Offered();
    EXPECT_FALSE(after.serverChosen);
    EXPECT_TRUE(after.server.isEmpty());
}

} // namespace
