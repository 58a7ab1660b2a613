// The browser control against the real web engine: the page as shown, saved, printed and
// previewed, and what the report view refuses.
#include "files.h"
#include "modal.h"
#include "reportscheme.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"
#include "windowsearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Upper limit, in milliseconds, for one wait on the web engine. The waits end as soon as the
// answer comes, so the full minute is spent just when something is stuck.
constexpr int kWaitMs = 60000;

// Failure messages and comparisons go through std::string, which gtest prints as readable text; a
// QString has no stream operator for it.
std::string S(const QString& text) {
    return text.toStdString();
}

// Inside <pre>, so that its run of spaces survives in the page's text.
const QString kReceiptLine = QStringLiteral("TOTAL                 14.81");

// The text goes in unescaped, so a '<' or '&' in it would be read as markup.
QString Pre(const QString& text) {
    return QStringLiteral("<pre>") + text + QStringLiteral("</pre>");
}

// pdftotext keeps the words of a line, not the exact run of spaces between them.
bool HasReceiptLine(const QString& pdfText) {
    return pdfText.contains(QRegularExpression(QStringLiteral("TOTAL +14\\.81")));
}

// Puts a report page together as doctype, head, title, body. The default doctype has no system
// identifier, which puts the engine into quirks mode ("BackCompat"). An empty doctype leaves a
// page that starts with a line break and then <HTML>.
QString
ReportHtml(const QString& body, const QString& head = QString(),
           const QString& doctype = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 "
                                                   "Transitional//EN\">")) {
    return doctype + QStringLiteral("\n<HTML><HEAD>") + head +
           QStringLiteral("<title>Incident</title></HEAD><BODY>") + body +
           QStringLiteral("</BODY></HTML>");
}

// Clicks the default button of the next modal dialog of type T (after prepare) and records
// that one appeared; the caller fails the test when none did.
template <typename T> class NextModalDialog {
public:
    // Must be constructed before the call that opens the dialog: that call blocks in the dialog's
    // own event loop, and the timer set up here fires inside that loop.
    explicit NextModalDialog(std::function<void(T*)> prepare) : m_prepare(std::move(prepare)) {
        // The timer is the sender, so this connection ends together with the helper that the
        // lambda refers to.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // Nothing modal yet, or a modal window of another type: keep polling until the right
            // one comes or the time runs out.
            if (!dialog || m_seen)
                return;
            // Both are settled before prepare and accept run. Either may spin an event loop, and a
            // further tick would otherwise handle the same dialog twice.
            m_seen = true;
            m_poll.stop();
            if (m_prepare)
                m_prepare(dialog);
            // accept() is protected in QFileDialog; the slot is what its button calls.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        m_poll.start(50);
        // Keeps a test from hanging. After 20 seconds whatever dialog is still modal, of type T or
        // not, is rejected, so the blocked call returns and the test can report. With m_poll as
        // context the shot is dropped if the helper is gone by then.
        QTimer::singleShot(20000, &m_poll, [this] {
            m_poll.stop();
            if (auto* dialog = QApplication::activeModalWidget())
                qobject_cast<QDialog*>(dialog) ? static_cast<QDialog*>(dialog)->reject() : void();
        });
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(T*)> m_prepare;
    QTimer m_poll;
    bool m_seen = false;
};

// What the operator types into the name field (selectFile() keeps the suggested name while the
// folder is still being read).
void TypeFileName(QFileDialog* dialog, const QString& name) {
    // The object name Qt gives the name field in its own, widget-based file dialog. A native
    // platform dialog has no such child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A fatal assertion leaves just this helper. The dialog is then still accepted with the name
    // it had, and the test is already marked as failed.
    ASSERT_NE(edit, nullptr) << "no file name field in the Save As dialog";
    edit->setText(name);
}

// Common ground of the page tests: a temporary folder, a visible control and a list of the
// addresses it handed out. A test writes its files into the folder, calls Show(), then asks the
// page through PlainText() or Evaluate(). The engine answers by callback; these helpers wait in a
// local event loop so that tests read top to bottom.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The 160 bytes are a recognisable state that KeepsThePersistedState expects back
        // unchanged.
        m_browser = std::make_unique<CWebBrowser2>(nullptr, QByteArray(160, '\x01'));
        // A fixed size and a shown window give the page a real layout, which the mouse click in
        // LinkClick depends on.
        m_browser->resize(900, 700);
        m_browser->show();
        // Links the control passes on are recorded here instead of being opened, so a test can
        // check what would have left the application.
        m_browser->setLinkOpener([this](const QUrl& url) { m_opened.append(url); });
    }
    // The control goes before the fixture's members do. m_opened is declared last and so is
    // destroyed first, and the link opener still refers to it.
    void TearDown() override { m_browser.reset(); }

    // Gives the absolute path of a name in the temporary folder. It creates nothing.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Written as the composer writes it: UTF-16LE, no byte-order mark.
    QString WritePage(const QString& html,
                      const QString& name = QStringLiteral("tempIncident.htm")) {
        // A name may contain a subfolder, as in "site #4 100%/tempIncident.htm"; the test makes
        // that folder first, as this helper does not.
        const QString path = Path(name);
        tessarel::WriteUtf16File(CString(path.toStdU16String()), CString(html.toStdU16String()));
        return path;
    }

    void CopySample(const QString& sample, const QString& name) {
        // Samples come from the source tree, so the tests do not depend on the current directory.
        const QString source =
            QString::fromStdString(tessarel::test::SourceDir()) + "/samples/" + sample;
        // QFile::copy does not overwrite, so using one target name twice in a test fails here.
        ASSERT_TRUE(QFile::copy(source, Path(name))) << S(source);
    }

    // Navigates the way the report window does and waits for the page.
    bool Show(const QString& path) {
        // Connected before the load starts. wait() looks for a signal that comes while it is
        // waiting, so this counts on loadFinished arriving through the event loop and not from
        // inside Navigate().
        QSignalSpy finished(m_browser.get(), &CWebBrowser2::loadFinished);
        // The path is appended as it stands, without percent-encoding. A folder named "site #4
        // 100%" therefore reaches the control with its '#', spaces and '%' raw, and the control
        // has to cope with them.
        const std::u16string url = (QStringLiteral("file:") + path).toStdU16String();
        // One empty VARIANT stands in for the four optional arguments.
        VARIANT empty;
        VariantInit(&empty);
        m_browser->Navigate(url.c_str(), &empty, &empty, &empty, &empty);
        VariantClear(&empty);
        if (!finished.wait(kWaitMs))
            return false;
        // The signal's first argument tells whether the page loaded. Show() is thus false for a
        // failed load as well as for a timeout.
        return finished.first().first().toBool();
    }

    QString PlainText() {
        // Stays in place when no answer comes, so a timeout is visible in the failure message and
        // does not look like an empty page.
        QString text = QStringLiteral("<no answer>");
        QEventLoop loop;
        m_browser->page()->toPlainText([&](const QString& t) {
            text = t;
            loop.quit();
        });
        // Ends the wait if the callback does not. The loop is the context object, so the timer is
        // dropped once the loop has gone out of scope.
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return text;
    }

    // Runs in the application's own world: works with the page's scripts off.
    QVariant Evaluate(const QString& script) {
        // As a number this marker reads as 0, so a check such as "naturalWidth greater than 0"
        // also fails when the script gave no answer.
        QVariant result = QStringLiteral("<no answer>");
        QEventLoop loop;
        // The engine calls back later with the script's value, converted to a QVariant; the loop
        // below holds this method until then.
        m_browser->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                         [&](const QVariant& v) {
                                             result = v;
                                             loop.quit();
                                         });
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    // Lets time pass with the event loop running. A plain sleep would also stop the signals,
    // timers and loopback sockets that the tests are waiting for.
    static void Settle(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Removed with its content when the fixture is destroyed, so tests leave no files behind and
    // do not see each other's.
    QTemporaryDir m_dir;
    std::unique_ptr<CWebBrowser2> m_browser;
    QList<QUrl> m_opened;
};

