// What a saved report carries off from the machine: receipt lines that name local files which
// are no picture or stylesheet of the report, system files, files swapped for a FIFO after the
// page loaded, and the report's own images and stylesheets, which must travel with it. Through
// the real report window (offscreen) and the real web engine.
#include "bytes.h"
#include "incidentargs.h"
#include "modal.h"
#include "process.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using tessarel::test::ReadBytes;
using tessarel::test::WaitUntil;
using tessarel::test::WriteBytes;

using tessarel::test::SourceDir;

namespace {

std::string S(const QString& text) {
    return text.toStdString();
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return static_cast<mode_t>(-1);
    return st.st_mode & 07777;
}

// A path as a receipt line's attribute names it: the composer turns the line's spaces into
// "&nbsp", so a space of the path (a TMPDIR that holds one) is written as a URL writes it.
QString InAttribute(QString path) {
    return path.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char(' '), QLatin1String("%20"));
}

// Every regular file below folder, with its bytes.
QList<QPair<QString, QByteArray>> FilesBelow(const QString& folder) {
    QList<QPair<QString, QByteArray>> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.append({path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
    }
    return out;
}

// A report window on the sample template with receipt lines of the test's; TMPDIR and HOME
// point into a folder of the test's own. files/ holds what the lines name.
class SavedCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-copy"));
        m_base = Q(m_folder->path());
        m_env.set("TMPDIR", m_folder->path());
        QDir(m_base).mkpath(QStringLiteral("home"));
        QDir(m_base).mkpath(QStringLiteral("files"));
        QDir(m_base).mkpath(QStringLiteral("out"));
        m_env.set("HOME", S(m_base + "/home"));
        m_files = m_base + QStringLiteral("/files");
        // The operator's own key: text, readable by the operator only.
        m_secret = m_files + QStringLiteral("/id_ed25519");
        WriteBytes(S(m_secret), "-----BEGIN OPENSSH PRIVATE KEY----- SECRET-7f3a\n");
        ::chmod(QFile::encodeName(m_secret).constData(), 0600);
        m_template = tessarel::Utf8ToUtf16(ReadBytes(SourceDir() + "/samples/template.htm"));
        m_image = tessarel::Utf8ToUtf16(SourceDir() + "/samples/frame.jpg");
        m_logo = tessarel::Utf8ToUtf16(SourceDir() + "/samples/logo.png");
    }
    void TearDown() override {
        m_dlg.reset();
        m_env.restore();
        m_folder.reset();
    }

    QString File(const QString& name) const { return m_files + QLatin1Char('/') + name; }
    QString Out(const QString& name) const { return m_base + QStringLiteral("/out/") + name; }

    void CopySample(const char* sample, const QString& to, mode_t mode = 0644) {
        WriteBytes(S(to), ReadBytes(SourceDir() + "/samples/" + sample));
        ::chmod(QFile::encodeName(to).constData(), mode);
    }

    // Opens the window on lines and runs body once the page has loaded.
    void RunWith(const QStringList& lines, const std::function<void()>& body) {
        for (const QString& line : lines)
            m_lines.Add(CString(line.toStdU16String()));
        tessarel::IncidentArgs args = tessarel::test::SampleIncidentTexts();
        args.imagePath = m_image.c_str();
        args.logoPath = m_logo.c_str();
        args.reportHtml = m_template.c_str();
        args.receiptLines = &m_lines;
        m_dlg = std::make_unique<CReportDlg>(args, nullptr);
        tessarel::test::RunLoaded(
            *m_dlg,
            [&] {
                body();
                m_dlg->EndDialog(IDOK);
            },
            120000);
    }

    CWebBrowser2* Browser() const { return m_dlg->m_browser; }
    QString Status() const {
        auto* label = m_dlg->findChild<QLabel*>(QStringLiteral("saveStatus"));
        return label ? label->text() : QStringLiteral("<no status>");
    }

    // Saves through the window's control; the status line as it then reads.
    QString Save(const QString& target, CWebBrowser2::SaveFormat format) {
        try {
            Browser()->SaveAs(target, format);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the save failed: " << e.what();
        }
        return Status();
    }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    QString m_base, m_files, m_secret;
    std::u16string m_template, m_image, m_logo;
    CStringArray m_lines;
    std::unique_ptr<CReportDlg> m_dlg;
};

