// "Email..." end to end through the real window: the compose dialog, SMTP to a real server on
// loopback, and the fallback through the mail-transport plug-in and msmtp.
#include "dialogs.h"
#include "files.h"
#include "mail.h"
#include "mapimail.h"
#include "modal.h"
#include "net.h"
#include "qstringconversion.h"
#include "qt_bytes.h"
#include "registeredmessage.h"
#include "reportdlg.h"
#include "row_name.h"
#include "source_dir.h"
#include "visible.h"
#include "webbrowser2.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <unistd.h>

using tessarel::test::WaitUntil;

using namespace tessarel::res;

using tessarel::test::ControlName;

using tessarel::test::SourceDir;

namespace {

// Mail programs that resolve only Content-IDs: the pages of this scheme are served by id.
[[maybe_unused]] const bool kCidSchemeRegistered = [] {
    // Static initialisation runs this ahead of main, which is what Qt needs: a custom scheme has
    // to be registered before the application object is created, so doing it inside a test would
    // be too late.
    QWebEngineUrlScheme scheme("cid");
    // Path syntax means no host or authority: in "cid:page" all that follows the colon is the
    // path, and that is what the handler below takes as its key.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
}();

// Serves the parts of one mail from memory under the cid scheme. The parts have to be added before
// the page is loaded, since an id that is unknown when the request comes is answered as not found
// and the image stays empty. A profile does not take ownership of its handler, so the handler has
// to outlive the profile it is installed on.
class PartsByContentId : public QWebEngineUrlSchemeHandler {
public:
    // Adding an id a second time replaces the part held under it. The id goes in bare, without
    // "cid:" and without angle brackets, because it is compared with a URL's path.
    void add(const QString& id, const QByteArray& type, const QByteArray& bytes) {
        m_parts[id] = {type, bytes};
    }
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        // path() comes fully decoded, so an id that the page writes with percent escapes still
        // finds the part stored under the plain id.
        const auto it = m_parts.find(job->requestUrl().path());
        if (it == m_parts.end()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads the buffer after this function has returned, so it cannot be a local.
        // As a child of the job it lives as long as the request does and is deleted with it.
        auto* buffer = new QBuffer(job);
        buffer->setData(it->second.second);
        // The device has to be open for reading by the time it is handed to reply().
        buffer->open(QIODevice::ReadOnly);
        job->reply(it->second.first, buffer);
    }

private:
    std::map<QString, std::pair<QByteArray, QByteArray>> m_parts;
};

// Loads url in a fresh view of its own profile; false when it did not finish loading.
bool LoadInView(QWebEngineView& view, const QUrl& url) {
    // Two flags, because a load that fails also emits loadFinished: it ends the wait at once and
    // leaves ok false. If no signal comes within 30 seconds, ok still has its first value, so a
    // timeout and a failed load look the same to the caller.
    bool finished = false;
    bool ok = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    // The view gets a size and is shown before the load, so that the page is laid out for 900 by
    // 700 and KeepShot has a picture to grab afterwards.
    view.resize(900, 700);
    view.show();
    view.load(url);
    WaitUntil([&] { return finished; }, 30000);
    return ok;
}

// Turns the engine's asynchronous answer into a return value by running the event loop until the
// callback has come. Without an answer in 10 seconds the result is an invalid QVariant, whose text
// is empty: split at ";" that gives one item, so a caller that expects two images fails on the
// count.
QVariant RunScript(QWebEngineView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    WaitUntil([&] { return done; }, 10000);
    return result;
}

// Waits for the page's text in the same way as RunScript; after 10 seconds without an answer the
// text is empty, and a caller's search in it then fails.
QString PlainText(QWebEngineView& view) {
    QString text;
    bool done = false;
    view.page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    WaitUntil([&] { return done; }, 10000);
    return text;
}

// Where a test leaves what a person would look at, when TESSAREL_TEST_SHOT_DIR names a folder.
void KeepShot(QWidget& widget, const QString& name) {
    // Looked up before the wait below, so a run without the variable does not spend a second on
    // each picture.
    const QString folder = qEnvironmentVariable("TESSAREL_TEST_SHOT_DIR");
    if (folder.isEmpty())
        return;
    // The engine paints its frame a moment after the load has finished.
    WaitUntil([] { return false; }, 1000);
    // The folder has to exist already; nothing here creates it. A second picture of the same name
    // replaces the first.
    widget.grab().save(folder + "/" + name);
}

using tessarel::test::ReadAll;

// aiosmtpd storing each message as <n>.eml in a folder.
class Sink {
public:
    // The folder has to be there first, which is why the tests call mkpath before they make a
    // Sink. With the default port of 0 a test learns the port in use from port(); the test of the
    // default server is the one that asks for a fixed port, 25.
    explicit Sink(const QString& folder, int port = 0)
        : m_folder(folder),
          m_server("smtp_server.py",
                   tessarel::test::NumberedStoreArgs(folder.toStdString(), port)) {}
    int port() const { return m_server.Port(); }
    // Messages are numbered from 1. Tests use that to count: message(1) exists and message(2) does
    // not means that exactly one mail came in.
    QString message(int n) const { return m_folder + QStringLiteral("/%1.eml").arg(n); }
    // The envelope is what the SMTP commands named, apart from the headers inside the mail.
    // Content that is no JSON gives an empty object, whose fields read as empty strings and lists,
    // so the caller's comparison fails instead of the program.
    QJsonObject envelope(int n) const {
        return QJsonDocument::fromJson(ReadAll(m_folder + QStringLiteral("/%1.json").arg(n)))
            .object();
    }

private:
    QString m_folder;
    tessarel::test::SmtpServer m_server;
};

// Lets the tests build a server's arguments from QString paths and literals; the order is kept, as
// an option has to stand directly before its value.
std::vector<std::string> Utf8List(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

using tessarel::test::ClosedPort;

// Has the stored mail taken apart into folder and returns the description as JSON: the headers,
// the HTML and text bodies, the content types in order, and for each part its name, type,
// Content-ID and the path of a file with its bytes. The tests read the bytes back through that
// path, so folder has to last as long as they do. The reader is given 20 seconds.
QJsonObject Inspect(const QString& message, const QString& folder) {
    const std::string read = tessarel::test::ReadMail(
        "report", message.toStdString(), folder.toStdString(), std::chrono::seconds(20));
    return QJsonDocument::fromJson(QByteArray::fromStdString(read)).object();
}

// Counts, while a send runs under the wait cursor with no message box up, the turns of the
// event loop (each asking the window to repaint) and the paints the window got.
struct PaintWatch : QObject {
    // Holds the window by reference, so it has to be declared after the window and go before it.
    // The tests then read the counts after stop(), when neither can change any more.
    explicit PaintWatch(QWidget& window) : m_window(window) {
        m_window.installEventFilter(this);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (!Sending())
                return;
            // Counts a turn of the loop and asks for a repaint, since an idle window gets no paint
            // events of its own. update() only schedules one and Qt merges requests that are still
            // waiting, so paints may stay below ticks; the tests therefore ask for 20 ticks but
            // only 5 paints.
            ++ticks;
            m_window.update();
        });
        m_tick.start(20);
    }
    // Ends both sources of counting, the timer and the filter, so that closing or destroying the
    // window afterwards adds nothing.
    void stop() {
        m_tick.stop();
        m_window.removeEventFilter(this);
    }
    // True only between the start of the wait cursor and the first message box. The box is
    // excluded because its own event loop would keep the window painting even if the send had
    // blocked. A progress dialog is no QMessageBox, so the time it is up does count.
    static bool Sending() {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor &&
               !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    }
    // Returns false for each event so that it goes on to the window; returning true for a paint
    // would swallow it, and the window would not be drawn.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && Sending())
            ++paints;
        return false;
    }
    int ticks = 0;
    int paints = 0;

private:
    QWidget& m_window;
    QTimer m_tick;
};