// Reads a PDF's text with the external pdftotext tool, which must be on the PATH. "-layout" keeps
// the columns of a line together and "-" sends the result to standard output.
QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Also false when the tool could not be started. While waiting, QProcess collects the output,
    // so a long text does not block the tool on a full pipe.
    if (!pdftotext.waitForFinished(30000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Asks pdfinfo for the page count. -1 means that the tool did not finish or that its output had no
// page line, which fails the "at least 1" and "at least 5" checks.
int PdfPages(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n')) {
        // For "Pages:          3" the first six characters are cut off, the blanks trimmed and 3
        // returned.
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A saved page: UTF-16 with a byte-order mark, or UTF-8.
QString DecodedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QByteArray bytes = file.readAll();
    // FF FE is the little-endian byte-order mark. It is skipped, and the remaining bytes are
    // counted in pairs: a file of 10 bytes is the mark and 4 UTF-16 units.
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    // Web archives come this way too, as their headers are plain ASCII. A page from WritePage()
    // has no mark and would not decode here.
    return QString::fromUtf8(bytes);
}

// ---- Showing the page --------------------------------------------------------------------

TEST_F(Browser, KeepsThePersistedState) {
    EXPECT_EQ(m_browser->persistedState(), QByteArray(160, '\x01'));
}

// One way in which a page may declare, or fail to declare, its encoding and mode. compatMode is
// what document.compatMode must answer for it.
struct EncodingRow {
    const char* name;
    // gtest finds this by argument-dependent lookup and prints the row's name; without it a
    // failure would show the raw bytes of the struct. The other row types do the same.
    friend void PrintTo(const EncodingRow& r, std::ostream* os) { *os << r.name; }
    QString doctype;
    QString head;
    QString compatMode;
};

// Browser already is a gtest test class, so adding the parameter interface is enough for TEST_P
// and GetParam().
class Utf16Page : public Browser, public ::testing::WithParamInterface<EncodingRow> {};

TEST_P(Utf16Page, RendersAsText) {
    const EncodingRow& r = GetParam();
    // The sentence mixes umlauts, an en dash, the euro sign and an emoji. The emoji needs two
    // UTF-16 units, so a reader that handles single units alone would break it.
    const QString body = QStringLiteral("<p>Grüße an die Filiale – 14,81 € 😀</p><pre>") +
                         kReceiptLine + QStringLiteral("</pre>");
    ASSERT_TRUE(Show(WritePage(ReportHtml(body, r.head, r.doctype))));
    // Read once and used for the checks below, so that they judge the same state of the page.
    const QString text = PlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Grüße an die Filiale – 14,81 € 😀")))
        << "text [" << S(text) << "]";
    EXPECT_TRUE(text.contains(kReceiptLine)) << "text [" << S(text) << "]";
    // In UTF-16LE an ASCII letter has a zero byte beside it, 'T' being 54 00. Read as a byte
    // encoding, the page would show NULs here or replacement characters in the next check.
    EXPECT_FALSE(text.contains(QChar(0))) << "NULs in [" << S(text) << "]";
    EXPECT_FALSE(text.contains(QChar(0xFFFD))) << "replacement characters in [" << S(text) << "]";
    // A tag in the visible text means that the engine took the file for plain text instead of
    // HTML.
    EXPECT_FALSE(text.contains(QStringLiteral("<p>"))) << "shown as markup: [" << S(text) << "]";
    // The mode shows whether the doctype was recognised at the start of the decoded page, which
    // the text alone would not reveal.
    EXPECT_EQ(S(Evaluate(QStringLiteral("document.compatMode")).toString()), S(r.compatMode));
}

// The bytes are UTF-16LE in each row while the page claims utf-16, utf-8 or nothing, so decoding
// may not depend on the claim. The old Transitional doctype and a missing one mean quirks mode;
// the short HTML5 doctype means standards mode, even behind blank lines.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf16Page,
    ::testing::Values(
        EncodingRow{
            "meta_utf16",
            QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
            QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=utf-16\">"),
            QStringLiteral("BackCompat")},
        EncodingRow{
            "meta_utf8_wrong",
            QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
            QStringLiteral("<meta charset=\"utf-8\">"), QStringLiteral("BackCompat")},
        EncodingRow{"no_meta_no_doctype", QString(), QString(), QStringLiteral("BackCompat")},
        EncodingRow{"html5_doctype_stays_standards", QStringLiteral("<!DOCTYPE html>"), QString(),
                    QStringLiteral("CSS1Compat")},
        EncodingRow{"doctype_after_blank_lines", QStringLiteral("\r\n\r\n<!doctype html>"),
                    QString(), QStringLiteral("CSS1Compat")}),
    tessarel::test::RowName());

TEST_F(Browser, ShowsTheImageBesideThePageAndTheLogoByAbsolutePath) {
    CopySample(QStringLiteral("frame.jpg"), QStringLiteral("image.jpg"));
    CopySample(QStringLiteral("logo.png"), QStringLiteral("logo.png"));
    // The frame is named relative to the page and the logo by a bare absolute path without
    // "file:". Both forms have to resolve.
    const QString body =
        QStringLiteral("<IMG id=\"frame\" src=\"image.jpg\"><IMG id=\"logo\" src=\"") +
        Path(QStringLiteral("logo.png")) + QStringLiteral("\">");
    ASSERT_TRUE(Show(WritePage(ReportHtml(body))));
    // naturalWidth is 0 for an image that did not load or decode, so a value above 0 proves that
    // the picture itself arrived.
    EXPECT_GT(Evaluate(QStringLiteral("document.getElementById('frame').naturalWidth")).toInt(), 0);
    EXPECT_GT(Evaluate(QStringLiteral("document.getElementById('logo').naturalWidth")).toInt(), 0);
}

TEST_F(Browser, ShowsAPageInAFolderWithHashAndSpaceInItsName) {
    // In a URL '#' would start a fragment and '%' an escape sequence. If the control passed the
    // path on unencoded, the engine would look for a file whose name ends at "site ".
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("site #4 100%")));
    const QString path =
        WritePage(ReportHtml(Pre(kReceiptLine)), QStringLiteral("site #4 100%/tempIncident.htm"));
    ASSERT_TRUE(Show(path));
    EXPECT_TRUE(PlainText().contains(kReceiptLine));
    // The path must come back exactly as it was named, not in its percent-encoded form.
    EXPECT_EQ(S(m_browser->reportFilePath()), S(path));
}

TEST_F(Browser, MissingPageFinishesWithFailure) {
    EXPECT_FALSE(Show(Path(QStringLiteral("absent.htm"))));
}

// ---- What the report view refuses --------------------------------------------------------

TEST_F(Browser, RunsNoScriptAndLoadsNothingRemote) {
    QTcpServer remote;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the address is
    // put together from serverPort() afterwards.
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&remote, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, hence the loop until none is left.
        while (QTcpSocket* s = remote.nextPendingConnection()) {
            // Connections are counted, not requests: reaching the server at all already breaks the
            // rule, even if nothing is sent.
            ++connections;
            s->close();
        }
    });
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(remote.serverPort());
    // Three separate attempts: a remote image, an inline script that would change the title, and a
    // remote script. The two-argument arg() fills both markers in one pass, so inserted text is
    // not searched for markers again.
    const QString body = QStringLiteral("<img id=\"remote\" src=\"%1/frame.png\">"
                                        "<script>document.title = 'script ran';</script>"
                                        "<script src=\"%1/evil.js\"></script>"
                                        "<pre>%2</pre>")
                             .arg(origin, kReceiptLine);
    ASSERT_TRUE(Show(WritePage(ReportHtml(body))));
    // That nothing arrives cannot be waited for, so the page gets a fixed time in which a late
    // request would still be counted.
    Settle(1500);
    // The title from the page's head. The inline script would have replaced it with "script ran".
    EXPECT_EQ(S(m_browser->page()->title()), "Incident");
    EXPECT_EQ(connections, 0) << "the page reached " << S(origin);
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(),
              0);
    EXPECT_EQ(S(Evaluate(QStringLiteral("document.title")).toString()), "Incident")
        << "the application's own script still runs with the page's scripts off";
}

