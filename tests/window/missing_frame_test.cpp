// A report whose camera frame is missing, through the real window: the warning under the
// buttons from the moment the page shows, and Print, Save and Email each asking once whether
// the report goes without it ("No", the default, does nothing; "Yes" goes on).
#include "dialogs.h"
#include "modal.h"
#include "qstringconversion.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace tessarel::res;
using tessarel::test::SourceDir;
using tessarel::test::WaitUntil;

namespace {

// Every modal dialog while it runs: message boxes answered as told (and recorded), any other
// dialog (the print dialog, Save As, the compose dialog) recorded and cancelled.
class ModalRecorder {
public:
    ModalRecorder() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start(20);
    }
    QMessageBox::StandardButton answer = QMessageBox::No;
    int boxes = 0;
    QString boxText;
    bool defaultIsNo = false;
    int others = 0;

    void Reset() { boxes = others = 0, boxText.clear(), defaultIsNo = false; }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        // The report window is modal itself: while a command works (the printout is made
        // before the print dialog opens) it is the active modal widget, and no answer is due.
        if (!modal || !modal->isVisible() || modal->inherits("CReportDlg"))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++boxes;
            boxText = box->text();
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(answer)->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ++others;
            dialog->reject();
        }
    }
    QTimer m_poll;
};

struct CommandRow {
    const char* name;
    int button;
    const char* question;
};

class MissingFrameWindow : public ::testing::TestWithParam<CommandRow> {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(m_folder = std::make_unique<tessarel::test::TempFolder>("tessarel-frame"));
        m_env.set("TMPDIR", m_folder->path());
        m_env.set("HOME", m_folder->path());
        m_env.set("XDG_CONFIG_HOME", m_folder->file("config"));
        m_env.set("TESSAREL_REMEMBER", "off");
        m_missing = tessarel::Utf8ToUtf16(m_folder->file("gone.jpg"));
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
        tessarel::IncidentArgs args = m_sample->Args();
        args.imagePath = m_missing.c_str();
        m_dlg = std::make_unique<CReportDlg>(args, nullptr);
    }
    void TearDown() override {
        m_dlg.reset();
        m_env.restore();
    }
    QString Line() const {
        return QStringLiteral("The camera frame could not be read: ") +
               QString::fromStdU16String(m_missing) + QStringLiteral(": No such file or directory");
    }
    QLabel* Warning() const { return m_dlg->findChild<QLabel*>(QStringLiteral("frameWarning")); }

    // The whole screen, for a person to look at: the window once its page has painted (the
    // page's pixels are no longer all one colour), then with Print's question in front.
    void KeepScreenshots(const QString& folder) const {
        QScreen* screen = m_dlg->screen();
        const QRect page = m_dlg->m_browser->geometry().translated(m_dlg->geometry().topLeft());
        QImage shot;
        WaitUntil(
            [&] {
                shot = screen->grabWindow(0).toImage();
                const QImage inner = shot.copy(page);
                for (int y = 0; y < inner.height(); y += 4)
                    for (int x = 0; x < inner.width(); x += 4)
                        if (inner.pixel(x, y) != inner.pixel(0, 0))
                            return true;
                return false;
            },
            20000);
        shot.save(folder + QStringLiteral("/missing-frame-window.png"));
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [screen, folder](QWidget* w) {
                screen->grabWindow(0).save(folder + QStringLiteral("/missing-frame-question.png"));
                qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
            });
        qobject_cast<QPushButton*>(m_dlg->GetDlgItem(IDC_PRINT))->click();
    }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    std::u16string m_missing;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    std::unique_ptr<CReportDlg> m_dlg;
};

TEST_P(MissingFrameWindow, AsksOnceAndNoDoesNothing) {
    const CommandRow& row = GetParam();
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            ModalRecorder modals;
            auto* button = qobject_cast<QPushButton*>(m_dlg->GetDlgItem(row.button));
            ASSERT_NE(button, nullptr);

            // The command runs inside the click: every dialog it opens has come and gone by its
            // end.
            modals.answer = QMessageBox::No;
            button->click();
            EXPECT_EQ(modals.boxes, 1) << "no question before the report left without its frame";
            EXPECT_TRUE(modals.boxText.contains(Line())) << modals.boxText.toStdString();
            EXPECT_TRUE(modals.boxText.contains(QString::fromUtf8(row.question)))
                << modals.boxText.toStdString();
            EXPECT_TRUE(modals.defaultIsNo)
                << "Enter must not send the report on without its frame";
            EXPECT_EQ(modals.others, 0) << "No went on all the same";

            // No is no answer for the next time: it asks again; Yes goes on.
            modals.Reset();
            modals.answer = QMessageBox::Yes;
            button->click();
            EXPECT_EQ(modals.boxes, 1);
            EXPECT_EQ(modals.others, 1) << "Yes did not go on";

            // Asked once: the next time it goes on at once.
            modals.Reset();
            button->click();
            EXPECT_EQ(modals.boxes, 0) << modals.boxText.toStdString();
            EXPECT_EQ(modals.others, 1);
            m_dlg->EndDialog(IDOK);
        },
        90000);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MissingFrameWindow,
    ::testing::Values(CommandRow{"print", IDC_PRINT, "Print the report without its camera frame?"},
                      CommandRow{"save", IDC_SAVE, "Save the report without its camera frame?"},
                      CommandRow{"email", IDC_EMAIL, "Send the report without its camera frame?"}),
    [](const auto& i) { return std::string(i.param.name); });

using MissingFrameWarning = MissingFrameWindow;

TEST_F(MissingFrameWarning, ShowsUnderTheButtonsFromTheStartInTheWarningColour) {
    tessarel::test::RunLoaded(
        *m_dlg,
        [&] {
            QLabel* warning = Warning();
            ASSERT_NE(warning, nullptr);
            EXPECT_TRUE(WaitUntil([&] { return warning->isVisible(); }));
            EXPECT_EQ(warning->text(), Line());
            // Under the last button, within the window, wide enough to be read.
            const QWidget* email = m_dlg->GetDlgItem(IDC_EMAIL);
            EXPECT_GE(warning->geometry().top(), email->geometry().bottom());
            EXPECT_LE(warning->geometry().bottom(), m_dlg->height());
            EXPECT_GT(warning->geometry().height(), 0);
            EXPECT_EQ(warning->geometry().left(), email->geometry().left());
            // Not the colour of the window's other texts.
            EXPECT_NE(warning->palette().color(QPalette::WindowText),
                      m_dlg->palette().color(QPalette::WindowText));
            if (const char* folder = std::getenv("TESSAREL_SCREENSHOT_DIR"); folder && *folder)
                KeepScreenshots(QString::fromLocal8Bit(folder));
            m_dlg->EndDialog(IDOK);
        },
        90000);
}

// With the frame there, none of it: no warning, no question.
TEST(FrameThere, NoWarningAndNoQuestion) {
    tessarel::test::TempFolder folder("tessarel-frame");
    tessarel::test::EnvGuard env;
    env.set("TMPDIR", folder.path());
    env.set("HOME", folder.path());
    env.set("TESSAREL_REMEMBER", "off");
    const tessarel::test::SampleIncident sample(SourceDir());
    CReportDlg dlg(sample.Args(), nullptr);
    tessarel::test::RunLoaded(
        dlg,
        [&] {
            EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("frameWarning")), nullptr);
            ModalRecorder modals;
            qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_PRINT))->click();
            EXPECT_EQ(modals.boxes, 0) << modals.boxText.toStdString();
            EXPECT_EQ(modals.others, 1);
            dlg.EndDialog(IDOK);
        },
        90000);
}

} // namespace
