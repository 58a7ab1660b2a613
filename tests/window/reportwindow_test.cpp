// The report window with the real web engine: start-up, layout, the print-preview search, the
// ways out, and the files it leaves.
#include "bytes.h"
#include "dialogs.h"
#include "files.h"
#include "modal.h"
#include "probes.h"
#include "process.h"
#include "qstringconversion.h"
#include "report_window.h"
#include "reportdlg.h"
#include "row_name.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "webbrowser2.h"
#include "windowsearch.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using tessarel::test::AnswerNextMessageBox;
using tessarel::test::WaitUntil;

using namespace tessarel::res;

using tessarel::test::SourceDir;

namespace {

using tessarel::test::Exists;
using tessarel::test::ReadBytes;

// Each test gets its own private temporary folder.
class ReportWindow : public ::testing::Test {
protected:
    // TMPDIR is set before a test builds a window, so the files that window writes land in this
    // test's folder, where folder() looks for them.
    void SetUp() override {
        // ASSERT_NO_THROW turns a failed folder creation into a fatal failure of SetUp. GoogleTest
        // then skips the test body, and TearDown still runs with m_folder null.
        ASSERT_NO_THROW(m_folder =
                            std::make_unique<tessarel::test::TempFolder>("tessarel-window-test"));
        m_base = m_folder->path();
        ::setenv("TMPDIR", m_base.c_str(), 1);
        const std::string t = ReadBytes(SourceDir() + "/samples/template.htm");
        m_template = tessarel::Utf8ToUtf16(t);
        // The leading and doubled spaces matter: the first test looks for them as no-break spaces
        // in the page's text.
        m_lines.Add(u"  MILK 2%  1 GAL   3.49 ");
        m_lines.Add(u"TOTAL 14.81");
    }
    // Runs after each test, so a version source installed by PreviewGate cannot leak into the next
    // one. Resetting the source is harmless where none was installed.
    void TearDown() override {
        tessarel::SetIEVersionSourceForTesting(nullptr);
        m_folder.reset();
    }
    // Builds the window but does not run it. Lines a test adds to m_lines must be added before
    // this call, as the sample test with the long receipt does.
    std::unique_ptr<CReportDlg> Make(const std::u16string& tmpl) {
        const std::u16string image = tessarel::Utf8ToUtf16(SourceDir() + "/samples/frame.jpg");
        const std::u16string logo = tessarel::Utf8ToUtf16(SourceDir() + "/samples/logo.png");
        // The two paths are kept in members because IncidentArgs holds raw pointers into them; the
        // local strings are gone once Make returns.
        m_image = image;
        m_logo = logo;
        // The sample texts come first, since the assignments below replace some of the fields they
        // fill.
        tessarel::IncidentArgs args = tessarel::test::SampleIncidentTexts();
        args.imagePath = m_image.c_str();
        args.receiptLines = &m_lines;
        args.description = u"line one\r\nline two";
        args.logoPath = m_logo.c_str();
        args.reportHtml = tmpl.c_str();
        return std::make_unique<CReportDlg>(args, nullptr);
    }
    // Runs dlg and calls body once its page has loaded.
    int RunLoaded(CReportDlg& dlg, const std::function<void()>& body) {
        // The body has to end the dialog itself, by a button, a key or EndDialog. What comes back
        // is the dialog's result, IDOK or IDCANCEL.
        return tessarel::test::RunLoaded(dlg, body, 30000, tessarel::test::TimeLimit::PageLoad);
    }
    // The path ends in a slash: callers append a file's name directly, and those that need the
    // bare folder drop the last character first.
    std::string folder() const { return tessarel::test::PrivateFolderIn(m_base); }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    // Unlike folder(), this is joined to names with a "/" in between.
    std::string m_base;
    std::u16string m_template, m_image, m_logo;
    CStringArray m_lines;
};

// toPlainText returns at once and hands the text to its callback later, so the function keeps
// waiting until done is set, for 20 seconds at the longest. Without an answer by then the result
// is empty, and the caller's text checks fail.
QString PageText(CWebBrowser2* browser) {
    QString text;
    bool done = false;
    browser->page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    WaitUntil([&] { return done; }, 20000);
    return text;
}

TEST_F(ReportWindow, ShowsTheComposedPageAndDeletesTheReportFileWhenClosed) {
    auto dlg = Make(m_template);
    QString text;
    // The page's text and the report file are looked at inside the body, while the window is open;
    // the file is looked for again once the window has been destroyed.
    const int result = RunLoaded(*dlg, [&] {
        text = PageText(dlg->m_browser);
        EXPECT_TRUE(Exists(folder() + "tempIncident.htm"));
        qobject_cast<QPushButton*>(dlg->GetDlgItem(IDOK))->click();
    });
    EXPECT_EQ(result, IDOK);
    // "&nbsp" reads as a no-break space.
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"MILK\u00a02%\u00a0\u00a01\u00a0GAL")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Riverside Market"));
    EXPECT_TRUE(text.contains("Incident Report"));
    EXPECT_EQ(dlg->m_browser->reportFilePath(), tessarel::ToQString(dlg->m_strReportPath));
    // Destroying the window is what removes the report file. The checks that read dlg->m_browser
    // have to stand above this line, because the pointer is null afterwards.
    dlg.reset();
    EXPECT_FALSE(Exists(folder() + "tempIncident.htm"));
    EXPECT_TRUE(Exists(folder() + "image.jpg")) << "the copies stay for the next report";
    EXPECT_TRUE(Exists(folder() + "logo.png"));
}

