// "Email..." end to end through the real window: the compose dialog, SMTP to a real server on
// loopback, and the fallback through the mail-transport plug-in and msmtp.
#include "modal.h"
#include "qtext.h"
#include "reportdlg.h"
#include "webbrowser2.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tessarel::test::WaitUntil;

namespace {

QString SourceDir() { return qEnvironmentVariable("TESSAREL_TEST_SOURCE_DIR"); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// aiosmtpd storing each message as <n>.eml in a folder.
class Sink {
public:
    explicit Sink(const QString& folder) : m_folder(folder) {
        m_process.start("/usr/bin/python3",
                        {SourceDir() + "/tests/mail/smtp_sink.py", folder});
        WaitUntil([&] { return m_process.canReadLine(); }, 20000);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~Sink() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    int port() const { return m_port; }
    QString message(int n) const { return m_folder + QStringLiteral("/%1.eml").arg(n); }
    QJsonObject envelope(int n) const {
        return QJsonDocument::fromJson(ReadAll(m_folder + QStringLiteral("/%1.json").arg(n))).object();
    }

private:
    QString m_folder;
    QProcess m_process;
    int m_port = 0;
};

int ClosedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

QJsonObject Inspect(const QString& message, const QString& folder) {
    QProcess p;
    p.start("/usr/bin/python3",
            {SourceDir() + "/tests/window/read_report_mail.py", message, folder});
    p.waitForFinished(20000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class Email : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("TMPDIR", m_dir.path().toUtf8().constData(), 1);
        ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_MAPI_PLUGIN, 1);
        ::setenv("TESSAREL_CONTACTS", (m_dir.path() + "/none.vcf").toUtf8().constData(), 1);
        m_template = FromQString(QString::fromUtf8(ReadAll(SourceDir() + "/samples/template.htm")));
        m_lines.Add(u"MILK 2% 1 GAL 3.49");
        m_image = FromQString(SourceDir() + "/samples/frame.jpg");
        m_logo = FromQString(SourceDir() + "/samples/logo.png");
    }

    // askSettings 0 is TessarelDlgEx's window, 1 TessarelDlg's.
    std::unique_ptr<CReportDlg> Make(const QString& server, const QString& sender,
                                     int askSettings = 0) {
        m_server = FromQString(server);
        m_sender = FromQString(sender);
        return std::make_unique<CReportDlg>(
            m_image, &m_lines, u"Riverside Market", u"CAM 04", u"2026-11-27", nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, u"Confidential.", m_logo, m_template,
            askSettings, 0, m_server, m_sender, nullptr, nullptr, nullptr);
    }

    // Presses "Email...", fills the compose dialog (and, given, its SMTP section) and sends;
    // collects every message box.
    void SendFromTheWindow(CReportDlg& dlg, int expectedBoxes,
                           std::function<void(QWidget*)> settings = {}) {
        QTimer::singleShot(500, &dlg, [&, settings] {
            tessarel::test::WhenModal(
                [](QWidget* w) { return w->windowTitle() == "E-mail Incident Report"; },
                [settings](QWidget* w) {
                    w->findChild<QLineEdit*>("ctl1000")->setText("ops@example.com");
                    w->findChild<QLineEdit*>("ctl1005")->setText("audit@example.com");
                    w->findChild<QPlainTextEdit*>("ctl1140")->setPlainText("Please review.\nThanks");
                    if (settings)
                        settings(w);
                    w->findChild<QPushButton*>("ctl1")->click();
                });
            AnswerBoxes(dlg, expectedBoxes);
            qobject_cast<QPushButton*>(dlg.GetDlgItem(1204))->click();
        });
        dlg.DoModal();
    }

    void AnswerBoxes(CReportDlg& dlg, int left) {
        if (left == 0) {
            QTimer::singleShot(300, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
            return;
        }
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [this, &dlg, left](QWidget* w) {
                m_boxes << qobject_cast<QMessageBox*>(w)->text();
                qobject_cast<QMessageBox*>(w)->accept();
                AnswerBoxes(dlg, left - 1);
            },
            60000);
    }

    QTemporaryDir m_dir;
    CString m_template, m_image, m_logo, m_server, m_sender;
    CStringArray m_lines;
    QStringList m_boxes;
};

TEST_F(Email, OverSmtpTheReportArrivesWithTheOperatorsLinesAndItsImages) {
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    ASSERT_GT(sink.port(), 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink.port()), "loss@example.com");
    SendFromTheWindow(*dlg, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_FALSE(QFile::exists(sink.message(2))) << "one mail";
    const QJsonObject env = sink.envelope(1);
    EXPECT_EQ(env["mail_from"].toString(), "loss@example.com");
    EXPECT_EQ(env["rcpt_tos"].toArray().toVariantList(),
              (QVariantList{"ops@example.com", "audit@example.com"}));

    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    EXPECT_EQ(mail["subject"].toString(), "Incident Report");
    EXPECT_EQ(mail["from"].toString(), "loss@example.com");
    EXPECT_EQ(mail["sender"].toString(), "loss@example.com");
    const QString html = mail["html"].toString();
    EXPECT_TRUE(html.contains("<div style=\"top:0\">Please review.<BR>Thanks<BR>")) << html.toStdString();
    std::map<QString, QString> cids;
    for (const auto& p : mail["parts"].toArray())
        cids[p.toObject()["name"].toString()] = p.toObject()["cid"].toString();
    EXPECT_TRUE(html.contains("src=\"cid:" + cids["logo.png"] + "\""))
        << "the logo is referred to by its Content-ID";
    EXPECT_TRUE(html.contains("src=\"cid:" + cids["image.jpg"] + "\""))
        << "the frame is referred to by its Content-ID";
    EXPECT_FALSE(cids["logo.png"].isEmpty());
    EXPECT_FALSE(html.contains("charset=utf-16")) << "the part is UTF-8";
    EXPECT_TRUE(html.contains("charset=utf-8"));
    EXPECT_EQ(mail["html_charset"].toString(), "utf-8");
    EXPECT_FALSE(html.contains(m_dir.path())) << "no temporary path in the mail";
    EXPECT_TRUE(html.contains("MILK&nbsp2%"));

    std::map<QString, QByteArray> parts;
    for (const auto& p : mail["parts"].toArray())
        parts[p.toObject()["name"].toString()] = ReadAll(p.toObject()["path"].toString());
    EXPECT_EQ(parts["logo.png"], ReadAll(SourceDir() + "/samples/logo.png"));
    EXPECT_EQ(parts["image.jpg"], ReadAll(SourceDir() + "/samples/frame.jpg"));
}

TEST_F(Email, WhenSmtpIsRefusedThePluginSendsWithTheAttachmentsAndTheWindowSaysSo) {
    QDir().mkpath(m_dir.path() + "/local");
    Sink sink(m_dir.path() + "/local");
    ASSERT_GT(sink.port(), 0);
    const QString config = m_dir.path() + "/msmtprc";
    QFile c(config);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(QStringLiteral("account default\nhost 127.0.0.1\nport %1\nauth off\ntls off\n"
                           "from loss@example.com\n")
                .arg(sink.port())
                .toUtf8());
    c.close();
    c.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString wrapper = m_dir.path() + "/sendmail";
    QFile w(wrapper);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/msmtp -C '%1' \"$@\"\n").arg(config).toUtf8());
    w.close();
    w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("TESSAREL_SENDMAIL", wrapper.toUtf8().constData(), 1);

    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), "loss@example.com");
    SendFromTheWindow(*dlg, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    QStringList names;
    for (const auto& p : mail["parts"].toArray())
        names << p.toObject()["name"].toString();
    EXPECT_EQ(names, (QStringList{"image.jpg", "tempEmail.htm", "logo.png"}));
    EXPECT_EQ(ToQString(dlg->m_strEmailPath).section('/', -1), "tempEmail.htm");
    const QString emailPath = ToQString(dlg->m_strEmailPath);
    EXPECT_TRUE(QFile::exists(emailPath));
    dlg.reset();
    EXPECT_FALSE(QFile::exists(emailPath)) << "the e-mail copy goes with the window";
}