// ---- What a page may load from local files ---------------------------------------------

constexpr char kSecretWord[] = "ZEBRAQUARTZ4711";

// One kind of markup that could pull another document into the report.
struct LocalDocumentRow {
    const char* name;
    friend void PrintTo(const LocalDocumentRow& r, std::ostream* os) { *os << r.name; }
    // %1: the secret file's file: URL, %2: its absolute path, %3: its name beside the page.
    QString body;
    bool frameset = false; // body replaces <BODY>
};

class LocalDocument : public Browser, public ::testing::WithParamInterface<LocalDocumentRow> {
protected:
    // How often the word appears in the window, frames included.
    int MatchesInWindow(const QString& word) {
        // Differs from 0, so a search that gets no answer fails the test instead of passing as "no
        // match".
        int matches = -1;
        QEventLoop loop;
        m_browser->page()->findText(word, {}, [&](const QWebEngineFindTextResult& result) {
            matches = result.numberOfMatches();
            loop.quit();
        });
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return matches;
    }

    // A file that cannot be opened counts as not holding the word.
    static bool FileHolds(const QString& path, const QByteArray& word) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        // Two searches, because the encoding of a saved file may vary. The raw bytes match in
        // ASCII or UTF-8. In UTF-16 a zero byte follows each letter of the word, so it is found
        // just in the decoded text.
        return bytes.contains(word) || DecodedFile(path).contains(QString::fromLatin1(word));
    }
};

TEST_P(LocalDocument, NeverShowsTheFile) {
    const LocalDocumentRow& r = GetParam();
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("etc")));
    // Both files hold the same word but have different extensions, since an engine may treat a
    // known HTML file unlike one of unknown type.
    for (const char* name : {"etc/secret.conf", "secret.html"}) {
        QFile secret(Path(QString::fromLatin1(name)));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write(QByteArray("<p>password=") + kSecretWord + "</p>\n");
    }
    const QString secretPath = Path(QStringLiteral("etc/secret.conf"));
    const QString body = QString(r.body).arg(QUrl::fromLocalFile(secretPath).toString(), secretPath,
                                             QStringLiteral("secret.html"));
    // A frameset takes the place of the body: once body content has been seen, the parser ignores
    // <FRAMESET>. Such a row therefore gets a page of its own, without the receipt text in front.
    const QString html = r.frameset ? QStringLiteral("<HTML><HEAD><title>Incident</title></HEAD>") +
                                          body + QStringLiteral("</HTML>")
                                    : ReportHtml(Pre(kReceiptLine) + body);
    ASSERT_TRUE(Show(WritePage(html)));
    // Frames and media may still be loading after the page reports that it is finished.
    Settle(800);
    const QString word = QString::fromLatin1(kSecretWord);
    // The same word is looked for in four places: the window first, then the PDF, the complete
    // page and the web archive. Content kept out of the view could still be picked up by one of
    // the save paths.
    EXPECT_EQ(MatchesInWindow(word), 0) << "the window shows the file";

    const QString pdf = Path(QStringLiteral("saved.pdf"));
    // SaveAs() is expected to have finished the file when it returns; the next line reads it
    // without waiting.
    m_browser->SaveAs(pdf, CWebBrowser2::SaveFormat::Pdf);
    EXPECT_FALSE(PdfText(pdf).contains(word)) << "the PDF holds the file";

    const QString saved = Path(QStringLiteral("out/saved.htm"));
    const QString archive = Path(QStringLiteral("out/saved.mht"));
    // The folder must exist before the two saves below, as SaveAs() throws for a missing one.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    m_browser->SaveAs(saved, CWebBrowser2::SaveFormat::CompleteHtml);
    m_browser->SaveAs(archive, CWebBrowser2::SaveFormat::MimeHtml);
    EXPECT_FALSE(FileHolds(saved, kSecretWord));
    EXPECT_FALSE(FileHolds(archive, kSecretWord));
    // The complete page puts its copies into a folder named after it, "saved.htm" giving
    // "saved_files". If nothing was taken along the listing is empty and there is nothing to
    // check.
    for (const QFileInfo& copy :
         QDir(Path(QStringLiteral("out/saved_files"))).entryInfoList(QDir::Files))
        EXPECT_FALSE(FileHolds(copy.filePath(), kSecretWord)) << S(copy.filePath());
}

// The rows go through frames, framesets, objects, embeds, media elements and imports. In the slash
// form the HTML parser treats the '/' after the tag name as a separator, so it is an ordinary
// iframe. The last row hides the iframe inside a data: document.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LocalDocument,
    ::testing::Values(
        LocalDocumentRow{"iframe_file_url", QStringLiteral("<iframe src=\"%1\"></iframe>")},
        LocalDocumentRow{"iframe_absolute_path", QStringLiteral("<iframe src=\"%2\"></iframe>")},
        LocalDocumentRow{"iframe_beside_the_page", QStringLiteral("<iframe src=\"%3\"></iframe>")},
        LocalDocumentRow{"iframe_unquoted_slash_form",
                         QStringLiteral("<iframe/src=\"%1\"></iframe>")},
        LocalDocumentRow{"frameset_frame",
                         QStringLiteral("<FRAMESET rows=\"50%,50%\"><FRAME src=\"%1\">"
                                        "<FRAME src=\"%3\"></FRAMESET>"),
                         true},
        LocalDocumentRow{"object_text_plain",
                         QStringLiteral("<object data=\"%1\" type=\"text/plain\"></object>")},
        LocalDocumentRow{"object_html_beside_the_page",
                         QStringLiteral("<object data=\"%3\" type=\"text/html\"></object>")},
        LocalDocumentRow{"embed_text_plain",
                         QStringLiteral("<embed src=\"%1\" type=\"text/plain\">")},
        LocalDocumentRow{"embed_html", QStringLiteral("<embed src=\"%3\">")},
        LocalDocumentRow{"video_src", QStringLiteral("<video src=\"%1\" controls></video>")},
        LocalDocumentRow{"video_source_and_track",
                         QStringLiteral("<video controls><source src=\"%1\">"
                                        "<track kind=\"captions\" src=\"%3\" default></video>")},
        LocalDocumentRow{"audio_src", QStringLiteral("<audio src=\"%2\" controls></audio>")},
        LocalDocumentRow{"link_rel_import", QStringLiteral("<link rel=\"import\" href=\"%1\">")},
        LocalDocumentRow{"iframe_in_data_frame",
                         QStringLiteral("<iframe src=\"data:text/html,<iframe src='%1'></iframe>\">"
                                        "</iframe>")}),
    tessarel::test::RowName());

// What a report needs from local files keeps working, named in every way a template may.
TEST_F(Browser, LoadsLocalImagesAndStylesheetsByFileUrl) {
    CopySample(QStringLiteral("frame.jpg"), QStringLiteral("image.jpg"));
    CopySample(QStringLiteral("logo.png"), QStringLiteral("logo.png"));
    QFile css(Path(QStringLiteral("report.css")));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("pre { color: rgb(1, 2, 3); }\n");
    // Closed before the page is shown, because the rule may sit in QFile's buffer until then and
    // the engine would read an empty stylesheet.
    css.close();
    // This test names the logo and the stylesheet by complete file: URLs, unlike the absolute path
    // used for the logo in the earlier image test.
    const QString logoUrl = QUrl::fromLocalFile(Path(QStringLiteral("logo.png"))).toString();
    const QString head =
        QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">")
            .arg(QUrl::fromLocalFile(Path(QStringLiteral("report.css"))).toString());
    const QString body = QStringLiteral("<IMG id=\"frame\" src=\"image.jpg\"><IMG id=\"logo\" "
                                        "src=\"%1\"><div id=\"bg\" style=\"width:10px;height:10px;"
                                        "background-image:url('%1')\"></div>")
                             .arg(logoUrl) +
                         Pre(kReceiptLine);
    ASSERT_TRUE(Show(WritePage(ReportHtml(body, head))));
    Settle(300);
    EXPECT_GT(Evaluate(QStringLiteral("document.getElementById('frame').naturalWidth")).toInt(), 0);
    EXPECT_GT(Evaluate(QStringLiteral("document.getElementById('logo').naturalWidth")).toInt(), 0);
    // The odd colour is not a default for <pre>, so finding it in the computed style proves that
    // the stylesheet was both loaded and applied.
    EXPECT_EQ(S(Evaluate(QStringLiteral("getComputedStyle(document.querySelector('pre')).color"))
                    .toString()),
              "rgb(1, 2, 3)");
}