class Email : public ::testing::Test {
protected:
    // Points the temporary folder, the mail plug-in and the address book at things of the test's
    // own. The contacts file named here is not created, so no address book of the machine's user
    // takes part. These variables belong to the whole process, and each test sets them anew to its
    // own folder.
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works with an empty
        // folder path, which would turn "/smtp" into a folder at the root.
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("TMPDIR", m_dir.path().toUtf8().constData(), 1);
        ::setenv("TESSAREL_MAPI_LIBRARY", TESSAREL_MAPI_PLUGIN, 1);
        ::setenv("TESSAREL_CONTACTS", (m_dir.path() + "/none.vcf").toUtf8().constData(), 1);
        m_template = tessarel::FromQString(QString::fromUtf8(
            ReadAll(QString::fromStdString(SourceDir() + "/samples/template.htm"))));
        m_lines.Add(u"MILK 2% 1 GAL 3.49");
        m_image = tessarel::FromQString(QString::fromStdString(SourceDir() + "/samples/frame.jpg"));
        m_logo = tessarel::FromQString(QString::fromStdString(SourceDir() + "/samples/logo.png"));
    }

    // askSettings 0 is TessarelDlgEx's window, 1 TessarelDlg's.
    std::unique_ptr<CReportDlg> Make(const QString& server, const QString& sender,
                                     int askSettings = 0) {
        // The strings are stored in the fixture before they are passed on, so they last as long as
        // the window does, whatever it keeps of its arguments. A second call overwrites them.
        m_server = tessarel::FromQString(server);
        m_sender = tessarel::FromQString(sender);
        return Make({.askMailSettings = askSettings, .server = m_server, .sender = m_sender});
    }

    // The window on the fixture's incident with these mail settings.
    std::unique_ptr<CReportDlg> Make(const tessarel::IncidentArgs::Mail& mail) {
        // The receipt lines go in by address, so they have to outlive the window; as a member of
        // the fixture they do. Site and date come back in the checks of the subject, "Incident
        // Report - Riverside Market - 2026-11-27".
        return std::make_unique<CReportDlg>(tessarel::IncidentArgs{.imagePath = m_image,
                                                                   .receiptLines = &m_lines,
                                                                   .site = u"Riverside Market",
                                                                   .camera = u"CAM 04",
                                                                   .date = u"2026-11-27",
                                                                   .liability = u"Confidential.",
                                                                   .logoPath = m_logo,
                                                                   .reportHtml = m_template,
                                                                   .mail = mail},
                                            nullptr);
    }

    // Presses "Email...", fills the compose dialog (and, given, its SMTP section) and sends;
    // collects every message box.
    void SendFromTheWindow(CReportDlg& dlg, int expectedBoxes,
                           std::function<void(QWidget*)> settings = {}) {
        // DoModal below does not return until the window closes, so the whole scenario has to be
        // put on a timer first and runs inside the window's own event loop. That is also why the
        // lambda may refer to this function's locals: they live until DoModal has returned.
        QTimer::singleShot(500, &dlg, [&, settings] {
            tessarel::test::WhenModal(
                [](QWidget* w) { return w->windowTitle() == "E-mail Incident Report"; },
                [settings](QWidget* w) {
                    // To and Cc both get an address, so a test can tell from the envelope that
                    // both reached the transport. The content holds one line break, to show how it
                    // comes out in the HTML.
                    w->findChild<QLineEdit*>(ControlName(IDC_TO))->setText("ops@example.com");
                    w->findChild<QLineEdit*>(ControlName(IDC_CC))->setText("audit@example.com");
                    w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT))
                        ->setPlainText("Please review.\nThanks");
                    // Runs after the common fields are filled in and before the click on Send, so
                    // what a test types here is part of the same send.
                    if (settings)
                        settings(w);
                    w->findChild<QPushButton*>(ControlName(IDOK))->click();
                });
            // Armed before the click, as click() runs the whole Email command, with its dialogs,
            // before it returns. A handler that was set up after it would come too late for the
            // box.
            AnswerBoxes(dlg, expectedBoxes);
            qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_EMAIL))->click();
        });
        dlg.DoModal();
    }

    // Takes the boxes one after another by calling itself. With left 1 it waits for a box, notes
    // it, closes it and calls itself with 0, which closes the window. A box beyond the expected
    // number has no handler here. The lists grow over several sends in one test, which the test
    // with two sends relies on.
    void AnswerBoxes(CReportDlg& dlg, int left) {
        if (left == 0) {
            // The window is closed from a later turn of the event loop, so the box that was just
            // accepted, and the command that showed it, can finish first.
            QTimer::singleShot(300, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
            return;
        }
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [this, &dlg, left](QWidget* w) {
                // The three texts and icons are read before accept(), while the box is known to be
                // alive.
                m_boxes << qobject_cast<QMessageBox*>(w)->text();
                m_icons << int(qobject_cast<QMessageBox*>(w)->icon());
                m_details << qobject_cast<QMessageBox*>(w)->informativeText();
                qobject_cast<QMessageBox*>(w)->accept();
                AnswerBoxes(dlg, left - 1);
            },
            60000);
    }

    QTemporaryDir m_dir;
    CString m_template, m_image, m_logo, m_server, m_sender;
    CStringArray m_lines;
    // One entry for each answered box, in the order they came, so the same index in the lists
    // means the same box. The cancel test notes only text and icon.
    QStringList m_boxes;
    QList<int> m_icons;
    QStringList m_details; // the informative texts under the boxes' texts
    // Used by EmailSendFailures, whose own m_server, a running server, hides the string of that
    // name in this class.
    CString m_server16;
};

TEST_F(Email, OverSmtpTheReportArrivesWithTheOperatorsLinesAndItsImages) {
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    ASSERT_GT(sink.port(), 0);
    // An askSettings of 0, the default, means that the host's server and sender are used and
    // nothing has to be typed in the SMTP section.
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink.port()), "loss@example.com");
    SendFromTheWindow(*dlg, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    // Under it, whom it went to.
    EXPECT_EQ(m_details, QStringList{"Sent to ops@example.com, audit@example.com."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_FALSE(QFile::exists(sink.message(2))) << "one mail";
    const QJsonObject env = sink.envelope(1);
    EXPECT_EQ(env["mail_from"].toString(), "loss@example.com");
    // To comes before Cc, each as a bare address.
    EXPECT_EQ(env["rcpt_tos"].toArray().toVariantList(),
              (QVariantList{"ops@example.com", "audit@example.com"}));

    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    // The incident's own subject, the report's title first.
    EXPECT_EQ(mail["subject"].toString(), "Incident Report - Riverside Market - 2026-11-27");
    EXPECT_EQ(mail["from"].toString(), "loss@example.com");
    EXPECT_EQ(mail["sender"].toString(), "loss@example.com");
    const QString html = mail["html"].toString();
    // The operator's text is put in front of the report: each of its two lines ends in a BR, so
    // "Please review.\nThanks" becomes "Please review.<BR>Thanks<BR>".
    EXPECT_TRUE(html.contains("<div style=\"top:0\">Please review.<BR>Thanks<BR>"))
        << html.toStdString();
    // Part names mapped to their Content-IDs, so that the two src attributes can be checked
    // against the ids that this mail really uses.
    std::map<QString, QString> cids;
    for (const auto& p : mail["parts"].toArray())
        cids[p.toObject()["name"].toString()] = p.toObject()["cid"].toString();
    EXPECT_TRUE(html.contains("src=\"cid:" + cids["logo.png"] + "\""))
        << "the logo is referred to by its Content-ID";
    EXPECT_TRUE(html.contains("src=\"cid:" + cids["image.jpg"] + "\""))
        << "the frame is referred to by its Content-ID";
    // Needed beside the search above: for a name that is missing, the map gives an empty string,
    // and the search would then be for a bare "cid:", which a page with empty references would
    // satisfy.
    EXPECT_FALSE(cids["logo.png"].isEmpty());
    // The declaration inside the page has to agree with the charset of the MIME part, or a mail
    // program that goes by the page would misread it.
    EXPECT_FALSE(html.contains("charset=utf-16")) << "the part is UTF-8";
    EXPECT_TRUE(html.contains("charset=utf-8"));
    EXPECT_EQ(mail["html_charset"].toString(), "utf-8");
    EXPECT_FALSE(html.contains(m_dir.path())) << "no temporary path in the mail";
    // The receipt line from SetUp, "MILK 2% 1 GAL 3.49": the page has its spaces as entities,
    // written without the closing semicolon.
    EXPECT_TRUE(html.contains("MILK&nbsp2%"));

    std::map<QString, QByteArray> parts;
    for (const auto& p : mail["parts"].toArray())
        parts[p.toObject()["name"].toString()] = ReadAll(p.toObject()["path"].toString());
    // The images arrive byte for byte. The frame is frame.jpg in the samples and is called
    // image.jpg in the mail, so it is looked up under the new name.
    EXPECT_EQ(parts["logo.png"],
              ReadAll(QString::fromStdString(SourceDir() + "/samples/logo.png")));
    EXPECT_EQ(parts["image.jpg"],
              ReadAll(QString::fromStdString(SourceDir() + "/samples/frame.jpg")));
}

TEST_F(Email, WhenSmtpIsRefusedThePluginSendsWithTheAttachmentsAndTheWindowSaysSo) {
    // The way of this mail: the window tries a port where nobody listens, the plug-in takes over
    // and runs the wrapper script, the script runs msmtp, and msmtp delivers to this sink. Each
    // link is set up before the window is made.
    QDir().mkpath(m_dir.path() + "/local");
    Sink sink(m_dir.path() + "/local");
    ASSERT_GT(sink.port(), 0);
    const QString config = m_dir.path() + "/msmtprc";
    QFile c(config);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // The sink speaks plain SMTP without a login, so both have to be switched off here; the port
    // is known only now that the sink is running.
    c.write(QStringLiteral("account default\nhost 127.0.0.1\nport %1\nauth off\ntls off\n"
                           "from loss@example.com\n")
                .arg(sink.port())
                .toUtf8());
    c.close();
    // Only the owner may read and write it: msmtp is strict about the permissions of a
    // configuration, which may hold a password.
    c.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString wrapper = m_dir.path() + "/sendmail";
    QFile w(wrapper);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // "$@" in quotes hands on each argument whole, and exec puts msmtp in the shell's place, so
    // the exit status the plug-in sees is msmtp's own.
    w.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/msmtp -C '%1' \"$@\"\n").arg(config).toUtf8());
    // Closed before it is run: the text has to be on disk, and Linux refuses to execute a file
    // that is still open for writing.
    w.close();
    w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("TESSAREL_SENDMAIL", wrapper.toUtf8().constData(), 1);

    // The refused connection is what brings in the fallback; had the server taken the mail, the
    // plug-in would have had nothing to do.
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), "loss@example.com");
    SendFromTheWindow(*dlg, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    QStringList names;
    for (const auto& p : mail["parts"].toArray())
        names << p.toObject()["name"].toString();
    // The order is fixed as well: the frame, the page, the logo.
    EXPECT_EQ(names, (QStringList{"image.jpg", "tempEmail.htm", "logo.png"}));
    EXPECT_EQ(tessarel::ToQString(dlg->m_strEmailPath).section('/', -1), "tempEmail.htm");
    const QString emailPath = tessarel::ToQString(dlg->m_strEmailPath);
    EXPECT_TRUE(QFile::exists(emailPath));
    // The report and its e-mail copy are two files. The copy starts with a UTF-16LE byte-order
    // mark; the report must not have been rewritten that way.
    EXPECT_FALSE(ReadAll(tessarel::ToQString(dlg->m_strReportPath)).startsWith("\xFF\xFE"))
        << "the report file keeps its bytes";

    // The recipient saves the attachment and opens it in a browser, in a folder of its own.
    QByteArray attachment;
    for (const auto& p : mail["parts"].toArray())
        if (p.toObject()["name"].toString() == "tempEmail.htm")
            attachment = ReadAll(p.toObject()["path"].toString());
    EXPECT_TRUE(attachment.startsWith("\xFF\xFE")) << "no UTF-16LE byte-order mark";
    // The mark was checked above; this compares all that follows it with the copy the window
    // wrote, so nothing on the way changed the encoding or the line ends.
    EXPECT_EQ(attachment.mid(2), ReadAll(emailPath).mid(2));
    QDir().mkpath(m_dir.path() + "/saved");
    QFile saved(m_dir.path() + "/saved/tempEmail.htm");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(attachment);
    saved.close();
    QWebEngineView view;
    ASSERT_TRUE(LoadInView(view, QUrl::fromLocalFile(saved.fileName())));
    const QString text = PlainText(view);
    EXPECT_TRUE(text.contains("Incident Report")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("Riverside Market")) << text.left(300).toStdString();
    KeepShot(view, "tempEmail-in-a-browser.png");
    // The window is destroyed here, ahead of the end of the test, to see that it takes its file
    // along. The file was still there in the check after the send, so its absence now comes from
    // this step.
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
    // The SMTP section is filled in through the hook that runs just before Send. The server is
    // chosen first, as the default one is selected when the dialog comes up in this mode.
    SendFromTheWindow(*dlg, 1, [server](QWidget* w) {
        w->findChild<QAbstractButton*>(ControlName(IDC_SERVER_CHOSEN))->click();
        w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->setText(server);
        w->findChild<QLineEdit*>(ControlName(IDC_SENDER))->setText("operator@example.com");
    });
    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_EQ(sink.envelope(1)["mail_from"].toString(), "operator@example.com");
    // The window keeps the server for the next compose dialog. Authentication was not ticked, so
    // the flag stays 0 and no password is held.
    EXPECT_EQ(tessarel::ToQString(dlg->m_strMailServer), server)
        << "the settings stay in the window";
    EXPECT_EQ(dlg->m_bMailAuthenticate, 0);
    EXPECT_TRUE(dlg->m_strMailPassword.IsEmpty());
}