// ---- SC1: local files a receipt line names (saved and mailed copies, S1) ----------------------

// A receipt line's spaces become "&nbsp", so the vectors part their attributes with '/'.
// %S%: the operator's 0600 key; %F%: a descriptor of this process open on it; %D%: files/.
struct VectorRow {
    const char* name;
    friend void PrintTo(const VectorRow& r, std::ostream* os) { *os << r.name; }
    const char* line;
    const char* named; // the file as the status line names it
};

class SavedVector : public SavedCopy, public ::testing::WithParamInterface<VectorRow> {};

TEST_P(SavedVector, StaysBehindAndIsNamed) {
    const VectorRow& row = GetParam();
    const int fd = ::open(QFile::encodeName(m_secret).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A text file under a picture's name, and a link that leads into /proc.
    WriteBytes(S(File(QStringLiteral("receipt.png"))), ReadBytes(S(m_secret)));
    ::symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(),
              QFile::encodeName(File(QStringLiteral("shelf.png"))).constData());
    const auto fill = [&](QString text, bool inLine) {
        return text.replace(QLatin1String("%S%"), inLine ? InAttribute(m_secret) : m_secret)
            .replace(QLatin1String("%F%"), QString::number(fd))
            .replace(QLatin1String("%D%"), inLine ? InAttribute(m_files) : m_files);
    };
    const QString named = fill(QString::fromUtf8(row.named), false);
    // What must not leave: the file's first bytes, raw (a copy) or in base64 (an archive part
    // starts at the file's start; 48 bytes make whole base64 groups).
    QFile source(named);
    QByteArray secret;
    if (source.open(QIODevice::ReadOnly))
        secret = source.read(48);
    if (secret.isEmpty())
        secret = ReadBytes(S(m_secret)).substr(0, 48).c_str();
    QString completeStatus, archiveStatus;
    RunWith({fill(QString::fromUtf8(row.line), true), QStringLiteral("TOTAL&nbsp;14.81")}, [&] {
        completeStatus =
            Save(Out(QStringLiteral("report.htm")), CWebBrowser2::SaveFormat::CompleteHtml);
        archiveStatus = Save(Out(QStringLiteral("report.mht")), CWebBrowser2::SaveFormat::MimeHtml);
    });
    ::close(fd);
    ASSERT_TRUE(QFileInfo(Out(QStringLiteral("report.htm"))).isFile());
    ASSERT_TRUE(QFileInfo(Out(QStringLiteral("report.mht"))).isFile());
    for (const auto& [path, bytes] : FilesBelow(m_base + QStringLiteral("/out"))) {
        EXPECT_FALSE(bytes.contains(secret)) << S(path) << " holds " << S(named);
        EXPECT_FALSE(bytes.contains(secret.toBase64())) << S(path) << " holds " << S(named);
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
            << "a part file was left: " << S(path);
    }
    for (const QString& status : {completeStatus, archiveStatus}) {
        EXPECT_TRUE(status.contains(QStringLiteral("\nLeft out ")) && status.contains(named))
            << "the status line does not name " << S(named) << ": " << S(status);
    }
    // The saved page points at nothing of it.
    const QByteArray page =
        QByteArray::fromStdString(ReadBytes(S(Out(QStringLiteral("report.htm")))));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(page.constData() + 2),
                                            (page.size() - 2) / 2);
    EXPECT_FALSE(text.contains(named)) << S(text);
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL"))) << "the page itself was not saved";
}