// One link to click. target is a whole attribute, or empty, pasted into the tag as it stands. With
// opensOutside the href must reach the link opener unchanged.
struct LinkRow {
    const char* name;
    friend void PrintTo(const LinkRow& r, std::ostream* os) { *os << r.name; }
    QString href;
    QString target;
    bool opensOutside;
};

class LinkClick : public Browser, public ::testing::WithParamInterface<LinkRow> {};

TEST_P(LinkClick, NeverLeavesTheReport) {
    const LinkRow& r = GetParam();
    const QString body =
        QStringLiteral("<a id=\"link\" href=\"%1\" %2 style=\"display:block;position:absolute;"
                       "left:20px;top:20px;width:200px;height:40px\">open</a><pre>%3</pre>")
            .arg(r.href, r.target, kReceiptLine);
    const QString page = WritePage(ReportHtml(body));
    ASSERT_TRUE(Show(page));
    // Taken after loading, so that the comparison at the end is with the address the control
    // really shows.
    const QUrl shown = m_browser->page()->url();
    // The web view takes its input through an inner widget, its focus proxy. A click sent to the
    // view itself would not reach the page.
    QWidget* surface = m_browser->view()->focusProxy();
    ASSERT_NE(surface, nullptr);
    // The link is placed at 20,20 and is 200 by 40 pixels, so it spans x 20 to 220 and y 20 to 60.
    // The point 60,40 is inside it whatever the font.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // At most 60 rounds of 50 ms, 3 seconds in all, ending early when an address arrives. A link
    // that must not open uses the whole time.
    for (int i = 0; i < 60 && m_opened.isEmpty(); ++i)
        Settle(50);
    // Leaves room for a second hand-over or a late navigation, which the checks below would then
    // notice.
    Settle(300);
    if (r.opensOutside) {
        // Fatal, because the next line takes the first element and an empty list has none.
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(S(m_opened.first().toString()), S(r.href));
    } else {
        EXPECT_TRUE(m_opened.isEmpty()) << S(m_opened.value(0).toString());
    }
    // Holds for both kinds of link: even one that is passed on must leave the report standing in
    // the view.
    EXPECT_EQ(S(m_browser->page()->url().toString()), S(shown.toString()));
    EXPECT_TRUE(PlainText().contains(kReceiptLine));
}

// A link with target="_blank" asks the engine for a new window and not for a navigation in place,
// so it takes another way through the control than the plain link does. A file: link is dropped
// and not passed on.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinkClick,
    ::testing::Values(LinkRow{"https_link", QStringLiteral("https://example.invalid/incident?id=7"),
                              QString(), true},
                      LinkRow{"blank_target", QStringLiteral("https://example.invalid/new"),
                              QStringLiteral("target=\"_blank\""), true},
                      LinkRow{"mailto", QStringLiteral("mailto:lp@example.invalid"), QString(),
                              true},
                      LinkRow{"local_file_not_handed_out", QStringLiteral("file:///etc/passwd"),
                              QString(), false}),
    tessarel::test::RowName());

// ---- Save As -----------------------------------------------------------------------------

struct SaveRow {
    const char* name;
    friend void PrintTo(const SaveRow& r, std::ostream* os) { *os << r.name; }
    // Differs from savedName where the control has to add the suffix: "report" typed with the PDF
    // filter must end up as "report.pdf".
    QString typedName;
    // Has to match the text of a filter the dialog offers exactly, or selecting it has no effect.
    QString filter;
    QString savedName;
};

