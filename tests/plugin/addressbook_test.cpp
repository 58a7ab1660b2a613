// The vCard address book: MAPIResolveName over cards of vCard 2.1, 3.0 and 4.0, and the
// MAPIAddress dialog driven on Qt's offscreen platform.

#include "plugin_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace tessarel::plugintest;
using namespace std::chrono_literals;

namespace {

// CR LF and LF cards mixed, a byte-order mark, QP with a Latin-1 charset and a soft line
// break, folded lines, several addresses, a card with only N, duplicates and a card without
// any address.
const std::string kContacts =
    "\xEF\xBB\xBF"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
    "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=\r\n"
    "=FCller\r\n"
    "EMAIL;PREF;INTERNET:juergen@example.com\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:Anna Kath\r\n"
    " arina Beispiel\r\n"
    "N:Beispiel;Anna;Katharina;;\r\n"
    "EMAIL;TYPE=INTERNET,WORK:anna.beispiel@firma.ex\r\n"
    " ample\r\n"
    "EMAIL;TYPE=INTERNET,HOME:anna@home.example\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\n"
    "VERSION:4.0\n"
    "FN:Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\n"
    "EMAIL;TYPE=work;PREF=1:zoe@example.org\n"
    "END:VCARD\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Mustermann;Erika;;Dr.;\r\n"
    "EMAIL:erika@example.com\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chris Miller\r\nEMAIL:chris@one.example\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chris Miller\r\nEMAIL:cmiller@two.example\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Team Nord\r\nEMAIL:team@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Team S\xC3\xBC"
    "d\r\nEMAIL:team@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Paul Twice\r\nEMAIL:paul@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Paul Twice\r\nEMAIL:paul@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Mail Person\r\nTEL:+49 30 123\r\nEND:VCARD\r\n";

// UTF-8 bytes are spelled out so the value doesn't depend on the source encoding. A hex escape
// swallows every hex digit after it, so a letter from a to f directly behind one would need a
// split literal.
constexpr const char* kJuergen = "J\xC3\xBCrgen M\xC3\xBCller";
constexpr const char* kZoe = "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m";

// Building a std::string from a null pointer is undefined, so null gets a text of its own, which
// also keeps it distinct from an empty string in comparisons.
std::string Str(const char* s) {
    return s ? s : "(null)";
}

// Each test gets its own directory with a fresh copy of the cards, and TESSAREL_CONTACTS names
// that copy, so the user's real address book plays no part.
class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can call
        // resolveName without checking it again.
        ASSERT_NE(Plugin().resolveName, nullptr);
        WriteFile(dir / "contacts.vcf", kContacts);
        env.set("TESSAREL_CONTACTS", (dir / "contacts.vcf").string());
    }

    // The flags are zero, so no dialog is asked for and an ambiguous name has to come back as an
    // error code. The cast is needed because the MAPI signature takes a non-const string.
    ULONG resolve(const char* name, lpMapiRecipDesc* out, LHANDLE session = 0) {
        return Plugin().resolveName(session, 0, const_cast<char*>(name), 0, 0, out);
    }

    TempDir dir;
    EnvGuard env;
};

