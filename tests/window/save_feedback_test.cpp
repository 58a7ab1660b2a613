// What the report window tells after a save, where its Save As and print dialogs start, and the
// modes of what it saves, with the real web engine and real dialogs.
#include "bytes.h"
#include "dialogs.h"
#include "files.h"
#include "modal.h"
#include "qstringconversion.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

using namespace tessarel::res;

using tessarel::test::SourceDir;

namespace {

using tessarel::test::ReadBytes;

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return static_cast<mode_t>(-1);
    return st.st_mode & 07777;
}

std::string Octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

// A report window on the sample template; TMPDIR and HOME point into a folder of the test's
// own, so that the documents folder and the private temporary folder are the test's.
class SaveFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-save"));
        m_base = QString::fromLocal8Bit(m_folder->path().c_str());
        m_env.set("TMPDIR", m_folder->path());
        QDir(m_base).mkpath(QStringLiteral("home/.config"));
        m_env.set("HOME", QFile::encodeName(m_base + "/home").constData());
        m_env.set("XDG_CONFIG_HOME", QFile::encodeName(m_base + "/home/.config").constData());
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
        m_dlg = std::make_unique<CReportDlg>(m_sample->Args(), nullptr);
    }
    void TearDown() override {
        m_dlg.reset();
        m_env.restore();
        m_folder.reset();
    }

    QString Folder(const QString& name) const {
        QDir(m_base).mkpath(name);
        return m_base + QLatin1Char('/') + name;
    }

    int RunLoaded(const std::function<void()>& body) {
        return tessarel::test::RunLoaded(*m_dlg, body, 90000);
    }

    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(id)); }
    QLabel* Status() const { return m_dlg->findChild<QLabel*>(QStringLiteral("saveStatus")); }

    // Clicks "Save..." and answers the Save As dialog: records the folder it opened in, then
    // saves to target (or cancels when target is empty). False when no dialog came.
    bool SaveThroughTheDialog(const QString& target, QString* openedIn = nullptr) {
        bool seen = false;
        WhenModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* dialog = qobject_cast<QFileDialog*>(w);
                      seen = true;
                      if (openedIn)
                          *openedIn = dialog->directory().absolutePath();
                      if (target.isEmpty()) {
                          dialog->reject();
                          return;
                      }
                      if (auto* edit =
                              dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                          edit->setText(target);
                      // accept() is protected in QFileDialog; the slot is what its button calls.
                      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                  });
        Button(IDC_SAVE)->click();
        return seen;
    }

    // The window as the operator sees it, for a person to look at when a folder is named.
    void KeepScreenshot(const char* name) const {
        const char* folder = std::getenv("TESSAREL_SCREENSHOT_DIR");
        if (!folder || !*folder)
            return;
        // The closed dialog and the page have to be painted over first, by a running loop.
        QTest::qWait(1000);
        // From the screen where there is one: a widget grab leaves out the page's pixels.
        QPixmap shot = m_dlg->screen()->grabWindow(m_dlg->winId());
        if (shot.isNull())
            shot = m_dlg->grab();
        shot.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                  QStringLiteral(".png"));
    }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    QString m_base;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    std::unique_ptr<CReportDlg> m_dlg;
};

TEST_F(SaveFeedback, TheWindowSaysWhereTheReportWentAndTheNextSaveStartsThere) {
    const QString folder = Folder(QStringLiteral("cases/Case 118734"));
    const QString target = folder + QStringLiteral("/shelf sweep.htm");
    const QString elsewhere = Folder(QStringLiteral("archive")) + QStringLiteral("/second.mht");
    QString firstOpenedIn, secondOpenedIn, thirdOpenedIn;
    bool statusHiddenBefore = false;
    QString afterFirst, afterCancel, afterSecond, tip;
    bool statusInTabOrder = true;
    RunLoaded([&] {
        statusHiddenBefore = Status() && !Status()->isVisible();
        EXPECT_TRUE(SaveThroughTheDialog(target, &firstOpenedIn)) << "no Save As dialog";
        afterFirst = Status() ? Status()->text() : QString();
        tip = Status() ? Status()->toolTip() : QString();
        statusInTabOrder = Status() && (Status()->focusPolicy() & Qt::TabFocus);
        KeepScreenshot("after-save");
        // A cancelled dialog leaves the last save's words standing.
        EXPECT_TRUE(SaveThroughTheDialog(QString(), &secondOpenedIn));
        afterCancel = Status() ? Status()->text() : QString();
        EXPECT_TRUE(SaveThroughTheDialog(elsewhere));
        afterSecond = Status() ? Status()->text() : QString();
        EXPECT_TRUE(SaveThroughTheDialog(QString(), &thirdOpenedIn));
        m_dlg->EndDialog(IDOK);
    });
    ASSERT_NE(Status(), nullptr) << "the window has no save status";
    EXPECT_TRUE(statusHiddenBefore) << "the status showed before anything was saved";
    EXPECT_TRUE(QFileInfo(target).isFile()) << "nothing saved at " << target.toStdString();
    EXPECT_EQ(afterFirst.toStdString(), ("Saved to " + target).toStdString());
    EXPECT_EQ(tip.toStdString(), target.toStdString());
    EXPECT_FALSE(statusInTabOrder) << "the status took a place in the tab order";
    EXPECT_EQ(afterCancel, afterFirst);
    EXPECT_EQ(afterSecond.toStdString(), ("Saved to " + elsewhere).toStdString());
    EXPECT_EQ(secondOpenedIn.toStdString(), folder.toStdString());
    EXPECT_EQ(thirdOpenedIn.toStdString(), QFileInfo(elsewhere).absolutePath().toStdString());
}