// The recording server of the mail component's tests, accepting one user.
class RecordingServer {
public:
    // credentials is "user:password". The server leaves its notes as files in folder, which has to
    // exist: "auth" with a line for each login, and for message N the files msg-N.eml and
    // msg-N.session.
    RecordingServer(const QString& folder, const QString& credentials)
        : m_folder(folder),
          m_server("smtp_server.py", Utf8List({"--record", folder, "--auth", credentials})) {}
    int port() const { return m_server.Port(); }
    QString record(const QString& name) const {
        return QString::fromUtf8(ReadAll(m_folder + "/" + name));
    }

private:
    QString m_folder;
    tessarel::test::SmtpServer m_server;
};

TEST_F(Email, ASecondSendWithoutAuthenticationSendsNoCredentials) {
    QDir().mkpath(m_dir.path() + "/record");
    RecordingServer server(m_dir.path() + "/record", "ops:s3cret");
    ASSERT_GT(server.port(), 0);
    auto dlg = Make(QString(), QString(), 1);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // A function that makes the hook for one send. The hook copies address and authenticate, so it
    // stays valid after this call has returned and can be stored until the dialog is up.
    auto settings = [address](bool authenticate) {
        return [address, authenticate](QWidget* w) {
            w->findChild<QAbstractButton*>(ControlName(IDC_SERVER_CHOSEN))->click();
            w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->setText(address);
            w->findChild<QLineEdit*>(ControlName(IDC_SENDER))->setText("operator@example.com");
            if (authenticate) {
                // click() toggles, so this counts on the box coming up unticked. The second send
                // relies on it too: it leaves the box alone and expects no login.
                w->findChild<QAbstractButton*>(ControlName(IDC_AUTHENTICATE))->click();
                w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME))->setText("ops");
                w->findChild<QLineEdit*>(ControlName(IDC_PASSWORD))->setText("s3cret");
            }
        };
    };
    SendFromTheWindow(*dlg, 1, settings(true));
    EXPECT_EQ(dlg->m_bMailAuthenticate, 1);
    // The same window object sends again, so whatever it kept from the first send is still there.
    // A user or password left over would show up as a second login.
    SendFromTheWindow(*dlg, 1, settings(false));
    EXPECT_EQ(m_boxes, (QStringList{"The incident report has been successfully sent.",
                                    "The incident report has been successfully sent."}));
    // The whole content is compared: a second login would have added a line to the file.
    EXPECT_EQ(server.record("auth").trimmed(), "tls=0 ok=1") << "one login, by the first send";
    EXPECT_TRUE(server.record("msg-1.session").contains("auth=1"));
    EXPECT_TRUE(server.record("msg-2.session").contains("auth=0"));
    // After the second send the window holds neither the flag nor the user nor the password of the
    // first.
    EXPECT_EQ(dlg->m_bMailAuthenticate, 0);
    EXPECT_TRUE(dlg->m_strMailUser.IsEmpty());
    EXPECT_TRUE(dlg->m_strMailPassword.IsEmpty());
}

// The SMTP exchange runs under the wait cursor and does not freeze the window: against a server
// that answers every command late, the event loop keeps turning and the window keeps painting
// while the send is under way (the time the success box is up does not count).
TEST_F(Email, WhileItSendsTheWindowKeepsPaintingUnderTheWaitCursor) {
    QDir().mkpath(m_dir.path() + "/slow");
    tessarel::test::SmtpServer server(
        "smtp_server.py", Utf8List({"--record", m_dir.path() + "/slow", "--delay", "0.25"}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(port), "loss@example.com");

    // Declared after the window, so it is destroyed before it and takes its filter off a living
    // object.
    PaintWatch watch(*dlg);
    SendFromTheWindow(*dlg, 1);
    // Counting ends here, before the results are read. The time the success box was up is not in
    // them, as Sending() leaves it out.
    watch.stop();
    const int ticks = watch.ticks;
    const int paints = watch.paints;

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/slow/msg-1.eml"));
    // About two seconds of sending at 20 ms a tick; a blocked loop would give none.
    EXPECT_GE(ticks, 20) << "no turn of the event loop under the wait cursor during the send";
    EXPECT_GE(paints, 5) << "the window did not paint during the send";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ends with the send";
    server.Stop();
}

// Signing in with the configured token instead of a password, to a server that takes no password
// at all: the host's settings (TessarelDlgEx with authenticate set, the user name and an empty
// password), or the compose dialog of TessarelDlg ("Authentication" checked, the password left
// empty).
struct TokenCase {
    // The token is different in each row and is given both to the server and to the environment,
    // so a row passes only with its own token.
    const char* name;
    bool inTheDialog; // the settings typed into the compose dialog, else the host's
    const char* token;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Email is a test fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class EmailToken : public Email, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(EmailToken, SignsInWithTheTokenWhenThePasswordIsEmpty) {
    const TokenCase& c = GetParam();
    const QString folder = m_dir.path() + "/token";
    QDir().mkpath(folder);
    tessarel::test::SmtpServer server(
        "smtp_server.py",
        Utf8List({"--record", folder, "--oauth2", QStringLiteral("ops@example.com:") + c.token}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    // Sets the variable for this scope and removes it in the destructor. That holds for the early
    // return of a failed ASSERT too, so the token does not reach the tests that follow.
    struct TokenVariable {
        explicit TokenVariable(const char* token) {
            ::setenv("TESSAREL_SMTP_OAUTH2_TOKEN", token, 1);
        }
        ~TokenVariable() { ::unsetenv("TESSAREL_SMTP_OAUTH2_TOKEN"); }
    } token(c.token);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    std::unique_ptr<CReportDlg> dlg;
    if (c.inTheDialog) {
        dlg = Make(QString(), QString(), 1);
        SendFromTheWindow(*dlg, 1, [address](QWidget* w) {
            w->findChild<QAbstractButton*>(ControlName(IDC_SERVER_CHOSEN))->click();
            w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER))->setText(address);
            w->findChild<QLineEdit*>(ControlName(IDC_SENDER))->setText("operator@example.com");
            w->findChild<QAbstractButton*>(ControlName(IDC_AUTHENTICATE))->click();
            w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME))->setText("ops@example.com");
        });
    } else {
        m_server = tessarel::FromQString(address);
        m_sender = u"loss@example.com";
        // Authentication is on, the user is named and the password is empty: these three together
        // make the send use the token.
        dlg = Make({.authenticate = 1,
                    .server = m_server,
                    .sender = m_sender,
                    .user = u"ops@example.com",
                    .password = u""});
        SendFromTheWindow(*dlg, 1);
    }

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    EXPECT_EQ(QString::fromUtf8(ReadAll(folder + "/auth")), "tls=0 ok=1\n");
    // One line means one attempt and one mechanism: the empty password was not tried in some other
    // way first.
    EXPECT_EQ(QString::fromUtf8(ReadAll(folder + "/mechanisms")), "OAUTHBEARER\n");
    EXPECT_TRUE(ReadAll(folder + "/msg-1.session").contains("auth=1"));
    EXPECT_FALSE(QFile::exists(folder + "/msg-2.eml")) << "one message";
    EXPECT_EQ(dlg->m_bMailAuthenticate, 1);
    EXPECT_TRUE(dlg->m_strMailPassword.IsEmpty());
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmailToken,
    ::testing::Values(TokenCase{"configured_by_the_host", false, "ya29.Window-Token"},
                      TokenCase{"typed_into_the_compose_dialog", true, "ya29.Dialog-Token"}),
    tessarel::test::RowName());