TEST_F(ReportWindow, NavigatesToTheReportPathEvenWhenCompositionFailed) {
    // The template has no table to fill, so no report file is written, yet the browser must still
    // hold the path the file would have had.
    auto dlg = Make(u"<html><title></title><body>no table here</body></html>");
    RunLoaded(*dlg, [&] { dlg->EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg->m_browser->reportFilePath(), tessarel::ToQString(dlg->m_strReportPath));
    EXPECT_FALSE(Exists(folder() + "tempIncident.htm")) << "nothing was written";
}

TEST_F(ReportWindow, AReportFileThatCannotBeWrittenIsShownNamingThePathAndTheWindowOpens) {
    ::mkdir(folder().c_str(), 0700);
    ::mkdir((folder() + "tempIncident.htm").c_str(), 0700);
    // A directory now stands where the report file should go, so opening that name for writing
    // fails with EISDIR, whose system text is the "Is a directory" expected in the box.
    auto dlg = Make(m_template);
    // Armed before the window runs, because a modal box holds up the run until something answers
    // it.
    const auto box = AnswerNextMessageBox();
    bool shown = false;
    RunLoaded(*dlg, [&] {
        shown = dlg->isVisible();
        dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(box->seen);
    EXPECT_TRUE(box->text.contains("tempIncident.htm")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains("Is a directory")) << box->text.toStdString();
    EXPECT_TRUE(shown);
}

// One way to close the window, with the dialog result it must give.
struct CloseCase {
    const char* name;
    std::function<void(CReportDlg&)> close;
    int result;
    // GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead
    // of the object's raw bytes.
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ReportWindow.
class ReportWindowCloses : public ReportWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ReportWindowCloses, AndTheReportFileIsGone) {
    auto dlg = Make(m_template);
    const int result = RunLoaded(*dlg, [&] { GetParam().close(*dlg); });
    EXPECT_EQ(result, GetParam().result);
    // The file is checked after destruction, so the test covers the window's whole clean-up and
    // not just the closing step.
    dlg.reset();
    EXPECT_FALSE(Exists(folder() + "tempIncident.htm"));
}

// The button, and Enter while the focus is where the window first puts it, give IDOK; Escape and
// the title bar's close give IDCANCEL. The report file must go in all four cases.
INSTANTIATE_TEST_SUITE_P(
    Ways, ReportWindowCloses,
    ::testing::Values(
        CloseCase{"close_button",
                  [](CReportDlg& d) { qobject_cast<QPushButton*>(d.GetDlgItem(IDOK))->click(); },
                  IDOK},
        CloseCase{"enter_on_close",
                  [](CReportDlg& d) {
                      // QApplication::focusWidget() follows the active window, so the window is
                      // made active before the key is sent to whichever control has the focus.
                      QApplication::setActiveWindow(&d);
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                  },
                  IDOK},
        CloseCase{"escape", [](CReportDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        CloseCase{"close_box", [](CReportDlg& d) { d.close(); }, IDCANCEL}),
    tessarel::test::RowName());

TEST_F(ReportWindow, TheBrowserControlGetsTheTemplatesInitialisationData) {
    const auto init = tessarel::res::FindDialogInit(tessarel::res::IDD_REPORT);
    // The 170 bytes are a 16-bit control id, another 16-bit value, a 32-bit length, 160 bytes of
    // data from offset 8 to 167, and a closing 16-bit zero at 168. The size is asserted because
    // the reads below use fixed offsets and would run past a shorter block.
    ASSERT_EQ(init.size(), 170u);
    // Both readers take the low byte first. The length 160 is stored as A0 00 00 00, so u16(4)
    // gives 0xA0, u16(6) gives 0, and u32(4) joins them to 160. The cast to an unsigned type comes
    // before the shift by 16, so a high half with its top bit set does not overflow an int.
    auto u16 = [&](std::size_t at) { return init[at] | (init[at + 1] << 8); };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) |
               (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(u16(0), IDC_BROWSER);
    EXPECT_EQ(u16(2), 0x0376);
    EXPECT_EQ(u32(4), 160u);
    EXPECT_EQ(u16(168), 0) << "the list ends with a 16-bit zero";

    // The second half asks the running control for its state, which must have the same 160 bytes'
    // length as the data in the resource.
    auto dlg = Make(m_template);
    QByteArray state;
    RunLoaded(*dlg, [&] {
        state = dlg->m_browser->persistedState();
        dlg->EndDialog(IDOK);
    });
    ASSERT_EQ(state.size(), 160);
    // Builds the number from its highest byte down. The cast to uint8_t matters where char is
    // signed: the byte 0x80 at offset 100 would otherwise be widened to 0xFFFFFF80, and the link
    // flags check would fail.
    auto s32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(state[at + i]);
        return v;
    };
    EXPECT_EQ(s32(0), 0u);
    EXPECT_EQ(s32(4), 76u);
    // HIMETRIC counts hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch the
    // width is 17039 * 96 / 2540, about 644 pixels, and the height 12303 * 96 / 2540, about 465.
    EXPECT_EQ(s32(8), 17039u) << "width in HIMETRIC";
    EXPECT_EQ(s32(12), 12303u) << "height in HIMETRIC";
    for (int at = 16; at < 40; at += 4)
        EXPECT_EQ(s32(at), 0u) << at;
    EXPECT_EQ(s32(40), 76u);
    EXPECT_EQ(s32(44), 0u);
    EXPECT_EQ(s32(48), 0u);
    EXPECT_EQ(s32(52), 1u);
    const unsigned char viewId[16] = {0xE0, 0xD0, 0x57, 0x00, 0x73, 0x35, 0xCF, 0x11,
                                      0xAE, 0x69, 0x08, 0x00, 0x2B, 0x2E, 0x12, 0x62};
    EXPECT_EQ(QByteArray(state.constData() + 56, 16),
              QByteArray(reinterpret_cast<const char*>(viewId), 16));
    EXPECT_EQ(s32(72), 8u);
    EXPECT_EQ(s32(76), 0u);
    // The link header starts here at 80 and its 76 bytes run to 155. The fields checked below sit
    // at their places within it: the class at 80 + 4, the flags at 80 + 20, the show command at 80
    // + 60.
    EXPECT_EQ(s32(80), 76u) << "shell link header size";
    const unsigned char linkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    EXPECT_EQ(QByteArray(state.constData() + 84, 16),
              QByteArray(reinterpret_cast<const char*>(linkClass), 16));
    EXPECT_EQ(s32(100), 0x80u) << "link flags";
    EXPECT_EQ(s32(140), 1u) << "show command";
    // These are the remaining four-byte fields after the flags. 140 is left out because it holds
    // the show command, and 156 lies just behind the header, in the last four bytes of the state.
    for (int at : {104, 108, 112, 116, 120, 124, 128, 132, 136, 144, 148, 152, 156})
        EXPECT_EQ(s32(at), 0u) << at;
}

// Keyboard only: Tab to "Save...", Space, type a path, Enter. The default format is the
// complete page, with its frame beside it.
TEST_F(ReportWindow, KeyboardOnlySaveWritesTheCompletePage) {
    auto dlg = Make(m_template);
    ::mkdir((m_base + "/saved").c_str(), 0700);
    // The folder "saved" is made beforehand and is empty, so the page and the files beside it can
    // only come from this save.
    const QString target = QString::fromStdString(m_base + "/saved/by-keys.htm");
    bool dialogSeen = false;
    QString focusInDialog;
    RunLoaded(*dlg, [&] {
        QApplication::setActiveWindow(dlg.get());
        QWidget* save = dlg->GetDlgItem(IDC_SAVE);
        // Twenty steps are the limit, so a button that cannot be reached by Tab ends in a failure
        // and not in an endless loop.
        for (int i = 0; i < 20 && QApplication::focusWidget() != save; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get(),
                            Qt::Key_Tab);
        if (QApplication::focusWidget() != save) {
            ADD_FAILURE() << "Tab never reached \"Save...\"";
            // The dialog is ended before leaving early, since returning from the body does not
            // close the window.
            dlg->EndDialog(IDOK);
            return;
        }
        // Registered before Space is pressed: the key opens a modal dialog, and keyClick comes
        // back only after that dialog has closed. The second function therefore does its typing
        // while keyClick(save, ...) below is still waiting.
        tessarel::test::WhenModal(
            [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [&](QWidget* w) {
                dialogSeen = true;
                // Offscreen there is no window manager to activate it.
                QApplication::setActiveWindow(w);
                // The focus may reach the dialog some time after it appears. Keys sent too early
                // would go to the wrong widget, so this waits up to five seconds for a focus
                // inside w.
                tessarel::test::WaitUntil(
                    [&] { return w->isAncestorOf(QApplication::focusWidget()); }, 5000);
                QWidget* field = QApplication::focusWidget();
                // Only the class name is kept, because the widget is gone by the time the check
                // after the run reads it.
                focusInDialog = field ? field->metaObject()->className() : "none";
                // With no focus inside the dialog the keys go to the dialog itself, so the test
                // goes on to its checks without using a null pointer.
                if (!field || !w->isAncestorOf(field))
                    field = w;
                // Selects whatever name the field already proposes, so the typed path replaces it
                // instead of being added to it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                // Typed key by key; a letter beyond ASCII (the temporary folder's name may
                // hold one) as the key event of that text, which QTest::keyClicks cannot make.
                for (const QChar c : target) {
                    if (c.unicode() < 0x80) {
                        QTest::keyClick(field, c.toLatin1());
                    } else {
                        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c),
                                            Qt::NoModifier);
                        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c),
                                            Qt::NoModifier);
                    }
                }
                QTest::keyClick(field, Qt::Key_Return);
            });
        QTest::keyClick(save, Qt::Key_Space);
        dlg->EndDialog(IDOK);
    });
    ASSERT_TRUE(dialogSeen) << "Space on \"Save...\" opened no Save As dialog";
    EXPECT_EQ(focusInDialog.toStdString(), "QLineEdit") << "the name field lacks the focus";
    const std::string page = ReadBytes(target.toStdString());
    // The mark alone takes two bytes. For an empty file the length computed below, size / 2 - 1,
    // would wrap around, so the test stops here first.
    ASSERT_GE(page.size(), 2u) << "nothing saved at " << target.toStdString();
    EXPECT_EQ(page.substr(0, 2), "\xFF\xFE") << "not UTF-16 with its byte-order mark";
    // Skips the two bytes of the mark and counts in 16-bit units: a file of 10 bytes has 5 units,
    // one of them the mark, which leaves 4 for the text.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(page.data() + 2),
                                            static_cast<qsizetype>(page.size() / 2 - 1));
    EXPECT_TRUE(text.contains("Riverside Market"));
    EXPECT_TRUE(text.contains("src=\"by-keys_files/image.jpg\"")) << text.toStdString();
    // The images are compared byte for byte with the samples, so a save that encoded them again
    // would fail.
    EXPECT_EQ(ReadBytes(m_base + "/saved/by-keys_files/image.jpg"),
              ReadBytes(SourceDir() + "/samples/frame.jpg"));
    EXPECT_EQ(ReadBytes(m_base + "/saved/by-keys_files/logo.png"),
              ReadBytes(SourceDir() + "/samples/logo.png"));
}