// Before any save the dialog opens in the documents folder, or at home when there is none.
struct StartRow {
    const char* name;
    bool documentsFolder;
    friend void PrintTo(const StartRow& r, std::ostream* os) { *os << r.name; }
};

class FirstSaveDialog : public SaveFeedback, public ::testing::WithParamInterface<StartRow> {};

TEST_P(FirstSaveDialog, StartsInTheDocumentsFolderElseAtHome) {
    const QString home = m_base + QStringLiteral("/home");
    if (GetParam().documentsFolder)
        QDir(home).mkpath(QStringLiteral("Documents"));
    const QString expected =
        GetParam().documentsFolder ? home + QStringLiteral("/Documents") : home;
    QString openedIn;
    bool seen = false;
    RunLoaded([&] {
        seen = SaveThroughTheDialog(QString(), &openedIn);
        m_dlg->EndDialog(IDOK);
    });
    ASSERT_TRUE(seen) << "no Save As dialog";
    EXPECT_EQ(openedIn.toStdString(), expected.toStdString());
    EXPECT_TRUE(Status() && Status()->text().isEmpty()) << "a cancelled save left words behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, FirstSaveDialog,
                         ::testing::Values(StartRow{"documents_folder", true},
                                           StartRow{"home_without_documents", false}),
                         tessarel::test::RowName());

// The print dialog's file field starts in the folder of the last save; the printer it offers
// first is the one it offers without any save.
TEST_F(SaveFeedback, PrintToFileStartsInTheFolderOfTheLastSave) {
    const QString folder = Folder(QStringLiteral("printed"));
    QString fileField, printerBefore, printerAfter;
    bool seenBefore = false, seenAfter = false;
    auto answerPrint = [&](bool* seen, QString* field, QString* printer) {
        WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
                  [=](QWidget* w) {
                      *seen = true;
                      if (auto* edit = w->findChild<QLineEdit*>(QStringLiteral("filename")))
                          *field = edit->text();
                      if (auto* printers = w->findChild<QComboBox*>(QStringLiteral("printers")))
                          *printer = printers->currentText();
                      qobject_cast<QDialog*>(w)->reject();
                  });
    };
    RunLoaded([&] {
        answerPrint(&seenBefore, &fileField, &printerBefore);
        Button(IDC_PRINT)->click();
        fileField.clear();
        EXPECT_TRUE(SaveThroughTheDialog(folder + QStringLiteral("/kept.pdf")));
        answerPrint(&seenAfter, &fileField, &printerAfter);
        Button(IDC_PRINT)->click();
        m_dlg->EndDialog(IDOK);
    });
    ASSERT_TRUE(seenBefore && seenAfter) << "no print dialog";
    EXPECT_EQ(QFileInfo(fileField).absolutePath().toStdString(), folder.toStdString())
        << fileField.toStdString();
    EXPECT_TRUE(fileField.endsWith(QStringLiteral(".pdf"))) << fileField.toStdString();
    EXPECT_EQ(printerAfter.toStdString(), printerBefore.toStdString());
}

// Every format is saved with the mode any program's new file gets under the umask.
struct ModeRow {
    const char* name;
    mode_t umask;
    friend void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }
};

class SavedFileModes : public SaveFeedback, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(SavedFileModes, FollowTheUmaskInEveryFormat) {
    const QString folder = Folder(QStringLiteral("modes"));
    const mode_t file = 0666 & ~GetParam().umask;
    const mode_t dir = 0777 & ~GetParam().umask;
    struct Saved {
        QString path;
        mode_t expected;
    };
    std::vector<Saved> saved;
    const mode_t previous = ::umask(GetParam().umask);
    RunLoaded([&] {
        try {
            m_dlg->m_browser->SaveAs(folder + "/page.htm", CWebBrowser2::SaveFormat::CompleteHtml);
            m_dlg->m_browser->SaveAs(folder + "/archive.mht", CWebBrowser2::SaveFormat::MimeHtml);
            m_dlg->m_browser->SaveAs(folder + "/report.pdf", CWebBrowser2::SaveFormat::Pdf);
        } catch (const CBrowserException& e) {
            ADD_FAILURE() << e.what();
        }
        m_dlg->EndDialog(IDOK);
    });
    ::umask(previous);
    saved.push_back({folder + "/page.htm", file});
    saved.push_back({folder + "/page_files", dir});
    saved.push_back({folder + "/page_files/image.jpg", file});
    saved.push_back({folder + "/page_files/logo.png", file});
    saved.push_back({folder + "/archive.mht", file});
    saved.push_back({folder + "/report.pdf", file});
    for (const Saved& s : saved)
        EXPECT_EQ(Octal(ModeOf(s.path)), Octal(s.expected)) << s.path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, SavedFileModes,
                         ::testing::Values(ModeRow{"umask_022", 022}, ModeRow{"umask_077", 077},
                                           ModeRow{"umask_002", 002}),
                         tessarel::test::RowName());

} // namespace