// ---- the ways of sending as the operator meets them, by keyboard ----------------------------

// What the operator types into the compose dialog.
struct Typed {
    QString to;
    QString cc;
    QStringList lines;
};

void TypeCompose(QWidget* w, const Typed& t) {
    // Key presses add to what a field already holds, unlike setText(), so the fields have to come
    // up empty.
    QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_TO)), t.to);
    if (!t.cc.isEmpty())
        QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_CC)), t.cc);
    auto* content = w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT));
    // Return is pressed between the lines and not after the last: {"a", "b"} gives "a\nb", the
    // same as the list joined with a line break.
    for (int i = 0; i < t.lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(content, Qt::Key_Return);
        QTest::keyClicks(content, t.lines[i]);
    }
}

// Enter in To presses the default button, "Send".
void PressSend(QWidget* w) {
    QTest::keyClick(w->findChild<QLineEdit*>(ControlName(IDC_TO)), Qt::Key_Return);
}

// The compose dialog is known by its title, so the handlers that wait for it pass over other modal
// windows, such as the progress dialog and message boxes.
bool IsCompose(QWidget* w) {
    return w->windowTitle() == "E-mail Incident Report";
}

class EmailByKeyboard : public Email {
protected:
    // Presses "Email..." by keyboard, types, sends, and answers `boxes` message boxes with
    // Enter, recording them; then closes the window.
    void Send(CReportDlg& dlg, const Typed& typed, int boxes,
              std::function<void(QWidget*)> settings = {}) {
        // typed and settings are copied into the lambda and again into the handler, which runs
        // later from the event loop. As in SendFromTheWindow, the handlers have to be armed before
        // the key press at the end, since that returns only when the Email command is done.
        QTimer::singleShot(500, &dlg, [&, typed, settings] {
            tessarel::test::WhenModal(IsCompose, [typed, settings](QWidget* w) {
                TypeCompose(w, typed);
                // Comes after the typing, so a test can also use this hook to arm a handler for
                // what Send will bring up.
                if (settings)
                    settings(w);
                PressSend(w);
            });
            AnswerByKeyboard(dlg, boxes);
            QTest::keyClick(dlg.GetDlgItem(IDC_EMAIL), Qt::Key_Space);
        });
        dlg.DoModal();
    }

    // The counterpart of AnswerBoxes with real key presses: it notes the box, presses Enter and
    // goes on to the next until left is 0, then closes the window. Enter presses the box's default
    // button, so a box without one would stay open.
    void AnswerByKeyboard(CReportDlg& dlg, int left) {
        if (left == 0) {
            QTimer::singleShot(300, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
            return;
        }
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [this, &dlg, left](QWidget* w) {
                m_boxes << qobject_cast<QMessageBox*>(w)->text();
                m_icons << int(qobject_cast<QMessageBox*>(w)->icon());
                m_details << qobject_cast<QMessageBox*>(w)->informativeText();
                KeepShot(*w, QString::fromUtf8(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                 ".png");
                QTest::keyClick(w, Qt::Key_Return);
                AnswerByKeyboard(dlg, left - 1);
            },
            60000);
    }

    // msmtp as the local transport, relaying into port on loopback; every run leaves a line in
    // runs().
    void InstallMsmtp(int port, const QString& before = QString()) {
        const QString config = m_dir.path() + "/msmtprc";
        QFile c(config);
        // A failed ASSERT in a helper leaves only the helper; the test goes on and then fails for
        // want of a transport.
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(QStringLiteral("account default\nhost 127.0.0.1\nport %1\nauth off\ntls off\n"
                               "from loss@example.com\n")
                    .arg(port)
                    .toUtf8());
        c.close();
        c.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // arg() with both values replaces them in one pass, so a percent sign inside before is not
        // taken for a placeholder. before is shell text that ends in a line break, such as "sleep
        // 1.5\n".
        InstallSendmail(
            QStringLiteral("%1exec /usr/bin/msmtp -C '%2' \"$@\"\n").arg(before, config));
    }

    // A transport that takes the message and keeps it in transport.eml.
    void InstallRecordingSendmail() {
        // cat reads its input to the end and exits with 0, so to the sender this is a transport
        // that took the mail, though nothing is delivered.
        InstallSendmail(QStringLiteral("cat > '%1/transport.eml'\n").arg(m_dir.path()));
    }

    // Writes the script that stands in for sendmail. Its first command adds the arguments as one
    // line to the file runs; body follows and decides how the script behaves and with what status
    // it ends.
    void InstallSendmail(const QString& body) {
        const QString wrapper = m_dir.path() + "/sendmail";
        QFile w(wrapper);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        // Only the first part goes through arg(); body is added afterwards as it is, so it may
        // hold percent signs. The append ">>" keeps a line of each run, which lets a test count
        // them.
        w.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/runs'\n").arg(m_dir.path()).toUtf8() +
                body.toUtf8());
        w.close();
        w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv("TESSAREL_SENDMAIL", wrapper.toUtf8().constData(), 1);
    }

    // Names a program that does not exist. Leaving the variable unset would not do, as a sendmail
    // installed on the machine could then be found and really used.
    void NoTransport() {
        ::setenv("TESSAREL_SENDMAIL", (m_dir.path() + "/no-sendmail").toUtf8().constData(), 1);
    }

    // Empty when the transport was never started, because the script itself creates the file on
    // its first run.
    QString runs() const { return QString::fromUtf8(ReadAll(m_dir.path() + "/runs")); }

    // The environment outlives the test, so a transport or sender set here would otherwise reach
    // later tests, with a path into a folder that has been deleted.
    void TearDown() override {
        ::unsetenv("TESSAREL_SENDMAIL");
        ::unsetenv("TESSAREL_MAIL_FROM");
    }
};

// The first line holds "<", ">" and "&", so that the tests see whether the operator's text is
// escaped in the HTML part and left alone in the plain one.
const Typed kNote{
    "ops@example.com", "audit@example.com", {"amount <5 units & more, drawer <no sale>", "Thanks"}};