TEST_F(Email, TheComposeDialogsSmtpSettingsReachTheSend) {
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    ASSERT_GT(sink.port(), 0);
    // TessarelDlg's window: no settings from the host, the operator gives them.
    auto dlg = Make(QString(), QString(), 1);
    const QString server = QStringLiteral("127.0.0.1:%1").arg(sink.port());
    SendFromTheWindow(*dlg, 1, [server](QWidget* w) {
        w->findChild<QAbstractButton*>("ctl1002")->click();
        w->findChild<QLineEdit*>("ctl1003")->setText(server);
        w->findChild<QLineEdit*>("ctl1012")->setText("operator@example.com");
    });
    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_EQ(sink.envelope(1)["mail_from"].toString(), "operator@example.com");
    EXPECT_EQ(ToQString(dlg->m_strMailServer), server) << "the settings stay in the window";
    EXPECT_EQ(dlg->m_bMailAuthenticate, 0);
    EXPECT_TRUE(dlg->m_strMailPassword.IsEmpty());
}

// The recording server of the mail component's tests, accepting one user.
class RecordingServer {
public:
    RecordingServer(const QString& folder, const QString& credentials) : m_folder(folder) {
        m_process.start("/usr/bin/python3", {SourceDir() + "/tests/cdo/smtp_server.py",
                                             "--record", folder, "--auth", credentials});
        WaitUntil([&] { return m_process.canReadLine(); }, 20000);
        m_port = m_process.readLine().trimmed().split(' ').value(1).toInt();
    }
    ~RecordingServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    QString record(const QString& name) const { return QString::fromUtf8(ReadAll(m_folder + "/" + name)); }

private:
    QString m_folder;
    QProcess m_process;
    int m_port = 0;
};

