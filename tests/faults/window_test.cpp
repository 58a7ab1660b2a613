// Exceptions inside the windows and at the exported boundary, each exported argument in its own
// member of the window, and ill-formed UTF-16 in a mail that really goes out. A fault hook
// (faultpoint.h) makes one named step throw; the window must show the error in an "Incident
// Report" message box and stay usable, and an exported call must return with the host alive.
#include "dialogs.h"
#include "faultpoint.h"
#include "faults_support.h"
#include "mail.h"
#include "mapimail.h"
#include "modal.h"
#include "qstringconversion.h"
#include "registeredmessage.h"
#include "reportdlg.h"
#include "row_name.h"
#include "tessarel/tessarel.h"
#include "webbrowser2.h"
#include "window_driver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>

using namespace tessarel::faults;
using tessarel::test::MessageBoxSeen;
using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

using namespace tessarel::res;

using tessarel::test::ControlName;

namespace {

// Opens real report windows, makes one guarded step throw, and checks what the user and the
// calling program are left with. Arm fills the shared g_armed and installs ThrowingHook, which
// throws when the step's name matches. DoModal and the exported calls block, so whatever acts on
// an open window is queued beforehand with a timer or WhenModal. Boxes answers and records the
// message boxes, which lets the nested loops end, and most assertions run once the blocking call
// has returned. The last two groups arm no fault: one compares the window's members with the
// arguments, the other reads back a delivered mail.
enum class Throw { Runtime, BadAlloc, NotAnException };

// The armed fault: the step named `where` throws, `times` times.
struct Armed {
    // Compared as a whole with the name that the step passes to the hook. It is also the tail of
    // the Runtime message, so the expected texts in the tables depend on it.
    std::string where;
    Throw kind = Throw::Runtime;
    // Counts down with each throw. At 0 the hook just returns, so later commands, such as the one
    // that closes the window, work normally.
    int times = 0;
    // Tests compare this with 1 to tell a fault that fired from a step that was not reached.
    int hits = 0;
};
// At file scope because ThrowingHook is a plain function that receives nothing but the step name.
// Arm replaces the whole record; the fixture clears the hook pointer and leaves this record as it
// is.
Armed g_armed;

// Runs inside the guarded code. After Arm("a command"), a call with "the composer" returns, the
// first call with "a command" throws, and a second one returns because times is 0 by then.
void ThrowingHook(const char* where) {
    if (g_armed.times <= 0 || g_armed.where != where)
        return;
    // The counters change before the throw, since nothing after it runs. Code that reaches the
    // same step again while the exception is being handled therefore gets no second throw.
    --g_armed.times;
    ++g_armed.hits;
    switch (g_armed.kind) {
    case Throw::Runtime:
        throw std::runtime_error("injected fault in " + g_armed.where);
    case Throw::BadAlloc:
        // Carries no text of ours, so the expected text in the rows is the standard library's own
        // what().
        throw std::bad_alloc();
    case Throw::NotAnException:
        // An int has no what() and passes by a catch of std::exception, so a catch-all has to stop
        // it. The rows expect a fixed phrase for it instead of the injected text.
        throw 42;
    }
}

// Arms exactly one throw and resets hits. The braces fill Armed by position (where, kind, times,
// hits), so a new member of Armed has to be added here in the same order.
void Arm(const std::string& where, Throw kind = Throw::Runtime) {
    g_armed = {where, kind, 1, 0};
    tessarel::seam::g_faultHook = ThrowingHook;
}

// Every message box that comes up, answered with OK.
class Boxes {
public:
    // Watching starts with construction, so the object has to exist before the step that raises a
    // box.
    Boxes() { Next(); }
    // A watcher queued by Next can outlive this object. Clearing the shared flag makes its
    // predicate refuse later boxes and keeps it from calling Next on a destroyed object.
    ~Boxes() { *m_alive = false; }
    // Returns a copy, because the list can grow while the caller runs a nested event loop. Call it
    // again for the current state.
    std::vector<MessageBoxSeen> seen() const { return *m_seen; }
    // Counts boxes since construction, not new ones: with n = 1 it holds at once if a box has
    // already been answered.
    bool WaitFor(std::size_t n, int timeoutMs = 20000) {
        return WaitUntil([&] { return m_seen->size() >= n; }, timeoutMs);
    }

private:
    // Registers a watcher for one box, whose action registers the next, so a test that raises
    // several boxes gets them answered in turn.
    void Next() {
        // Local copies for the lambdas to capture: they may run after the object is gone, when its
        // members can no longer be read.
        auto seen = m_seen;
        auto alive = m_alive;
        // A box of a later test is not this one's to answer.
        WhenModal(
            [alive](QWidget* w) { return *alive && qobject_cast<QMessageBox*>(w) != nullptr; },
            [this, seen, alive](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Recorded before accept(), so code that resumes once the box has closed already
                // finds it in the list.
                seen->push_back({true, box->windowTitle(), box->text(), box->icon()});
                box->accept();
                // The object is used just while the flag is true; otherwise the chain ends here.
                if (*alive)
                    Next();
            },
            60000);
    }
    std::shared_ptr<std::vector<MessageBoxSeen>> m_seen =
        std::make_shared<std::vector<MessageBoxSeen>>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Base of the tests in this file. It supplies a template, a one-line receipt and a default mail
// server address; a test that sends mail puts its own server in m_server before it builds the
// window.
class FaultTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        ::setenv("TESSAREL_MAPI_LIBRARY", "", 1);
        tessarel::seam::g_faultHook = nullptr;
        m_template = CString(SampleTemplate());
        m_lines.Add(u"MILK 3.49");
    }
    // The hook goes first, so nothing that the base class does while tearing down can meet an
    // injected fault.
    void TearDown() override {
        tessarel::seam::g_faultHook = nullptr;
        ScratchTest::TearDown();
    }
    // The caller owns the window and has to keep it until DoModal has returned. The window is
    // given the address of m_lines, so the lines are filled before this call. The designated
    // initialisers have to follow the member order of IncidentArgs.
    std::unique_ptr<CReportDlg> Make(const CString& tmpl) {
        return std::make_unique<CReportDlg>(
            tessarel::IncidentArgs{.receiptLines = &m_lines,
                                   .site = u"Riverside Market",
                                   .camera = u"CAM 04",
                                   .date = u"2026-11-27",
                                   .liability = u"Confidential.",
                                   .reportHtml = tmpl,
                                   .mail = {.server = m_server, .sender = u"ops@example.com"}},
            nullptr);
    }
    CString m_template;
    CString m_server = u"127.0.0.1:1";
    CStringArray m_lines;
};