TEST_F(EmailByKeyboard, TheDefaultServerHandsTheHtmlReportToTheLocalTransport) {
    QDir().mkpath(m_dir.path() + "/local");
    Sink sink(m_dir.path() + "/local");
    ASSERT_GT(sink.port(), 0);
    InstallMsmtp(sink.port());
    ::setenv("TESSAREL_MAIL_FROM", "loss@example.com", 1);
    // TessarelDlg's window; "Use the default SMTP server" stays chosen.
    auto dlg = Make(QString(), QString(), 1);
    Send(*dlg, kNote, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    EXPECT_EQ(runs().count('\n'), 1) << "one run of the transport: " << runs().toStdString();
    // The sender goes in with -f, and "--" ends the options, so that no recipient can be read as
    // one. With -oi a line holding a lone dot does not end the message.
    EXPECT_TRUE(runs().startsWith("-oi -f loss@example.com -- ops@example.com audit@example.com"))
        << runs().toStdString();
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_FALSE(QFile::exists(sink.message(2)));
    EXPECT_EQ(sink.envelope(1)["mail_from"].toString(), "loss@example.com");

    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    const QStringList types = mail["types"].toVariant().toStringList();
    // The list walks the MIME tree from the outside in: the alternatives are the plain text and a
    // related group, which holds the page and its two images.
    EXPECT_EQ(types, (QStringList{"multipart/alternative", "text/plain", "multipart/related",
                                  "text/html", "image/png", "image/jpeg"}))
        << "the HTML report, not the plug-in's note with attachments";
    EXPECT_EQ(mail["from"].toString(), "loss@example.com");
    const QString html = mail["html"].toString();
    EXPECT_TRUE(html.contains("<div style=\"top:0\">amount &lt;5 units &amp; more, drawer "
                              "&lt;no sale&gt;<BR>Thanks<BR>"))
        << html.toStdString();
    // In the plain text part the same characters stand as they were typed, with a real line break
    // where the HTML has BR.
    EXPECT_TRUE(
        mail["text"].toString().contains("amount <5 units & more, drawer <no sale>\nThanks"))
        << mail["text"].toString().toStdString();
    std::map<QString, QByteArray> parts;
    for (const auto& p : mail["parts"].toArray())
        parts[p.toObject()["name"].toString()] = ReadAll(p.toObject()["path"].toString());
    EXPECT_EQ(parts["logo.png"],
              ReadAll(QString::fromStdString(SourceDir() + "/samples/logo.png")));
    EXPECT_EQ(parts["image.jpg"],
              ReadAll(QString::fromStdString(SourceDir() + "/samples/frame.jpg")));
}

// Without a local transport the default server is the machine's own SMTP port.
TEST_F(EmailByKeyboard, TheDefaultServerWithoutATransportIsSmtpOnPort25) {
    // Ports below 1024 can normally be bound only by root, so for other users the test has nothing
    // to say.
    if (::geteuid() != 0)
        GTEST_SKIP() << "port 25 needs root";
    QDir().mkpath(m_dir.path() + "/port25");
    std::unique_ptr<Sink> port25;
    try {
        port25 = std::make_unique<Sink>(m_dir.path() + "/port25", 25);
    } catch (const std::runtime_error&) {
        // The server could not listen there. A mail server of the machine's (or another run's
        // test) having the port is a reason to skip; anything else fails the test.
        QTcpServer probe;
        // Tries the port itself to learn why the server failed. If this listen works, or fails for
        // another reason than an address in use, taken is false and the first error is thrown on.
        const bool taken = !probe.listen(QHostAddress::LocalHost, 25) &&
                           probe.serverError() == QAbstractSocket::AddressInUseError;
        if (!taken)
            throw;
        GTEST_SKIP() << "port 25 is taken on this machine";
    }
    const Sink& sink = *port25;
    NoTransport();
    ::setenv("TESSAREL_MAIL_FROM", "loss@example.com", 1);
    auto dlg = Make(QString(), QString(), 1);
    Send(*dlg, kNote, 1);
    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_EQ(sink.envelope(1)["mail_from"].toString(), "loss@example.com");
    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    EXPECT_TRUE(mail["types"].toVariant().toStringList().contains("multipart/related"));
}

// The server may hold the mail once the body is out: nothing sends it again.
TEST_F(EmailByKeyboard, ADropAfterTheEndOfDataMailsOnceAndTheTransportNeverRuns) {
    const QString record = m_dir.path() + "/odd";
    QDir().mkpath(record);
    // In this mode the server takes the whole body and then drops the connection instead of
    // confirming it, so the client cannot know whether the mail was accepted.
    tessarel::test::SmtpServer server("odd_smtp_server.py",
                                      Utf8List({"--record", record, "--mode", "drop-after-body"}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    // A transport that would succeed is installed on purpose: if the fallback ran, it would leave
    // a line in runs() and the box would report a success.
    InstallRecordingSendmail();
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(port), "loss@example.com");
    Send(*dlg, kNote, 1);

    EXPECT_EQ(m_boxes,
              QStringList{QStringLiteral(
                              "Could not send e-mail.\nSending to the SMTP server 127.0.0.1:%1: it "
                              "may have accepted the mail, but the connection ended before it "
                              "confirmed the message. It was not sent again.\nWhat to do: ask "
                              "the recipients whether it arrived before sending it again.")
                              .arg(port)});
    EXPECT_EQ(ReadAll(record + "/bodies"), "body\n") << "the server got the mail once";
    EXPECT_TRUE(runs().isEmpty()) << "the transport ran: " << runs().toStdString();
    server.Stop();
}

// Both ways tried and failed: the operator reads what each said.
TEST_F(EmailByKeyboard, WhenBothWaysFailTheMessageNamesBoth) {
    QDir().mkpath(m_dir.path() + "/record");
    tessarel::test::SmtpServer server(
        "smtp_server.py", Utf8List({"--record", m_dir.path() + "/record", "--rcpt-reply",
                                    "ops@example.com=550 5.1.1 Mailbox unavailable"}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    NoTransport();
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(port), "loss@example.com");
    Send(*dlg, kNote, 1);
    EXPECT_EQ(m_boxes,
              QStringList{
                  QStringLiteral("Could not send e-mail.\nSending to the SMTP server 127.0.0.1:%1 "
                                 "failed: it refused a recipient: 550 5.1.1 Mailbox "
                                 "unavailable\nThen the mail transport was tried: no local mail "
                                 "transport is installed (no sendmail program was found)\nWhat to "
                                 "do: check the addresses in To and Cc.")
                      .arg(port)});
    server.Stop();
}

TEST_F(EmailByKeyboard, AToOfOnlyASeparatorIsRefusedWithTheFocusInTo) {
    // The server is never reached here: the dialog turns the input down before a send begins.
    auto dlg = Make("127.0.0.1:1", "loss@example.com");
    QString box;
    bool focusInTo = false;
    bool stillOpen = false;
    QTimer::singleShot(500, dlg.get(), [&] {
        tessarel::test::WhenModal(IsCompose, [&](QWidget* w) {
            TypeCompose(w, Typed{";", QString(), {"note"}});
            // Armed from inside the compose dialog's handler and before PressSend, which does not
            // return while the box it brings up is open.
            tessarel::test::WhenModal(
                [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                [&, w](QWidget* m) {
                    box = qobject_cast<QMessageBox*>(m)->text();
                    QTest::keyClick(m, Qt::Key_Return);
                    // The checks wait 200 ms so that the box is gone and the focus has settled. w
                    // is copied, as it is a parameter of a handler that may have returned by then;
                    // the locals of the test live on until DoModal ends.
                    QTimer::singleShot(200, w, [&, w] {
                        focusInTo =
                            w->focusWidget() == w->findChild<QLineEdit*>(ControlName(IDC_TO));
                        stillOpen = w->isVisible();
                        // Escape closes the compose dialog first, and the window behind it only
                        // 300 ms later, so the two are closed from the inside out.
                        QTest::keyClick(w, Qt::Key_Escape);
                        QTimer::singleShot(300, dlg.get(), [&] { dlg->EndDialog(IDOK); });
                    });
                });
            PressSend(w);
        });
        QTest::keyClick(dlg->GetDlgItem(IDC_EMAIL), Qt::Key_Space);
    });
    dlg->DoModal();
    EXPECT_EQ(box, "Please enter an e-mail address in the To field and try again.");
    EXPECT_TRUE(focusInTo);
    EXPECT_TRUE(stillOpen) << "the dialog stays open";
}

// A text that is no address would reach sendmail as local user names; neither way mails it.
TEST_F(EmailByKeyboard, NotAnAddressIsRefusedAndNothingIsHandedOn) {
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    // Both ways are in working order, a listening server and a transport that takes all it is
    // given, so a mail handed on by mistake would be seen in one of the two checks at the end.
    InstallRecordingSendmail();
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink.port()), "loss@example.com");
    Send(*dlg, Typed{"not an address", QString(), {"note"}}, 1);
    EXPECT_EQ(m_boxes, QStringList{"Could not send e-mail.\n\"not an address\" is neither an "
                                   "e-mail address nor a name in the address book; nothing was "
                                   "sent.\nWhat to do: check the addresses in To and Cc."});
    EXPECT_FALSE(QFile::exists(sink.message(1))) << "SMTP got it";
    EXPECT_TRUE(runs().isEmpty()) << "the transport ran: " << runs().toStdString();
}

// The book is read without any transport, and what it puts into To is an address SMTP takes.
TEST_F(EmailByKeyboard, TheAddressBookWithoutATransportFillsToAndTheMailGoesOverSmtp) {
    const QString contacts = m_dir.path() + "/contacts.vcf";
    QFile vcf(contacts);
    ASSERT_TRUE(vcf.open(QIODevice::WriteOnly));
    vcf.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
              "EMAIL;TYPE=INTERNET:anna.berg@example.com\r\nEND:VCARD\r\n");
    vcf.close();
    ::setenv("TESSAREL_CONTACTS", contacts.toUtf8().constData(), 1);
    NoTransport();
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink.port()), "loss@example.com");
    QString filled;
    QTimer::singleShot(500, dlg.get(), [&] {
        tessarel::test::WhenModal(IsCompose, [&](QWidget* w) {
            // The handler for the address book is armed before the key press at the end of this
            // block opens it, as that press returns only when the book has closed.
            tessarel::test::WhenModal(
                [](QWidget* m) { return m->objectName() == "tessarelAddressBook"; },
                [&, w](QWidget* book) {
                    auto* list = book->findChild<QTreeWidget*>("contacts");
                    QTest::keyClick(list, Qt::Key_Down);
                    // Down may only move the current row or also select it; Space is pressed only
                    // when nothing is selected yet, since it could undo a selection that is there.
                    if (!list->currentItem() || !list->currentItem()->isSelected())
                        QTest::keyClick(list, Qt::Key_Space);
                    QTest::keyClick(list, Qt::Key_Return);
                    // To is read after the book has closed and its choice has been written into
                    // the field; the content is typed and the mail sent from the same timer.
                    QTimer::singleShot(300, w, [&, w] {
                        filled = w->findChild<QLineEdit*>(ControlName(IDC_TO))->text();
                        QTest::keyClicks(w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT)),
                                         "note");
                        PressSend(w);
                    });
                });
            QTest::keyClick(w->findChild<QWidget*>(ControlName(IDC_ADDRESS_TO)), Qt::Key_Space);
        });
        AnswerByKeyboard(*dlg, 1);
        QTest::keyClick(dlg->GetDlgItem(IDC_EMAIL), Qt::Key_Space);
    });
    dlg->DoModal();
    EXPECT_EQ(filled, "Anna Berg <anna.berg@example.com>");
    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    // The envelope carries the bare address, while the To header below keeps the name with it.
    EXPECT_EQ(sink.envelope(1)["rcpt_tos"].toArray().toVariantList(),
              QVariantList{"anna.berg@example.com"});
    EXPECT_EQ(Inspect(sink.message(1), m_dir.path())["to"].toString(),
              "Anna Berg <anna.berg@example.com>");
}

