// The report window at the keyboard and on small screens, with the real web engine: Enter
// inside the page, Esc, the Ctrl shortcuts and mnemonics, the window fitting its screen and
// its first layout.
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

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

using namespace tessarel::res;

using tessarel::test::SourceDir;

namespace {

using tessarel::test::ReadBytes;

// A report window on the sample template in a private temporary folder of its own.
// Built twice: as it stands, and at a scale factor of 2 for the layout and fit cases.
#ifdef TESSAREL_SCALED_WINDOW
#define WindowAtTheKeyboard WindowAtScaleTwo
#endif
// The dialog is built in SetUp but runs only when a test calls RunLoaded, whose body has to end
// it. Under TESSAREL_SCALED_WINDOW the macro renames the suite, so the results of the two builds
// can be told apart, and only the two tests after the conditional block are compiled.
class WindowAtTheKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        // Making the folder can throw; the assertion turns that into a failed test and stops SetUp
        // before the path is used.
        ASSERT_NO_THROW(m_folder =
                            std::make_unique<tessarel::test::TempFolder>("tessarel-keyboard"));
        m_base = m_folder->path();
        // Set before the dialog is constructed, so the files of the report land in the test's
        // folder.
        m_env.set("TMPDIR", m_base);
        m_sample = std::make_unique<tessarel::test::SampleIncident>(SourceDir());
        m_dlg = std::make_unique<CReportDlg>(m_sample->Args(), nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while its TMPDIR and folder still exist; the environment is put
        // back next and the folder removed last.
        m_dlg.reset();
        m_env.restore();
        m_folder.reset();
    }

    // Runs the window and calls body once its page has loaded; the window's result.
    int RunLoaded(const std::function<void()>& body) {
        return tessarel::test::RunLoaded(*m_dlg, body);
    }

    // The focus inside the page, as a click into it puts it.
    void FocusPage() {
        QApplication::setActiveWindow(m_dlg.get());
        QWebEngineView* view = m_dlg->m_browser->view();
        // The engine's view passes its input to a focus proxy, so the click has to go to that
        // widget; the view itself is the fallback when there is none.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 40));
        // The focus arrives after the click has returned. A wait that runs out is not reported
        // here, which is why the key test records for itself where the focus was.
        WaitUntil([&] { return m_dlg->m_browser->isAncestorOf(QApplication::focusWidget()); });
    }

    // A key as the window system delivers it: the page hands the keys it does not use back to
    // the window, later, on their way back from the engine.
    static void TypeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The key goes to the native window's handle, not to a widget, so it takes the way through
        // the engine and back that a real key takes.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target->window()->windowHandle() : nullptr, key, mods);
    }

    // Types key, then a key nobody uses, and waits until that one has come back to the window
    // (or the window has closed): keys come back in order, so key has had its effect then.
    void TypeKeyAndSettle(Qt::Key key) {
        // Notes the marker key on its way into the window. Returning false lets each event go on,
        // so watching does not change what a key does.
        class Seen : public QObject {
        public:
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(e)->key() == Qt::Key_F9)
                    marker = true;
                return false;
            }
            bool marker = false;
        } seen;
        // Installed on the dialog itself, so F9 typed in the page is noticed only once the engine
        // has handed it back.
        m_dlg->installEventFilter(&seen);
        // Enter on the keypad carries the keypad modifier in Qt, while Return on the main block
        // does not.
        TypeKey(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The first key may already have closed the window, and then there is nothing left to take
        // the marker.
        if (m_dlg->isVisible())
            TypeKey(Qt::Key_F9);
        // Ends on either outcome: the marker came back, or the window closed and the marker never
        // will.
        WaitUntil([&] { return seen.marker || !m_dlg->isVisible(); });
        m_dlg->removeEventFilter(&seen);
    }

    // Null when the id names no push button; the tests use the result without a check, so they
    // pass only ids of existing buttons.
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(id)); }

    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    tessarel::test::EnvGuard m_env;
    std::string m_base;
    std::unique_ptr<tessarel::test::SampleIncident> m_sample;
    std::unique_ptr<CReportDlg> m_dlg;
};

