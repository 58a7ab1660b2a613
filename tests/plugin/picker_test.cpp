// The address picker behind MAPIAddress as an operator uses it: names with accented capitals
// drawn whole, Enter in Find, the field it fills named on its button, and a contact with two
// addresses handed back with the one taken. Driven on Qt's offscreen platform.

#include "plugin_support.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace tessarel::plugintest;
using namespace std::chrono_literals;

namespace {

// Three contacts, four addresses: the accented ones are spelled as UTF-8 bytes, and the second
// contact has two EMAIL lines whose order matters, because cases below expect the work address to
// be the one a bare name stands for. A hex escape runs on while hex digits follow, so these names
// work because the next letter (l, s, m) is not one. A name going on with a to f would need the
// literal split there.
const std::string kContacts =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xC3\x96lmann\r\nEMAIL:oelmann@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xC3\x85sa \xC3\x89mile\r\n"
    "EMAIL;TYPE=WORK:asa@work.example\r\nEMAIL;TYPE=HOME:asa@home.example\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe Miller\r\nEMAIL:zoe@example.org\r\nEND:VCARD\r\n";

constexpr const char* kOelmann = "\xC3\x96lmann";
constexpr const char* kAsa = "\xC3\x85sa \xC3\x89mile";

// One returned recipient copied into strings of its own, so that it can be compared after the
// plug-in's list has been freed. The defaulted equality lets whole vectors be compared, and the
// stream operator is what a failed comparison prints.
struct Picked {
    ULONG recipClass;
    std::string name;
    std::string address;
    bool operator==(const Picked&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Picked& p) {
        return os << "{" << p.recipClass << ", " << Visible(p.name) << ", " << Visible(p.address)
                  << "}";
    }
};

struct PickerCase {
    const char* name;
    const char* label; // lpszLabels of the one field
    // May leave the dialog open; Run then rejects it, and the row expects MAPI_USER_ABORT with
    // nothing picked.
    std::function<void(QDialog*)> drive;
    ULONG result;
    std::vector<Picked> picked;
    // May be null. It runs in the same callback as drive, just before it, so it sees the picker
    // untouched.
    std::function<void(QDialog*)> check; // what the dialog showed, looked at before driving
    friend void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }
};

// Finds a widget by its object name at any depth. A missing one is recorded as a failure and comes
// back as null, so callers test the pointer before using it.
template <typename T> T* Child(QDialog* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << "no " << name << " in the address book";
    return widget;
}

// Matches the exact text of column 1, the address. The name would not do as a key, since the
// contact with two addresses has a row for each.
QTreeWidgetItem* RowOf(QTreeWidget* list, const QString& address) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(1) == address)
            return list->topLevelItem(i);
    }
    ADD_FAILURE() << "no row for " << address.toStdString();
    return nullptr;
}

// Without the button the dialog is rejected instead: MAPIAddress is still waiting on it, and the
// call returns at once rather than when a timeout ends it.
void Ok(QDialog* dialog) {
    auto* buttons = Child<QDialogButtonBox>(dialog, "buttons");
    if (buttons && buttons->button(QDialogButtonBox::Ok))
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    else
        dialog->reject();
}

// Types into Find and presses Enter there.
void FindAndEnter(QDialog* dialog, const QString& text, int enters) {
    auto* filter = Child<QLineEdit>(dialog, "filter");
    if (!filter)
        return dialog->reject();
    // Qt reports a focus widget only for the active window, so the dialog is activated before Find
    // takes the focus. Without that, focusWidget() below could be null.
    QApplication::setActiveWindow(dialog);
    filter->setFocus();
    QTest::keyClicks(filter, text);
    // The key goes to whatever holds the focus at that moment, as a real key press would, and the
    // second Enter looks it up again because the first may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // If the first Enter closed the dialog there is nothing left to press a key in, so the second
    // is skipped.
    if (enters > 1 && dialog->isVisible())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The contacts file of these cases and a QApplication for the dialog.
class PickerBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so Run never calls
        // through a null address pointer.
        ASSERT_NE(Plugin().address, nullptr);
        WriteFile(dir / "contacts.vcf", kContacts);
        env.set("TESSAREL_CONTACTS", (dir / "contacts.vcf").string());
    }

    // MAPIAddress with one field; drive runs once the dialog shows.
    ULONG Run(const char* label, const std::function<void(QDialog*)>& drive,
              std::vector<Picked>& picked) {
        // Set up before the call below, which blocks until the dialog closes: the watch's timers
        // fire inside the dialog's own event loop, and that is where drive runs.
        AddressBookWatch watch([&](QDialog* dialog) {
            drive(dialog);
            // Still open once driven: the row's outcome is that the picker stays.
            QTimer::singleShot(0, dialog, [dialog] {
                // The zero timer waits for the event loop to come round again, so this runs after
                // drive has returned. With the dialog as its context object, the timer is dropped
                // if the dialog is destroyed first.
                if (dialog->isVisible())
                    dialog->reject();
            });
        });
        ULONG count = 0;
        lpMapiRecipDesc list = nullptr;
        ULONG result;
        {
            // The limit is longer than the 20 seconds after which the watch rejects open dialogs.
            // A stuck picker thus ends as an ordinary test failure, and the process is ended only
            // if the call still has not returned after 60.
            HangGuard guard(60s, "MAPIAddress");
            result = Plugin().address(0, 0, nullptr, 1, const_cast<char*>(label), 0, nullptr, 0, 0,
                                      &count, &list);
        }
        EXPECT_TRUE(watch.driven()) << "the address book did not open";
        // The entries are copied out before the list is freed, with a null name or address
        // becoming an empty string. A null list leaves picked empty, whatever count says.
        picked.clear();
        for (ULONG i = 0; list && i < count; ++i)
            picked.push_back({list[i].ulRecipClass, list[i].lpszName ? list[i].lpszName : "",
                              list[i].lpszAddress ? list[i].lpszAddress : ""});
        if (list) {
            EXPECT_EQ(Plugin().freeBuffer(list), SUCCESS_SUCCESS);
        }
        return result;
    }

    // Declared before env and so destroyed after it: the folder that TESSAREL_CONTACTS points into
    // outlives the guard that set the variable.
    TempDir dir;
    EnvGuard env;
};