// displayName and address are compared only when expected is SUCCESS_SUCCESS; the error rows leave
// them empty. query may be null.
struct ResolveCase {
    const char* name;
    const char* query;
    ULONG expected;
    const char* displayName;
    const char* address;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because AddressBookTest already derives from
// Test; TestWithParam would add a second Test base.
class ResolveNameTest : public AddressBookTest,
                        public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveNameTest, FindsExactlyOneContact) {
    const ResolveCase& c = GetParam();
    // A non-null start value shows whether a failing call really clears the output pointer;
    // starting from null, an untouched pointer would pass.
    lpMapiRecipDesc found = reinterpret_cast<lpMapiRecipDesc>(0x1);
    const ULONG result = resolve(c.query, &found);
    ASSERT_EQ(result, c.expected) << "query " << Visible(Str(c.query));
    if (c.expected != SUCCESS_SUCCESS) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Str(found->lpszName), c.displayName) << "query " << Visible(c.query);
    EXPECT_EQ(Str(found->lpszAddress), c.address) << "query " << Visible(c.query);
    EXPECT_EQ(found->ulRecipClass, static_cast<ULONG>(MAPI_TO));
    // The result belongs to the caller until it is handed back through the plug-in's own free
    // function, so the strings are read before this.
    EXPECT_EQ(Plugin().freeBuffer(found), SUCCESS_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ResolveNameTest,
    ::testing::Values(
        ResolveCase{"vcard21_quoted_printable_latin1", kJuergen, SUCCESS_SUCCESS, kJuergen,
                    "SMTP:juergen@example.com"},
        ResolveCase{"name_in_other_case", "J\xC3\x9CRGEN m\xC3\x9CLLER", SUCCESS_SUCCESS, kJuergen,
                    "SMTP:juergen@example.com"},
        ResolveCase{"address_in_other_case", "Juergen@Example.COM", SUCCESS_SUCCESS, kJuergen,
                    "SMTP:juergen@example.com"},
        ResolveCase{"vcard30_folded_name_gives_first_address", "anna katharina beispiel",
                    SUCCESS_SUCCESS, "Anna Katharina Beispiel", "SMTP:anna.beispiel@firma.example"},
        ResolveCase{"second_address_gives_that_address", "anna@home.example", SUCCESS_SUCCESS,
                    "Anna Katharina Beispiel", "SMTP:anna@home.example"},
        ResolveCase{"vcard40", kZoe, SUCCESS_SUCCESS, kZoe, "SMTP:zoe@example.org"},
        ResolveCase{"smtp_prefixed_query", "SMTP:zoe@example.org", SUCCESS_SUCCESS, kZoe,
                    "SMTP:zoe@example.org"},
        ResolveCase{"surrounding_blanks", "  zoe@example.org ", SUCCESS_SUCCESS, kZoe,
                    "SMTP:zoe@example.org"},
        ResolveCase{"name_from_n_without_fn", "Dr. Erika Mustermann", SUCCESS_SUCCESS,
                    "Dr. Erika Mustermann", "SMTP:erika@example.com"},
        ResolveCase{"duplicate_card_is_one_person", "Paul Twice", SUCCESS_SUCCESS, "Paul Twice",
                    "SMTP:paul@example.com"},
        ResolveCase{"ambiguous_name", "Chris Miller", MAPI_E_AMBIGUOUS_RECIPIENT, "", ""},
        ResolveCase{"ambiguous_address", "team@example.com", MAPI_E_AMBIGUOUS_RECIPIENT, "", ""},
        ResolveCase{"unknown", "Nobody Here", MAPI_E_UNKNOWN_RECIPIENT, "", ""},
        ResolveCase{"part_of_a_name_is_no_match", "Anna", MAPI_E_UNKNOWN_RECIPIENT, "", ""},
        ResolveCase{"card_without_address", "No Mail Person", MAPI_E_UNKNOWN_RECIPIENT, "", ""},
        ResolveCase{"empty", "", MAPI_E_UNKNOWN_RECIPIENT, "", ""},
        ResolveCase{"null", nullptr, MAPI_E_UNKNOWN_RECIPIENT, "", ""}),
    [](const ::testing::TestParamInfo<ResolveCase>& row) { return row.param.name; });