class SaveAsDialog : public Browser, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SaveAsDialog, WritesTheFile) {
    const SaveRow& r = GetParam();
    CopySample(QStringLiteral("frame.jpg"), QStringLiteral("image.jpg"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    const QString body =
        QStringLiteral("<IMG src=\"image.jpg\"><pre>") + kReceiptLine + QStringLiteral("</pre>");
    // The page must be shown first, since the save command works on the report currently in the
    // view.
    ASSERT_TRUE(Show(WritePage(ReportHtml(body))));
    const QString folder = Path(QStringLiteral("out"));
    // Set up before ExecWB(), which does not return until the dialog has been closed.
    NextModalDialog<QFileDialog> dialog([&](QFileDialog* d) {
        d->setDirectory(folder);
        d->selectNameFilter(r.filter);
        // Selecting a filter from code does not send this signal, which Qt keeps for a choice made
        // by the user, so it is sent by hand.
        emit d->filterSelected(r.filter);
        // Typed last, so that the change of folder or filter cannot replace the name.
        TypeFileName(d, r.typedName);
    });
    // Command 4 with option 0 brings up the Save As dialog. When it returns the dialog is closed
    // and the file is expected to be complete.
    m_browser->ExecWB(4, 0, nullptr, nullptr);
    ASSERT_TRUE(dialog.seen()) << "no Save As dialog appeared";
    const QString saved = folder + "/" + r.savedName;
    ASSERT_TRUE(QFileInfo(saved).isFile()) << S(saved);
    if (r.savedName.endsWith(QLatin1String(".pdf"))) {
        const QString text = PdfText(saved);
        // Finding the line through pdftotext means that the PDF holds real text; a picture of the
        // page would yield none.
        EXPECT_TRUE(HasReceiptLine(text)) << "PDF text [" << S(text) << "]";
    } else if (r.savedName.endsWith(QLatin1String(".mht"))) {
        const QString text = DecodedFile(saved);
        EXPECT_TRUE(text.contains(QLatin1String("multipart/related"))) << S(text.left(400));
        EXPECT_TRUE(text.contains(QLatin1String("Content-Type: image/jpeg")))
            << "image not archived";
        // Under an address the engine serves from the archive itself (never file:), named
        // after the report as the complete page names its copies, never after its folder.
        EXPECT_TRUE(text.contains(QLatin1String(
            "Content-Location: http://tessarel-report.invalid/report_files/image.jpg\r\n")))
            << S(text.left(1000));
        // The path of the temporary folder must not leak into the archive, where it would mean
        // nothing on another machine.
        EXPECT_FALSE(text.contains(m_dir.path())) << S(text.left(1000));
        EXPECT_TRUE(text.contains(QLatin1String("Content-Type: text/html; charset=utf-8")))
            << S(text.left(1000));
    } else {
        const QString text = DecodedFile(saved);
        EXPECT_TRUE(text.contains(kReceiptLine)) << S(text);
        // The page takes its frame along: a copy beside it, referred to relatively, and no
        // reference left into the folder the next report overwrites.
        EXPECT_TRUE(text.contains(QStringLiteral("src=\"report_files/image.jpg\""))) << S(text);
        EXPECT_FALSE(text.contains(m_dir.path())) << S(text);
        QFile copy(folder + QStringLiteral("/report_files/image.jpg"));
        QFile frame(Path(QStringLiteral("image.jpg")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && frame.open(QIODevice::ReadOnly));
        // Compared byte by byte, so a frame that was encoded again, even without visible change,
        // would fail.
        EXPECT_TRUE(copy.readAll() == frame.readAll()) << "the copy is not the frame";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveAsDialog,
    ::testing::Values(SaveRow{"complete_html", QStringLiteral("report.htm"),
                              QStringLiteral("Web Page, complete (*.htm *.html)"),
                              QStringLiteral("report.htm")},
                      SaveRow{"web_archive", QStringLiteral("report.mht"),
                              QStringLiteral("Web Archive, single file (*.mht *.mhtml)"),
                              QStringLiteral("report.mht")},
                      SaveRow{"pdf", QStringLiteral("report.pdf"), QStringLiteral("PDF (*.pdf)"),
                              QStringLiteral("report.pdf")},
                      SaveRow{"pdf_suffix_from_filter", QStringLiteral("report"),
                              QStringLiteral("PDF (*.pdf)"), QStringLiteral("report.pdf")}),
    tessarel::test::RowName());

// A saved report must show its own evidence wherever it lands, after any later report: the
// frame on disk is replaced by another incident's (of another size), the saved files are moved
// to another folder, and a plain web engine page opens them there.
// How the template names its images: as the composer does (beside the page, and by absolute
// path), by file: URL, or relative to a <base> of its own. %DIR% is the folder of the images,
// %URL% its file: URL.
struct SavedRow {
    const char* name;
    friend void PrintTo(const SavedRow& r, std::ostream* os) { *os << r.name; }
    QString head;
    QString frame;
    QString logo;
};

class SavedReport : public Browser, public ::testing::WithParamInterface<SavedRow> {
protected:
    void SetUp() override {
        // Makes the folder and the control that everything below relies on.
        Browser::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("assets")));
        // The images lie in a folder apart from the page, so that a row has to say where they are,
        // by path, by URL or through its <base>.
        CopySample(QStringLiteral("frame.jpg"), QStringLiteral("assets/image.jpg")); // 640 x 480
        CopySample(QStringLiteral("logo.png"), QStringLiteral("assets/logo.png"));   // 240 x 64
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
        // Where the tests later move the saved files; "out" is where they are first written.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("elsewhere")));
        const QString dir = Path(QStringLiteral("assets"));
        const QString url = QUrl::fromLocalFile(dir).toString();
        // Takes a copy, since replace() changes the string in place and the row's own text must
        // stay as it is. A text without markers comes back unchanged.
        auto fill = [&](QString text) {
            return text.replace(QLatin1String("%DIR%"), dir).replace(QLatin1String("%URL%"), url);
        };
        const QString body =
            QStringLiteral("<IMG id=\"frame\" src=\"%1\"><IMG id=\"logo\" src=\"%2\">"
                           "<p>Grüße – 14,81 €</p><pre>%3</pre>")
                .arg(fill(GetParam().frame), fill(GetParam().logo), kReceiptLine);
        ASSERT_TRUE(Show(WritePage(ReportHtml(body, fill(GetParam().head)))));
        // Proves the starting point: the tests expect exactly this string from the saved report as
        // well. A fatal failure in SetUp() makes gtest skip the test body.
        ASSERT_EQ(S(Evaluate(ImageSizes()).toString()), "640 x 480 / 240 x 64")
            << "the view does not show the images";
    }

    // The next incident's files under the same names.
    void NextReportOverwrites() {
        // 100 by 50 matches neither sample, so a saved report that still reads the old files would
        // answer "100 x 50" and not "640 x 480 / 240 x 64".
        QImage other(100, 50, QImage::Format_RGB32);
        other.fill(Qt::red);
        ASSERT_TRUE(other.save(Path(QStringLiteral("assets/image.jpg")), "JPEG"));
        ASSERT_TRUE(other.save(Path(QStringLiteral("assets/logo.png")), "PNG"));
    }

    // Loads url in a page of its own (default profile, as a browser would) and evaluates script.
    QVariant OpenAndEvaluate(const QUrl& url, const QString& script) {
        // A separate page, not the control's, so nothing the control does while loading can help
        // the saved file to display properly.
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(url);
        // Stops here when the load times out or fails; the marker then shows up in the caller's
        // comparison.
        if (!loaded.wait(kWaitMs) || !loaded.first().first().toBool())
            return QStringLiteral("<not loaded>");
        // Images finish after the load event of an archive on some runs: give them a moment.
        QVariant result;
        // Up to 50 rounds with 100 ms between them. A round is repeated just while both images
        // still have no size; other scripts, such as the one reading innerText, are done with
        // their first answer.
        for (int i = 0; i < 50; ++i) {
            QEventLoop loop;
            page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                result = v;
                loop.quit();
            });
            QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
            if (result.toString() != QLatin1String("0 x 0 / 0 x 0"))
                break;
            Settle(100);
        }
        return result;
    }

    static QString ImageSizes() {
        // Gives both sizes as one string, for example "640 x 480 / 240 x 64", so one comparison
        // covers both images. The wrapping function keeps f and l out of the page's global names.
        return QStringLiteral(
            "(function(){ var f = document.getElementById('frame'), l = "
            "document.getElementById('logo'); return f.naturalWidth + ' x ' + f.naturalHeight + "
            "' / ' + l.naturalWidth + ' x ' + l.naturalHeight; })()");
    }
};

TEST_P(SavedReport, CompletePageShowsItsOwnFrameFromAnotherFolder) {
    m_browser->SaveAs(Path(QStringLiteral("out/report.htm")),
                      CWebBrowser2::SaveFormat::CompleteHtml);
    // Comes after saving and before reopening. In this order a reference left to the original
    // folder would bring up the wrong pictures.
    NextReportOverwrites();
    const QString elsewhere = Path(QStringLiteral("elsewhere"));
    // Page and folder move together and keep their names, because the page refers to its copies
    // relatively, as "report_files/image.jpg".
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("out/report.htm")), elsewhere + "/report.htm"));
    ASSERT_TRUE(
        QDir().rename(Path(QStringLiteral("out/report_files")), elsewhere + "/report_files"));

    const QString text = DecodedFile(elsewhere + "/report.htm");
    // The new folder lies in the same temporary folder, so the saved page could still reach the
    // originals by path. Searching the text rules that out.
    EXPECT_FALSE(text.contains(m_dir.path()))
        << "the saved page still points at " << S(m_dir.path());
    // A <base> left in the page would make the engine resolve the relative names against the
    // template's folder and miss the copies beside the page.
    EXPECT_FALSE(text.contains(QLatin1String("<base"), Qt::CaseInsensitive)) << S(text);
    // A copied file may bring along the permissions of its source, while the page is newly
    // written. Both have to end up the same.
    EXPECT_EQ(QFileInfo(elsewhere + "/report_files/image.jpg").permissions(),
              QFileInfo(elsewhere + "/report.htm").permissions())
        << "the frame beside the page is less readable than the page";
    const QUrl url = QUrl::fromLocalFile(elsewhere + "/report.htm");
    EXPECT_EQ(S(OpenAndEvaluate(url, ImageSizes()).toString()), "640 x 480 / 240 x 64");
    // Reads the visible text in the separate page, which shows that the saved file's encoding is
    // recognised without the control's help.
    EXPECT_TRUE(OpenAndEvaluate(url, QStringLiteral("document.body.innerText"))
                    .toString()
                    .contains(QStringLiteral("Grüße – 14,81 €")))
        << "the saved page's text does not read back";
}

