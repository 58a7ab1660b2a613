// The translations on the Qt side: the .qm files lrelease makes agree with the tables; every
// dialog in every language and in the pseudo-locale shows each label and button whole; German
// from LANG=de_DE.UTF-8 alone, with Qt's own message-box and print-dialog words; Hebrew lays
// the dialogs out right to left.
#include "dialog.h"
#include "dialogs.h"
#include "emaildlg.h"
#include "language.h"
#include "modal.h"
#include "msgbox.h"
#include "process.h"
#include "qstringconversion.h"
#include "stringtable.h"
#include "uilanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace tessarel::res;
using tessarel::test::WaitUntil;
using tessarel::test::WhenModal;

namespace {

// Runs body while dlg is open and returns DoModal's result. DoModal blocks, so the work is queued
// first with a zero timer and fires once the dialog's event loop turns; body then sees controls
// that are laid out and visible. The lambda may capture by reference because dlg and body outlive
// the DoModal call. A failed ASSERT in body leaves only body, so EndDialog still runs and the test
// doesn't hang in the modal loop.
int RunModal(CDialog& dlg, const std::function<void()>& body) {
    QTimer::singleShot(0, [&] {
        WaitUntil([&] { return dlg.isVisible(); }, 10000);
        body();
        dlg.EndDialog(IDCANCEL);
    });
    return dlg.DoModal();
}

// Back to English (and left to right) after every test.
class Language : public testing::Test {
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway doesn't leave its language to
    // the next one in this process. The language is set before ApplyLanguage, which takes no
    // argument and carries the current choice over to Qt.
    void TearDown() override {
        SetCurrentLanguage("");
        tessarel::ui::ApplyLanguage();
    }
};

// ---- lrelease's .qm files

TEST_F(Language, TheQmFilesOfLreleaseGiveTheTextsOfTheTables) {
    const char* build = std::getenv("TESSAREL_TEST_BINARY_DIR");
    // Without the variable the test ends here, rather than blame every .qm file for a path that
    // was never given.
    ASSERT_NE(build, nullptr);
    for (const LanguageTable& t : BuiltInLanguages()) {
        // The file names use an underscore where the codes have a hyphen: "pt-BR" is looked up as
        // tessarel_pt_BR.qm.
        const QString name =
            QString::fromLatin1(t.code).replace(QLatin1Char('-'), QLatin1Char('_'));
        QTranslator qm;
        ASSERT_TRUE(qm.load(QStringLiteral("%1/translations/tessarel_%2.qm")
                                .arg(QString::fromLocal8Bit(build), name)))
            << t.code;
        // The key in the .qm file is the id written in decimal, with no context; dialog texts
        // below are found by their own key instead.
        for (const TranslatedString& e : t.strings)
            EXPECT_EQ(qm.translate(nullptr, std::to_string(e.id).c_str()),
                      tessarel::ToQString(e.text))
                << t.code << " " << e.id;
        for (const TranslatedDialogText& e : t.dialog)
            EXPECT_EQ(qm.translate(nullptr, e.key), tessarel::ToQString(e.text))
                << t.code << " " << e.key;
    }
}

// ---- No clipped controls

// Why a control's text does not show whole in it, or "" when it does: the text's width against
// the room the style leaves for it, and the control inside the dialog.
std::string Cut(QWidget* w, const QWidget* dialog) {
    // The mnemonic's ampersand is not drawn, so it must not count towards the width: "&Drucken" is
    // measured as "Drucken".
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    const QFontMetrics fm(w->font());
    QString text;
    int room = 0;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        text = l->text();
        // The margin lies inside the contents rectangle on both sides, hence twice: 100 pixels
        // with a margin of 3 leave 94 for the text.
        room = l->contentsRect().width() - 2 * l->margin();
        if (!text.isEmpty() && fm.height() > l->contentsRect().height())
            return "too low for a line";
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text = g->title();
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = text;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // A title is measured against the box's width less a flat 16 pixels: a box 200 wide has
        // room for 184.
        room = g->width() - 16;
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        text = b->text();
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = text;
        // Check boxes and radio buttons spend part of their width on the indicator, so the style
        // is asked for the part left to the text. Both are QAbstractButtons too, so they are told
        // apart here and whatever remains counts as a push button.
        const auto element = qobject_cast<QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                             : qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                              : QStyle::SE_PushButtonContents;
        room = b->style()->subElementRect(element, &option, b).width();
    } else {
        // Other widgets, such as edit fields, have no fixed text to clip and pass.
        return "";
    }
    if (text.isEmpty())
        return "";
    // The geometry is relative to the parent, so this holds only for direct children of the
    // dialog, which is what ExpectNothingCut passes. QRect::right() is the last pixel inside: in a
    // dialog 300 wide, 299 still fits and 300 does not.
    const QRect inDialog = w->geometry();
    if (inDialog.left() < 0 || inDialog.right() >= dialog->width())
        return "outside the dialog";
    const int needs = fm.horizontalAdvance(plain(text));
    if (needs > room)
        return "needs " + std::to_string(needs) + " px, has " + std::to_string(room);
    return "";
}