// The two data directories hold different cards, and "Home Only" exists just in the one under
// HOME, so each answer tells which file was read. The variables change between calls in one
// process, so the plug-in has to look them up on each call.
TEST_F(AddressBookTest, ContactsFileFollowsTheDataHomeConvention) {
    env.unset("TESSAREL_CONTACTS");
    fs::create_directories(dir / "data" / "tessarel");
    fs::copy_file(dir / "contacts.vcf", dir / "data" / "tessarel" / "contacts.vcf");
    fs::create_directories(dir / "home" / ".local" / "share" / "tessarel");
    WriteFile(dir / "home" / ".local" / "share" / "tessarel" / "contacts.vcf",
              "BEGIN:VCARD\nVERSION:3.0\nFN:Home Only\nEMAIL:home@example.com\nEND:VCARD\n");
    env.set("HOME", (dir / "home").string());

    lpMapiRecipDesc found = nullptr;
    env.set("XDG_DATA_HOME", (dir / "data").string());
    EXPECT_EQ(resolve(kZoe, &found), SUCCESS_SUCCESS) << "$XDG_DATA_HOME/tessarel/contacts.vcf";
    Plugin().freeBuffer(found);
    // The files are alternatives, not merged: while XDG_DATA_HOME supplies a book, the one under
    // HOME is not consulted.
    EXPECT_EQ(resolve("Home Only", &found), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT));

    env.unset("XDG_DATA_HOME");
    EXPECT_EQ(resolve("Home Only", &found), SUCCESS_SUCCESS) << "~/.local/share";
    Plugin().freeBuffer(found);
    // The XDG convention takes absolute paths only, so a relative value must act like an unset one
    // and lead back to the home directory.
    env.set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(resolve("Home Only", &found), SUCCESS_SUCCESS) << "relative XDG_DATA_HOME";
    Plugin().freeBuffer(found);

    // An explicit setting wins even when its file does not exist. The card under HOME is still
    // there, yet the lookup must not fall back to it.
    env.set("TESSAREL_CONTACTS", (dir / "missing.vcf").string());
    EXPECT_EQ(resolve("Home Only", &found), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT))
        << "a missing file is an empty address book";
}

TEST_F(AddressBookTest, BuffersAreFreedOnceAndForeignOnesRefused) {
    lpMapiRecipDesc found = nullptr;
    ASSERT_EQ(resolve(kZoe, &found), SUCCESS_SUCCESS);
    EXPECT_EQ(Plugin().freeBuffer(found), SUCCESS_SUCCESS);
    // The pointer is stale by now, so the plug-in has to recognise its own live buffers by address
    // and refuse others, without relying on the memory behind them.
    EXPECT_EQ(Plugin().freeBuffer(found), static_cast<ULONG>(MAPI_E_FAILURE)) << "double free";
    int local = 0;
    EXPECT_EQ(Plugin().freeBuffer(&local), static_cast<ULONG>(MAPI_E_FAILURE));
    // Null is accepted as nothing to free, so callers may pass on an output that was never filled.
    EXPECT_EQ(Plugin().freeBuffer(nullptr), SUCCESS_SUCCESS);
    EXPECT_EQ(resolve(kZoe, nullptr), static_cast<ULONG>(MAPI_E_FAILURE));
    // No logon in this test produced this session value; zero, as used elsewhere, means no session
    // and is accepted.
    EXPECT_EQ(resolve(kZoe, &found, 0x5eed), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
}

// ---- the dialog ----

struct Chosen {
    // A copy of one returned recipient. It owns its strings, so it stays valid after the plug-in's
    // list has been freed.
    ULONG recipClass;
    std::string name;
    std::string address;
    // Memberwise equality lets the tests compare whole vectors, which checks number, order and
    // content at once.
    bool operator==(const Chosen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Chosen& c) {
    return os << "{" << c.recipClass << ", " << Visible(c.name) << ", " << Visible(c.address)
              << "}";
}

class AddressDialogTest : public AddressBookTest {
protected:
    // Qt widgets need a QApplication, so it is set up once, before the first dialog test of the
    // suite runs.
    static void SetUpTestSuite() { EnsureApplication(); }

    // Calls MAPIAddress; `drive` runs once the dialog shows. Fails and closes the dialog when
    // it does not show or is still open after the limit.
    ULONG runDialog(const std::function<void(QDialog*)>& drive, std::vector<Chosen>& chosen,
                    ULONG editFields = 1, std::vector<MapiRecipDesc> initial = {}) {
        // The watch must exist before the call below, because MAPIAddress returns only after its
        // dialog has closed; drive has to run from inside the dialog's event loop.
        AddressBookWatch watch(drive);

        // Both outputs start with values no failing call may leave behind; the error branch below
        // expects them reset to 0 and null.
        ULONG count = 0xFFFF;
        lpMapiRecipDesc list = reinterpret_cast<lpMapiRecipDesc>(0x1);
        ULONG result;
        {
            // The inner block limits the guard to the call itself, so the checks that follow don't
            // run under its time limit. That is also why result is declared outside.
            HangGuard guard(60s, "MAPIAddress");
            result = Plugin().address(
                0, 0, nullptr, editFields, nullptr, static_cast<ULONG>(initial.size()),
                initial.empty() ? nullptr : initial.data(), 0, 0, &count, &list);
        }
        EXPECT_TRUE(watch.driven()) << "the address book did not open";
        EXPECT_FALSE(watch.timedOut()) << "the address book was still open after the time limit";
        // Cleared on every outcome, so after an abort or error the caller sees an empty vector and
        // not the entries of an earlier call.
        chosen.clear();
        if (result == SUCCESS_SUCCESS) {
            for (ULONG i = 0; i < count; ++i)
                chosen.push_back(
                    {list[i].ulRecipClass, Str(list[i].lpszName), Str(list[i].lpszAddress)});
            // Freed only after the loop has copied the strings. A success with nothing chosen
            // passes here too, since freeing null also succeeds.
            EXPECT_EQ(Plugin().freeBuffer(list), SUCCESS_SUCCESS);
        } else {
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(list, nullptr);
        }
        return result;
    }

    // A missing widget is recorded as a failure but null is still returned, so callers must check
    // the result before using it. They then reject the dialog, as otherwise MAPIAddress would keep
    // waiting.
    template <typename T> static T* child(QDialog* dialog, const char* name) {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << "no " << name << " in the address book";
        return widget;
    }

    static std::vector<QTreeWidgetItem*> visibleRows(QTreeWidget* list) {
        std::vector<QTreeWidgetItem*> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // Hidden rows remain in the tree and count in topLevelItemCount, so the filter's
            // effect shows only through this test.
            if (!list->topLevelItem(i)->isHidden())
                rows.push_back(list->topLevelItem(i));
        }
        return rows;
    }

    static void click(QTreeWidget* list, QTreeWidgetItem* item, Qt::KeyboardModifiers mods = {}) {
        // A scroll area receives its mouse events on the viewport, and visualItemRect gives
        // viewport coordinates; sent to the tree widget itself, the click would not select the
        // row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods,
                          list->visualItemRect(item).center());
    }

    static void press(QDialog* dialog, QDialogButtonBox::StandardButton which) {
        auto* buttons = child<QDialogButtonBox>(dialog, "buttons");
        if (buttons && buttons->button(which))
            QTest::mouseClick(buttons->button(which), Qt::LeftButton);
        else
            dialog->reject();
    }
};