TEST_P(SavedReport, WebArchiveHoldsBothImagesAndItsTextDecodes) {
    // Images and text have to be inside this one file, as no folder is moved along with it below.
    m_browser->SaveAs(Path(QStringLiteral("out/report.mht")), CWebBrowser2::SaveFormat::MimeHtml);
    NextReportOverwrites();
    const QString moved = Path(QStringLiteral("elsewhere/report.mht"));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("out/report.mht")), moved));
    const QUrl url = QUrl::fromLocalFile(moved);
    EXPECT_EQ(S(OpenAndEvaluate(url, ImageSizes()).toString()), "640 x 480 / 240 x 64");

    // An independent reader: Python's email package.
    QProcess python;
    // Prints the archive's type, then type and decoded length of each image part, then the HTML
    // body as UTF-8. The flush matters: print() has its own text buffer, and the body is written
    // directly to the byte stream beneath it and could otherwise come first.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import email, sys\n"
                        "from email import policy\n"
                        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), "
                        "policy=policy.default)\n"
                        "print(m.get_content_type())\n"
                        "for p in m.walk():\n"
                        "    if p.get_content_maintype() == 'image':\n"
                        "        print(p.get_content_type(), len(p.get_payload(decode=True)))\n"
                        "sys.stdout.flush()\n"
                        "sys.stdout.buffer.write(m.get_body(('html',)).get_content()"
                        ".encode('utf-8'))\n"),
         moved});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    EXPECT_EQ(python.exitCode(), 0) << S(QString::fromUtf8(python.readAllStandardError()));
    EXPECT_TRUE(out.startsWith(QLatin1String("multipart/related\n"))) << S(out);
    // The decoded JPEG must be as long as the sample on disk, so the transfer encoding lost or
    // added no byte.
    EXPECT_TRUE(
        out.contains(QStringLiteral("image/jpeg %1\n")
                         .arg(QFileInfo(QString::fromStdString(tessarel::test::SourceDir()) +
                                        "/samples/frame.jpg")
                                  .size())))
        << S(out.left(400));
    EXPECT_TRUE(out.contains(QLatin1String("image/png "))) << S(out.left(400));
    // The reader decodes the HTML by the charset its part declares, so these characters come out
    // right just when declaration and bytes agree.
    EXPECT_TRUE(out.contains(QStringLiteral("Grüße – 14,81 €"))) << S(out);
    EXPECT_TRUE(out.contains(kReceiptLine)) << S(out);
}

// The same two pictures named in three ways. In the last row "image.jpg" and "logo.png" lead
// nowhere without the <base>, so saving has to take it into account when it looks for the files.
INSTANTIATE_TEST_SUITE_P(
    Rows, SavedReport,
    ::testing::Values(SavedRow{"beside_and_by_absolute_path", QString(),
                               QStringLiteral("assets/image.jpg"),
                               QStringLiteral("%DIR%/logo.png")},
                      SavedRow{"file_urls", QString(), QStringLiteral("%URL%/image.jpg"),
                               QStringLiteral("%URL%/logo.png")},
                      SavedRow{"template_base", QStringLiteral("<base href=\"%URL%/\">"),
                               QStringLiteral("image.jpg"), QStringLiteral("logo.png")}),
    tessarel::test::RowName());

// Remote images and stylesheets: refused unless the integrator allows them.
struct RemoteRow {
    // One value of the environment variable, and whether remote content may then be requested.
    const char* name;
    friend void PrintTo(const RemoteRow& r, std::ostream* os) { *os << r.name; }
    const char* setting; // null: unset
    bool requested;
};

class RemoteContent : public Browser, public ::testing::WithParamInterface<RemoteRow> {
protected:
    // The variable belongs to the whole process, so it is removed after each row; otherwise
    // "allow" would carry over into later tests.
    void TearDown() override {
        Browser::TearDown();
        qunsetenv("TESSAREL_REMOTE_CONTENT");
    }
};