// The sample template: a value of several lines and a long receipt grow their cells; nothing
// runs across the rule below it (as it would on paper).
TEST_F(ReportWindow, TheSampleKeepsEveryValueInsideItsCell) {
    // These lines join the two from SetUp, making a receipt of 32 lines. They are added before
    // Make, which passes the list to the window.
    for (int i = 0; i < 30; ++i)
        m_lines.Add(u"ITEM LINE OF A LONG RECEIPT  1.00");
    auto dlg = Make(m_template);
    // Preset to a text that fails the check below. An empty start value would let a script that
    // never answered pass as "nothing overflows".
    QString overflowing = QStringLiteral("<no answer>");
    RunLoaded(*dlg, [&] {
        // The script measures the text itself through a Range, because the box of a DIV need not
        // show where its contents end. A value counts as overflowing when its bottom lies more
        // than half a pixel below its cell's, which leaves room for fractional layout. Up to 40
        // characters of each such value come back, joined by " | ".
        const std::optional<QVariant> answer = tessarel::test::AskPage(
            dlg->m_browser->page(),
            QStringLiteral(
                "(function(){ var out = []; document.querySelectorAll('.fields TD DIV, .receipt "
                "TD DIV').forEach(function(d){ var cell = d.closest('TD').getBoundingClientRect(); "
                "var "
                "range = document.createRange(); range.selectNodeContents(d); var box = "
                "range.getBoundingClientRect(); if (box.bottom > cell.bottom + 0.5) "
                "out.push(d.textContent.trim().slice(0, 40)); }); return out.join(' | '); })()"));
        if (answer)
            overflowing = answer->toString();
        dlg->EndDialog(IDOK);
    });
    EXPECT_EQ(overflowing.toStdString(), "") << "these values run out of their cells";
}

