// Each report shows, keeps and mails its own incident's frame, through the real windows: after
// a report whose frame could not be copied, and while another host process runs a report of
// the same user at the same time.
#include "dialogs.h"
#include "mail.h"
#include "modal.h"
#include "qstringconversion.h"
#include "qt_bytes.h"
#include "report_window.h"
#include "reportdlg.h"
#include "source_dir.h"
#include "webbrowser2.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

using namespace tessarel::res;

using tessarel::test::ControlName;

using tessarel::test::SourceDir;

namespace {

using tessarel::test::ReadAll;

std::string S(const QString& s) {
    return s.toStdString();
}

// aiosmtpd storing each message as <n>.eml in a folder.
class Sink {
public:
    // The server is started by the constructor with the store arguments for this folder. Both
    // tests that mail create the folder first, and check the port before putting it into a
    // report's mail settings.
    explicit Sink(const QString& folder)
        : m_folder(folder),
          m_server("smtp_server.py", tessarel::test::NumberedStoreArgs(folder.toStdString())) {}
    int port() const { return m_server.Port(); }
    // Each test that mails has a Sink of its own and sends one mail, so message(1) is that mail.
    QString message(int n) const { return m_folder + QStringLiteral("/%1.eml").arg(n); }

private:
    QString m_folder;
    tessarel::test::SmtpServer m_server;
};

// The mail read back with Python's email package: the bytes of every image part.
QList<QByteArray> ImagesOfMail(const QString& message, const QString& folder) {
    // The helper prints JSON whose "parts" each have a "type" and the "path" of a file with the
    // decoded content; the folder argument is the test's temporary directory.
    const std::string read =
        tessarel::test::ReadMail("report", S(message), S(folder), std::chrono::seconds(20));
    // Text that is not JSON gives an empty object and so an empty list, which the callers' size
    // checks turn into a test failure.
    const QJsonObject mail = QJsonDocument::fromJson(QByteArray::fromStdString(read)).object();
    QList<QByteArray> images;
    for (const QJsonValue& part : mail.value("parts").toArray()) {
        // The prefix takes JPEG and PNG parts alike and leaves out the text and HTML parts. The
        // list keeps the order of the parts in the mail.
        if (part.toObject().value("type").toString().startsWith("image/"))
            images.append(ReadAll(part.toObject().value("path").toString()));
    }
    return images;
}

class Evidence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("TMPDIR", m_dir.path().toUtf8().constData(), 1);
        // The window's own mail goes over SMTP; the plug-in is not wanted here.
        ::setenv("TESSAREL_MAPI_LIBRARY", "", 1);
        m_templateText = QString::fromUtf8(
            ReadAll(QString::fromStdString(SourceDir() + "/samples/template.htm")));
        m_template = tessarel::FromQString(m_templateText);
        m_lines.Add(u"MILK 2% 1 GAL 3.49");
        m_frameA = QString::fromStdString(SourceDir() + "/samples/frame.jpg"); // 640 x 480
        m_logo = tessarel::FromQString(QString::fromStdString(SourceDir() + "/samples/logo.png"));
        // Incident B's frame differs in size, so the page tells which one it shows.
        m_frameB = m_dir.filePath("frame-b.jpg");
        QImage b(100, 50, QImage::Format_RGB32);
        b.fill(Qt::darkGreen);
        ASSERT_TRUE(b.save(m_frameB, "JPEG"));
    }

    QString PrivateFolder() const {
        // Built from the effective user id: for user 1000 it is "tessarel-1000/" below the
        // temporary directory. The slash at the end lets callers append a file name directly.
        return m_dir.path() + QStringLiteral("/tessarel-%1/").arg(::geteuid());
    }
    // Folders of a report's own, beside the private one.
    QStringList OwnFolders() const {
        // The hyphen after the user id keeps the private folder out: "tessarel-1000-x" matches for
        // user 1000, "tessarel-1000" does not.
        return QDir(m_dir.path())
            .entryList({QStringLiteral("tessarel-%1-*").arg(::geteuid())}, QDir::Dirs);
    }

    // Each call overwrites m_image and m_server. The one test that calls it twice destroys its
    // first dialog before the second call.
    std::unique_ptr<CReportDlg> Make(const QString& image, const QString& server = QString()) {
        m_image = tessarel::FromQString(image);
        m_server = tessarel::FromQString(server);
        return std::make_unique<CReportDlg>(
            tessarel::IncidentArgs{.imagePath = m_image,
                                   .receiptLines = &m_lines,
                                   .site = u"Riverside Market",
                                   .camera = u"CAM 04",
                                   .date = u"2026-11-27",
                                   .liability = u"Confidential.",
                                   .logoPath = m_logo,
                                   .reportHtml = m_template,
                                   .mail = {.server = m_server, .sender = u"loss@example.com"}},
            nullptr);
    }

    // Runs dlg and calls body once its page has loaded; body ends the dialog.
    void RunLoaded(CReportDlg& dlg, const std::function<void()>& body) {
        tessarel::test::RunLoaded(dlg, body, 60000, tessarel::test::TimeLimit::PageLoad);
    }

    // The natural widths of the page's images, in document order ("640,240"), once loaded.
    static QString ImageWidths(CReportDlg& dlg) {
        // Stays empty while some image is still loading, which makes the outer wait run the script
        // again. The script sorts the widths as text, so 640 and 240 come out as "240,640"
        // wherever the images stand in the page. An image that failed to load also counts as
        // complete and has the width 0, hence "0,240" for a missing frame.
        QString widths;
        WaitUntil(
            [&] {
                // The script's result arrives through a callback on a later turn of the event
                // loop, so each attempt waits for its own answer before it looks at widths.
                bool done = false;
                dlg.m_browser->page()->runJavaScript(
                    QStringLiteral("Array.from(document.images).filter(i => i.complete)"
                                   ".length == document.images.length ? Array.from("
                                   "document.images).map(i => i.naturalWidth).sort().join(',') "
                                   ": ''"),
                    QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                        widths = v.toString();
                        done = true;
                    });
                WaitUntil([&] { return done; }, 10000);
                return !widths.isEmpty();
            },
            20000);
        return widths;
    }

    // Another host process: a report of incident B that stays open for holdMs.
    void StartHostB(QProcess& host, int holdMs) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_dir.path());
        env.insert("FAULTS_HOST_HOLD_MS", QString::number(holdMs));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(TESSAREL_FAULTS_HOST),
                   {QString::fromStdString(SourceDir() + "/samples/template.htm"), m_frameB});
    }

    // Presses "Email..." and sends to the sink, answering the compose dialog and the box.
    // frameMissing: the window first asks whether the report goes without its frame; Yes.
    void SendEmail(CReportDlg& dlg, bool frameMissing = false) {
        WhenModal([](QWidget* w) { return w->windowTitle() == "E-mail Incident Report"; },
                  [](QWidget* w) {
                      w->findChild<QLineEdit*>(ControlName(IDC_TO))->setText("ops@example.com");
                      w->findChild<QPushButton*>(ControlName(IDOK))->click();
                  });
        std::shared_ptr<tessarel::test::MessageBoxSeen> box;
        std::shared_ptr<tessarel::test::ModalWait> asked;
        if (frameMissing) {
            asked = WhenModal(
                [](QWidget* w) {
                    auto* question = qobject_cast<QMessageBox*>(w);
                    return question && question->text().contains("without its camera frame");
                },
                [&box](QWidget* w) {
                    box = tessarel::test::AnswerNextMessageBox(60000);
                    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
                });
        } else {
            box = tessarel::test::AnswerNextMessageBox(60000);
        }
        qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_EMAIL))->click();
        if (asked)
            EXPECT_TRUE(asked->seen) << "no question before the report went without its frame";
        WaitUntil([&] { return box && box->seen; }, 60000);
        ASSERT_TRUE(box);
        EXPECT_EQ(S(box->text), "The incident report has been successfully sent.");
    }

    QTemporaryDir m_dir;
    QString m_templateText, m_frameA, m_frameB;
    CString m_template, m_image, m_logo, m_server;
    CStringArray m_lines;
};