const VectorRow kVectorRows[] = {
    {"img_etc_shadow", "<img/src=\"file:///etc/shadow\">", "/etc/shadow"},
    {"img_key", "<img/src=\"%S%\">", "%S%"},
    {"td_background", "<table><tr><td/background=\"%S%\">x</td></tr></table>", "%S%"},
    {"video_poster", "<video/poster=\"%S%\"></video>", "%S%"},
    {"input_image", "<input/type=\"image\"/src=\"%S%\">", "%S%"},
    {"link_icon", "<link/rel=\"icon\"/href=\"%S%\">", "%S%"},
    {"link_stylesheet_not_css", "<link/rel=\"stylesheet\"/href=\"%S%\">", "%S%"},
    {"srcset_candidate", "<img/srcset=\"%S%&nbsp;2x\">", "%S%"},
    {"style_url", "<div/style=\"width:9px;height:9px;background:url('%S%')\"></div>", "%S%"},
    {"text_named_as_a_picture", "<img/src=\"%D%/receipt.png\">", "%D%/receipt.png"},
    {"proc_self_environ", "<img/src=\"/proc/self/environ\">", "/proc/self/environ"},
    {"proc_self_fd", "<img/src=\"/proc/self/fd/%F%\">", "/proc/self/fd/%F%"},
    {"link_into_proc", "<img/src=\"%D%/shelf.png\">", "%D%/shelf.png"},
    {"iframe", "<iframe/src=\"%S%\"></iframe>", "%S%"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SavedVector, ::testing::ValuesIn(kVectorRows),
                         tessarel::test::RowName());

// The same rows, the report's own files and the swaps again as another user (uid 65534), whose
// key and private folder are its own: this test binary run under setpriv, in a temporary folder
// that user can reach.
TEST(SavedCopyAsAnotherUser, HoldsTheSameRules) {
    if (std::getenv("TESSAREL_TEST_AS_ANOTHER_USER"))
        GTEST_SKIP() << "already the other user";
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as uid 65534 needs root and /usr/bin/setpriv";
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string binary(self, static_cast<std::size_t>(n));
    if (!tessarel::test::OthersCanReach(binary.substr(0, binary.rfind('/'))) ||
        !tessarel::test::OthersCanReach(SourceDir() + "/samples"))
        GTEST_SKIP() << "the build or the source tree is closed to other users";
    tessarel::test::TempFolderForOthers base("tessarel-copy-nobody");
    if (base.path().empty())
        GTEST_SKIP() << "no temporary folder here that uid 65534 can reach";
    ASSERT_EQ(::chown(base.path().c_str(), 65534, 65534), 0);
    tessarel::test::Command c;
    c.argv = {"/usr/bin/setpriv",
              "--reuid=65534",
              "--regid=65534",
              "--clear-groups",
              "--",
              binary,
              "--gtest_filter=Rows/SavedVector.*:SavedCopy.*:Rows/SwappedFile.*"};
    c.env = {"TMPDIR=" + base.path(), "HOME=" + base.path(), "-XDG_RUNTIME_DIR",
             "QTWEBENGINE_DISABLE_SANDBOX=1", "TESSAREL_TEST_AS_ANOTHER_USER=1"};
    c.cwd = base.path();
    c.limit = std::chrono::minutes(5);
    c.errors = tessarel::test::ErrorOutput::Merged;
    const tessarel::test::RunResult r = tessarel::test::Run(c);
    EXPECT_TRUE(r.exitedZero()) << r.how() << "\n" << r.out;
    // Every vector row, the report's own files and the three swaps, none skipped.
    const std::string passed =
        "[  PASSED  ] " + std::to_string(std::size(kVectorRows) + 1 + 3) + " tests.";
    EXPECT_NE(r.out.find(passed), std::string::npos) << r.out;
}

// ---- What the report shows as its own travels with it -------------------------------------

// Loads url in a page of its own (default profile, as a browser would) and evaluates script
// once the page and its images are in.
QVariant OpenAndEvaluate(const QUrl& url, const QString& script, QWebEngineView* view) {
    QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
    view->load(url);
    if (!loaded.wait(60000) || !loaded.first().first().toBool())
        return QStringLiteral("<not loaded>");
    QVariant result;
    bool answered = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        answered = true;
    });
    WaitUntil([&] { return answered; }, 60000);
    return result;
}