// A window whose control of one id is taken away.
class WindowWithout : public CReportDlg {
public:
    using CReportDlg::CReportDlg;
    // Set after construction and before the run, so the window is built in full and only later
    // lookups miss the control.
    int missing = 0;
    // Only the lookup fails; the control itself still exists as a child of the window.
    QWidget* GetDlgItem(int id) const override {
        return id == missing ? nullptr : CReportDlg::GetDlgItem(id);
    }
};

TEST_F(ReportWindow, LayoutOfAThousandBySevenHundredClientArea) {
    auto dlg = Make(m_template);
    std::map<int, QRect> placed;
    RunLoaded(*dlg, [&] {
        // Layout takes the column's top and the buttons' size from the Close button, so both are
        // fixed here to make the expected numbers independent of font and style. Its x of 700 is
        // deliberately not where the layout must put it.
        dlg->GetDlgItem(IDOK)->setGeometry(700, 11, 83, 23);
        dlg->OnSize(SIZE_RESTORED, 1000, 700);
        for (int id : {IDC_BROWSER, IDOK, IDC_PRINT_PREVIEW, IDC_PRINT, IDC_SAVE, IDC_EMAIL})
            placed[id] = dlg->GetDlgItem(id)->geometry();
        dlg->EndDialog(IDOK);
    });
    // With a margin of 5 the column starts at 1000 - 83 - 5 = 912. The browser ends 10 before it,
    // giving a width of 912 - 10 - 5 = 897 and a height of 700 - 2 * 5 = 690. Each button is 23 +
    // 5 = 28 below the one before: 11, 39, 67, 95, 123.
    EXPECT_EQ(placed[IDC_BROWSER], QRect(5, 5, 897, 690));
    EXPECT_EQ(placed[IDOK], QRect(912, 11, 83, 23));
    EXPECT_EQ(placed[IDC_PRINT_PREVIEW], QRect(912, 39, 83, 23));
    EXPECT_EQ(placed[IDC_PRINT], QRect(912, 67, 83, 23));
    EXPECT_EQ(placed[IDC_SAVE], QRect(912, 95, 83, 23));
    EXPECT_EQ(placed[IDC_EMAIL], QRect(912, 123, 83, 23));
}

TEST_F(ReportWindow, AMissingButtonStillCountsInTheColumn) {
    const std::u16string image = tessarel::Utf8ToUtf16(SourceDir() + "/samples/frame.jpg");
    WindowWithout dlg(tessarel::IncidentArgs{.imagePath = image.c_str(),
                                             .receiptLines = &m_lines,
                                             .reportHtml = m_template.c_str(),
                                             .mail = {.askMailSettings = 1}},
                      nullptr);
    // Print Preview is the second button in the column, so hiding it shows whether the buttons
    // below it move up.
    dlg.missing = IDC_PRINT_PREVIEW;
    QRect print;
    RunLoaded(dlg, [&] {
        dlg.CReportDlg::GetDlgItem(IDOK)->setGeometry(700, 11, 83, 23);
        dlg.OnSize(SIZE_RESTORED, 1000, 700);
        print = dlg.GetDlgItem(IDC_PRINT)->geometry();
        dlg.EndDialog(IDOK);
    });
    // Print stays two steps below Close, at 11 + 2 * 28 = 67, the same place as with all buttons
    // present. Closing the gap would have put it at 39.
    EXPECT_EQ(print, QRect(912, 11 + 2 * (23 + 5), 83, 23));
}

