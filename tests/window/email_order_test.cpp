// What "Email..." tells the operator, and when: the success of an SMTP send under the wait
// cursor until its box is closed; the fallback's verdict only after the command has returned,
// the plug-in's session closed; a recipient whose quoted name holds ';' reached as one.
#include "dialogs.h"
#include "mail.h"
#include "modal.h"
#include "net.h"
#include "qstringconversion.h"
#include "qt_bytes.h"
#include "recording_fixture.h"
#include "reportdlg.h"
#include "source_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using tessarel::test::ReadAll;

using namespace tessarel::res;

using tessarel::test::ControlName;

using tessarel::test::SourceDir;

namespace {

// What the first message box of a send found when it came up.
struct BoxSeen {
    bool seen = false;
    QString text;
    bool commandReturned = false;
    // The box covers a running wait cursor with an arrow of its own (and sets no cursor when
    // none runs): an arrow override while it is up means the wait cursor has not ended yet.
    bool waitCursorBeneath = false;
    std::vector<std::string> pluginCalls; // the plug-in's calls so far, in order
};

class EmailOrder : public tessarel::test::RecordingPluginTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("TMPDIR", m_dir.path().toUtf8().constData(), 1);
        ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_TEST_RECORDING_PLUGIN, 1);
        ::unsetenv("TESSAREL_SENDMAIL");
        RecordingPluginTest::SetUp();
        m_template = tessarel::FromQString(QString::fromUtf8(
            ReadAll(QString::fromStdString(SourceDir() + "/samples/template.htm"))));
        m_lines.Add(u"MILK 2% 1 GAL 3.49");
        m_image = tessarel::FromQString(QString::fromStdString(SourceDir() + "/samples/frame.jpg"));
        m_logo = tessarel::FromQString(QString::fromStdString(SourceDir() + "/samples/logo.png"));
    }

    std::unique_ptr<CReportDlg> Make(const QString& server) {
        m_server = tessarel::FromQString(server);
        return std::make_unique<CReportDlg>(
            tessarel::IncidentArgs{.imagePath = m_image,
                                   .receiptLines = &m_lines,
                                   .site = u"Riverside Market",
                                   .logoPath = m_logo,
                                   .reportHtml = m_template,
                                   .mail = {.server = m_server, .sender = m_sender}},
            nullptr);
    }

    // Presses "Email..." with To filled in and sends; answers the first message box, noting
    // what held when it came, then closes the window.
    BoxSeen Send(CReportDlg& dlg, const QString& to) {
        BoxSeen box;
        bool returned = false;
        QTimer::singleShot(0, &dlg, [&] {
            tessarel::test::WhenModal(
                [](QWidget* w) { return w->windowTitle() == "E-mail Incident Report"; },
                [to](QWidget* w) {
                    w->findChild<QLineEdit*>(ControlName(IDC_TO))->setText(to);
                    w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT))
                        ->setPlainText("Please review.");
                    w->findChild<QPushButton*>(ControlName(IDOK))->click();
                },
                60000);
            tessarel::test::WhenModal(
                [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                [&](QWidget* w) {
                    box.seen = true;
                    box.text = qobject_cast<QMessageBox*>(w)->text();
                    box.commandReturned = returned;
                    const QCursor* cursor = QApplication::overrideCursor();
                    box.waitCursorBeneath = cursor && cursor->shape() == Qt::ArrowCursor;
                    for (const auto& call : rec->calls)
                        box.pluginCalls.push_back(call.function);
                    qobject_cast<QMessageBox*>(w)->accept();
                },
                120000);
            qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_EMAIL))->click();
            returned = true;
        });
        // Polled, never waited for in a loop of its own: such a loop, started inside the
        // command's dialogs, would hold them open under it.
        QElapsedTimer clock;
        clock.start();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &dlg, [&] {
            if ((box.seen && returned) || clock.elapsed() > 180000) {
                closer.stop();
                dlg.EndDialog(IDOK);
            }
        });
        closer.start(20);
        dlg.DoModal();
        return box;
    }

    // An SMTP server that keeps each mail in smtp/N.eml with its envelope in smtp/N.json.
    std::unique_ptr<tessarel::test::SmtpServer> StoringServer() {
        QDir().mkpath(m_dir.path() + "/smtp");
        return std::make_unique<tessarel::test::SmtpServer>(
            "smtp_server.py",
            tessarel::test::NumberedStoreArgs((m_dir.path() + "/smtp").toStdString()));
    }

    QTemporaryDir m_dir;
    CString m_template, m_image, m_logo, m_server, m_sender = u"loss@example.com";
    CStringArray m_lines;
};

TEST_F(EmailOrder, TheSmtpSuccessBoxComesUnderTheWaitCursorWhichEndsWhenItCloses) {
    const auto sink = StoringServer();
    ASSERT_GT(sink->Port(), 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink->Port()));
    const BoxSeen box = Send(*dlg, "ops@example.com");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "The incident report has been successfully sent.");
    EXPECT_TRUE(box.waitCursorBeneath) << "the wait cursor ended before the success box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor outlived the box";
    EXPECT_TRUE(rec->CallsOf("MAPISendMail").empty()) << "no fallback after a sent mail";
}

TEST_F(EmailOrder, TheFallbacksVerdictComesAfterTheCommandWithThePluginLoggedOff) {
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(tessarel::test::ClosedPort()));
    const BoxSeen box = Send(*dlg, "ops@example.com");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "The incident report has been successfully sent.");
    EXPECT_TRUE(box.commandReturned) << "the box came up inside the Email command";
    const auto send = std::find(box.pluginCalls.begin(), box.pluginCalls.end(), "MAPISendMail");
    ASSERT_NE(send, box.pluginCalls.end()) << "the plug-in did not send";
    EXPECT_NE(std::find(send, box.pluginCalls.end(), "MAPILogoff"), box.pluginCalls.end())
        << "the box came before the plug-in's log-off";
}

TEST_F(EmailOrder, ARecipientWhoseQuotedNameHoldsASemicolonGetsTheMail) {
    const auto sink = StoringServer();
    ASSERT_GT(sink->Port(), 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink->Port()));
    // As the address book writes a contact named "Doe; John" into To.
    const BoxSeen box = Send(*dlg, "\"Doe; John\" <john@example.com>;ops@example.com");
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "The incident report has been successfully sent.");
    const QJsonObject envelope =
        QJsonDocument::fromJson(ReadAll(m_dir.path() + "/smtp/1.json")).object();
    EXPECT_EQ(envelope["rcpt_tos"].toArray().toVariantList(),
              (QVariantList{"john@example.com", "ops@example.com"}));
}

} // namespace