// A server that never answers: Cancel gives the window back, nothing was sent, and the next
// dialog holds what was typed (never the password).
TEST_F(EmailByKeyboard, CancelDuringASendToASilentServerKeepsWhatWasTyped) {
    const QString record = m_dir.path() + "/odd";
    QDir().mkpath(record);
    // The silent server accepts the connection and says nothing, so the client waits for the
    // greeting and the operator has time to cancel.
    tessarel::test::SmtpServer server("odd_smtp_server.py",
                                      Utf8List({"--record", record, "--mode", "silent"}));
    const int port = server.Port();
    ASSERT_GT(port, 0);
    InstallRecordingSendmail();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    auto dlg = Make(QString(), QString(), 1);
    QString progressText;
    bool progressSeen = false;
    struct Fields {
        QString to, cc, subject, content, server, password;
    } next;
    QTimer::singleShot(500, dlg.get(), [&] {
        tessarel::test::WhenModal(IsCompose, [&](QWidget* w) {
            TypeCompose(w, kNote);
            // The server is chosen before its fields are typed into, since key presses reach only
            // enabled fields; the same goes for authentication and its user and password.
            QTest::keyClick(w->findChild<QWidget*>(ControlName(IDC_SERVER_CHOSEN)), Qt::Key_Space);
            QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_SMTP_SERVER)), address);
            QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_SENDER)), "loss@example.com");
            QTest::keyClick(w->findChild<QWidget*>(ControlName(IDC_AUTHENTICATE)), Qt::Key_Space);
            QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_USER_NAME)), "ops");
            QTest::keyClicks(w->findChild<QLineEdit*>(ControlName(IDC_PASSWORD)), "s3cret");
            tessarel::test::WhenModal(
                [](QWidget* m) { return qobject_cast<QProgressDialog*>(m) != nullptr; },
                [&](QWidget* m) {
                    progressSeen = true;
                    // Waits 600 ms so that the label has its step and its elapsed time, reads
                    // them, and only then presses Escape, which cancels the send.
                    QTimer::singleShot(600, m, [&, m] {
                        progressText = qobject_cast<QProgressDialog*>(m)->labelText();
                        KeepShot(*m, "sending-progress.png");
                        QTest::keyClick(m, Qt::Key_Escape);
                    });
                });
            PressSend(w);
        });
        // Armed at the same time as the handler for the compose dialog. It stays idle until the
        // box appears after the cancel, and has 60 seconds for that.
        tessarel::test::WhenModal(
            [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
            [&](QWidget* m) {
                m_boxes << qobject_cast<QMessageBox*>(m)->text();
                m_icons << int(qobject_cast<QMessageBox*>(m)->icon());
                QTest::keyClick(m, Qt::Key_Return);
                // The window answers again: the next compose dialog.
                QTimer::singleShot(200, dlg.get(), [&] {
                    // The second compose dialog is only read and left with Escape. Opening it at
                    // all shows that the window answers again after the cancel.
                    tessarel::test::WhenModal(IsCompose, [&](QWidget* w) {
                        next.to = w->findChild<QLineEdit*>(ControlName(IDC_TO))->text();
                        next.cc = w->findChild<QLineEdit*>(ControlName(IDC_CC))->text();
                        next.subject = w->findChild<QLineEdit*>(ControlName(IDC_SUBJECT))->text();
                        next.content =
                            w->findChild<QPlainTextEdit*>(ControlName(IDC_CONTENT))->toPlainText();
                        next.password = w->findChild<QLineEdit*>(ControlName(IDC_PASSWORD))->text();
                        QTest::keyClick(w, Qt::Key_Escape);
                        QTimer::singleShot(300, dlg.get(), [&] { dlg->EndDialog(IDOK); });
                    });
                    QTest::keyClick(dlg->GetDlgItem(IDC_EMAIL), Qt::Key_Space);
                });
            },
            60000);
        QTest::keyClick(dlg->GetDlgItem(IDC_EMAIL), Qt::Key_Space);
    });
    dlg->DoModal();

    EXPECT_TRUE(progressSeen);
    // The step in plain words and the time it has taken so far.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("Sending the incident report: connecting to the SMTP server "
                                   "%1\\.\\.\\.\n0:0[0-9] elapsed")
                        .arg(QRegularExpression::escape(address)))
                    .match(progressText)
                    .hasMatch())
        << progressText.toStdString();
    // A cancel is the operator's choice: told, not reported as a failure.
    EXPECT_EQ(m_boxes, QStringList{"Nothing was sent."});
    EXPECT_EQ(m_icons, QList<int>{QMessageBox::Information});
    // The server writes this file when a command arrives. Its absence shows that the client was
    // still waiting for the greeting and that no address or password went out.
    EXPECT_FALSE(QFile::exists(record + "/commands")) << "the server was told something";
    EXPECT_TRUE(runs().isEmpty()) << "the transport ran after a cancel";
    EXPECT_EQ(next.to, kNote.to);
    EXPECT_EQ(next.cc, kNote.cc);
    EXPECT_EQ(next.subject, "Incident Report - Riverside Market - 2026-11-27");
    // The content comes back with its line break, so it can be compared with the typed lines
    // joined by one.
    EXPECT_EQ(next.content, kNote.lines.join('\n'));
    EXPECT_TRUE(next.password.isEmpty()) << "the password is not kept";
    server.Stop();
}

// ---- every way a send fails, as the operator reads it --------------------------------------

// One failure of a send: what the row starts, and the box the operator gets.
struct SendFailureCase {
    const char* name;
    // Starts what the row needs; returns the server the host configures ("" for none).
    std::function<QString(class EmailSendFailures&)> setUp;
    // The box's text: "@SERVER@" is the row's server, "@DIR@" the test's folder.
    QString expected;
    // A row that ends after its expected text gets an error icon, no cancel and no sign-in; the
    // other rows give the later fields in this order.
    int icon = QMessageBox::Critical;
    bool cancel = false; // Escape on the progress as soon as it shows
    bool signIn = false; // the host configures a user and a password
};