TEST_F(ReportWindow, AMinimisedWindowsZeroSizeGivesNoNegativeSizes) {
    auto dlg = Make(m_template);
    QRect browser;
    RunLoaded(*dlg, [&] {
        // Taking the margins and the 83-pixel column from a zero size would give a width of 0 - 83
        // - 20 = -103 and a height of 0 - 10 = -10; both must come out as 0.
        dlg->OnSize(SIZE_MINIMIZED, 0, 0);
        browser = dlg->GetDlgItem(IDC_BROWSER)->geometry();
        dlg->OnSize(SIZE_RESTORED, 1000, 700);
        dlg->EndDialog(IDOK);
    });
    EXPECT_EQ(browser.width(), 0);
    EXPECT_EQ(browser.height(), 0);
}

TEST_F(ReportWindow, ResizingTheWindowLaysItOut) {
    auto dlg = Make(m_template);
    QRect browser, close;
    RunLoaded(*dlg, [&] {
        dlg->resize(1000, 700);
        // This test goes through the window's own resize handling instead of calling OnSize, and
        // the layout may follow later, so it waits until the browser has grown before reading the
        // positions.
        WaitUntil([&] { return dlg->GetDlgItem(IDC_BROWSER)->width() > 800; }, 5000);
        browser = dlg->GetDlgItem(IDC_BROWSER)->geometry();
        close = dlg->GetDlgItem(IDOK)->geometry();
        dlg->EndDialog(IDOK);
    });
    // The 20 is the left margin of 5, the gap of 10 and the right margin of 5. The Close button
    // keeps its natural width here, so that width is read and not assumed.
    EXPECT_EQ(browser, QRect(5, 5, 1000 - close.width() - 20, 690));
    // QRect::right() is left + width - 1, hence the extra 1: the button's last pixel column is 994
    // in a window 1000 wide.
    EXPECT_EQ(close.right(), 1000 - 5 - 1);
}

struct VersionCase {
    const char* name;
    // No value means that the source has no version to give, which is a separate case from a
    // version that is an empty string.
    std::optional<const char16_t*> version;
    bool enabled;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewGate : public ReportWindow, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PreviewGate, ByTheFirstThreeCharactersOfTheVersion) {
    const auto& c = GetParam();
    // Installed before the window is built, so the start-up already sees this version. The lambda
    // holds its own copy of the pointer, which refers to a string literal and so stays valid;
    // TearDown takes the source out again.
    tessarel::SetIEVersionSourceForTesting([v = c.version]() -> std::optional<CString> {
        if (!v)
            return std::nullopt;
        return CString(*v);
    });
    auto dlg = Make(m_template);
    bool enabled = false;
    RunLoaded(*dlg, [&] {
        enabled = dlg->GetDlgItem(IDC_PRINT_PREVIEW)->isEnabled();
        dlg->EndDialog(IDOK);
    });
    EXPECT_EQ(enabled, c.enabled);
}

// The rows place the limit above "5.0" and no higher than "5.5". "102.0.5005.177" is cut to "102",
// which is larger than 5.5 as a number but sorts before it as text, so a plain string comparison
// would fail that row.
INSTANTIATE_TEST_SUITE_P(Versions, PreviewGate,
                         ::testing::Values(VersionCase{"v5_50", u"5.50.4522.1800", true},
                                           VersionCase{"v6_0", u"6.0.2900.2180", true},
                                           VersionCase{"v9_11", u"9.11.9600.18860", true},
                                           VersionCase{"v5_00", u"5.00.3700.1000", false},
                                           VersionCase{"v4_72", u"4.72.3110.8", false},
                                           VersionCase{"no_value", std::nullopt, false},
                                           VersionCase{"empty", u"", false},
                                           VersionCase{"engine_102", u"102.0.5005.177", true}),
                         tessarel::test::RowName());