TEST_P(RemoteContent, IsRequestedOnlyWhenAllowed) {
    const RemoteRow& r = GetParam();
    if (r.setting)
        qputenv("TESSAREL_REMOTE_CONTENT", r.setting);
    else
        qunsetenv("TESSAREL_REMOTE_CONTENT");
    // The setting is read when the control is made.
    m_browser = std::make_unique<CWebBrowser2>(nullptr, QByteArray(160, '\x01'));
    // The replacement control needs the size and the visible state again. It has no link opener,
    // which this test does not use.
    m_browser->resize(900, 700);
    m_browser->show();

    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    QStringList requests;
    QObject::connect(&remote, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = remote.nextPendingConnection()) {
            // The socket is also the context object, so the handler goes away together with the
            // socket it captures.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                const QByteArray head = socket->readAll();
                // Keeps the request line alone, such as "GET /logo.png HTTP/1.1", by cutting at
                // the first carriage return.
                requests.append(QString::fromLatin1(head.left(head.indexOf('\r'))));
                // A complete, empty answer that closes the connection, so the engine does not wait
                // for content and the page can finish loading.
                socket->write(
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(remote.serverPort());
    const QString head =
        QStringLiteral("<link rel=\"stylesheet\" href=\"%1/report.css\">").arg(origin);
    const QString body =
        QStringLiteral("<img src=\"%1/logo.png\"><pre>%2</pre>").arg(origin, kReceiptLine);
    ASSERT_TRUE(Show(WritePage(ReportHtml(body, head))));
    // Waits up to 30 times 50 ms, 1.5 seconds, for the two requests. When nothing is allowed the
    // whole time passes, and another half second is added below.
    for (int i = 0; i < 30 && requests.size() < 2; ++i)
        Settle(50);
    if (r.requested) {
        EXPECT_TRUE(requests.contains(QStringLiteral("GET /logo.png HTTP/1.1")))
            << S(requests.join(QLatin1Char('|')));
        EXPECT_TRUE(requests.contains(QStringLiteral("GET /report.css HTTP/1.1")))
            << S(requests.join(QLatin1Char('|')));
    } else {
        Settle(500);
        EXPECT_TRUE(requests.isEmpty()) << "requested: " << S(requests.join(QLatin1Char('|')));
    }
}

// Just the exact word "allow" opens the way; unset, empty and any other word tried here leave
// remote content refused.
INSTANTIATE_TEST_SUITE_P(Rows, RemoteContent,
                         ::testing::Values(RemoteRow{"unset", nullptr, false},
                                           RemoteRow{"empty", "", false},
                                           RemoteRow{"other_word", "yes", false},
                                           RemoteRow{"allow", "allow", true}),
                         tessarel::test::RowName());

// ---- U4: with remote content allowed, a page calls out for images and stylesheets and nothing
// else: not the fonts a remote stylesheet names, media, prefetches, preloads, icons, frames,
// objects or scripts. The loopback server logs every request it gets.
TEST_F(Browser, AllowedRemoteContentIsImagesAndStylesheetsOnly) {
    tessarel::test::EnvGuard env;
    // Has to come before the control is made, which is why the one from SetUp() is replaced on the
    // next line.
    env.set("TESSAREL_REMOTE_CONTENT", "allow");
    m_browser = std::make_unique<CWebBrowser2>(nullptr, QByteArray(160, '\x01'));
    m_browser->resize(900, 700);
    m_browser->show();

    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    QStringList requests;
    QObject::connect(&remote, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = remote.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                const QByteArray head = socket->readAll();
                const QString line = QString::fromLatin1(head.left(head.indexOf('\r')));
                requests.append(line);
                QByteArray body, type = "text/plain";
                // The stylesheet alone gets a real answer, because its content has to be applied
                // before the font it names is wanted. Other requests are logged and get a 404.
                if (line.startsWith(QLatin1String("GET /report.css "))) {
                    // A font the page uses, so that the engine would fetch it if it could.
                    body = "@font-face { font-family: remote; src: url(/font.woff); }\n"
                           "pre { font-family: remote; }\n";
                    type = "text/css";
                }
                // The body decides the status: empty means 404 with length 0, the stylesheet means
                // 200 with its own length.
                socket->write(QByteArray(body.isEmpty() ? "HTTP/1.1 404 Not Found\r\n"
                                                        : "HTTP/1.1 200 OK\r\n") +
                              "Content-Type: " + type +
                              "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    const QString o = QStringLiteral("http://127.0.0.1:%1").arg(remote.serverPort());
    // Each address has a file name of its own, so the log shows which element was behind a
    // request.
    const QString head =
        QStringLiteral("<link rel=\"stylesheet\" href=\"%1/report.css\">"
                       "<link rel=\"prefetch\" href=\"%1/prefetch.png\">"
                       "<link rel=\"preload\" as=\"font\" href=\"%1/preload.woff\" "
                       "crossorigin>"
                       "<link rel=\"preload\" as=\"fetch\" href=\"%1/preload.json\">"
                       "<link rel=\"icon\" href=\"%1/icon.ico\">"
                       "<script src=\"%1/script.js\"></script>")
            .arg(o);
    const QString body = QStringLiteral("<img src=\"%1/logo.png\">"
                                        "<audio src=\"%1/audio.mp3\" autoplay controls></audio>"
                                        "<video src=\"%1/video.mp4\" autoplay controls></video>"
                                        "<video controls><source src=\"%1/source.webm\"></video>"
                                        "<iframe src=\"%1/frame.htm\"></iframe>"
                                        "<object data=\"%1/object.htm\"></object>"
                                        "<embed src=\"%1/embed.swf\">")
                             .arg(o) +
                         Pre(kReceiptLine);
    ASSERT_TRUE(Show(WritePage(ReportHtml(body, head))));
    // The two that may come, then time for anything else to follow.
    tessarel::test::WaitUntil([&] { return requests.size() >= 2; }, 20000);
    Settle(1500);
    QStringList paths;
    // The second word of the request line: "GET /logo.png HTTP/1.1" gives "/logo.png".
    for (const QString& line : requests)
        paths.append(line.section(QLatin1Char(' '), 1, 1));
    // The order of arrival is not fixed and a file may be asked for twice, so the paths are sorted
    // and repeats dropped. A font or script request would appear as an extra name.
    paths.sort();
    paths.removeDuplicates();
    EXPECT_EQ(S(paths.join(QLatin1Char(' '))), "/logo.png /report.css")
        << "requested: " << S(requests.join(QLatin1Char('|')));
}

struct MissingFolderRow {
    const char* name;
    friend void PrintTo(const MissingFolderRow& r, std::ostream* os) { *os << r.name; }
    CWebBrowser2::SaveFormat format;
    QString file;
};

class SaveIntoMissingFolder : public Browser,
                              public ::testing::WithParamInterface<MissingFolderRow> {};

TEST_P(SaveIntoMissingFolder, ThrowsNamingThePath) {
    ASSERT_TRUE(Show(WritePage(ReportHtml(Pre(kReceiptLine)))));
    // For the html row this gives "no/such/r.htm" in the temporary folder; neither "no" nor "such"
    // exists.
    const QString target = Path(QStringLiteral("no/such/") + GetParam().file);
    // Caught by hand, since EXPECT_THROW would not let the message be examined.
    try {
        m_browser->SaveAs(target, GetParam().format);
        FAIL() << "saved into a missing folder without an error";
    } catch (const CBrowserException& e) {
        // The operator has to see which path failed and why, so the wording and the complete path
        // are both compared.
        EXPECT_EQ(S(e.message()), S(QStringLiteral("Could not save the report to %1: the folder "
                                                   "does not exist.")
                                        .arg(target)));
    }
    // A failed save may not leave an empty or partial file behind.
    EXPECT_FALSE(QFileInfo::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveIntoMissingFolder,
    ::testing::Values(
        MissingFolderRow{"html", CWebBrowser2::SaveFormat::CompleteHtml, QStringLiteral("r.htm")},
        MissingFolderRow{"mht", CWebBrowser2::SaveFormat::MimeHtml, QStringLiteral("r.mht")},
        MissingFolderRow{"pdf", CWebBrowser2::SaveFormat::Pdf, QStringLiteral("r.pdf")}),
    tessarel::test::RowName());

TEST_F(Browser, SaveAsDialogIntoMissingFolderThrows) {
    ASSERT_TRUE(Show(WritePage(ReportHtml(Pre(kReceiptLine)))));
    const QString target = Path(QStringLiteral("gone/report.pdf"));
    NextModalDialog<QFileDialog> dialog([&](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("PDF (*.pdf)"));
        // An absolute path in the name field overrides the dialog's folder; its folder "gone" does
        // not exist.
        TypeFileName(d, target);
    });
    // The error has to pass through ExecWB() to the caller after the dialog was accepted, not just
    // be raised by a direct SaveAs().
    EXPECT_THROW(m_browser->ExecWB(4, 0, nullptr, nullptr), CBrowserException);
    EXPECT_TRUE(dialog.seen());
}

TEST_F(Browser, SavedPdfHoldsTheReceiptAsText) {
    ASSERT_TRUE(Show(
        WritePage(ReportHtml(QStringLiteral("<pre>") + kReceiptLine + QStringLiteral("</pre>")))));
    const QString target = Path(QStringLiteral("direct.pdf"));
    // Saves without a dialog, so this test still tells whether the PDF itself is right when the
    // dialog tests fail.
    m_browser->SaveAs(target, CWebBrowser2::SaveFormat::Pdf);
    const QString text = PdfText(target);
    EXPECT_TRUE(HasReceiptLine(text)) << "PDF text [" << S(text) << "]";
}

// ---- Print and preview -------------------------------------------------------------------

TEST_F(Browser, PrintsToAPdfPrinter) {
    ASSERT_TRUE(Show(
        WritePage(ReportHtml(QStringLiteral("<pre>") + kReceiptLine + QStringLiteral("</pre>")))));
    const QString target = Path(QStringLiteral("printed.pdf"));
    bool pageRangeOffered = false;
    int maxPage = -1;
    // The values are copied out while the dialog is open, because it may no longer exist once the
    // command has returned.
    NextModalDialog<QPrintDialog> dialog([&](QPrintDialog* d) {
        pageRangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        maxPage = d->maxPage();
        // Sends the print job to a PDF file, so the test needs no real printer.
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(target);
        // Where the dialog has its own file name field, it gets the same target, so that field and
        // printer agree when the dialog is accepted.
        if (auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(target);
    });
    // Command 6 prints, and -1 is the option that goes with it here; UnknownCommand expects option
    // 0 to be refused.
    m_browser->ExecWB(6, -1, nullptr, nullptr);
    ASSERT_TRUE(dialog.seen()) << "no print dialog appeared";
    EXPECT_TRUE(pageRangeOffered) << "the dialog offers no page ranges";
    ASSERT_TRUE(QFileInfo(target).isFile()) << S(target);
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes. This tells a real document from an empty or foreign
    // file before the tools are run on it.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GE(PdfPages(target), 1);
    // The highest page number offered in the dialog must be the number of pages that come out, or
    // a chosen range would not fit the document.
    EXPECT_EQ(maxPage, PdfPages(target)) << "the dialog was told another page count";
    EXPECT_TRUE(HasReceiptLine(PdfText(target))) << "the printed PDF holds no text";
}

TEST_F(Browser, PreviewOpensModelessAndIsFound) {
    ASSERT_TRUE(Show(
        WritePage(ReportHtml(QStringLiteral("<pre>") + kReceiptLine + QStringLiteral("</pre>")))));
    // Nothing under this name may exist beforehand, or the search after the command would prove
    // nothing.
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame")),
              nullptr);
    // Command 7 opens the preview and returns at once. The window must already be findable then,
    // without the event loop running in between.
    m_browser->ExecWB(7, 0, nullptr, nullptr);
    QWidget* found =
        tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame"));
    ASSERT_NE(found, nullptr) << "the preview window is not found right after the command";
    EXPECT_EQ(found, m_browser->previewWindow());
    // The search can also be called with a plain UTF-16 string and must give the same window.
    EXPECT_EQ(tessarel::FindTopLevelWindow(u"Internet Explorer_TridentDlgFrame"), found);
    EXPECT_FALSE(found->isModal());
    // The preview may not block the application, so no modal window may be active while it is
    // open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    auto* pages = found->findChild<QPdfView*>();
    ASSERT_NE(pages, nullptr) << "the preview shows no pages";
    ASSERT_NE(pages->document(), nullptr);
    EXPECT_GE(pages->document()->pageCount(), 1);

    // A second command shows the same window.
    m_browser->ExecWB(7, 0, nullptr, nullptr);
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame")),
              found);

    // QPointer turns null when the widget is destroyed, so the check below does not touch a dead
    // pointer.
    QPointer<QWidget> watch(found);
    found->close();
    // Deferred deletion waits for an event loop, and none runs here. Delivering those events by
    // hand deletes the window if closing it scheduled that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()) << "the preview window outlived its closing";
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame")),
              nullptr);
}

// A long report: the preview shows the PDF's pages and prints from its Print button.
TEST_F(Browser, PreviewOfALongReportPrintsFromItsButton) {
    QString lines;
    // The number is padded to four digits, so lines read "ITEM 0000" to "ITEM 0399" and have the
    // same length.
    for (int i = 0; i < 400; ++i)
        lines += QStringLiteral("ITEM %1                 1.00\n").arg(i, 4, 10, QLatin1Char('0'));
    ASSERT_TRUE(Show(WritePage(ReportHtml(Pre(lines + kReceiptLine)))));
    m_browser->ExecWB(7, 0, nullptr, nullptr);
    QWidget* found =
        tessarel::FindTopLevelWindow(QStringLiteral("Internet Explorer_TridentDlgFrame"));
    ASSERT_NE(found, nullptr);
    auto* pages = found->findChild<QPdfView*>();
    ASSERT_NE(pages, nullptr);
    // A lower limit and not an exact count, as the number of lines on a page depends on the fonts
    // installed.
    EXPECT_GE(pages->document()->pageCount(), 5) << "400 lines make several pages";
    // Optional: when the variable holds a file name, a picture of the preview is written there for
    // a person to look at. Without it the step is skipped.
    if (const QByteArray shot = qgetenv("TESSAREL_TEST_SCREENSHOT"); !shot.isEmpty()) {
        found->resize(700, 800);
        Settle(500);
        found->grab().save(QString::fromLocal8Bit(shot));
    }

    const QString target = Path(QStringLiteral("from-preview.pdf"));
    // Has to be waiting before the button is clicked, because the print dialog blocks inside
    // click().
    NextModalDialog<QPrintDialog> dialog([&](QPrintDialog* d) {
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(target);
        if (auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(target);
    });
    auto* print = found->findChild<QPushButton*>(QStringLiteral("printButton"));
    ASSERT_NE(print, nullptr) << "no Print button in the preview";
    // click() calls the button's handler directly, so the dialog has come and gone and the
    // printing is expected to be done when it returns.
    print->click();
    ASSERT_TRUE(dialog.seen()) << "no print dialog appeared";
    ASSERT_TRUE(QFileInfo(target).isFile()) << S(target);
    // The preview must print the whole report, not just the page in view.
    EXPECT_GE(PdfPages(target), 5);
    found->close();
}

// Needs no page and no control: plain widgets are enough to fix the rules of the search, which are
// visible, top-level, and exact in upper and lower case.
TEST(WindowSearch, FindsOnlyVisibleWindowsByObjectName) {
    QWidget window;
    window.setObjectName(QStringLiteral("Some_Class"));
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Some_Class")), nullptr) << "hidden";
    window.show();
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Some_Class")), &window);
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("some_class")), nullptr);
    // Having a parent makes this a part of the first window and not a window of its own, although
    // it is visible and named.
    QWidget child(&window);
    child.setObjectName(QStringLiteral("Child_Class"));
    child.show();
    EXPECT_EQ(tessarel::FindTopLevelWindow(QStringLiteral("Child_Class")), nullptr)
        << "not top-level";
}

// ---- Commands the control does not run ---------------------------------------------------

struct CommandRow {
    // A command number with its option; the control has to refuse the pair.
    const char* name;
    friend void PrintTo(const CommandRow& r, std::ostream* os) { *os << r.name; }
    long cmd;
    long option;
};

class UnknownCommand : public Browser, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(UnknownCommand, Throws) {
    const CommandRow& r = GetParam();
    // Refusing means an exception, so a caller learns that nothing happened.
    EXPECT_THROW(m_browser->ExecWB(r.cmd, r.option, nullptr, nullptr), CBrowserException)
        << "command " << r.cmd << " option " << r.option;
    // The refusal must come before any work: no dialog may be open and no preview window made.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_browser->previewWindow(), nullptr);
}

// Two kinds of rows. Commands 1, 12 and 99 are refused as such. Commands 4, 6 and 7 do work
// elsewhere in these tests, with options 0, -1 and 0, and are refused here for options -1, 0 and
// 2.
INSTANTIATE_TEST_SUITE_P(Rows, UnknownCommand,
                         ::testing::Values(CommandRow{"open", 1, 0}, CommandRow{"copy", 12, 0},
                                           CommandRow{"unknown_99", 99, 0},
                                           CommandRow{"print_option_0", 6, 0},
                                           CommandRow{"saveas_option_minus_1", 4, -1},
                                           CommandRow{"preview_option_2", 7, 2}),
                         tessarel::test::RowName());

// ---- The page as the host wrote it -------------------------------------------------------

struct ModeRow {
    // The opening of a page and the rendering mode the engine must choose from it.
    const char* name;
    friend void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }
    QString head; // in front of <HTML>
    QString compatMode;
};