void PrintTo(const SendFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class EmailSendFailures : public EmailByKeyboard,
                          public ::testing::WithParamInterface<SendFailureCase> {
public:
    // A server of the test on loopback, kept for the row.
    QString Serve(const char* script, const QStringList& args) {
        // The server is kept in the fixture, because the row's setUp returns before the send
        // starts and a local server would be gone by then. TearDown stops it.
        const QString record = m_dir.path() + "/record";
        QDir().mkpath(record);
        QStringList all{"--record", record};
        all << args;
        m_server = std::make_unique<tessarel::test::SmtpServer>(script, Utf8List(all));
        // A check in a function with a return value cannot be an ASSERT; the test looks at
        // HasFailure() after setUp and stops there instead.
        EXPECT_GT(m_server->Port(), 0);
        return QStringLiteral("127.0.0.1:%1").arg(m_server->Port());
    }
    QStringList Certificate() {
        const QString crt = m_dir.path() + "/server.crt";
        const QString key = m_dir.path() + "/server.key";
        QProcess openssl;
        // Makes a self-signed certificate for the loopback address. -nodes leaves the key without
        // a passphrase, so the server can read it without asking. The two paths are returned as
        // arguments that go straight to the server.
        openssl.start("/usr/bin/openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt,
                       "-days", "2", "-subj", "/CN=127.0.0.1"});
        EXPECT_TRUE(openssl.waitForFinished(60000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return {"--cert", crt, "--key", key};
    }
    void FailingSendmail() {
        // The input is read to the end first, so that the sender does not hit a closed pipe while
        // it is still writing. Of the two lines on the error output, the expected box quotes only
        // the first.
        InstallSendmail("cat >/dev/null\n"
                        "echo 'sendmail: cannot connect to relay.example.com, port 25: "
                        "Connection timed out' >&2\necho 'second line' >&2\nexit 75\n");
    }
    using EmailByKeyboard::NoTransport;
    QString Folder() const { return m_dir.path(); }

protected:
    // The variables are removed for all rows, whichever of them set one; then the server is
    // stopped and the base class clears the transport.
    void TearDown() override {
        ::unsetenv("TESSAREL_SMTP_SECURITY");
        ::unsetenv("TESSAREL_SMTP_TIMEOUT_SCALE");
        if (m_server)
            m_server->Stop();
        EmailByKeyboard::TearDown();
    }

private:
    std::unique_ptr<tessarel::test::SmtpServer> m_server;
};

TEST_P(EmailSendFailures, TheBoxNamesTheStepTheServerTheReasonAndWhatToDo) {
    const SendFailureCase& c = GetParam();
    const QString server = c.setUp(*this);
    // If the row's server or certificate could not be made, the box would be wrong for that reason
    // alone, so the test ends here with the real failure.
    if (HasFailure())
        return;
    // Kept as locals of the test, so that the pointers from c_str() stay valid until the window
    // has been used and destroyed.
    const std::u16string user = u"ops";
    const std::u16string password = u"s3cret-Pa55";
    m_server16 = tessarel::FromQString(server);
    auto dlg = Make({.authenticate = c.signIn ? 1 : 0,
                     .server = m_server16,
                     .sender = u"loss@example.com",
                     .user = c.signIn ? user.c_str() : nullptr,
                     .password = c.signIn ? password.c_str() : nullptr});
    std::function<void(QWidget*)> whileComposing;
    if (c.cancel) {
        // The handler for the progress dialog is armed through the settings hook, which runs
        // before Send is pressed. A row that does not cancel passes an empty function, and Send()
        // skips it.
        whileComposing = [](QWidget*) {
            tessarel::test::WhenModal(
                [](QWidget* m) { return qobject_cast<QProgressDialog*>(m) != nullptr; },
                [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
        };
    }
    Send(*dlg, kNote, 1, whileComposing);

    QString expected = c.expected;
    // The rows are built before any server runs or folder exists, so both are filled in now. A row
    // whose setUp returns an empty server has no "@SERVER@" in its text.
    expected.replace("@SERVER@", server).replace("@DIR@", Folder());
    // Fatal, since the next lines read the first box.
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(tessarel::test::Visible(m_boxes[0].toStdString()),
              tessarel::test::Visible(expected.toStdString()));
    EXPECT_EQ(m_icons, QList<int>{c.icon});
    for (const QString& line : m_boxes[0].split('\n'))
        EXPECT_FALSE(line.startsWith(' ')) << "a line starts with a space: " << line.toStdString();
    // Looks for the beginning of the password used above, so that even a shortened form of it in
    // the box would be found.
    EXPECT_FALSE(m_boxes[0].contains("s3cret")) << "the password shows";
}

// The words of each row, whole: the step ("connecting to", "signing in to", "sending to" or
// "handing the mail to"), the server or transport, the reason, and what to do, on their own
// lines. The SMTP rows fall back to the plug-in, which finds no local transport.
const QString kNoTransportTried =
    "\nThen the mail transport was tried: no local mail transport is installed (no sendmail "
    "program was found)";
// The advice for failures the operator cannot mend by changing an address, a name or a setting in
// the dialog.
const QString kAskIt = "\nWhat to do: ask IT about the server; or save the report and attach it "
                       "to a mail by hand.";

INSTANTIATE_TEST_SUITE_P(
    Rows, EmailSendFailures,
    ::testing::Values(
        SendFailureCase{"nothing_listening",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            return QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
                        },
                        "Could not send e-mail.\nConnecting to the SMTP server @SERVER@ failed: "
                        "Connection refused." +
                            kNoTransportTried +
                            "\nWhat to do: check the server's name and port; if they are right, "
                            "ask IT whether the server is running."},
        SendFailureCase{"never_answers",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            // Its limits a tenth of the usual: the row waits them out.
                            ::setenv("TESSAREL_SMTP_TIMEOUT_SCALE", "0.1", 1);
                            return row.Serve("odd_smtp_server.py", {"--mode", "silent"});
                        },
                        "Could not send e-mail.\nConnecting to the SMTP server @SERVER@ failed: it "
                        "did not answer in time, and the message was not handed over." +
                            kNoTransportTried + kAskIt},
        SendFailureCase{"tls_refused",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            ::setenv("TESSAREL_SMTP_SECURITY", "starttls", 1);
                            // The server has a certificate and could encrypt, but answers STARTTLS
                            // with a refusal. As the row signs in, the send has to stop before the
                            // password goes out, and the box names signing in as the failed step.
                            QStringList args = row.Certificate();
                            args << "--refuse-starttls"
                                 << "--auth"
                                 << "ops:s3cret-Pa55";
                            return row.Serve("smtp_server.py", args);
                        },
                        "Could not send e-mail.\nSigning in to the SMTP server @SERVER@ failed: it "
                        "refused encryption (STARTTLS): 454 4.7.0 TLS not available due to "
                        "temporary reason; the password is sent only over an encrypted "
                        "connection." +
                            kNoTransportTried +
                            "\nWhat to do: ask IT about the server's encryption (STARTTLS).",
                        QMessageBox::Critical, false, true},
        SendFailureCase{"sign_in_refused",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            // The server accepts only the password "another", so the one the test
                            // gives is turned down with a 535 reply.
                            return row.Serve("smtp_server.py", {"--auth", "ops:another"});
                        },
                        "Could not send e-mail.\nSigning in to the SMTP server @SERVER@ failed: it "
                        "refused the login: 535 5.7.8 Authentication credentials invalid" +
                            kNoTransportTried +
                            "\nWhat to do: check the user name and password; if they are right, "
                            "ask IT about the account.",
                        QMessageBox::Critical, false, true},
        SendFailureCase{"recipient_refused",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            // Here the Cc address is the refused one, and To would have been
                            // accepted: the whole mail still counts as not sent.
                            return row.Serve("smtp_server.py",
                                             {"--rcpt-reply", "audit@example.com=550 5.1.1 No "
                                                              "such user here"});
                        },
                        "Could not send e-mail.\nSending to the SMTP server @SERVER@ failed: it "
                        "refused a recipient: 550 5.1.1 No such user here" +
                            kNoTransportTried + "\nWhat to do: check the addresses in To and Cc."},
        SendFailureCase{
            "message_refused",
            [](EmailSendFailures& row) {
                row.NoTransport();
                // The refusal comes in reply to the message itself, after sender and recipients
                // were taken, so the box speaks of sending and not of connecting.
                return row.Serve("smtp_server.py", {"--data-reply", "554 5.6.0 Message refused"});
            },
            "Could not send e-mail.\nSending to the SMTP server @SERVER@ failed: it "
            "refused the message: 554 5.6.0 Message refused" +
                kNoTransportTried + kAskIt},
        SendFailureCase{"local_transport_exits_75",
                        [](EmailSendFailures& row) {
                            row.FailingSendmail();
                            // An empty server means the default one, which is the local transport
                            // when there is one. The plug-in's fallback then meets the same
                            // script, so the box names it twice.
                            return QString();
                        },
                        "Could not send e-mail.\nHanding the mail to the local mail transport "
                        "@DIR@/sendmail failed: exit status 75: sendmail: cannot connect to "
                        "relay.example.com, port 25: Connection timed out.\nThen the mail "
                        "transport was tried: the local mail transport @DIR@/sendmail did not take "
                        "the message\nWhat to do: ask IT about this machine's mail setup; or save "
                        "the report and attach it to a mail by hand."},
        SendFailureCase{"no_local_transport",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            // The default server is this machine's own port 25.
                            QTcpSocket probe;
                            // The row expects a refused connection on port 25. If something
                            // listens there, the failure is noted here and the test ends at its
                            // HasFailure() check, before any mail could be handed to a real
                            // server.
                            probe.connectToHost(QHostAddress::LocalHost, 25);
                            if (probe.waitForConnected(2000))
                                ADD_FAILURE() << "this machine runs a mail server on port 25";
                            return QString();
                        },
                        "Could not send e-mail.\nConnecting to the SMTP server localhost:25 "
                        "failed: Connection refused." +
                            kNoTransportTried +
                            "\nWhat to do: choose an SMTP server in the E-mail dialog, or ask IT "
                            "to install a local mail transport (such as the msmtp-mta or postfix "
                            "package)."},
        SendFailureCase{"cancel",
                        [](EmailSendFailures& row) {
                            row.NoTransport();
                            // A server that stays silent keeps the progress dialog up long enough
                            // for the Escape.
                            return row.Serve("odd_smtp_server.py", {"--mode", "silent"});
                        },
                        "Nothing was sent.", QMessageBox::Information, true}),
    tessarel::test::RowName());

// What the plug-in's verdict shows when it alone was tried (the code as the plug-in posts it).
struct VerdictCase {
    const char* name;
    // Goes to the window as the message's first value, the place where the plug-in puts its
    // result.
    unsigned code;
    bool transport;   // a local transport is installed
    QString expected; // "@DIR@" is the test's folder
    int icon = QMessageBox::Critical;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class EmailVerdict : public EmailByKeyboard, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(EmailVerdict, SaysWhatHappenedAndWhatToDo) {
    const VerdictCase& c = GetParam();
    // The same window words its verdict by what is installed: the row of a failed transport names
    // the script's path, so the script has to exist, though it is not run.
    if (c.transport)
        InstallRecordingSendmail();
    else
        NoTransport();
    // The server is only there to make a complete window; no mail is sent in this test, since the
    // verdict is posted directly.
    auto dlg = Make("127.0.0.1:1", "loss@example.com");
    QTimer::singleShot(500, dlg.get(), [&] {
        // Armed first, although the message is only posted and arrives on a later turn of the
        // event loop.
        AnswerByKeyboard(*dlg, 1);
        tessarel::ui::PostMessage(QPointer<QWidget>(dlg.get()),
                                  static_cast<int>(g_uEmailFeedbackMsg), c.code, 0);
    });
    dlg->DoModal();
    QString expected = c.expected;
    expected.replace("@DIR@", m_dir.path());
    EXPECT_EQ(m_boxes, QStringList{expected});
    EXPECT_EQ(m_icons, QList<int>{c.icon});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmailVerdict,
    ::testing::Values(
        VerdictCase{"cancelled_in_the_transport", 100, true, "Nothing was sent.",
                    QMessageBox::Information},
        VerdictCase{"transport_failed", 2, true,
                    "Could not send e-mail.\nThe local mail transport @DIR@/sendmail did not take "
                    "the message\nWhat to do: ask IT about this machine's mail setup; or save the "
                    "report and attach it to a mail by hand."},
        VerdictCase{"no_transport", 103, false,
                    "Could not send e-mail.\nNo local mail transport is installed (no sendmail "
                    "program was found)\nWhat to do: choose an SMTP server in the E-mail dialog, "
                    "or ask IT to install a local mail transport (such as the msmtp-mta or postfix "
                    "package)."}),
    tessarel::test::RowName());

// A mail program that resolves only Content-IDs shows the frame and the logo.
TEST_F(Email, TheReceivedMailShowsItsImagesWhereOnlyContentIdsResolve) {
    QDir().mkpath(m_dir.path() + "/smtp");
    Sink sink(m_dir.path() + "/smtp");
    ASSERT_GT(sink.port(), 0);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(sink.port()), "loss@example.com");
    SendFromTheWindow(*dlg, 1);
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());

    // Declared before the profile, so that it is destroyed after it and the profile does not hold
    // a handler that is gone.
    PartsByContentId parts;
    for (const auto& p : mail["parts"].toArray()) {
        const QJsonObject part = p.toObject();
        parts.add(part["cid"].toString(), part["type"].toString().toUtf8(),
                  ReadAll(part["path"].toString()));
    }
    // The page itself is served as one more part, under the id "page". Its bytes are UTF-8 to
    // match the charset that the page declares.
    parts.add("page", "text/html", mail["html"].toString().toUtf8());
    QWebEngineProfile profile;
    profile.installUrlSchemeHandler("cid", &parts);
    // The page belongs to nobody but this test: it has no parent, and a view does not own a page
    // it is given. It has to be deleted before its profile, which is a local above.
    QWebEnginePage* page = new QWebEnginePage(&profile);
    {
        QWebEngineView view;
        view.setPage(page);
        ASSERT_TRUE(LoadInView(view, QUrl("cid:page")));
        // Gives an entry such as "imgLogo WxH" for each image, in document order, joined with ";".
        // An image that did not load has a natural size of 0x0.
        const QVariant sizes = RunScript(
            view, "Array.from(document.images).map(i => i.id + ' ' + i.naturalWidth + 'x' + "
                  "i.naturalHeight).join(';')");
        const QStringList images = sizes.toString().split(';');
        ASSERT_EQ(images.size(), 2) << sizes.toString().toStdString();
        for (const QString& image : images)
            EXPECT_FALSE(image.endsWith(" 0x0")) << "not shown: " << image.toStdString();
        EXPECT_TRUE(images[0].startsWith("imgLogo ")) << images[0].toStdString();
        KeepShot(view, "mail-by-content-id.png");
        // Takes the page off the view before the view goes, so that the delete below meets a page
        // no view uses.
        view.setPage(nullptr);
    }
    delete page;
}