struct PreviewCase {
    const char* name;
    std::optional<QSize> window; // none: no preview window at all
    // Whether the search is expected to move the window onto the work area, as opposed to leaving
    // its geometry alone.
    bool placed;
    // How many pauses are expected over the whole search.
    int sleeps;
    friend void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewSearch : public ReportWindow, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewSearch, PlacesASmallPreviewOnTheWorkArea) {
    const auto& c = GetParam();
    // The area does not start at 0,0, so a placement that used only its size would be noticed.
    const QRect area(10, 20, 1200, 800);
    QWidget preview;
    preview.setObjectName("Internet Explorer_TridentDlgFrame");
    // Not shown: a shown window's size is the window system's to adjust.
    if (c.window)
        preview.setGeometry(QRect(QPoint(100, 100), *c.window));
    int sleeps = 0, finds = 0;
    auto& search = CReportDlg::previewSearch();
    // The hooks are reached through the class and outlast this window, while the ones set below
    // capture this test's locals by reference. The saved copy must be put back before the test
    // returns, or a later preview would call into dead variables.
    const auto saved = search;
    search.findPreviewWindow = [&]() -> QWidget* {
        ++finds;
        return c.window ? &preview : nullptr;
    };
    // Counts the pauses without waiting: eight real ones of 500 ms would add four seconds to the
    // "none" row.
    search.sleep = [&](int ms) {
        EXPECT_EQ(ms, 500);
        ++sleeps;
    };
    search.workArea = [&] { return area; };
    auto dlg = Make(m_template);
    RunLoaded(*dlg, [&] {
        tessarel::ui::RunGuarded("test", [&] { dlg->OnPrintPreview(); });
        // The command also opens the browser's own preview, although the search was handed another
        // window. It is closed here so that it does not outlive the report.
        if (auto* real = dlg->m_browser->previewWindow())
            real->close();
        dlg->EndDialog(IDOK);
    });
    search = saved;
    // The count is the same in every row: the search does not stop when it has found the window,
    // not even on the first pass.
    EXPECT_EQ(finds, 8) << "exactly eight passes";
    EXPECT_EQ(sleeps, c.sleeps);
    if (c.window && c.placed)
        EXPECT_EQ(preview.frameGeometry(), area) << "the outer rectangle covers the work area";
    if (c.window && !c.placed)
        EXPECT_EQ(preview.geometry(), QRect(QPoint(100, 100), *c.window));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor ended";
}

// A window is left alone only if it is at least 400 wide and at least 350 high, so 399x350 and
// 400x349 are both placed. A pass pauses only when it finds nothing, which gives 0 pauses with a
// window and 8 without.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewSearch,
                         ::testing::Values(PreviewCase{"small_300x300", QSize(300, 300), true, 0},
                                           PreviewCase{"exactly_400x350", QSize(400, 350), false,
                                                       0},
                                           PreviewCase{"narrow_399x350", QSize(399, 350), true, 0},
                                           PreviewCase{"short_400x349", QSize(400, 349), true, 0},
                                           PreviewCase{"none", std::nullopt, false, 8}),
                         tessarel::test::RowName());

TEST_F(ReportWindow, PrintPreviewOpensTheRealPreviewWindowWhichTheSearchFinds) {
    auto dlg = Make(m_template);
    QWidget* found = nullptr;
    RunLoaded(*dlg, [&] {
        tessarel::ui::RunGuarded("test", [&] { dlg->OnPrintPreview(); });
        // Looks the window up by name with the search's hooks untouched, so it shows that the real
        // preview carries the name being looked for.
        found = tessarel::FindTopLevelWindow("Internet Explorer_TridentDlgFrame");
        if (found) {
            // From this size upwards the search leaves a window alone, as the 400x350 row of
            // PreviewSearch shows.
            EXPECT_GE(found->frameGeometry().width(), 400);
            EXPECT_GE(found->frameGeometry().height(), 350);
            found->close();
        }
        dlg->EndDialog(IDOK);
    });
    // Only compared with null, since the window has been closed and may no longer exist.
    EXPECT_NE(found, nullptr);
}

// Print Preview in a report whose private folder was refused (another user made it first, or it
// is open to others): the preview is made beside it, where the report works, never inside it.
struct RefusedPreviewRow {
    const char* name;
    bool needsRoot;
    // Spoils a folder that has just been made with mode 0700. It returns void because GoogleTest's
    // ASSERT macros need that; a failed one leaves only this function, though the test still
    // counts as failed.
    void (*plant)(const std::string& folder);
    friend void PrintTo(const RefusedPreviewRow& r, std::ostream* os) { *os << r.name; }
};

class PreviewInRefusedFolder : public ReportWindow,
                               public ::testing::WithParamInterface<RefusedPreviewRow> {};