TEST_F(Email, ASecondSendWithoutAuthenticationSendsNoCredentials) {
    QDir().mkpath(m_dir.path() + "/record");
    RecordingServer server(m_dir.path() + "/record", "ops:s3cret");
    ASSERT_GT(server.port(), 0);
    auto dlg = Make(QString(), QString(), 1);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    auto settings = [address](bool authenticate) {
        return [address, authenticate](QWidget* w) {
            w->findChild<QAbstractButton*>("ctl1002")->click();
            w->findChild<QLineEdit*>("ctl1003")->setText(address);
            w->findChild<QLineEdit*>("ctl1012")->setText("operator@example.com");
            if (authenticate) {
                w->findChild<QAbstractButton*>("ctl1004")->click();
                w->findChild<QLineEdit*>("ctl1006")->setText("ops");
                w->findChild<QLineEdit*>("ctl1007")->setText("s3cret");
            }
        };
    };
    SendFromTheWindow(*dlg, 1, settings(true));
    EXPECT_EQ(dlg->m_bMailAuthenticate, 1);
    SendFromTheWindow(*dlg, 1, settings(false));
    EXPECT_EQ(m_boxes, (QStringList{"The incident report has been successfully sent.",
                                    "The incident report has been successfully sent."}));
    EXPECT_EQ(server.record("auth").trimmed(), "tls=0 ok=1") << "one login, by the first send";
    EXPECT_TRUE(server.record("msg-1.session").contains("auth=1"));
    EXPECT_TRUE(server.record("msg-2.session").contains("auth=0"));
    EXPECT_EQ(dlg->m_bMailAuthenticate, 0);
    EXPECT_TRUE(dlg->m_strMailUser.IsEmpty());
    EXPECT_TRUE(dlg->m_strMailPassword.IsEmpty());
}

// The SMTP exchange runs under the wait cursor and does not freeze the window: against a server
// that answers every command late, the event loop keeps turning and the window keeps painting
// while the send is under way (the time the success box is up does not count).
TEST_F(Email, WhileItSendsTheWindowKeepsPaintingUnderTheWaitCursor) {
    QDir().mkpath(m_dir.path() + "/slow");
    QProcess server;
    server.start("/usr/bin/python3", {SourceDir() + "/tests/cdo/smtp_server.py", "--record",
                                      m_dir.path() + "/slow", "--delay", "0.25"});
    ASSERT_TRUE(WaitUntil([&] { return server.canReadLine(); }, 20000));
    const int port = server.readLine().trimmed().split(' ').value(1).toInt();
    ASSERT_GT(port, 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(port), "loss@example.com");

    auto sending = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor &&
               !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    };
    int ticks = 0;
    int paints = 0;
    struct PaintCounter : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } counter;
    counter.onPaint = [&] {
        if (sending())
            ++paints;
    };
    dlg->installEventFilter(&counter);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!sending())
            return;
        ++ticks;
        dlg->update();
    });
    tick.start(20);
    SendFromTheWindow(*dlg, 1);
    tick.stop();
    dlg->removeEventFilter(&counter);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/slow/msg-1.eml"));
    // About two seconds of sending at 20 ms a tick; a blocked loop would give none.
    EXPECT_GE(ticks, 20) << "no turn of the event loop under the wait cursor during the send";
    EXPECT_GE(paints, 5) << "the window did not paint during the send";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ends with the send";
    server.kill();
    server.waitForFinished(5000);
}

} // namespace