TEST_F(AddressDialogTest, FilterThenChooseAndOk) {
    std::vector<Chosen> chosen;
    std::vector<std::string> shownAfterFilter;
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            auto* filter = child<QLineEdit>(dialog, "filter");
            auto* list = child<QTreeWidget>(dialog, "contacts");
            if (!filter || !list)
                return dialog->reject();
            QTest::keyClicks(filter, QStringLiteral("BEISPIEL"));
            // The list has one row for each address, with the address in column 1, so the one card
            // of Anna Katharina Beispiel yields two rows. The upper-case filter text also shows
            // that case is ignored.
            for (QTreeWidgetItem* row : visibleRows(list))
                shownAfterFilter.push_back(row->text(1).toStdString());
            if (!visibleRows(list).empty())
                click(list, visibleRows(list).back());
            // The row is only selected, not moved with the add button; OK alone must take a
            // selected row as a To recipient.
            press(dialog, QDialogButtonBox::Ok);
        },
        chosen);
    ASSERT_EQ(result, SUCCESS_SUCCESS);
    EXPECT_EQ(shownAfterFilter,
              (std::vector<std::string>{"anna.beispiel@firma.example", "anna@home.example"}));
    // A contact with two addresses comes back naming the one taken.
    EXPECT_EQ(chosen, (std::vector<Chosen>{{MAPI_TO, "Anna Katharina Beispiel <anna@home.example>",
                                            "SMTP:anna@home.example"}}));
}