// The plug-in's transport may take its time; the window keeps painting under the wait cursor.
TEST_F(EmailByKeyboard, DuringTheFallbackTheWindowKeepsPaintingUnderTheWaitCursor) {
    QDir().mkpath(m_dir.path() + "/local");
    Sink sink(m_dir.path() + "/local");
    ASSERT_GT(sink.port(), 0);
    // The script sleeps 1.5 seconds before it becomes msmtp. At a tick every 20 ms that is room
    // for about 75 ticks, so the 20 asked for below leave a slow machine some margin.
    InstallMsmtp(sink.port(), "sleep 1.5\n");
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), "loss@example.com");
    PaintWatch watch(*dlg);
    Send(*dlg, kNote, 1);
    watch.stop();
    const int ticks = watch.ticks;
    const int paints = watch.paints;

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."});
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_GE(ticks, 20) << "no turn of the event loop while the transport ran";
    EXPECT_GE(paints, 5) << "the window did not paint while the transport ran";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- the fallback's attachments: each path whole, ";" and all -------------------------------

struct SeparatorCase {
    const char* name;
    // The logo's path; "@D@" stands for the row's folder, which also holds the file "secret".
    const char* logo;
    // The temporary folder's base below the row's folder; empty: the fixture's.
    const char* temporaryBase;
    // The name under which the logo arrives: its copy's file name.
    const char* logoName;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row gives the ";" to a different part of a path: a name after it, a whole path after it, or
// the temporary folder.
class FallbackAttachments : public EmailByKeyboard,
                            public ::testing::WithParamInterface<SeparatorCase> {
protected:
    void TearDown() override {
        // Empty when the test ended before it changed the folder. Going back comes first, as the
        // working folder lies inside the one that is about to be deleted.
        if (!m_cwd.isEmpty())
            QDir::setCurrent(m_cwd);
        EmailByKeyboard::TearDown();
    }
    QString m_cwd;
};

// A path holding ";" reaches the plug-in whole: the mail carries the frame, the page and the
// logo, never a file that the ";" would have named (nor the logo an earlier report left).
TEST_P(FallbackAttachments, CarryExactlyTheFrameThePageAndTheLogo) {
    const SeparatorCase& c = GetParam();
    const QString row = m_dir.path() + "/row";
    ASSERT_TRUE(QDir().mkpath(row));
    const QByteArray secret = "not for any mail: the back office's drawer codes\n";
    QFile secretFile(row + "/secret");
    ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly));
    secretFile.write(secret);
    secretFile.close();
    // Tests the first character, so an empty text leaves TMPDIR as the fixture set it. Otherwise
    // the variable has to change before GetTempFolder() is asked below.
    if (*c.temporaryBase) {
        const QString base = row + "/" + QString::fromUtf8(c.temporaryBase);
        ASSERT_TRUE(QDir().mkpath(base));
        ::setenv("TMPDIR", base.toUtf8().constData(), 1);
    }
    // Every "@D@" is replaced. With the row's folder called R, the second row gives
    // R/logo.png;R/secret, one single path that has a piece after the ";" naming the secret file.
    const QString logo = QString::fromUtf8(c.logo).replace("@D@", row);
    // In the second row the logo's parent is a folder whose own name contains "logo.png;", with
    // the levels of R below it, so the whole chain has to be made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logo).path()));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(SourceDir() + "/samples/logo.png"), logo));

    const CString folder = tessarel::GetTempFolder();
    // The logo of an earlier report, and the folder that the logo's extension names, so that
    // the copy of this one lands.
    QFile earlier(tessarel::ToQString(folder) + "logo.png");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier report's logo");
    earlier.close();
    // Builds the name the window gives its copy: "logo." and all that counts as the extension. For
    // the first row that is logo.png;secret; in the second the extension holds slashes, so the
    // copy lies some folders deeper and its file name is just "secret", as the row's logoName
    // says.
    const QString copy =
        tessarel::ToQString(folder + u"logo." + GetFileExtension(tessarel::FromQString(logo)));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    // A relative piece would be found from the host's working folder.
    m_cwd = QDir::currentPath();
    // From here on a bare "secret" would be found, which is the trap of the first and third rows:
    // a path cut at ";" would attach the secret file.
    ASSERT_TRUE(QDir::setCurrent(row));

    QDir().mkpath(m_dir.path() + "/local");
    Sink sink(m_dir.path() + "/local");
    ASSERT_GT(sink.port(), 0);
    InstallMsmtp(sink.port());
    m_logo = tessarel::FromQString(logo);
    auto dlg = Make(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), "loss@example.com");
    Send(*dlg, kNote, 1);

    EXPECT_EQ(m_boxes, QStringList{"The incident report has been successfully sent."})
        << m_boxes.join("\n").toStdString();
    ASSERT_TRUE(QFile::exists(sink.message(1)));
    EXPECT_FALSE(QFile::exists(sink.message(2))) << "one mail";
    const QJsonObject mail = Inspect(sink.message(1), m_dir.path());
    QStringList names;
    QList<QByteArray> contents;
    for (const auto& p : mail["parts"].toArray()) {
        names << p.toObject()["name"].toString();
        contents << ReadAll(p.toObject()["path"].toString());
    }
    // In the second row the logo itself arrives as "secret", so the name proves nothing there; the
    // comparison of the contents below tells the two files apart.
    EXPECT_EQ(names, (QStringList{"image.jpg", "tempEmail.htm", QString::fromUtf8(c.logoName)}))
        << "attachments: [" << names.join("] [").toStdString() << "]";
    ASSERT_EQ(contents.size(), 3);
    EXPECT_EQ(contents[0], ReadAll(QString::fromStdString(SourceDir() + "/samples/frame.jpg")));
    EXPECT_EQ(contents[2], ReadAll(QString::fromStdString(SourceDir() + "/samples/logo.png")));
    // The line break at the end is trimmed off the searched text, so a change of line ends on the
    // way would not hide a match.
    for (const QByteArray& content : contents)
        EXPECT_FALSE(content.contains(secret.trimmed())) << "the secret file was mailed";
    EXPECT_FALSE(ReadAll(sink.message(1)).contains(secret.trimmed()));
    // An attachment would normally be in base64, where the plain search above finds nothing. The
    // first 40 characters stand for the first 30 bytes and fit within one line of encoded text, so
    // no line break can split them.
    EXPECT_FALSE(ReadAll(sink.message(1)).contains(secret.toBase64().left(40)));

    // The recipient saves the attachments side by side and opens the page: it finds the frame
    // and the logo under the names they arrived with.
    const QString saved = m_dir.path() + "/saved";
    ASSERT_TRUE(QDir().mkpath(saved));
    // names and contents were filled in the same loop, so the same index belongs to the same part.
    for (int i = 0; i < names.size(); ++i) {
        QFile part(saved + "/" + names[i]);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly)) << names[i].toStdString();
        part.write(contents[i]);
    }
    QWebEngineView view;
    ASSERT_TRUE(LoadInView(view, QUrl::fromLocalFile(saved + "/tempEmail.htm")));
    // Gives "shown" for each image that loaded and otherwise its src, so that a failure says which
    // reference did not match an attachment's name.
    const QString images =
        RunScript(view, "Array.from(document.images).map(i => i.naturalWidth > 0 ? 'shown' : "
                        "'missing ' + i.getAttribute('src')).join(';')")
            .toString();
    EXPECT_EQ(images, "shown;shown") << images.toStdString();
    KeepShot(view, QStringLiteral("fallback-%1.png").arg(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FallbackAttachments,
    ::testing::Values(SeparatorCase{"logo_extension_holding_a_separator_and_a_name",
                                    "@D@/logo.png;secret", "", "logo.png;secret"},
                      SeparatorCase{"logo_extension_holding_a_separator_and_a_path",
                                    "@D@/logo.png;@D@/secret", "", "secret"},
                      SeparatorCase{"temporary_folder_holding_a_separator", "@D@/logo.png",
                                    "secret;x", "logo.png"}),
    tessarel::test::RowName());

} // namespace