class PickerTest : public PickerBase, public ::testing::WithParamInterface<PickerCase> {};

// Both the return code and the recipients are compared, so a cancelled picker must also hand back
// no one.
TEST_P(PickerTest, AsTheOperatorSeesIt) {
    const PickerCase& c = GetParam();
    std::vector<Picked> picked;
    const ULONG result = Run(
        c.label,
        [&](QDialog* dialog) {
            if (c.check)
                c.check(dialog);
            c.drive(dialog);
        },
        picked);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(picked, c.picked);
}

// The text is centred in its row and drawn clipped to it: the marks above a capital show when
// their ink starts inside the row.
void RowsHoldAccentedCapitals(QDialog* dialog) {
    auto* list = Child<QTreeWidget>(dialog, "contacts");
    if (!list)
        return;
    QTreeWidgetItem* row = RowOf(list, "oelmann@example.com");
    if (!row)
        return;
    const QFontMetrics fm(list->font());
    const int rowHeight = list->visualItemRect(row).height();
    // The baseline's distance from the top of the row. With a row of 20, a font height of 16 and
    // an ascent of 12 it is (20 - 16) / 2 + 12 = 14. Ink tops are measured from the baseline and
    // negative above it, so a top of -14 lands on 0 and just fits, while -15 gives -1 and is cut
    // off.
    const int baseline = (rowHeight - fm.height()) / 2 + fm.ascent();
    for (const char* capital : {"\xC3\x96", "\xC3\x85", "\xC3\x89", "\xC7\xBA"}) {
        const QRect ink = fm.tightBoundingRect(QString::fromUtf8(capital));
        EXPECT_GE(baseline + ink.top(), 0)
            << Visible(capital) << " is cut off: row " << rowHeight << ", font height "
            << fm.height() << ", ascent " << fm.ascent() << ", ink top " << ink.top();
    }
    EXPECT_EQ(row->text(0).toStdString(), kOelmann);
}

// The text is compared with its mnemonic ampersand, which QPushButton::text() keeps.
void ButtonSays(QDialog* dialog, const char* text) {
    if (auto* add = Child<QPushButton>(dialog, "addTo")) {
        EXPECT_EQ(add->text().toStdString(), text);
    }
}

// Selects the row by a click and then presses the add button, leaving the dialog open for Ok. The
// click goes to the viewport because visualItemRect gives viewport coordinates.
void AddRow(QDialog* dialog, const char* address) {
    auto* list = Child<QTreeWidget>(dialog, "contacts");
    auto* add = Child<QPushButton>(dialog, "addTo");
    if (!list || !add)
        return dialog->reject();
    if (QTreeWidgetItem* row = RowOf(list, address))
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    QTest::mouseClick(add, Qt::LeftButton);
}