TEST_F(Evidence, AFrameThatCannotBeCopiedShowsNoFrameOfTheReportBefore) {
    {
        auto a = Make(m_frameA);
        RunLoaded(*a, [&] {
            EXPECT_EQ(S(ImageWidths(*a)), "240,640");
            a->EndDialog(IDOK);
        });
    }
    ASSERT_TRUE(QFile::exists(PrivateFolder() + "image.jpg")) << "A's frame stays for the next";

    QDir().mkpath(m_dir.filePath("mail"));
    Sink sink(m_dir.filePath("mail"));
    ASSERT_GT(sink.port(), 0);
    auto b =
        Make(m_dir.filePath("no-such-frame.jpg"), QStringLiteral("127.0.0.1:%1").arg(sink.port()));
    RunLoaded(*b, [&] {
        EXPECT_FALSE(QFile::exists(PrivateFolder() + "image.jpg"))
            << "B's folder holds A's frame under the name B's page uses";
        // The logo (240) and the frame's image element, which loads nothing (0).
        EXPECT_EQ(S(ImageWidths(*b)), "0,240");
        SendEmail(*b, true);
        b->EndDialog(IDOK);
    });
    const QList<QByteArray> images = ImagesOfMail(sink.message(1), m_dir.path());
    ASSERT_EQ(images.size(), 1) << "B's mail carries a frame it does not have";
    EXPECT_TRUE(images.first() ==
                ReadAll(QString::fromStdString(SourceDir() + "/samples/logo.png")));
}