// Finds the child by the object name that ControlName makes from the id. An id that the window
// lacks gives null, so pass ids that it has.
QPushButton* Button(QWidget* w, int id) {
    return w->findChild<QPushButton*>(ControlName(id));
}

// ---- U1: an exception inside each kind of handler ----------------------------------------

struct HandlerRow {
    const char* name;
    const char* where; // the guarded step that throws
    Throw kind;
    // Makes the handler run, with the fault armed inside; the window is up.
    std::function<void(CReportDlg&)> provoke;
    // The whole text of the first message box, compared exactly.
    const char* expectedText;
    // Without this GoogleTest would print a failing row as raw bytes.
    friend void PrintTo(const HandlerRow& r, std::ostream* os) { *os << r.name; }
};

// Presses "Email..." and, in the compose dialog, runs act.
void InComposeDialog(CReportDlg& dlg, std::function<void(QWidget*)> act) {
    // The watcher is registered before the click, because the click opens a modal dialog and does
    // not return until that dialog closes.
    WhenModal(
        [](QWidget* w) { return w->windowTitle() == QStringLiteral("E-mail Incident Report"); },
        [act](QWidget* w) { QTimer::singleShot(100, w, [w, act] { act(w); }); });
    // act runs 100 ms after the compose dialog has come up, inside its event loop. It has to close
    // the dialog, or this click does not return.
    Button(&dlg, IDC_EMAIL)->click();
}

