// The exported surface: exactly two functions, callable from C, safe with null arguments, and
// returning when the window closes.
#include "bytes.h"
#include "modal.h"
#include "process.h"
#include "source_dir.h"
#include "temp_folder.h"
#include "tessarel/tessarel.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

using tessarel::test::WaitUntil;

namespace {

// A program's standard output (with its standard error when merged), run without a shell.
tessarel::test::RunResult
RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
           tessarel::test::ErrorOutput errors = tessarel::test::ErrorOutput::Separate) {
    tessarel::test::Command c;
    c.argv = argv;
    c.env = env;
    c.errors = errors;
    // By default the two streams stay apart, so that a warning from nm cannot be taken for a line
    // of its symbol table.
    return tessarel::test::Run(c);
}

using tessarel::test::Exists;

// The comparison is between whole sets, so an additional exported symbol fails the test just as a
// missing one does.
TEST(Exports, TheLibraryDefinesExactlyTheTwoFunctions) {
    const std::string out =
        RunCommand({"/usr/bin/nm", "-D", "--defined-only", TESSAREL_LIBRARY}).out;
    std::set<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        // nm prints address, type and name for a defined symbol. A line with fewer fields leaves
        // name empty and is skipped.
        fields >> address >> type >> name;
        if (!name.empty())
            names.insert(name + " " + type);
    }
    // The type is part of each entry: T is a global symbol in the code section, so a function
    // exported as weak would not match.
    EXPECT_EQ(names, (std::set<std::string>{"TessarelDlg T", "TessarelDlgEx T"})) << out;
}

// Gives each test a temporary folder of its own as TMPDIR and a way to close the window. The
// library is called in this process and blocks until its window closes, so whatever closes it has
// to be arranged before the call.
class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        // Under the caller's TMPDIR, not the previous test's folder.
        ASSERT_NO_THROW(m_folder =
                            std::make_unique<tessarel::test::TempFolder>("tessarel-entry-test"));
        m_base = m_folder->path();
        ::setenv("TMPDIR", m_base.c_str(), 1);
    }
    void TearDown() override { m_folder.reset(); }
    // Callers append a file name directly, so the returned path has to end with a slash.
    std::string folder() const { return tessarel::test::PrivateFolderIn(m_base); }

    // Closes the next "Incident Report" window with close once it is up.
    std::shared_ptr<bool> CloseWindowWith(std::function<void(QDialog*)> close) {
        // The flag is shared because the callback runs after this function has returned. The test
        // reads it once the library call is over; if it is still false, no matching window was
        // seen.
        auto seen = std::make_shared<bool>(false);
        tessarel::test::WhenModal(
            [](QWidget* w) {
                // The title tells the report window from other modal windows, and the cast makes
                // sure that close receives a real QDialog.
                return w->windowTitle() == "Incident Report" && qobject_cast<QDialog*>(w);
            },
            [seen, close](QWidget* w) {
                *seen = true;
                // Let the window finish starting before it is closed.
                QTimer::singleShot(300, w, [w, close] { close(qobject_cast<QDialog*>(w)); });
            });
        return seen;
    }
    std::unique_ptr<tessarel::test::TempFolder> m_folder;
    std::string m_base;
};

TEST_F(Entry, EveryArgumentNullOpensAndReturns) {
    const auto seen = CloseWindowWith([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    TessarelDlg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(*seen);
    const auto seenEx = CloseWindowWith([](QDialog* d) { d->close(); });
    TessarelDlgEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                  nullptr, nullptr);
    EXPECT_TRUE(*seenEx);
    // No image was passed to either call, so no copy of one may turn up in the private folder.
    EXPECT_FALSE(Exists(folder() + "image.jpg"));
}

TEST_F(Entry, ReturnsWhenClosedWithTheReportFileGoneAndTheCopiesKept) {
    const std::string src = tessarel::test::SourceDir();
    const std::string t = tessarel::test::ReadBytes(src + "/samples/template.htm");
    // Each byte becomes one UTF-16 unit, here and for the two paths below, which gives the right
    // text only while they are ASCII.
    std::u16string tmpl(t.begin(), t.end());
    const std::string image8 = src + "/samples/frame.jpg", logo8 = src + "/samples/logo.png";
    const std::u16string image(image8.begin(), image8.end()), logo(logo8.begin(), logo8.end());
    // The null is an entry of the list, not its end: the count of 2 below includes it.
    const char16_t* lines[] = {u"MILK 3.49", nullptr};
    const TessarelStrings receipt{lines, 2};
    bool reportExisted = false;
    // Capturing by reference works because the call below returns only after the window has
    // closed, while these locals still exist. The report file is looked for before the click,
    // since it has to be gone afterwards.
    const auto seen = CloseWindowWith([&](QDialog* d) {
        reportExisted = Exists(folder() + "tempIncident.htm");
        // The button is found by its object name; if that changes in the window, findChild returns
        // null here.
        d->findChild<QPushButton*>("ctl1")->click();
    });
    TessarelDlgEx(image.c_str(), &receipt, u"Site", u"Cam", u"Date", nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, logo.c_str(), tmpl.c_str(), 1,
                  u"mail.example.com", u"ops@example.com", u"ops", u"secret", nullptr);
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(reportExisted);
    EXPECT_FALSE(Exists(folder() + "tempIncident.htm"));
    EXPECT_TRUE(Exists(folder() + "image.jpg"));
    EXPECT_TRUE(Exists(folder() + "logo.png"));
}

// A private folder open to others is never written into: the window opens on a fresh folder of
// its own, and the call returns when it closes.
TEST_F(Entry, ARefusedTemporaryFolderIsLeftAloneAndTheWindowOpens) {
    ::mkdir(folder().c_str(), 0777);
    ::chmod(folder().c_str(), 0777);
    const auto seen = CloseWindowWith([](QDialog* d) { d->close(); });
    TessarelDlg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, u"<title></title>", nullptr);
    EXPECT_TRUE(*seen);
    // Still empty after the call, so nothing was written into the folder that was open to
    // everyone.
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

// A temporary folder that cannot be made is told before any window, and the host survives.
TEST_F(Entry, ATemporaryFolderThatCannotBeMadeIsToldAndTheHostSurvives) {
    // This folder is never created, so making a private folder inside it fails with ENOENT, whose
    // system text is looked for below.
    const std::string base = m_base + "/missing";
    ::setenv("TMPDIR", base.c_str(), 1);
    // Set up before the call, because the message box blocks it until answered.
    const auto box = tessarel::test::AnswerNextMessageBox();
    TessarelDlg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, u"<title></title>", nullptr);
    EXPECT_TRUE(box->seen);
    EXPECT_TRUE(box->text.contains(QString::fromStdString(base))) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains("No such file")) << box->text.toStdString();
}

// The host runs as a separate process and prints "returned" only after TessarelDlg comes back.
// That word together with exit status zero shows that the library neither ended the process nor
// crashed it. The streams are merged so that both texts can be searched in one string.
TEST(CHost, WithoutADisplayTheCallSaysSoAndReturns) {
    const tessarel::test::RunResult run =
        RunCommand({TESSAREL_HOST_C}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},
                   tessarel::test::ErrorOutput::Merged);
    const std::string& out = run.out;
    EXPECT_TRUE(run.exitedZero()) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("returned"), std::string::npos) << out;
}

} // namespace