// A's window is open while another host process opens and closes B's report.
TEST_F(Evidence, ASecondHostProcessWhileAIsOpenLeavesAsFilesAndMail) {
    QDir().mkpath(m_dir.filePath("mail"));
    Sink sink(m_dir.filePath("mail"));
    ASSERT_GT(sink.port(), 0);
    auto a = Make(m_frameA, QStringLiteral("127.0.0.1:%1").arg(sink.port()));
    RunLoaded(*a, [&] {
        const QByteArray pageA = ReadAll(PrivateFolder() + "tempIncident.htm");
        ASSERT_FALSE(pageA.isEmpty());
        QProcess host;
        StartHostB(host, 3000);
        // B's report file is there before all of it is written: waited for until it holds the
        // page (B copies its frame before it writes the page).
        QString folderB;
        const auto pageOfB = [&](const QString& folder) {
            const QByteArray bytes = ReadAll(folder + "tempIncident.htm");
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                      bytes.size() / 2);
        };
        EXPECT_TRUE(WaitUntil(
            [&] {
                const QStringList own = OwnFolders();
                if (own.size() != 1)
                    return false;
                const QString folder = m_dir.filePath(own.first()) + "/";
                if (!pageOfB(folder).contains("Riverside Market"))
                    return false;
                folderB = folder;
                return true;
            },
            60000))
            << "B's report never appeared in a folder of its own";
        if (!folderB.isEmpty()) {
            EXPECT_TRUE(ReadAll(folderB + "image.jpg") == ReadAll(m_frameB));
        }
        EXPECT_TRUE(ReadAll(PrivateFolder() + "image.jpg") == ReadAll(m_frameA));
        EXPECT_TRUE(host.waitForFinished(60000));
        const QByteArray said = host.readAllStandardOutput();
        EXPECT_TRUE(said.contains("returned"))
            << said.toStdString() << host.readAllStandardError().toStdString() << " exit "
            << host.exitCode();
        EXPECT_TRUE(OwnFolders().isEmpty()) << "B's folder stayed behind";
        EXPECT_TRUE(ReadAll(PrivateFolder() + "tempIncident.htm") == pageA)
            << "closing B changed or deleted A's report file";
        EXPECT_EQ(S(ImageWidths(*a)), "240,640");
        SendEmail(*a);
        a->EndDialog(IDOK);
    });
    const QList<QByteArray> images = ImagesOfMail(sink.message(1), m_dir.path());
    ASSERT_EQ(images.size(), 2);
    EXPECT_TRUE(images.contains(ReadAll(m_frameA))) << "A's mail does not carry A's frame";
    EXPECT_FALSE(images.contains(ReadAll(m_frameB))) << "A's mail carries B's frame";
}

// B's host process holds the private folder; A opens meanwhile and outlives it.
TEST_F(Evidence, AReportOpenedWhileAnotherProcessHoldsTheFolderKeepsItsOwn) {
    QProcess host;
    StartHostB(host, 4000);
    // A is made only once B's page is on disk, so B already has the private folder and A must go
    // elsewhere.
    ASSERT_TRUE(
        WaitUntil([&] { return QFile::exists(PrivateFolder() + "tempIncident.htm"); }, 60000))
        << "B's report did not open";
    auto a = Make(m_frameA);
    QString folderA;
    RunLoaded(*a, [&] {
        // Stored outside the body because the last check needs the path after the dialog is
        // destroyed.
        folderA = tessarel::ToQString(a->TempFolder());
        EXPECT_NE(S(folderA), S(PrivateFolder()));
        EXPECT_TRUE(ReadAll(folderA + "image.jpg") == ReadAll(m_frameA));
        EXPECT_TRUE(host.waitForFinished(60000));
        EXPECT_FALSE(QFile::exists(PrivateFolder() + "tempIncident.htm")) << "B's page stays";
        EXPECT_TRUE(QFile::exists(folderA + "tempIncident.htm")) << "closing B deleted A's page";
        // Closing B removes its page but leaves its frame in the private folder, and that frame
        // must still be B's, not A's.
        EXPECT_TRUE(ReadAll(PrivateFolder() + "image.jpg") == ReadAll(m_frameB));
        EXPECT_EQ(S(ImageWidths(*a)), "240,640") << "A shows another frame than its own";
        a->EndDialog(IDOK);
    });
    // The folder of A's own goes when the dialog is destroyed, not when its window ends, so the
    // check has to come after this.
    a.reset();
    EXPECT_FALSE(QDir(folderA).exists()) << "A's folder of its own stays behind";
}

} // namespace