// Each row arms its fault directly before the action that should meet it, so that an earlier
// command in the same row does not use up the single throw.
const HandlerRow kHandlerRows[] = {
    {"button_command", "a command", Throw::Runtime,
     [](CReportDlg& dlg) {
         Arm("a command");
         Button(&dlg, IDC_SAVE)->click(); // Save...
     },
     "injected fault in a command"},
    {"button_command_not_an_exception", "a command", Throw::NotAnException,
     [](CReportDlg& dlg) {
         Arm("a command", Throw::NotAnException);
         Button(&dlg, IDC_PRINT)->click(); // Print
     },
     "An unexpected error occurred in a command."},
    {"on_size", "the window's layout", Throw::Runtime,
     [](CReportDlg& dlg) {
         Arm("the window's layout");
         // Both sides change because Qt sends no resize event for a size that stays the same.
         dlg.resize(dlg.width() + 40, dlg.height() + 30);
     },
     "injected fault in the window's layout"},
    {"email_feedback_message", "a posted message", Throw::Runtime,
     [](CReportDlg& dlg) {
         Arm("a posted message");
         // Posted, not called directly: the handler runs when the event loop turns, which is why
         // the test waits for the hit instead of checking it as soon as provoke returns.
         tessarel::ui::PostMessage(QPointer<QWidget>(&dlg), static_cast<int>(g_uEmailFeedbackMsg),
                                   0, 0);
     },
     "injected fault in a posted message"},
    {"compose_dialog_on_ok", "a command", Throw::Runtime,
     [](CReportDlg& dlg) {
         InComposeDialog(dlg, [](QWidget* compose) {
             compose->findChild<QLineEdit*>(ControlName(IDC_TO))->setText("ops@example.com");
             // Armed after the dialog has opened, since "Email..." is itself a button command and
             // would take the throw meant for OK.
             Arm("a command");
             Button(compose, IDOK)->click();
             // Still usable: it takes the next command.
             Button(compose, IDCANCEL)->click();
         });
     },
     "injected fault in a command"},
    {"compose_dialog_address_book_button", "a command", Throw::BadAlloc,
     [](CReportDlg& dlg) {
         InComposeDialog(dlg, [](QWidget* compose) {
             Arm("a command", Throw::BadAlloc);
             Button(compose, IDC_ADDRESS_TO)->click();
             // The one throw is spent, so Cancel goes through, closes the dialog and lets
             // InComposeDialog return.
             Button(compose, IDCANCEL)->click();
         });
     },
     "std::bad_alloc"},
};

class HandlerFault : public FaultTest, public ::testing::WithParamInterface<HandlerRow> {};

// DoModal blocks while a timer provokes the fault and Boxes answers the box. The script then waits
// for the report window to be in front again and presses Close. If Close did not work, DoModal
// would not return.
TEST_P(HandlerFault, IsShownAndTheWindowStaysUsable) {
    const HandlerRow& r = GetParam();
    auto dlg = Make(m_template);
    Boxes boxes;
    bool closedByCommand = false;
    // The timer fires inside DoModal's event loop, when the window is up. The locals captured by
    // reference live until DoModal has returned.
    QTimer::singleShot(300, dlg.get(), [&] {
        r.provoke(*dlg);
        // The provoked handler has run (the message box is modal inside it, answered by Boxes);
        // a second command still works: Close.
        WaitUntil([&] { return g_armed.hits > 0 && !boxes.seen().empty(); }, 20000);
        // The message box, or the compose dialog below it, may still be in front. Close is pressed
        // after both are gone.
        WaitUntil([&] { return QApplication::activeModalWidget() == dlg.get(); }, 20000);
        // A separate timer event, so that Close runs after this script and the handler it provoked
        // have returned.
        QTimer::singleShot(200, dlg.get(), [&] {
            // Set before the click, so it proves that the script got this far; that the click
            // closed the window is proved by DoModal returning.
            closedByCommand = true;
            Button(dlg.get(), 1)->click();
        });
    });
    dlg->DoModal();
    EXPECT_TRUE(closedByCommand) << r.name << ": the window did not take the second command";
    EXPECT_EQ(g_armed.hits, 1) << r.name << ": the handler did not run inside the guard";
    const auto seen = boxes.seen();
    ASSERT_FALSE(seen.empty()) << r.name << ": no message box";
    EXPECT_EQ(seen[0].title.toStdString(), "Incident Report") << r.name;
    EXPECT_EQ(seen[0].text.toStdString(), r.expectedText) << r.name;
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, HandlerFault, ::testing::ValuesIn(kHandlerRows),
                         tessarel::test::RowName());