// One Enter after "miller" selects without closing, so that row ends in an abort; a second Enter
// accepts. A contact with one address comes back under its bare name, one with two as "name
// <address>", whichever was taken. The label "Cc" changes the button's text, yet the recipient
// class stays MAPI_TO.
INSTANTIATE_TEST_SUITE_P(
    Picker, PickerTest,
    ::testing::Values(
        PickerCase{"accented_capitals_drawn_whole",
                   nullptr,
                   [](QDialog* d) { AddRow(d, "oelmann@example.com"), Ok(d); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, kOelmann, "SMTP:oelmann@example.com"}},
                   RowsHoldAccentedCapitals},
        PickerCase{"enter_in_find_chooses_the_first_match_and_stays_open",
                   nullptr,
                   [](QDialog* d) { FindAndEnter(d, "miller", 1); },
                   static_cast<ULONG>(MAPI_USER_ABORT),
                   {},
                   [](QDialog*) {}},
        PickerCase{"enter_twice_in_find_takes_the_first_match",
                   nullptr,
                   [](QDialog* d) { FindAndEnter(d, "miller", 2); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, "Zoe Miller", "SMTP:zoe@example.org"}},
                   nullptr},
        // A person types the letters they see, without the marks and in any case.
        PickerCase{"find_ignores_accents",
                   nullptr,
                   [](QDialog* d) { FindAndEnter(d, "olm", 2); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, kOelmann, "SMTP:oelmann@example.com"}},
                   nullptr},
        PickerCase{"find_ignores_accents_and_case",
                   nullptr,
                   [](QDialog* d) { FindAndEnter(d, "ASA EMI", 2); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, std::string(kAsa) + " <asa@work.example>", "SMTP:asa@work.example"}},
                   nullptr},
        PickerCase{"enter_in_find_without_a_match_keeps_the_picker_open",
                   nullptr,
                   [](QDialog* d) { FindAndEnter(d, "nobody", 2); },
                   static_cast<ULONG>(MAPI_USER_ABORT),
                   {},
                   nullptr},
        PickerCase{"opened_from_cc_says_cc",
                   "Cc",
                   [](QDialog* d) { AddRow(d, "zoe@example.org"), Ok(d); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, "Zoe Miller", "SMTP:zoe@example.org"}},
                   [](QDialog* d) { ButtonSays(d, "&Cc ->"); }},
        PickerCase{"opened_without_a_label_says_to",
                   nullptr,
                   [](QDialog* d) { d->reject(); },
                   static_cast<ULONG>(MAPI_USER_ABORT),
                   {},
                   [](QDialog* d) { ButtonSays(d, "&To ->"); }},
        PickerCase{"second_address_of_a_contact_is_named",
                   nullptr,
                   [](QDialog* d) { AddRow(d, "asa@home.example"), Ok(d); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, std::string(kAsa) + " <asa@home.example>", "SMTP:asa@home.example"}},
                   nullptr},
        PickerCase{"first_address_of_a_contact_is_named_too",
                   nullptr,
                   [](QDialog* d) { AddRow(d, "asa@work.example"), Ok(d); },
                   SUCCESS_SUCCESS,
                   {{MAPI_TO, std::string(kAsa) + " <asa@work.example>", "SMTP:asa@work.example"}},
                   nullptr}),
    tessarel::test::RowName());

// For a query that must fail, address is left empty and is not compared.
struct NamedAddressCase {
    const char* name;
    const char* query;
    ULONG result;
    const char* address;
    friend void PrintTo(const NamedAddressCase& c, std::ostream* os) { *os << c.name; }
};

// Opens no dialog; it shares the base for the contacts file and the environment variable.
class NamedAddressResolves : public PickerBase,
                             public ::testing::WithParamInterface<NamedAddressCase> {};

// What the picker hands back is what the send resolves: the address taken, not the first.
TEST_P(NamedAddressResolves, ToTheAddressItNames) {
    const NamedAddressCase& c = GetParam();
    lpMapiRecipDesc found = nullptr;
    const ULONG result = Plugin().resolveName(0, 0, const_cast<char*>(c.query), 0, 0, &found);
    EXPECT_EQ(result, c.result);
    if (result == SUCCESS_SUCCESS && found) {
        EXPECT_EQ(std::string(found->lpszAddress ? found->lpszAddress : ""), c.address);
        // Freed after the comparison, which reads the address out of this same buffer.
        EXPECT_EQ(Plugin().freeBuffer(found), SUCCESS_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Picker, NamedAddressResolves,
    ::testing::Values(NamedAddressCase{"second_address",
                                       "\xC3\x85sa \xC3\x89mile <asa@home.example>",
                                       SUCCESS_SUCCESS, "SMTP:asa@home.example"},
                      NamedAddressCase{"name_alone_is_the_first_address", "\xC3\x85sa \xC3\x89mile",
                                       SUCCESS_SUCCESS, "SMTP:asa@work.example"},
                      NamedAddressCase{"quoted_name_and_smtp_prefix",
                                       "\"\xC3\xA5sa \xC3\xA9mile\" <SMTP:ASA@HOME.EXAMPLE>",
                                       SUCCESS_SUCCESS, "SMTP:asa@home.example"},
                      NamedAddressCase{"address_of_another_contact",
                                       "Zoe Miller <asa@home.example>",
                                       static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT), ""},
                      NamedAddressCase{"bare_angle_address", "<zoe@example.org>", SUCCESS_SUCCESS,
                                       "SMTP:zoe@example.org"}),
    tessarel::test::RowName());

} // namespace