TEST_P(PreviewInRefusedFolder, ShowsThePageAndLeavesNothingBehind) {
    const RefusedPreviewRow& row = GetParam();
    // Only root may give a file to another user, so without it the row is skipped and not failed.
    if (row.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder away needs root";
    }
    std::string refused = folder();
    refused.pop_back();
    // The folder must stand there before Make, because the window has already settled on its
    // temporary folder when the check below asks for it.
    ASSERT_EQ(::mkdir(refused.c_str(), 0700), 0);
    row.plant(refused);
    auto dlg = Make(m_template);
    if (dlg->TempFolder().ToUtf8() == folder()) {
        FAIL() << "the refused folder was taken";
    }
    bool printable = false;
    QString words;
    std::vector<std::string> whileOpen;
    RunLoaded(*dlg, [&] {
        tessarel::ui::RunGuarded("test", [&] { dlg->OnPrintPreview(); });
        QWidget* preview = tessarel::FindTopLevelWindow("Internet Explorer_TridentDlgFrame");
        if (preview) {
            printable = preview->findChild<QPushButton*>(QStringLiteral("printButton")) != nullptr;
            for (const QLabel* label : preview->findChildren<QLabel*>())
                words += label->text();
            // Listed while the preview is still alive, because its folder is expected to disappear
            // with it.
            for (const auto& e : std::filesystem::directory_iterator(m_base))
                whileOpen.push_back(e.path().filename().string());
            // Deleted and not just closed, since close() may merely hide a widget, and the
            // clean-up checked below depends on the preview being destroyed.
            delete preview;
        }
        dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(printable) << row.name << ": the preview shows [" << words.toStdString() << "]";
    EXPECT_TRUE(std::filesystem::is_empty(refused)) << row.name << ": written into " << refused;
    // The report's own folder and the preview's, both beside the refused one while it is open.
    EXPECT_EQ(whileOpen.size(), 3u) << row.name;
    dlg.reset();
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(m_base))
        after.push_back(e.path().filename().string());
    // Only the refused folder may remain, under its usual name made from the effective user id,
    // for example "tessarel-0" for root.
    EXPECT_EQ(after, std::vector<std::string>{"tessarel-" + std::to_string(::geteuid())})
        << row.name << ": a folder stayed behind";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreviewInRefusedFolder,
    ::testing::Values(RefusedPreviewRow{"owned_by_uid_65534", true,
                                        [](const std::string& f) {
                                            ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                                        }},
                      RefusedPreviewRow{
                          "open_to_others", false,
                          [](const std::string& f) { ASSERT_EQ(::chmod(f.c_str(), 0777), 0); }}),
    tessarel::test::RowName());

// Templates that compose into a broken or empty page: the status line says so from the start,
// every notice that applies (a refused private folder's too), and a save's words come above
// them without taking their place.
struct NoticeRow {
    const char* name;
    // The template as the host passes it, made from the sample's text and its path.
    std::u16string (*make)(const std::u16string& sample, const std::string& samplePath);
    // When set, the private folder is made beforehand with access for others, so the window
    // refuses it and adds a notice about that.
    bool refusedFolder;
    std::vector<std::string> said; // in the status line, in this order; none: no status line
    friend void PrintTo(const NoticeRow& r, std::ostream* os) { *os << r.name; }
};

// Drops a CR only when an LF follows directly: "a\r\nb" becomes "a\nb", while a lone CR stays. The
// length is tested before the next character is read, so a CR at the very end is kept too.
std::u16string LfOnly(const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            out += text[i];
    return out;
}

const char kRowWarning[] = "The template's receipt row (<TR id=\"TRRow\">) has no CR LF line "
                           "end and three tabs before its </TR>";
// Ends where the path begins; the test appends the sample's path and ", not HTML" to check the
// whole sentence.
const char kNamesAFile[] = "The template passed is the name of a file, ";

// In the rows with a refused folder, the folder's notice comes before the template's. The path
// with a line end must give the same notice as the bare path, so the CR LF may not show up in the
// quoted name.
const NoticeRow kNoticeRows[] = {
    {"sample", [](const std::u16string& t, const std::string&) { return t; }, false, {}},
    {"lf_line_ends",
     [](const std::u16string& t, const std::string&) { return LfOnly(t); },
     false,
     {kRowWarning}},
    {"path_of_the_template",
     [](const std::u16string&, const std::string& p) { return tessarel::Utf8ToUtf16(p); },
     false,
     {kNamesAFile}},
    {"path_with_a_line_end",
     [](const std::u16string&, const std::string& p) { return tessarel::Utf8ToUtf16(p) + u"\r\n"; },
     false,
     {kNamesAFile}},
    {"lf_line_ends_and_a_refused_folder",
     [](const std::u16string& t, const std::string&) { return LfOnly(t); },
     true,
     {"The private temporary folder ", kRowWarning}},
    {"path_and_a_refused_folder",
     [](const std::u16string&, const std::string& p) { return tessarel::Utf8ToUtf16(p); },
     true,
     {"The private temporary folder ", kNamesAFile}},
};

class TemplateNotice : public ReportWindow, public ::testing::WithParamInterface<NoticeRow> {
protected:
    // The window as the operator sees it, for a person to look at when a folder is named.
    static void KeepScreenshot(CReportDlg& dlg, const std::string& name) {
        // Unset or empty means no pictures are written, and the test's outcome does not depend on
        // them.
        const char* folder = std::getenv("TESSAREL_SCREENSHOT_DIR");
        if (!folder || !*folder)
            return;
        dlg.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
};

TEST_P(TemplateNotice, IsInTheStatusLineWithEveryOtherAndStaysAfterASave) {
    const NoticeRow& row = GetParam();
    if (row.refusedFolder) {
        std::string refused = folder();
        refused.pop_back();
        ASSERT_EQ(::mkdir(refused.c_str(), 0777), 0);
        // mkdir's mode is reduced by the umask, for example from 0777 to 0755 under 022, so the
        // write permission for others has to be set separately.
        ASSERT_EQ(::chmod(refused.c_str(), 0777), 0);
    }
    const std::string samplePath = SourceDir() + "/samples/template.htm";
    const std::u16string tmpl = row.make(m_template, samplePath);
    auto dlg = Make(tmpl);
    QString before, after, tipBefore, tipAfter;
    bool shown = false;
    const QString target = QString::fromStdString(m_base + "/saved.htm");
    RunLoaded(*dlg, [&] {
        // The label exists in every row; without a notice it is hidden and empty, and a save then
        // fills it.
        auto* status = dlg->findChild<QLabel*>(QStringLiteral("saveStatus"));
        ASSERT_NE(status, nullptr);
        shown = status->isVisible();
        before = status->text();
        tipBefore = status->toolTip();
        KeepScreenshot(*dlg, std::string(row.name) + "-before-save");
        // A file's name composes no page, so there is nothing to save.
        if (Exists(folder() + "tempIncident.htm") ||
            Exists(dlg->TempFolder().ToUtf8() + "tempIncident.htm")) {
            // Caught here so that a failed save is recorded as a failure and the dialog is still
            // ended below.
            try {
                dlg->m_browser->SaveAs(target, CWebBrowser2::SaveFormat::CompleteHtml);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the save failed: " << e.what();
            }
        }
        after = status->text();
        tipAfter = status->toolTip();
        KeepScreenshot(*dlg, std::string(row.name) + "-after-save");
        dlg->EndDialog(IDOK);
    });
    const std::string b = before.toStdString(), a = after.toStdString();
    EXPECT_EQ(shown, !row.said.empty()) << row.name << ": [" << b << "]";
    // Each search starts where the previous text was found, which is what checks the order. Once a
    // text is not found, at is npos and the searches after it fail as well.
    std::size_t at = 0;
    for (const std::string& words : row.said) {
        at = b.find(words, at);
        EXPECT_NE(at, std::string::npos)
            << row.name << ": [" << words << "] not in order in [" << b << "]";
    }
    if (row.said.empty())
        EXPECT_EQ(b, "") << row.name;
    for (const std::string& words : row.said)
        if (words == kNamesAFile)
            EXPECT_NE(b.find(kNamesAFile + samplePath + ", not HTML"), std::string::npos) << b;
    // The save's words first, then the notices as before.
    const std::string saved = "Saved to " + target.toStdString();
    // A template with a "<" composes a page and must be saved; a bare path has none and must leave
    // no file. This relies on the source folder's own path not containing that character.
    EXPECT_EQ(QFileInfo::exists(target), tmpl.find(u'<') != std::u16string::npos)
        << row.name << ": a page composed but not saved, or the other way round";
    if (!QFileInfo::exists(target)) {
        EXPECT_EQ(a, b) << row.name;
    } else {
        // After a save the line holds the save's words, a blank line and then the earlier text
        // unchanged, or the save's words alone if there was no notice.
        EXPECT_EQ(a, row.said.empty() ? saved : saved + "\n\n" + b) << row.name;
        // The tip names the saved file, and holds every notice the column may cut off.
        EXPECT_EQ(tipAfter.toStdString(),
                  row.said.empty() ? target.toStdString() : target.toStdString() + "\n\n" + b)
            << row.name;
    }
    EXPECT_EQ(tipBefore.toStdString(), b) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, TemplateNotice, ::testing::ValuesIn(kNoticeRows),
                         tessarel::test::RowName());

// The web archive of a report names its page and parts after the report, as the complete page
// names its files: nothing in it (headers, the page, the logo's and the frame's addresses)
// names the report's temporary folder. Read back with Python's email package.
TEST_F(ReportWindow, TheWebArchiveNamesNoTemporaryFolder) {
    auto dlg = Make(m_template);
    // The space in the name shows that addresses in the archive are percent-encoded: it must
    // appear there as %20.
    const std::string target = m_base + "/out/shelf sweep.mht";
    ASSERT_EQ(::mkdir((m_base + "/out").c_str(), 0700), 0);
    RunLoaded(*dlg, [&] {
        try {
            dlg->m_browser->SaveAs(QString::fromStdString(target),
                                   CWebBrowser2::SaveFormat::MimeHtml);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the save failed: " << e.what();
        }
        dlg->EndDialog(IDOK);
    });
    const std::string temp = dlg->TempFolder().ToUtf8();
    tessarel::test::Command read;
    // The script prints the snapshot header, one line for each part that is not a container, and
    // last the decoded HTML. The flush is needed because print goes through a text layer with its
    // own buffer; without it the bytes written straight to the lower buffer could come out first.
    read.argv = {"/usr/bin/python3", "-c",
                 "import email, sys\n"
                 "from email import policy\n"
                 "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), "
                 "policy=policy.default)\n"
                 "print('snapshot', m['Snapshot-Content-Location'])\n"
                 "for p in m.walk():\n"
                 "    if not p.is_multipart():\n"
                 "        print('part', p.get_content_type(), p['Content-Location'])\n"
                 "sys.stdout.flush()\n"
                 "sys.stdout.buffer.write(m.get_body(('html',)).get_content().encode('utf-8'))\n",
                 target};
    const tessarel::test::RunResult o = tessarel::test::Run(read);
    ASSERT_TRUE(o.exitedZero()) << o.how() << "\n" << o.out << o.err;
    // The .invalid top-level domain is reserved and never resolves, so these addresses serve only
    // as names inside the archive.
    const std::string root = "http://tessarel-report.invalid/";
    EXPECT_NE(o.out.find("snapshot " + root + "shelf%20sweep.htm\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("part text/html " + root + "shelf%20sweep.htm\n"), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("part image/jpeg " + root + "shelf%20sweep_files/image.jpg\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("part image/png " + root + "shelf%20sweep_files/logo.png\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("src=\"" + root + "shelf%20sweep_files/logo.png\""), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("Riverside Market"), std::string::npos) << "the page did not read back";
    // Neither the folder's name nor its path in a URL.
    std::string tempFolderName = temp.substr(0, temp.size() - 1);
    // The slash at the end was dropped first: from "/x/tessarel-0/" that leaves "/x/tessarel-0",
    // and the text after the last slash is "tessarel-0". With the slash still there the name would
    // be empty, and find would report an empty name at position 0.
    tempFolderName = tempFolderName.substr(tempFolderName.rfind('/') + 1);
    EXPECT_EQ(o.out.find(tempFolderName), std::string::npos) << o.out;
    // The raw file is searched as well, because the script prints only some headers and the HTML.
    // The decoded output in turn covers text that a transfer encoding would hide from this search.
    EXPECT_EQ(ReadBytes(target).find(tempFolderName), std::string::npos);
}

} // namespace