TEST_F(AddressDialogTest, SeveralChosenAddedThenOneTypedKeepTheirOrder) {
    std::vector<Chosen> chosen;
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            auto* list = child<QTreeWidget>(dialog, "contacts");
            auto* to = child<QLineEdit>(dialog, "to");
            auto* add = child<QPushButton>(dialog, "addTo");
            if (!list || !to || !add)
                return dialog->reject();
            const auto rows = visibleRows(list);
            QTreeWidgetItem* zoe = nullptr;
            for (QTreeWidgetItem* row : rows) {
                if (row->text(1) == QLatin1String("zoe@example.org"))
                    zoe = row;
            }
            // Zoë clicked first, Jürgen (the first row) second: the list's order counts.
            click(list, zoe);
            // Control adds this row to the selection; a plain click would replace Zoë's row.
            click(list, rows.front(), Qt::ControlModifier);
            QTest::mouseClick(add, Qt::LeftButton);
            to->setFocus();
            // Moves the cursor to the end without selecting, so the typing extends the names the
            // button has just put in instead of overwriting them. The typed text therefore starts
            // with the separator "; ".
            to->end(false);
            QTest::keyClicks(to, QStringLiteral("; extern@example.net; Chris Miller"));
            press(dialog, QDialogButtonBox::Ok);
        },
        chosen);
    ASSERT_EQ(result, SUCCESS_SUCCESS);
    // Chosen rows come first in list order, then the typed entries as typed. An unknown but
    // complete address serves as both name and address, while the unresolved name has a null
    // address, which Str turns into "(null)".
    EXPECT_EQ(chosen, (std::vector<Chosen>{
                          {MAPI_TO, kJuergen, "SMTP:juergen@example.com"},
                          {MAPI_TO, kZoe, "SMTP:zoe@example.org"},
                          {MAPI_TO, "extern@example.net", "SMTP:extern@example.net"},
                          // Ambiguous: kept as typed, for the client to resolve or send.
                          {MAPI_TO, "Chris Miller", "(null)"},
                      }));
}

TEST_F(AddressDialogTest, TypedNameIsLookedUpAndFieldsKeepTheirClass) {
    std::vector<Chosen> chosen;
    // Value-initialisation zeroes the fields not set here, so the plug-in sees no stray pointers
    // or counts.
    MapiRecipDesc initial{};
    initial.ulRecipClass = MAPI_CC;
    initial.lpszName = const_cast<char*>("Paul Twice");
    initial.lpszAddress = const_cast<char*>("SMTP:paul@example.com");
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            auto* to = child<QLineEdit>(dialog, "to");
            auto* cc = child<QLineEdit>(dialog, "cc");
            if (!to || !cc)
                return dialog->reject();
            // The field shows the address without its "SMTP:" prefix, yet the result below carries
            // it again, so the entry has to survive the round trip through text.
            EXPECT_EQ(cc->text().toStdString(), "Paul Twice <paul@example.com>");
            // QTest types ASCII only; non-ASCII text comes as an input method would insert it.
            to->setFocus();
            // The typed name has a small å where the card has a capital one, so the lookup must
            // fold case beyond ASCII and return the card's own spelling.
            to->insert(QString::fromUtf8("zo\xC3\xAB \xC3\xA5ngstr\xC3\xB6m"));
            press(dialog, QDialogButtonBox::Ok);
        },
        chosen, 2, {initial});
    ASSERT_EQ(result, SUCCESS_SUCCESS);
    // To comes before Cc in the result, although the Cc entry was there first. An edit-field count
    // of 2 is what gives the dialog its Cc field.
    EXPECT_EQ(chosen, (std::vector<Chosen>{{MAPI_TO, kZoe, "SMTP:zoe@example.org"},
                                           {MAPI_CC, "Paul Twice", "SMTP:paul@example.com"}}));
}

TEST_F(AddressDialogTest, CancelIsAUserAbort) {
    std::vector<Chosen> chosen;
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            // A row is selected first, so Cancel has something to discard. runDialog then checks
            // that the count is zero and the list null.
            if (auto* list = child<QTreeWidget>(dialog, "contacts"))
                click(list, list->topLevelItem(0));
            press(dialog, QDialogButtonBox::Cancel);
        },
        chosen);
    EXPECT_EQ(result, static_cast<ULONG>(MAPI_USER_ABORT));
}