TEST_F(FaultTest, InitDialogFaultIsShownAndTheWindowStillOpensAndCloses) {
    // Armed before the window is built, so the fault is in place whenever the initialisation step
    // runs.
    Arm("the dialog's initialisation");
    auto dlg = Make(m_template);
    Boxes boxes;
    bool opened = false;
    // Matched by address, so the message box, which is modal too, is not taken for the window.
    WhenModal([&](QWidget* w) { return w == dlg.get(); },
              [&](QWidget*) {
                  opened = true;
                  QTimer::singleShot(200, dlg.get(), [&] { Button(dlg.get(), 1)->click(); });
              });
    dlg->DoModal();
    EXPECT_TRUE(opened);
    // Exactly one box: a second would mean that the failure was reported twice or led to another.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Incident Report");
    EXPECT_EQ(boxes.seen()[0].text.toStdString(), "injected fault in the dialog's initialisation");
}

// A web-engine callback: the page's link handler runs inside the engine's navigation request.
TEST_F(FaultTest, ALinkHandlerThatThrowsIsShownAndTheWindowStaysUsable) {
    std::u16string tmpl = SampleTemplate();
    const auto body = tmpl.find(u"<BODY");
    ASSERT_NE(body, std::u16string::npos);
    // The search for '>' starts at the tag, which may have attributes, and the link goes in one
    // place after it. With "<BODY>" at index 100, '>' is at 105 and the link starts at 106.
    tmpl.insert(tmpl.find(u'>', body) + 1,
                u"<a href=\"https://example.invalid/incident\" style=\"display:block;position:"
                u"absolute;left:0;top:0;width:400px;height:80px;z-index:99;background:#fff\">"
                u"LINK</a>");
    auto dlg = Make(CString(tmpl));
    Boxes boxes;
    int opened = 0;
    bool closedByCommand = false;
    QTimer::singleShot(300, dlg.get(), [&] {
        // A failed ASSERT_ leaves this lambda, not the test. The window then stays open until the
        // 60-second timer below ends it.
        ASSERT_NE(dlg->m_browser, nullptr);
        dlg->m_browser->setLinkOpener([&](const QUrl&) {
            ++opened;
            throw std::runtime_error("injected fault in the link handler");
        });
        // Waits for the page's text, since a click on a page that has not loaded would find no
        // link.
        const QString text =
            ShownText(dlg.get(), [](const QString& t) { return t.contains("LINK"); });
        EXPECT_TRUE(text.contains("LINK")) << text.toStdString();
        // The web view hands its input to a child widget, its focus proxy. Mouse events sent to
        // the view itself do not reach the page.
        QWidget* surface = dlg->m_browser->view()->focusProxy();
        ASSERT_NE(surface, nullptr);
        // The point (60, 30) lies inside the link, which covers 400 by 80 pixels from the top left
        // corner.
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
        // The engine handles the click asynchronously, so the link handler and its box come after
        // mouseClick has returned.
        WaitUntil([&] { return !boxes.seen().empty(); }, 20000);
        WaitUntil([&] { return QApplication::activeModalWidget() == dlg.get(); }, 20000);
        closedByCommand = true;
        Button(dlg.get(), 1)->click();
    });
    // If the script stops early, this ends the window, so the test fails with its messages instead
    // of hanging.
    QTimer::singleShot(60000, dlg.get(), [&] { dlg->EndDialog(IDCANCEL); });
    dlg->DoModal();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(closedByCommand);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Incident Report");
    EXPECT_EQ(boxes.seen()[0].text.toStdString(), "injected fault in the link handler");
}

// ---- U2: an exception on its way to an exported function ---------------------------------

struct BoundaryRow {
    const char* name;
    const char* where;
    Throw kind;
    bool windowOpens; // the composer's fault is caught in the window; the record's is not
    // For the rows without a window this text is also looked for in stderr.
    const char* expectedText;
    friend void PrintTo(const BoundaryRow& r, std::ostream* os) { *os << r.name; }
};

// The two int rows expect different phrases because different guards catch them: the composer runs
// within the dialog's initialisation, while the record fails outside the window and is caught at
// the exported function.
const BoundaryRow kBoundaryRows[] = {
    {"composer_runtime_error", "the composer", Throw::Runtime, true,
     "injected fault in the composer"},
    {"composer_bad_alloc", "the composer", Throw::BadAlloc, true, "std::bad_alloc"},
    {"composer_not_an_exception", "the composer", Throw::NotAnException, true,
     "An unexpected error occurred in the dialog's initialisation."},
    {"record_runtime_error", "the incident record", Throw::Runtime, false,
     "injected fault in the incident record"},
    {"record_bad_alloc", "the incident record", Throw::BadAlloc, false, "std::bad_alloc"},
    {"record_not_an_exception", "the incident record", Throw::NotAnException, false,
     "the incident report failed for an unknown reason"},
};