#ifndef TESSAREL_SCALED_WINDOW
struct KeyCase {
    const char* name;
    bool inPage; // the focus inside the page, else on Close
    Qt::Key key;
    int result; // how the window ends once Esc follows inside the page
    // Lets GoogleTest print the row's name instead of the raw bytes of the struct.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeysInTheWindow : public WindowAtTheKeyboard,
                        public ::testing::WithParamInterface<KeyCase> {};

// Esc typed into the page afterwards ends every row that left the window open, so a window
// ended with IDCANCEL was not closed by the key of the row.
TEST_P(KeysInTheWindow, EndTheWindowOnlyWhereTheyShould) {
    const KeyCase& c = GetParam();
    bool focusedInPage = false;
    const int result = RunLoaded([&] {
        if (c.inPage) {
            FocusPage();
            // Recorded before the key is typed and checked after the window has ended: without the
            // focus in the page, a row would pass or fail for the wrong reason.
            focusedInPage = m_dlg->m_browser->isAncestorOf(QApplication::focusWidget());
        } else {
            QApplication::setActiveWindow(m_dlg.get());
            Button(IDOK)->setFocus();
        }
        TypeKeyAndSettle(c.key);
        // The two Escape rows and Return on Close end here, so their result comes from the row's
        // own key.
        if (!m_dlg->isVisible())
            return;
        // Reached by the rows whose key left the window open. For Return in the page the Escape
        // below gives IDCANCEL; had Return pressed Close instead, the result would be IDOK and the
        // row would fail.
        FocusPage();
        TypeKey(Qt::Key_Escape);
    });
    if (c.inPage) {
        EXPECT_TRUE(focusedInPage) << "a click into the page did not put the focus there";
    }
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Window, KeysInTheWindow,
    ::testing::Values(KeyCase{"return_in_page_stays", true, Qt::Key_Return, IDCANCEL},
                      KeyCase{"keypad_enter_in_page_stays", true, Qt::Key_Enter, IDCANCEL},
                      KeyCase{"escape_in_page_closes", true, Qt::Key_Escape, IDCANCEL},
                      KeyCase{"return_on_close_closes", false, Qt::Key_Return, IDOK},
                      KeyCase{"escape_on_close_cancels", false, Qt::Key_Escape, IDCANCEL}),
    tessarel::test::RowName());

// One key combination, where the focus is when it is typed, and the test that recognises the
// dialog it must open.
struct ShortcutCase {
    const char* name;
    QKeyCombination keys;
    bool inPage;
    std::function<bool(QWidget*)> opens; // the modal dialog the keys open
    friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
};

class ShortcutsOfTheWindow : public WindowAtTheKeyboard,
                             public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutsOfTheWindow, OpenTheirDialog) {
    const ShortcutCase& c = GetParam();
    QString opened;
    const int result = RunLoaded([&] {
        if (c.inPage)
            FocusPage();
        else
            QApplication::setActiveWindow(m_dlg.get());
        // The report window is modal itself and so is left out by name. The handler is set up
        // before the key is typed, because the dialog then runs its own event loop.
        const auto seen = WhenModal([&](QWidget* w) { return w != m_dlg.get() && c.opens(w); },
                                    [&](QWidget* w) {
                                        // The class name is the evidence that a dialog came; it
                                        // stays empty if none did.
                                        opened = w->metaObject()->className();
                                        qobject_cast<QDialog*>(w)->reject();
                                    });
        TypeKey(c.keys.key(), c.keys.keyboardModifiers());
        WaitUntil([&] { return seen->seen; });
        // Rejecting the inner dialog leaves the report open, so it is ended here, and its result
        // shows that it was still there to be ended.
        m_dlg->EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(opened.isEmpty()) << "no dialog opened";
    EXPECT_EQ(result, IDCANCEL) << "the report stayed open behind its dialog";
}

bool IsPrintDialog(QWidget* w) {
    return qobject_cast<QPrintDialog*>(w) != nullptr;
}
bool IsSaveDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}
// Recognised by its title, unlike the other two, which are known by their Qt class.
bool IsComposeDialog(QWidget* w) {
    return w->windowTitle() == "E-mail Incident Report";
}

// The Ctrl shortcuts are tried from the window and from inside the page, the Alt mnemonics only
// from the window. Alt+S and Alt+E come from the ampersands in "&Save..." and "&Email...".
INSTANTIATE_TEST_SUITE_P(
    Window, ShortcutsOfTheWindow,
    ::testing::Values(
        ShortcutCase{"ctrl_p_prints", Qt::CTRL | Qt::Key_P, false, IsPrintDialog},
        ShortcutCase{"ctrl_p_from_the_page", Qt::CTRL | Qt::Key_P, true, IsPrintDialog},
        ShortcutCase{"ctrl_s_saves", Qt::CTRL | Qt::Key_S, false, IsSaveDialog},
        ShortcutCase{"ctrl_s_from_the_page", Qt::CTRL | Qt::Key_S, true, IsSaveDialog},
        ShortcutCase{"ctrl_e_mails", Qt::CTRL | Qt::Key_E, false, IsComposeDialog},
        ShortcutCase{"ctrl_e_from_the_page", Qt::CTRL | Qt::Key_E, true, IsComposeDialog},
        ShortcutCase{"alt_s_mnemonic_saves", Qt::ALT | Qt::Key_S, false, IsSaveDialog},
        ShortcutCase{"alt_e_mnemonic_mails", Qt::ALT | Qt::Key_E, false, IsComposeDialog}),
    tessarel::test::RowName());

TEST_F(WindowAtTheKeyboard, ButtonLabelsUnderlineALetterAndTheTitleStaysAsItIs) {
    QStringList labels;
    RunLoaded([&] {
        for (int id : {IDOK, IDC_PRINT_PREVIEW, IDC_PRINT, IDC_SAVE, IDC_EMAIL})
            labels << Button(id)->text();
        m_dlg->EndDialog(IDOK);
    });
    // The ampersand stands before the mnemonic letter. Print has P, so Print Preview uses V, and
    // the five letters C, V, P, S and E do not collide.
    EXPECT_EQ(labels,
              (QStringList{"&Close", "Print Pre&view...", "&Print", "&Save...", "&Email..."}));
    EXPECT_EQ(m_dlg->windowTitle(), "Incident Report");
}

TEST_F(WindowAtTheKeyboard, AShortcutOfADisabledButtonDoesNothing) {
    bool opened = false;
    RunLoaded([&] {
        Button(IDC_SAVE)->setEnabled(false);
        QApplication::setActiveWindow(m_dlg.get());
        // Stays armed during both keys, so a save dialog that came late would still be noticed and
        // dismissed.
        const auto seen = WhenModal([&](QWidget* w) { return IsSaveDialog(w); },
                                    [&](QWidget* w) {
                                        opened = true;
                                        qobject_cast<QDialog*>(w)->reject();
                                    });
        // Sent to the dialog widget directly, as this test is about the button's state and not
        // about the way through the page.
        QTest::keyClick(m_dlg.get(), Qt::Key_S, Qt::ControlModifier);
        // Ctrl+P afterwards is the proof that the keys arrived and were handled in order.
        const auto print =
            WhenModal(IsPrintDialog, [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QTest::keyClick(m_dlg.get(), Qt::Key_P, Qt::ControlModifier);
        WaitUntil([&] { return print->seen; });
        EXPECT_TRUE(print->seen);
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_FALSE(opened);
}

TEST_F(WindowAtTheKeyboard, AFrameShowsWhenTheKeyboardIsInThePage) {
    struct Seen {
        const char* where;
        bool visible;
        QRect frame, page;
    };
    // Values are copied at each stop and checked after the window has ended, so a failed check
    // cannot leave the window open.
    std::vector<Seen> seen;
    RunLoaded([&] {
        auto* frame = m_dlg->findChild<QWidget*>("pageFocusFrame");
        ASSERT_NE(frame, nullptr);
        // Takes the frame's visibility and both rectangles at one moment; the label names the step
        // in a failure message.
        auto look = [&](const char* where) {
            seen.push_back(
                {where, frame->isVisible(), frame->geometry(), m_dlg->m_browser->geometry()});
        };
        QApplication::setActiveWindow(m_dlg.get());
        Button(IDOK)->setFocus();
        look("close");
        // Tab from the last button goes round to the page, which is a tab stop of the window.
        Button(IDC_EMAIL)->setFocus();
        // Backtab goes to the stop before Email, the first Tab returns to Email, and the second
        // leaves the last button and enters the page. The focus thus reaches the page by the
        // keyboard alone.
        QTest::keyClick(Button(IDC_EMAIL), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        WaitUntil([&] { return m_dlg->m_browser->isAncestorOf(QApplication::focusWidget()); });
        look("page_by_tab");
        Button(IDC_PRINT)->setFocus();
        look("print");
        m_dlg->EndDialog(IDOK);
    });
    // Asserted before the entries are used by index.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].visible) << seen[0].where;
    EXPECT_TRUE(seen[1].visible) << seen[1].where;
    // The frame stands two pixels outside the page on each side: a page at (5, 5) of 100 x 80
    // needs a frame at (3, 3) of 104 x 84.
    EXPECT_EQ(seen[1].frame, seen[1].page.adjusted(-2, -2, 2, 2)) << "around the page";
    EXPECT_FALSE(seen[2].visible) << seen[2].where;
}

// The page is one stop of the Tab chain: Tab from the last button enters it, the next Tab
// leaves it for the first button, and the frame shows while the page holds the keys. A screen
// reader names the page by the report's title.
TEST_F(WindowAtTheKeyboard, OneTabEntersThePageAndTheNextLeavesIt) {
    QWidget* afterEntering = nullptr;
    QWidget* afterLeaving = nullptr;
    bool frameInPage = false;
    QString pageName;
    RunLoaded([&] {
        auto* frame = m_dlg->findChild<QWidget*>("pageFocusFrame");
        ASSERT_NE(frame, nullptr);
        QApplication::setActiveWindow(m_dlg.get());
        Button(IDC_EMAIL)->setFocus();
        TypeKey(Qt::Key_Tab);
        WaitUntil([&] { return m_dlg->m_browser->isAncestorOf(QApplication::focusWidget()); });
        afterEntering = QApplication::focusWidget();
        frameInPage = frame->isVisible();
        TypeKey(Qt::Key_Tab);
        WaitUntil([&] { return !m_dlg->m_browser->isAncestorOf(QApplication::focusWidget()); });
        afterLeaving = QApplication::focusWidget();
        pageName = m_dlg->m_browser->view()->accessibleName();
        m_dlg->EndDialog(IDOK);
    });
    ASSERT_NE(afterEntering, nullptr);
    EXPECT_EQ(afterEntering, m_dlg->m_browser->view()->focusProxy())
        << "the keys go to the page itself, not to a frame around it: "
        << afterEntering->metaObject()->className();
    EXPECT_TRUE(frameInPage);
    EXPECT_EQ(afterLeaving, Button(IDOK)) << "one Tab leaves the page";
    EXPECT_EQ(pageName, "Incident Report");
}

// A right-click into the page, as the mouse gives it; act runs on the menu that opens.
void RightClickInPage(CWebBrowser2* browser, const std::function<void(QMenu*)>& act, bool& shown) {
    QWebEngineView* view = browser->view();
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    // The menu opens some time after the click, when the engine has answered, so a timer looks for
    // an active popup. The timer belongs to the target widget and goes with it if no menu comes.
    auto* poll = new QTimer(target);
    // act is copied into the handler, but shown is a reference, so the caller's variable has to
    // live as long as the timer may fire.
    QObject::connect(poll, &QTimer::timeout, [poll, act, &shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before act runs: act may open a dialog with an event loop of its own, in
            // which the timer would otherwise fire again.
            poll->stop();
            poll->deleteLater();
            // Set before act, so the menu counts as shown even while act is still busy with a
            // dialog.
            shown = true;
            act(menu);
        }
    });
    poll->start(20);
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(60, 60));
    WaitUntil([&] { return shown; });
}

TEST_F(WindowAtTheKeyboard, ThePagesMenuIsADocumentsNotABrowsers) {
    QStringList items;
    bool shown = false;
    RunLoaded([&] {
        RightClickInPage(
            m_dlg->m_browser,
            [&](QMenu* menu) {
                // Separators have no text to compare and are written as "-". The tab in an item's
                // text divides the label from the shortcut shown beside it.
                for (QAction* a : menu->actions())
                    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
                menu->close();
            },
            shown);
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(shown) << "no menu opened";
    EXPECT_EQ(items, (QStringList{"Copy\tCtrl+C", "Select All\tCtrl+A", "-", "Print\tCtrl+P",
                                  "Save...\tCtrl+S"}));
}

// A row names the action by its object name, which does not change with the label or the shortcut
// text.
struct MenuCase {
    const char* name;
    const char* action;
    std::function<bool(QWidget*)> opens;
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class PageMenuCommands : public WindowAtTheKeyboard,
                         public ::testing::WithParamInterface<MenuCase> {};

TEST_P(PageMenuCommands, OpenTheirDialog) {
    bool shown = false;
    QString opened;
    RunLoaded([&] {
        // Set up before the menu opens, because triggering the action leads straight into the
        // modal dialog.
        const auto seen = WhenModal([&](QWidget* w) { return GetParam().opens(w); },
                                    [&](QWidget* w) {
                                        opened = w->metaObject()->className();
                                        qobject_cast<QDialog*>(w)->reject();
                                    });
        RightClickInPage(
            m_dlg->m_browser,
            [&](QMenu* menu) {
                for (QAction* a : menu->actions()) {
                    if (a->objectName() == QLatin1String(GetParam().action)) {
                        // The popup is closed first, so the dialog does not open with the menu
                        // still up.
                        menu->close();
                        a->trigger();
                        // Leaves at once, since the menu has been closed and its actions need no
                        // further look.
                        return;
                    }
                }
                // Without a matching action the menu is still closed, and the test then fails on
                // the empty class name.
                menu->close();
            },
            shown);
        WaitUntil([&] { return seen->seen; });
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(opened.isEmpty()) << "no dialog opened";
}

INSTANTIATE_TEST_SUITE_P(Window, PageMenuCommands,
                         ::testing::Values(MenuCase{"print", "pagePrint", IsPrintDialog},
                                           MenuCase{"save", "pageSave", IsSaveDialog}),
                         tessarel::test::RowName());

TEST_F(WindowAtTheKeyboard, CopyFromThePagesMenuCopiesTheSelection) {
    bool shown = false, copyEnabled = false;
    QString copied;
    RunLoaded([&] {
        // Selected as an operator selects: Ctrl+A inside the page.
        FocusPage();
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        // The engine makes the selection in its own time; opening the menu earlier could find Copy
        // still disabled.
        WaitUntil([&] { return m_dlg->m_browser->page()->hasSelection(); });
        // Emptied after the selection is made, so text found later can only have come from the
        // menu's Copy.
        QApplication::clipboard()->clear();
        RightClickInPage(
            m_dlg->m_browser,
            [&](QMenu* menu) {
                for (QAction* a : menu->actions()) {
                    if (a->objectName() == QLatin1String("pageCopy")) {
                        // Read before the action is triggered, to tell a disabled Copy from one
                        // that ran and copied nothing.
                        copyEnabled = a->isEnabled();
                        menu->close();
                        a->trigger();
                        return;
                    }
                }
                menu->close();
            },
            shown);
        // The text reaches the clipboard after trigger has returned, so the test waits for it
        // before reading.
        WaitUntil([&] { return !QApplication::clipboard()->text().isEmpty(); });
        copied = QApplication::clipboard()->text();
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(copyEnabled) << "Copy was offered disabled with text selected";
    EXPECT_TRUE(copied.contains("Riverside Market")) << copied.toStdString();
}
#endif

// The geometry of the browser and the five buttons.
std::vector<QRect> Layout(CReportDlg& dlg) {
    std::vector<QRect> rects;
    for (int id : {IDC_BROWSER, IDOK, IDC_PRINT_PREVIEW, IDC_PRINT, IDC_SAVE, IDC_EMAIL})
        rects.push_back(dlg.GetDlgItem(id) ? dlg.GetDlgItem(id)->geometry() : QRect());
    return rects;
}

TEST_F(WindowAtTheKeyboard, TheFirstLayoutIsTheOneAResizeToTheSameSizeGives) {
    std::vector<QRect> first, again;
    QSize shown;
    RunLoaded([&] {
        first = Layout(*m_dlg);
        shown = m_dlg->size();
        // The window has to leave its size first, as a resize to the current size would change
        // nothing and lay nothing out.
        m_dlg->resize(shown.width() - 30, shown.height() - 20);
        WaitUntil([&] { return m_dlg->size() != shown; });
        m_dlg->resize(shown);
        // The layout is read only after the old size is back, so both lists belong to the same
        // window size.
        WaitUntil([&] { return m_dlg->size() == shown; });
        again = Layout(*m_dlg);
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_EQ(first, again);
    ASSERT_EQ(first.size(), 6u);
    // The browser's margins: 5 pixels left, top and bottom, 10 to the button column.
    EXPECT_EQ(first[0].topLeft(), QPoint(5, 5));
    // QRect::bottom() is the last row inside the rectangle. In a window 400 high it has to be 394,
    // which leaves rows 395 to 399, five pixels.
    EXPECT_EQ(first[0].bottom(), shown.height() - 6);
    // right() is inclusive as well, hence the extra 1: a browser ending at column 300 and a button
    // starting at 311 have ten columns between them.
    EXPECT_EQ(first[1].left() - first[0].right() - 1, 10);
    EXPECT_EQ(first[3].top() - first[2].bottom() - 1, 5) << "no wider gap above Print";
}

TEST_F(WindowAtTheKeyboard, TheWindowFitsTheAvailableAreaOfItsScreen) {
    QRect frame, area;
    RunLoaded([&] {
        // The fit once the window manager's frame is known comes when that frame does, on a
        // busy machine some turns of the loop after the page: waited for, not counted.
        WaitUntil([&] {
            frame = m_dlg->frameGeometry();
            area = m_dlg->screen()->availableGeometry();
            return area.contains(frame);
        });
        m_dlg->EndDialog(IDOK);
    });
    EXPECT_TRUE(area.contains(frame))
        << "window " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << area.width() << "x" << area.height();
}

} // namespace