class RenderingMode : public Browser, public ::testing::WithParamInterface<ModeRow> {};

// A browser opening the file itself decides the mode from what stands in front of <html>;
// the view must not change that by inserting anything.
TEST_P(RenderingMode, IsTheOneTheTemplateAsksFor) {
    const ModeRow& r = GetParam();
    // Built by hand instead of with ReportHtml(), so that head stands at the very start of the
    // file and <HTML> follows it directly.
    ASSERT_TRUE(Show(WritePage(r.head +
                               QStringLiteral("<HTML><HEAD><title>Incident</title></HEAD>"
                                              "<BODY><pre>") +
                               kReceiptLine + QStringLiteral("</pre></BODY></HTML>"))));
    // A doctype counts only while nothing but comments and white space has come before it.
    // Anything inserted in front would turn "CSS1Compat" into "BackCompat" here.
    EXPECT_EQ(S(Evaluate(QStringLiteral("document.compatMode")).toString()), S(r.compatMode));
    EXPECT_TRUE(PlainText().contains(kReceiptLine));
}

// An HTML parser takes the XML declaration for a comment, so the strict doctype after it still
// counts. A comment alone is no doctype and leaves quirks mode.
INSTANTIATE_TEST_SUITE_P(
    Rows, RenderingMode,
    ::testing::Values(
        ModeRow{"comment_then_doctype",
                QStringLiteral("<!-- store template v3 -->\n<!DOCTYPE html>\n"),
                QStringLiteral("CSS1Compat")},
        ModeRow{"xml_declaration_then_strict_doctype",
                QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML "
                               "1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/"
                               "xhtml1-strict.dtd\">\n"),
                QStringLiteral("CSS1Compat")},
        ModeRow{"white_space_then_doctype", QStringLiteral("  \t\r\n<!DOCTYPE html>"),
                QStringLiteral("CSS1Compat")},
        ModeRow{"comment_without_doctype", QStringLiteral("<!-- no doctype -->\n"),
                QStringLiteral("BackCompat")}),
    tessarel::test::RowName());

TEST_F(Browser, TheTemplatesOwnBaseIsTheOneUsed) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("assets")));
    CopySample(QStringLiteral("frame.jpg"), QStringLiteral("assets/image.jpg"));
    // The slash at the end matters: without it "image.jpg" would be looked for in the folder above
    // "assets". The fully encoded form is used because the base is compared with document.baseURI
    // as text.
    const QString base =
        QUrl::fromLocalFile(Path(QStringLiteral("assets/"))).toString(QUrl::FullyEncoded);
    // The page lies outside "assets", so the image is found just if the template's base is
    // followed and not the page's own folder.
    ASSERT_TRUE(Show(WritePage(ReportHtml(QStringLiteral("<IMG id=\"frame\" src=\"image.jpg\">"),
                                          QStringLiteral("<base href=\"%1\">").arg(base)))));
    EXPECT_GT(Evaluate(QStringLiteral("document.getElementById('frame').naturalWidth")).toInt(), 0)
        << "the image beside the template's base was not shown";
    EXPECT_EQ(S(Evaluate(QStringLiteral("document.baseURI")).toString()), S(base));
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementsByTagName('base').length")).toInt(), 1)
        << "a base was inserted into the page";
}

} // namespace