class BoundaryFault : public FaultTest, public ::testing::WithParamInterface<BoundaryRow> {};

// In the composer rows the window opens and ReadAndClose has to close it before the call returns.
// In the record rows the call returns without a window.
TEST_P(BoundaryFault, IsCaughtAndTheCallReturns) {
    const BoundaryRow& r = GetParam();
    Arm(r.where, r.kind);
    Boxes boxes;
    const auto window = ReadAndClose(folder() + "tempIncident.htm");
    const std::u16string tmpl = SampleTemplate();
    testing::internal::CaptureStderr();
    // Apart from the site and the template, the arguments are null or 0. The second call below
    // does the same and still has to give a window with a report.
    TessarelDlgEx(nullptr, nullptr, u"Riverside Market", nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, tmpl.c_str(), 0, nullptr,
                  nullptr, nullptr, nullptr, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    // In the record rows this watcher has matched nothing and may still be waiting. Disarmed, it
    // cannot take the second call's window from the watcher made for it.
    window->armed = false;
    EXPECT_EQ(g_armed.hits, 1) << r.name;
    EXPECT_EQ(window->seen, r.windowOpens) << r.name;
    // Gives a late box up to 2 seconds. The result is not needed, because the size check that
    // follows reports a missing box.
    boxes.WaitFor(1, 2000);
    ASSERT_EQ(boxes.seen().size(), 1u) << r.name;
    EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Incident Report") << r.name;
    EXPECT_EQ(boxes.seen()[0].text.toStdString(), r.expectedText) << r.name;
    if (!r.windowOpens) {
        EXPECT_NE(err.find(r.expectedText), std::string::npos)
            << r.name << ": stderr [" << err << "]";
    }
    // The host goes on: a second call works.
    tessarel::seam::g_faultHook = nullptr;
    const auto again = ReadAndClose(folder() + "tempIncident.htm");
    TessarelDlg(nullptr, nullptr, u"Riverside Market", nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, tmpl.c_str(), nullptr);
    // seen alone would pass for a window that opened without its report file; hadReport asks for
    // the file as well.
    EXPECT_TRUE(again->seen && again->hadReport) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BoundaryFault, ::testing::ValuesIn(kBoundaryRows),
                         tessarel::test::RowName());

// ---- Each argument of an exported call in its own member of the window -------------------

struct ExportRow {
    const char* name;
    bool ex; // TessarelDlgEx, else TessarelDlg
    // TessarelDlg is given no mail settings, so its window has to ask for them (1); with
    // TessarelDlgEx it does not (0).
    int ask;
    int authenticate;
    // The mail texts the window holds: server, sender, user, password.
    std::array<const char*, 4> mail;
    friend void PrintTo(const ExportRow& r, std::ostream* os) { *os << r.name; }
};

// The mail texts have to equal those passed in the TessarelDlgEx call below; change both together.
const ExportRow kExportRows[] = {
    {"TessarelDlg", false, 1, 0, {"", "", "", ""}},
    {"TessarelDlgEx", true, 0, 1, {"127.0.0.1:1", "ops@example.com", "ops", "secret"}},
};

class ExportedArguments : public FaultTest, public ::testing::WithParamInterface<ExportRow> {};

// The text arguments all differ, even where the form is alike, such as 14:32:07 for the frame and
// 14:31:52 for the transaction, so two swapped arguments show up in the comparison.
TEST_P(ExportedArguments, ReachTheirOwnMembers) {
    const ExportRow& r = GetParam();
    const std::u16string image = Widen(SourceDir() + "/samples/frame.jpg");
    const std::u16string logo = Widen(SourceDir() + "/samples/logo.png");
    const std::u16string tmpl = SampleTemplate();
    const char16_t* items[] = {u"MILK", u"TOTAL"};
    const TessarelStrings receipt{items, 2};

    struct Held {
        bool seen = false;
        std::map<std::string, std::string> texts;
        // -1 is neither of the expected values 0 and 1, so a value that was not read fails the
        // test.
        int ask = -1, authenticate = -1;
        std::vector<std::string> lines;
        bool imageCopied = false, logoCopied = false;
    };
    // Shared with the watcher, which may still be pending when a failed test has returned.
    auto held = std::make_shared<Held>();
    WhenModal([](QWidget* w) { return IsReportWindow(w); },
              [held](QWidget* w) {
                  auto* dlg = dynamic_cast<CReportDlg*>(w);
                  if (!dlg)
                      return;
                  held->seen = true;
                  // The values are copied out while the window is up, because the test has no hold
                  // on the window once the exported call has returned.
                  held->texts = {{"site", dlg->m_strSite.ToUtf8()},
                                 {"camera", dlg->m_strCamera.ToUtf8()},
                                 {"date", dlg->m_strDate.ToUtf8()},
                                 {"frameTime", dlg->m_strFrameTime.ToUtf8()},
                                 {"siteNumber", dlg->m_strSiteNumber.ToUtf8()},
                                 {"description", dlg->m_strDescription.ToUtf8()},
                                 {"transaction", dlg->m_strTransaction.ToUtf8()},
                                 {"transactionTime", dlg->m_strTransactionTime.ToUtf8()},
                                 {"terminal", dlg->m_strTerminal.ToUtf8()},
                                 {"liability", dlg->m_strLiability.ToUtf8()},
                                 {"imagePath", dlg->m_strImagePath.ToUtf8()},
                                 {"logoPath", dlg->m_strLogoPath.ToUtf8()},
                                 {"server", dlg->m_strMailServer.ToUtf8()},
                                 {"sender", dlg->m_strMailSender.ToUtf8()},
                                 {"user", dlg->m_strMailUser.ToUtf8()},
                                 {"password", std::string(dlg->m_strMailPassword.view())}};
                  held->ask = dlg->m_bAskMailSettings;
                  held->authenticate = dlg->m_bMailAuthenticate;
                  for (const CString& line : dlg->m_aReceiptLines)
                      held->lines.push_back(line.ToUtf8());
                  held->imageCopied = dlg->ImageCopied();
                  held->logoCopied = dlg->LogoCopied();
                  // Ends the window's modal loop, so that the exported call can return.
                  qobject_cast<QDialog*>(w)->reject();
              });
    if (r.ex)
        TessarelDlgEx(image.c_str(), &receipt, u"Riverside Market", u"CAM 04", u"2026-11-27",
                      u"14:32:07", u"0412", u"first\r\nsecond", u"T-118734", u"14:31:52", u"POS 2",
                      u"Confidential.", logo.c_str(), tmpl.c_str(), 1, u"127.0.0.1:1",
                      u"ops@example.com", u"ops", u"secret", nullptr);
    else
        TessarelDlg(image.c_str(), &receipt, u"Riverside Market", u"CAM 04", u"2026-11-27",
                    u"14:32:07", u"0412", u"first\r\nsecond", u"T-118734", u"14:31:52", u"POS 2",
                    u"Confidential.", logo.c_str(), tmpl.c_str(), nullptr);

    ASSERT_TRUE(held->seen) << r.name << ": no report window came up";
    // The paths are the two values that differ from what went in: samples/frame.jpg is expected
    // back as image.jpg, and samples/logo.png as logo.png, both in folder().
    const std::map<std::string, std::string> expected = {{"site", "Riverside Market"},
                                                         {"camera", "CAM 04"},
                                                         {"date", "2026-11-27"},
                                                         {"frameTime", "14:32:07"},
                                                         {"siteNumber", "0412"},
                                                         {"description", "first\r\nsecond"},
                                                         {"transaction", "T-118734"},
                                                         {"transactionTime", "14:31:52"},
                                                         {"terminal", "POS 2"},
                                                         {"liability", "Confidential."},
                                                         {"imagePath", folder() + "image.jpg"},
                                                         {"logoPath", folder() + "logo.png"},
                                                         {"server", r.mail[0]},
                                                         {"sender", r.mail[1]},
                                                         {"user", r.mail[2]},
                                                         {"password", r.mail[3]}};
    EXPECT_EQ(held->texts, expected) << r.name;
    EXPECT_EQ(held->ask, r.ask) << r.name;
    EXPECT_EQ(held->authenticate, r.authenticate) << r.name;
    EXPECT_EQ(held->lines, (std::vector<std::string>{"MILK", "TOTAL"})) << r.name;
    EXPECT_TRUE(held->imageCopied && held->logoCopied) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ExportedArguments, ::testing::ValuesIn(kExportRows),
                         tessarel::test::RowName());

// ---- H3: ill-formed UTF-16 in a mail sent over SMTP --------------------------------------

TEST_F(FaultTest, IllFormedUnitsGoOutAsReplacementCharactersAndTheMailArrives) {
    const QString store = QString::fromStdString(scratch("mail"));
    QDir().mkpath(store);
    // Optional, so that a failed start can be reported as a test failure and the server can be
    // destroyed before the stored mail is read.
    std::optional<tessarel::test::SmtpServer> sink;
    try {
        sink.emplace("smtp_server.py", tessarel::test::NumberedStoreArgs(store.toStdString()));
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    ASSERT_TRUE(sink.has_value()) << "no SMTP server";
    // The port is known once the server runs, so the address is set here, before the window's
    // arguments are built.
    m_server = CString(u"127.0.0.1:") + tessarel::FromQString(QString::number(sink->Port()));

    // Holds a lone high surrogate (D800 before B), a lone low one (DC00 before C), and a pair in
    // the wrong order (DC00 D800), which does not form a character.
    const std::u16string odd = std::u16string(u"A") + char16_t(0xD800) + u"B" + char16_t(0xDC00) +
                               u"C" + char16_t(0xDC00) + char16_t(0xD800) + u"D";
    m_lines.RemoveAll();
    m_lines.Add(CString(u"RCPT" + odd));
    auto dlg = std::make_unique<CReportDlg>(
        tessarel::IncidentArgs{.receiptLines = &m_lines,
                               .site = (u"SITE" + odd).c_str(),
                               .camera = u"CAM 04",
                               .date = u"2026-11-27",
                               .reportHtml = m_template,
                               .mail = {.server = m_server, .sender = u"ops@example.com"}},
        nullptr);
    Boxes boxes;
    BOOL sent = FALSE;
    bool threw = false;
    QTimer::singleShot(300, dlg.get(), [&] {
        // Qt does not support exceptions that leave a handler called by its event loop, so one is
        // turned into a flag that is checked after DoModal.
        try {
            sent =
                dlg->SendMailViaCdo((u"SUBJ" + odd).c_str(),
                                    (u"NOTE" + odd + u"\r\n" + std::u16string(u"x\0y", 3)).c_str(),
                                    u"audit@example.com", nullptr);
        } catch (...) {
            threw = true;
        }
        // Outside the try block, so the window closes whether the mail was sent or an exception
        // came.
        Button(dlg.get(), 1)->click();
    });
    dlg->DoModal();
    sink.reset();
    EXPECT_FALSE(threw);
    EXPECT_TRUE(sent);
    ASSERT_FALSE(boxes.seen().empty());
    // The icon separates the success notice from an error; on a mismatch the box's text is
    // printed, to show the reason.
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information) << boxes.seen()[0].text.toStdString();

    const QString eml = store + "/1.eml";
    QFile raw(eml);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << "no mail arrived";
    const QByteArray bytes = raw.readAll();
    // Surrogates encoded as if they were characters (ED A0 80 ...) are not UTF-8.
    EXPECT_FALSE(bytes.contains("\xED\xA0") || bytes.contains("\xED\xB0")) << "raw surrogates";
    // Quoted-printable text spells such bytes as "=ED=A0", which the raw search above cannot find.
    // Upper case makes the search independent of how the hex digits were written.
    EXPECT_FALSE(bytes.toUpper().contains("=ED=A0") || bytes.toUpper().contains("=ED=B0"))
        << "quoted-printable surrogates";
    const std::string read = tessarel::test::ReadMail(
        "report", eml.toStdString(), store.toStdString(), std::chrono::seconds(20));
    // If the reader's output is not JSON, this is an empty object; the lookups then give empty
    // strings and the checks fail without a crash.
    const QJsonObject mail = QJsonDocument::fromJson(QByteArray::fromStdString(read)).object();
    const QString html = mail["html"].toString();
    // Each of the four stray units becomes one U+FFFD. The two in a row between C and D show that
    // the reversed pair is neither joined nor merged into one.
    const QString replaced = QStringLiteral("A\uFFFDB\uFFFDC\uFFFD\uFFFDD");
    EXPECT_TRUE(html.contains("SITE" + replaced)) << html.left(400).toStdString();
    EXPECT_TRUE(html.contains("RCPT" + replaced)) << html.left(400).toStdString();
    EXPECT_EQ(mail["subject"].toString().toStdString(), ("SUBJ" + replaced).toStdString());
}

} // namespace