TEST_F(SavedCopy, ItsOwnImagesStylesheetsAndFontsGoWithItAndNoWiderThanTheyWere) {
    // Two images whose 250-character names collide once a number sets them apart.
    const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".png");
    QDir(m_files).mkpath(QStringLiteral("a"));
    QDir(m_files).mkpath(QStringLiteral("b"));
    CopySample("logo.png", File(QStringLiteral("a/") + longName));
    CopySample("logo.png", File(QStringLiteral("b/") + longName));
    CopySample("logo.png", File(QStringLiteral("private.png")), 0600);
    CopySample("logo.png", File(QStringLiteral("wide.png")));
    CopySample("frame.jpg", File(QStringLiteral("bg.jpg")));
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const bool haveFont = QFileInfo(font).isFile();
    WriteBytes(S(File(QStringLiteral("report.css"))),
               "@import \"more.css\";\n"
               "#bg { width: 40px; height: 30px; background-image: url(bg.jpg); }\n");
    WriteBytes(S(File(QStringLiteral("more.css"))),
               std::string("@font-face { font-family: shop; src: url(\"") +
                   (haveFont ? S(font) : std::string("none.ttf")) +
                   "\"); }\n#styled { color: rgb(1, 2, 3); font-family: shop; }\n");
    const QStringList lines = {
        QStringLiteral("<link/rel=\"stylesheet\"/href=\"%1/report.css\">")
            .arg(InAttribute(m_files)),
        QStringLiteral("<img/id=\"private\"/src=\"%1/private.png\">").arg(InAttribute(m_files)),
        QStringLiteral("<img/id=\"a\"/src=\"%1/a/%2\">").arg(InAttribute(m_files), longName),
        QStringLiteral("<img/id=\"b\"/src=\"%1/b/%2\">").arg(InAttribute(m_files), longName),
        QStringLiteral("<img/id=\"set\"/srcset=\"%1/wide.png\">").arg(InAttribute(m_files)),
        QStringLiteral("<div/id=\"bg\"></div><div/id=\"styled\">Shelf</div>"),
        QStringLiteral("TOTAL&nbsp;14.81"),
    };
    QString status;
    RunWith(lines, [&] {
        status = Save(Out(QStringLiteral("report.htm")), CWebBrowser2::SaveFormat::CompleteHtml);
    });
    EXPECT_FALSE(status.contains(QStringLiteral("Left out"))) << S(status);
    const QString folder = Out(QStringLiteral("report_files"));
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(names.contains(QStringLiteral("report.css"))) << S(names.join(' '));
    EXPECT_TRUE(names.contains(QStringLiteral("more.css"))) << S(names.join(' '));
    EXPECT_TRUE(names.contains(QStringLiteral("bg.jpg"))) << S(names.join(' '));
    EXPECT_TRUE(names.contains(QStringLiteral("wide.png"))) << S(names.join(' '));
    if (haveFont)
        EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans.ttf"))) << S(names.join(' '));
    EXPECT_EQ(ModeOf(folder + QStringLiteral("/private.png")) & 0077, 0u)
        << "the operator's private picture became readable by others";
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "a part file was left: " << S(name);
        EXPECT_LE(name.toUtf8().size(), 255) << S(name);
    }
    EXPECT_EQ(names.filter(QString(200, QLatin1Char('n'))).size(), 2) << S(names.join(' '));

    // Moved to another folder, after the originals are gone, the page shows all of it.
    const QString elsewhere = m_base + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().rename(m_base + QStringLiteral("/out"), elsewhere));
    tessarel::test::RemoveTree(S(m_files));
    QWebEngineView view;
    view.resize(900, 900);
    view.show();
    const QUrl url = QUrl::fromLocalFile(elsewhere + QStringLiteral("/report.htm"));
    const QString shown =
        OpenAndEvaluate(
            url,
            QStringLiteral(
                "(function(){ function w(id){ var e = document.getElementById(id);"
                " return e ? e.naturalWidth : -1; }"
                " var bg = document.getElementById('bg');"
                " return [w('private'), w('a'), w('b'), w('set'),"
                " getComputedStyle(document.getElementById('styled')).color,"
                " getComputedStyle(bg).backgroundImage.indexOf('report_files/bg.jpg') >= 0,"
                " document.fonts.check('12px shop')].join(' '); })()"),
            &view)
            .toString();
    EXPECT_EQ(S(shown), "240 240 240 240 rgb(1, 2, 3) true true");
    // For a person to look at: the page as reopened, painted by the time its script answered.
    if (const char* shots = std::getenv("TESSAREL_SCREENSHOT_DIR"); shots && *shots) {
        view.grab().save(QString::fromLocal8Bit(shots) +
                         QStringLiteral("/saved-copy-reopened.png"));
    }
}