// Checks the direct children only, which keeps their geometry in dialog coordinates and leaves out
// the inner parts of composite widgets. Controls hidden in this variant of the dialog are skipped,
// since their text is not on show.
void ExpectNothingCut(const CDialog& dlg, const std::string& what) {
    int looked = 0;
    for (QWidget* w : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(&dlg))
            continue;
        const std::string why = Cut(w, &dlg);
        ++looked;
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                             : qobject_cast<QAbstractButton*>(w)
                                 ? qobject_cast<QAbstractButton*>(w)->text()
                             : qobject_cast<QGroupBox*>(w) ? qobject_cast<QGroupBox*>(w)->title()
                                                           : QString();
        EXPECT_EQ(why, "") << what << ": \"" << text.toStdString() << "\" ("
                           << w->objectName().toStdString() << ") is cut";
    }
    // Guards against an empty pass: a dialog that came up with hardly any controls would otherwise
    // have nothing to complain about.
    EXPECT_GT(looked, 3) << what;
}

// Language is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EveryDialog : public Language, public testing::WithParamInterface<std::string> {};

TEST_P(EveryDialog, ShowsEveryLabelAndButtonWhole) {
    SetCurrentLanguage(GetParam());
    {
        CDialog report(IDD_REPORT);
        RunModal(report, [&] {
            ExpectNothingCut(report, "the report window");
            auto* close = qobject_cast<QPushButton*>(report.GetDlgItem(IDOK));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(),
                      tessarel::ToQString(TranslateDialogText(IDD_REPORT, 0, u"Close")));
            // The comparison above would also hold if both sides were still English, so the text
            // must differ from the English as well.
            EXPECT_NE(close->text(), QStringLiteral("Close")) << "not translated";
        });
    }
    for (BOOL smtp : {TRUE, FALSE}) {
        CEmailDlg compose(smtp);
        RunModal(compose, [&] {
            ExpectNothingCut(compose, smtp ? "the compose dialog with its SMTP settings"
                                           : "the compose dialog");
            EXPECT_EQ(compose.windowTitle(), tessarel::ToQString(TranslateDialogText(
                                                 IDD_EMAIL, -1, u"E-mail Incident Report")));
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryDialog,
                         testing::Values("qps-ploc", "de", "fr", "es", "it", "nl", "pt-BR", "pl",
                                         "he"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "qps-ploc" becomes "qps_ploc". The cast keeps isalnum from
                             // getting a negative value, which is undefined.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Sets no language itself and needs English to be current, which TearDown restores after the tests
// that change it. Sizes are compared through MapDialogRect, from template units to pixels, so they
// don't depend on the font in use.
TEST_F(Language, EnglishDialogsKeepTheirTemplateGeometry) {
    CDialog report(IDD_REPORT);
    RunModal(report, [&] {
        ExpectNothingCut(report, "the report window in English");
        const DialogTemplate* t = FindDialogTemplate(IDD_REPORT);
        EXPECT_EQ(report.width(), report.MapDialogRect(0, 0, t->cx, t->cy).width());
        EXPECT_EQ(report.GetDlgItem(IDOK)->geometry(), report.MapDialogRect(444, 7, 55, 14));
    });
}

// ---- German from the locale alone

// In a child process of this suite whose environment names only the locale: the language is
// chosen once per process, from the environment.
constexpr char kChildVariable[] = "TESSAREL_TEST_LOCALE_CHILD";

// Runs twice. Without kChildVariable it starts this executable again, filtered to this one test,
// and judges only the child's result; the child finds the variable set and goes on to the checks.
TEST_F(Language, LangDeDeGivesTheGermanWindowMessageBoxAndQtsPrintDialog) {
    if (!std::getenv(kChildVariable)) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        tessarel::test::Command child;
        child.argv = {"/proc/self/exe", std::string("--gtest_filter=") + info->test_suite_name() +
                                            "." + info->name()};
        // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, and TESSAREL_LANGUAGE names
        // a language directly, so all four are removed to leave LANG as the only source.
        child.env = {std::string(kChildVariable) + "=1",
                     "LANG=de_DE.UTF-8",
                     "-LC_ALL",
                     "-LC_MESSAGES",
                     "-LANGUAGE",
                     "-TESSAREL_LANGUAGE"};
        child.limit = std::chrono::seconds(120);
        child.errors = tessarel::test::ErrorOutput::Merged;
        const auto result = tessarel::test::Run(child);
        EXPECT_TRUE(result.exitedZero()) << result.how() << "\n" << result.out;
        // A filter that matches nothing also exits with zero, so the output must show that one
        // test really passed.
        EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
        return;
    }
    EXPECT_EQ(CurrentLanguage(), "de");
    CDialog report(IDD_REPORT);
    RunModal(report, [&] {
        EXPECT_EQ(report.windowTitle(), QStringLiteral("Vorfallbericht"));
        const auto text = [&](int id) {
            return qobject_cast<QAbstractButton*>(report.GetDlgItem(id))->text();
        };
        EXPECT_EQ(text(IDOK), QStringLiteral("Schließen"));
        EXPECT_EQ(text(IDC_PRINT), QStringLiteral("Drucken"));
        EXPECT_EQ(text(IDC_PRINT_PREVIEW), QStringLiteral("Druckvorschau..."));
        EXPECT_EQ(text(IDC_SAVE), QStringLiteral("Speichern..."));
        EXPECT_EQ(text(IDC_EMAIL), QStringLiteral("E-Mail..."));

        // A message box: our title and text, Qt's button words.
        QString title, message, button;
        // Set up before AfxMessageBox, which blocks until the box closes. The texts are copied out
        // while the box exists, and accept() lets the call return. Cancel is added only to read
        // the word Qt gives it.
        WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* box = qobject_cast<QMessageBox*>(w);
                      title = box->windowTitle();
                      message = box->text();
                      box->addButton(QMessageBox::Cancel);
                      button = box->button(QMessageBox::Cancel)->text();
                      box->accept();
                  });
        AfxMessageBox(IDS_EMAIL_ENTER_TO, MB_ICONWARNING);
        EXPECT_EQ(title, QStringLiteral("Vorfallbericht"));
        EXPECT_EQ(message, QStringLiteral("Bitte geben Sie im Feld „An“ eine E-Mail-Adresse ein "
                                          "und versuchen Sie es erneut."));
        EXPECT_EQ(button, QStringLiteral("Abbrechen"));

        // Qt's own print dialog, from qt6-translations-l10n.
        QPrinter printer;
        QPrintDialog print(&printer, &report);
        QString printTitle;
        QStringList buttons;
        // Matched by address, so no other modal window is taken for it; reject() ends exec()
        // without printing.
        WhenModal([&](QWidget* w) { return w == &print; },
                  [&](QWidget* w) {
                      printTitle = w->windowTitle();
                      for (auto* b : w->findChildren<QPushButton*>())
                          buttons << b->text();
                      print.reject();
                  });
        print.exec();
        EXPECT_EQ(printTitle, QStringLiteral("Drucken"));
        // The mnemonic may or may not be in the button's text, so both spellings are accepted.
        EXPECT_TRUE(buttons.contains(QStringLiteral("&Drucken")) ||
                    buttons.contains(QStringLiteral("Drucken")))
            << buttons.join(QLatin1Char('|')).toStdString();
    });
}

// ---- Hebrew, right to left

TEST_F(Language, HebrewLaysTheWindowAndTheComposeDialogOutRightToLeft) {
    SetCurrentLanguage("he");
    CDialog report(IDD_REPORT);
    RunModal(report, [&] {
        EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(report.isRightToLeft());
        EXPECT_EQ(report.windowTitle(), QStringLiteral("דוח אירוע"));
        // The button column, on the right in English, stands on the left.
        for (int id : {IDOK, IDC_PRINT_PREVIEW, IDC_PRINT, IDC_SAVE, IDC_EMAIL}) {
            const QRect r = report.GetDlgItem(id)->geometry();
            EXPECT_LT(r.right(), report.width() / 4) << id;
            const QRect english = report.MapDialogRect(444, r.y(), 55, 14);
            // Mirroring keeps the distance to the edge. In a window 1000 wide, an English button
            // ending at pixel 989 has 10 pixels to its right, so the mirrored one starts at 1000 -
            // 989 - 1 = 10. Only the horizontal values of the English rectangle are used.
            EXPECT_EQ(r.left(), report.width() - english.right() - 1) << id << ": mirrored";
        }
    });
    CEmailDlg compose(TRUE);
    RunModal(compose, [&] {
        const QRect to = compose.GetDlgItem(IDC_TO)->geometry();
        const QRect send = compose.GetDlgItem(IDOK)->geometry();
        EXPECT_LT(send.right(), to.left()) << "Send left of the To field";
        // The label keeps a mnemonic in Hebrew too, and it leads to the To field.
        QLabel* toLabel = nullptr;
        // The label is found by its Hebrew text, mnemonic included, so a lost ampersand already
        // fails at the null check below.
        for (auto* l : compose.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("א&ל:"))
                toLabel = l;
        ASSERT_NE(toLabel, nullptr);
        EXPECT_EQ(toLabel->buddy(), compose.GetDlgItem(IDC_TO));
        // The accessible name is the label's text without the ampersand and the colon, as a screen
        // reader should speak it.
        EXPECT_EQ(compose.GetDlgItem(IDC_TO)->accessibleName(), QStringLiteral("אל"));
        EXPECT_EQ(compose.GetDlgItem(IDC_SENDER)->accessibleName(),
                  QStringLiteral("כתובת הדוא\"ל של השולח"));
        EXPECT_GT(toLabel->geometry().left(), to.right()) << "the label right of its field";
    });
}

} // namespace