TEST_F(AddressDialogTest, WithoutContactsFileTheBookIsEmptyButUsable) {
    env.set("TESSAREL_CONTACTS", (dir / "missing.vcf").string());
    std::vector<Chosen> chosen;
    // Starts at a value no list can report, so the check for zero rows passes only if the callback
    // really read the list.
    int rows = -1;
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            auto* list = child<QTreeWidget>(dialog, "contacts");
            auto* to = child<QLineEdit>(dialog, "to");
            if (!list || !to)
                return dialog->reject();
            rows = list->topLevelItemCount();
            QTest::keyClicks(to, QStringLiteral("x@example.com"));
            press(dialog, QDialogButtonBox::Ok);
        },
        chosen);
    ASSERT_EQ(result, SUCCESS_SUCCESS);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{MAPI_TO, "x@example.com", "SMTP:x@example.com"}}));
}

TEST_F(AddressDialogTest, NoEditFieldsIsBrowsingAndCloseIsNoCancel) {
    std::vector<Chosen> chosen;
    // Starts true so that the check below fails if the callback never runs.
    bool hasToField = true;
    const ULONG result = runDialog(
        [&](QDialog* dialog) {
            // Uses findChild directly because child() would record the expected absence of the
            // field as a failure.
            hasToField = dialog->findChild<QLineEdit*>(QStringLiteral("to")) != nullptr;
            if (auto* list = child<QTreeWidget>(dialog, "contacts"))
                click(list, list->topLevelItem(0));
            press(dialog, QDialogButtonBox::Close);
        },
        chosen, 0);
    // Closing is a normal end here, unlike Cancel, and the selected row must not come back as a
    // recipient.
    EXPECT_EQ(result, SUCCESS_SUCCESS);
    EXPECT_FALSE(hasToField);
    EXPECT_TRUE(chosen.empty());
}

// No watch is set up, so each call has to be refused before a dialog opens; an open one would
// block the test.
TEST_F(AddressDialogTest, BadArgumentsFailWithoutADialog) {
    ULONG count = 0;
    lpMapiRecipDesc list = nullptr;
    // MAPIAddress defines edit-field counts from 0 to 4, so 5 is the first value out of range.
    EXPECT_EQ(Plugin().address(0, 0, nullptr, 5, nullptr, 0, nullptr, 0, 0, &count, &list),
              static_cast<ULONG>(MAPI_E_INVALID_EDITFIELDS));
    // Two recipients are announced but the array is null, so the count must not be trusted on its
    // own.
    EXPECT_EQ(Plugin().address(0, 0, nullptr, 1, nullptr, 2, nullptr, 0, 0, &count, &list),
              static_cast<ULONG>(MAPI_E_INVALID_RECIPS));
    EXPECT_EQ(Plugin().address(0x5eed, 0, nullptr, 1, nullptr, 0, nullptr, 0, 0, &count, &list),
              static_cast<ULONG>(MAPI_E_INVALID_SESSION));
    EXPECT_EQ(Plugin().address(0, 0, nullptr, 1, nullptr, 0, nullptr, 0, 0, nullptr, &list),
              static_cast<ULONG>(MAPI_E_FAILURE));
}

// No QApplication in this process: the plug-in must not make widgets without one.
TEST_F(AddressBookTest, AddressBookWithoutQApplicationFails) {
    // GoogleTest groups tests by suite in order of first definition. Though written last, this
    // test runs with the earlier AddressBookTest ones, before AddressDialogTest creates the
    // application. Shuffling the order or moving the test into the dialog fixture would break this
    // precondition.
    ASSERT_EQ(QApplication::instance(), nullptr);
    ULONG count = 7;
    lpMapiRecipDesc list = reinterpret_cast<lpMapiRecipDesc>(0x1);
    EXPECT_EQ(Plugin().address(0, 0, nullptr, 1, nullptr, 0, nullptr, 0, 0, &count, &list),
              static_cast<ULONG>(MAPI_E_FAILURE));
    // Even this early failure must overwrite the 7 and the dummy pointer, so a caller that ignores
    // the result code finds an empty list.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list, nullptr);
}

} // namespace