// ---- SC3: a file swapped after the page loaded (saved and mailed copies, S3) -------------------

struct SwapRow {
    const char* name;
    friend void PrintTo(const SwapRow& r, std::ostream* os) { *os << r.name; }
    const char* link; // null: a FIFO takes the picture's name
};

class SwappedFile : public SavedCopy, public ::testing::WithParamInterface<SwapRow> {};

// The picture the view loaded is replaced by a FIFO, or by a link to /proc/kmsg or
// /proc/self/pagemap, before each save. A watchdog thread would open the FIFO's other end (and
// fail the test) if a save blocked; a timer on the window's thread must go on firing.
TEST_P(SwappedFile, NeitherSaveBlocksTheWindow) {
    const QString picture = File(QStringLiteral("shelf.png"));
    CopySample("logo.png", picture);
    std::atomic<bool> saving{false};
    std::atomic<bool> blocked{false};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        while (!done) {
            if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; }) && saving) {
                blocked = true;
                if (!GetParam().link) {
                    const int w = ::open(QFile::encodeName(picture).constData(),
                                         O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (w >= 0)
                        ::close(w);
                } else {
                    std::fprintf(stderr, "a save blocked the window's thread on %s\n",
                                 GetParam().link);
                    std::_Exit(1);
                }
            }
        }
    });
    int ticks = 0;
    QStringList statuses;
    RunWith({QStringLiteral("<img/src=\"%1\">").arg(InAttribute(picture)), QStringLiteral("TOTAL")},
            [&] {
                QTimer tick;
                QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
                tick.start(10);
                for (const auto format :
                     {CWebBrowser2::SaveFormat::MimeHtml, CWebBrowser2::SaveFormat::CompleteHtml}) {
                    ::unlink(QFile::encodeName(picture).constData());
                    if (GetParam().link)
                        ASSERT_EQ(
                            ::symlink(GetParam().link, QFile::encodeName(picture).constData()), 0);
                    else
                        ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
                    const int before = ticks;
                    saving = true;
                    statuses.append(Save(Out(format == CWebBrowser2::SaveFormat::MimeHtml
                                                 ? QStringLiteral("r.mht")
                                                 : QStringLiteral("r.htm")),
                                         format));
                    saving = false;
                    EXPECT_TRUE(WaitUntil([&] { return ticks > before + 2; }, 20000))
                        << "the window's thread stopped";
                }
            });
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    EXPECT_FALSE(blocked) << "a save blocked on the FIFO";
    ASSERT_EQ(statuses.size(), 2);
    for (const QString& status : statuses)
        EXPECT_TRUE(status.contains(picture)) << "not named: " << S(status);
    EXPECT_TRUE(QFileInfo(Out(QStringLiteral("r.mht"))).isFile());
    EXPECT_TRUE(QFileInfo(Out(QStringLiteral("r.htm"))).isFile());
}

INSTANTIATE_TEST_SUITE_P(Rows, SwappedFile,
                         ::testing::Values(SwapRow{"fifo", nullptr},
                                           SwapRow{"proc_kmsg", "/proc/kmsg"},
                                           SwapRow{"proc_self_pagemap", "/proc/self/pagemap"}),
                         tessarel::test::RowName());

} // namespace
