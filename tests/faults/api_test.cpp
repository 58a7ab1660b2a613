// Bad input at the exported surface of libtessarel.so: null and empty for every argument of
// both functions, image and logo paths that are not files, a private folder that must be
// refused, and UTF-16 that is not well formed. Each case opens (or tries to open) the real
// window and checks that the call returns and what the report file and the view show.
#include "faults_support.h"
#include "incident.h"
#include "row_name.h"
#include "tessarel/tessarel.h"
#include "window_driver.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <vector>

using namespace tessarel::faults;

namespace {

// ---- H1: null and empty, one argument at a time ------------------------------------------

enum class Fn { Dlg, DlgEx };

// Argument numbers as the header lists them; 15 is TessarelDlg's parent and TessarelDlgEx's
// authentication flag, 20 TessarelDlgEx's parent.
constexpr std::array<const char*, 21> kArgNames = {
    "",          "image",      "receipt",     "site",        "camera",          "date",
    "frameTime", "siteNumber", "description", "transaction", "transactionTime", "terminal",
    "liability", "logo",       "template",    "arg15",       "smtpServer",      "sender",
    "user",      "password",   "parent"};

// Value means that the sample value is passed. The two special receipt rows also use it, so that
// they reach their own branches in the test instead of the null or empty ones.
enum class Given { Null, Empty, Value };

// One call of one function with a single argument changed. The name is both the test's name and
// the prefix of the failure messages, so it has to differ from row to row.
struct NullRow {
    std::string name;
    Fn fn;
    int arg; // 0: every argument given
    Given given;
    // Receipt variants beyond null and empty: the item table null with a count, a null item.
    bool receiptItemsNull = false;
    // Uses a second item list of three entries with nullptr in the middle, so a line follows the
    // null one and shows that reading went on past it.
    bool receiptNullItem = false;
    friend void PrintTo(const NullRow& r, std::ostream* os) { *os << r.name; }
};

// Builds the rows for both functions: one with everything given, two for each text argument and
// for the receipt, and two special receipt rows. That makes 1 + 14 * 2 + 2 = 31 for TessarelDlg
// and 1 + 18 * 2 + 2 = 39 for TessarelDlgEx, 70 in all.
std::vector<NullRow> NullRows() {
    std::vector<NullRow> rows;
    for (Fn fn : {Fn::Dlg, Fn::DlgEx}) {
        const std::string f = fn == Fn::Dlg ? "Dlg_" : "DlgEx_";
        rows.push_back({f + "all_given_parent_null", fn, 0, Given::Value});
        for (int a = 1; a <= 19; ++a) {
            // Argument 15 is a parent or a flag, not a text, so null and empty rows make no sense
            // for it. TessarelDlg has no text arguments after 14, so its rows end there.
            if (a == 15 || (fn == Fn::Dlg && a > 14))
                continue;
            // Room for two digits and the terminator. The numbers stay below 20, and the leading
            // zero keeps the test names in argument order when sorted.
            char num[4];
            std::snprintf(num, sizeof num, "%02d", a);
            rows.push_back({f + num + "_" + kArgNames[a] + "_null", fn, a, Given::Null});
            rows.push_back({f + num + "_" + kArgNames[a] + "_empty", fn, a, Given::Empty});
        }
        // Given::Value matters here: argument 2 with Null or Empty would be caught by the earlier
        // receipt branches of the test, and the flag would never be looked at.
        rows.push_back({f + "02_receipt_items_null_with_a_count", fn, 2, Given::Value, true});
        rows.push_back({f + "02_receipt_with_a_null_item", fn, 2, Given::Value, false, true});
    }
    return rows;
}

class NullArguments : public ScratchTest, public ::testing::WithParamInterface<NullRow> {};

// Makes the real call with one argument null or empty, then composes the same incident directly
// with that argument as an empty text. The page read from the open window must equal the composed
// one, which shows that null and empty have the same effect.
TEST_P(NullArguments, CountAsEmptyTheWindowOpensAndTheCallReturns) {
    const NullRow& r = GetParam();
    const std::string image8 = SourceDir() + "/samples/frame.jpg";
    const std::string logo8 = SourceDir() + "/samples/logo.png";
    // The index is the argument number of kArgNames. Entries 0, 2, 15 and 20 just hold their
    // places: the receipt is built separately below, and the parent and the flag are written out
    // in the calls.
    std::array<std::u16string, 21> value = {u"",
                                            Widen(image8),
                                            u"",
                                            u"Riverside Market",
                                            u"CAM 04",
                                            u"2026-11-27",
                                            u"14:32:07",
                                            u"0412",
                                            u"first line\r\nsecond line",
                                            u"T-118734",
                                            u"14:31:52",
                                            u"POS 2",
                                            u"Confidential.",
                                            Widen(logo8),
                                            SampleTemplate(),
                                            u"",
                                            u"mail.example.invalid",
                                            u"ops@example.com",
                                            u"ops",
                                            u"secret",
                                            u""};
    // These pointers refer into the strings of value, which must stay unchanged and alive until
    // both the call and the comparison record are done with them.
    std::array<const char16_t*, 21> p{};
    for (int i = 1; i <= 20; ++i)
        p[i] = value[i].c_str();
    // What the composer must have seen: the argument as an empty text.
    std::array<const char16_t*, 21> expectedArg = p;
    // The receipt is left out because it is not a plain text; the branches below handle it. Rows
    // with Given::Value change nothing here.
    if (r.arg != 0 && r.arg != 2 && r.given != Given::Value) {
        p[r.arg] = r.given == Given::Null ? nullptr : u"";
        // Empty for a null row as well: the comparison record never gets the null pointer, so a
        // null that acted differently from an empty text would show up as a different page.
        expectedArg[r.arg] = u"";
    }

    const char16_t* items[] = {u"  MILK 2% 1 GAL   3.49 ", u"TOTAL 14.81"};
    const char16_t* itemsWithNull[] = {u"MILK 3.49", nullptr, u"TOTAL 14.81"};
    TessarelStrings receipt{items, 2};
    // Stays empty for the null receipt, the zero count and the null item table. All three are
    // therefore expected to give the page of an incident without receipt lines.
    CStringArray expectedLines;
    const TessarelStrings* receiptArg = &receipt;
    if (r.arg == 2 && r.given == Given::Null) {
        receiptArg = nullptr;
    } else if (r.arg == 2 && r.given == Given::Empty) {
        receipt.count = 0;
    } else if (r.receiptItemsNull) {
        // The count stays 2, so a reader that trusts the count alone would follow a null table.
        receipt.items = nullptr;
    } else if (r.receiptNullItem) {
        receipt = {itemsWithNull, 3};
        // The null item is expected as an empty line, not as a missing one: the expected list has
        // three entries, with "" between the milk and the total.
        for (const char16_t* line : itemsWithNull)
            expectedLines.Add(CString(line ? line : u""));
    } else {
        for (const char16_t* line : items)
            expectedLines.Add(CString(line));
    }

    // Has to be set up before the call, because the call returns after the window has closed and
    // the report file is gone by then. What was seen is kept in the shared result for the checks
    // below.
    const auto seen = ReadAndClose(folder() + "tempIncident.htm");
    if (r.fn == Fn::Dlg)
        TessarelDlg(p[1], receiptArg, p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                    p[13], p[14], nullptr);
    else
        TessarelDlgEx(p[1], receiptArg, p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                      p[12], p[13], p[14], 1, p[16], p[17], p[18], p[19], nullptr);
    ASSERT_TRUE(seen->seen) << r.name << ": no report window came up";
    // Looks at the file after the call has returned. The page compared further down comes from the
    // bytes read while the window was up.
    EXPECT_FALSE(Exists(folder() + "tempIncident.htm")) << r.name << ": report file left behind";

    // The same incident composed with that argument as an empty text.
    std::u16string expected;
    // Both results are copied out of the block, since the record they come from ends with it.
    bool written = false;
    {
        // Field by field this mirrors the call above, including authenticate = 1 for the flag
        // passed to TessarelDlgEx. TessarelDlg takes no mail arguments, so in its rows the mail
        // values here are ones the call never got, and the comparison relies on them not changing
        // the page.
        CIncidentRecord record(tessarel::IncidentArgs{.imagePath = expectedArg[1],
                                                      .receiptLines = &expectedLines,
                                                      .site = expectedArg[3],
                                                      .camera = expectedArg[4],
                                                      .date = expectedArg[5],
                                                      .frameTime = expectedArg[6],
                                                      .siteNumber = expectedArg[7],
                                                      .description = expectedArg[8],
                                                      .transaction = expectedArg[9],
                                                      .transactionTime = expectedArg[10],
                                                      .terminal = expectedArg[11],
                                                      .liability = expectedArg[12],
                                                      .logoPath = expectedArg[13],
                                                      .reportHtml = expectedArg[14],
                                                      .mail = {.askMailSettings = r.fn == Fn::Dlg,
                                                               .authenticate = 1,
                                                               .server = expectedArg[16],
                                                               .sender = expectedArg[17],
                                                               .user = expectedArg[18],
                                                               .password = expectedArg[19]}});
        written = record.ComposeReport() == 1;
        expected = record.m_strReportHtml.str();
    }
    // The two outcomes are compared instead of demanding a report, so a row whose input yields no
    // report still passes if the direct composition yields none either.
    EXPECT_EQ(seen->hadReport, written) << r.name;
    if (written) {
        const std::u16string shown = Utf16Units(seen->reportBytes);
        // The file holds two bytes for each UTF-16 unit: a page of 1000 units must be 2000 bytes.
        // Checking bytes as well as units catches a stray odd byte at the end.
        EXPECT_EQ(seen->reportBytes.size(), expected.size() * 2) << r.name;
        // EXPECT_TRUE on the comparison keeps a failure from printing two whole pages; the message
        // gives the first differing position instead. The four-iterator form of std::mismatch also
        // stops correctly when one page is shorter.
        EXPECT_TRUE(shown == expected)
            << r.name << ": the page differs from the one composed with an empty "
            << kArgNames[r.arg] << "; first difference at unit "
            << (std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end()).first -
                shown.begin());
    }
    // The image copy must be there unless argument 1 itself was null or empty. An omitted argument
    // elsewhere must not stop the copying, and the copy is expected to outlast the call, unlike
    // the report file.
    const bool hasImage = !(r.arg == 1 && r.given != Given::Value);
    EXPECT_EQ(Exists(folder() + "image.jpg"), hasImage) << r.name;
    const bool hasLogo = !(r.arg == 13 && r.given != Given::Value);
    EXPECT_EQ(Exists(folder() + "logo.png"), hasLogo) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, NullArguments, ::testing::ValuesIn(NullRows()),
                         tessarel::test::RowName());

// ---- H4: image and logo paths that are not regular files ---------------------------------

struct PathRow {
    const char* name;
    bool logo; // else the image
    // Makes the bad path inside the scratch base; returns it.
    std::function<std::string(const std::string& base)> make;
    // Empty in the image rows, because the image copy has the fixed name image.jpg, while a logo
    // copy takes over the extension of its source.
    const char* logoCopy; // the copy's name for logo rows ("logo.<ext>")
    friend void PrintTo(const PathRow& r, std::ostream* os) { *os << r.name; }
};

// No writer is attached, so a plain blocking open of this path for reading would wait until one
// appears.
std::string MakeFifo(const std::string& base, const std::string& name) {
    const std::string p = base + "/" + name;
    ::mkfifo(p.c_str(), 0600);
    return p;
}

// A FIFO held open for writing by the test itself: a reader would wait for data forever.
std::string MakeFifoWithWriter(const std::string& base, const std::string& name) {
    const std::string p = MakeFifo(base, name);
    // Static, so that the descriptor outlives this function and the FIFO still has a writer during
    // the call under test. The next use closes the previous descriptor, so at most one is held.
    static int keep = -1;
    if (keep >= 0)
        ::close(keep);
    // On Linux, opening a FIFO with O_RDWR returns at once, while O_WRONLY would block until a
    // reader came. As nothing is ever written and the writer stays open, a reader gets neither
    // data nor an end of file.
    keep = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    return p;
}

// Each path exists in a form other than a regular file, or does not exist at all. The logo rows
// state the name expected in the page, built from the text after the dot: "/logos.dir" gives
// "logo.dir", and "/dev/./zero" gives "logo./zero", since "/zero" follows its dot.
const PathRow kPathRows[] = {
    {"image_missing", false, [](const std::string& b) { return b + "/missing.jpg"; }, ""},
    {"image_folder", false,
     [](const std::string& b) {
         ::mkdir((b + "/pics.d").c_str(), 0700);
         return b + "/pics.d";
     },
     ""},
    {"image_fifo", false, [](const std::string& b) { return MakeFifo(b, "frame.jpg"); }, ""},
    {"image_fifo_with_writer", false,
     [](const std::string& b) { return MakeFifoWithWriter(b, "frame.jpg"); }, ""},
    {"image_dev_zero", false, [](const std::string&) { return std::string("/dev/zero"); }, ""},
    {"logo_missing", true, [](const std::string& b) { return b + "/missing.png"; }, "logo.png"},
    {"logo_folder", true,
     [](const std::string& b) {
         ::mkdir((b + "/logos.dir").c_str(), 0700);
         return b + "/logos.dir";
     },
     "logo.dir"},
    {"logo_fifo", true, [](const std::string& b) { return MakeFifo(b, "logo.png"); }, "logo.png"},
    {"logo_fifo_with_writer", true,
     [](const std::string& b) { return MakeFifoWithWriter(b, "logo.png"); }, "logo.png"},
    {"logo_dev_zero_dot", true, [](const std::string&) { return std::string("/dev/./zero"); },
     "logo./zero"},
};

class NotAFile : public ScratchTest, public ::testing::WithParamInterface<PathRow> {};

// Passes one bad path and otherwise ordinary values. The call must return, nothing may be copied
// under the expected name, and the rest of the page must still be written and visible.
TEST_P(NotAFile, IsNotCopiedAndThePageIsStillComposedAndShown) {
    const PathRow& r = GetParam();
    const std::u16string bad = Widen(r.make(m_base));
    const std::u16string good =
        Widen(SourceDir() + (r.logo ? "/samples/frame.jpg" : "/samples/logo.png"));
    const std::u16string tmpl = SampleTemplate();
    const char16_t* items[] = {u"MILK 3.49"};
    const TessarelStrings receipt{items, 1};
    // The predicate looks for the site name in the view's text, which is the same text that the
    // checks on shownText need at the end.
    const auto seen = ReadAndClose(folder() + "tempIncident.htm", [](const QString& text) {
        return text.contains(QStringLiteral("Riverside Market"));
    });
    // A logo row sends a good image along, so the check for image.jpg can show that a bad logo
    // does not keep the image from being copied. An image row passes no logo.
    const char16_t* image = r.logo ? good.c_str() : bad.c_str();
    const char16_t* logo = r.logo ? bad.c_str() : nullptr;
    TessarelDlg(image, &receipt, u"Riverside Market", u"CAM 04", u"2026-11-27", nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, logo, tmpl.c_str(), nullptr);
    ASSERT_TRUE(seen->seen) << r.name << ": no report window came up";
    ASSERT_TRUE(seen->hadReport) << r.name << ": no report file was written";
    const std::u16string page = Utf16Units(seen->reportBytes);
    // The page refers to the copy whether or not it was made.
    if (r.logo) {
        // The page names the logo copy by its full path but the image copy by its bare file name,
        // hence the different searches in the two branches.
        const std::u16string copy = Widen(folder() + r.logoCopy);
        EXPECT_NE(page.find(u"src=\"" + copy + u"\""), std::u16string::npos) << r.name;
        EXPECT_FALSE(Exists(folder() + r.logoCopy)) << r.name << ": something was copied";
        EXPECT_TRUE(Exists(folder() + "image.jpg")) << r.name;
    } else {
        EXPECT_NE(page.find(u"src=\"image.jpg\""), std::u16string::npos) << r.name;
        EXPECT_FALSE(Exists(folder() + "image.jpg")) << r.name << ": something was copied";
    }
    EXPECT_NE(page.find(u"id=\"Site\">Riverside Market"), std::u16string::npos) << r.name;
    EXPECT_TRUE(seen->shownText.contains(QStringLiteral("Riverside Market")))
        << r.name << ": the view shows [" << seen->shownText.toStdString() << "]";
    // Looks for the first word alone. The page writes the spaces of a receipt line as &nbsp, so
    // "MILK 3.49" with an ordinary space need not occur in the shown text.
    EXPECT_TRUE(seen->shownText.contains(QStringLiteral("MILK")))
        << r.name << ": the view shows [" << seen->shownText.toStdString() << "]";
}

INSTANTIATE_TEST_SUITE_P(Rows, NotAFile, ::testing::ValuesIn(kPathRows), tessarel::test::RowName());

// ---- F2: a private folder that must be refused -------------------------------------------

struct PlantRow {
    const char* name;
    // Puts something in the place of the private folder before the window opens. It gets the
    // folder's path without the final slash, and the scratch base for anything it needs beside it.
    std::function<void(const std::string& privateFolder, const std::string& base)> plant;
    // Words that the window's status line must contain for this kind of refusal.
    const char* reason;
    friend void PrintTo(const PlantRow& r, std::ostream* os) { *os << r.name; }
};

const PlantRow kPlantRows[] = {
    {"symlink_to_a_private_folder",
     [](const std::string& f, const std::string& b) {
         ::mkdir((b + "/elsewhere").c_str(), 0700);
         // A failed ASSERT leaves just this lambda, not the test, which is why the test asks for
         // fatal failures after planting.
         ASSERT_EQ(::symlink((b + "/elsewhere").c_str(), f.c_str()), 0);
     },
     "symbolic link"},
    {"dangling_symlink",
     [](const std::string& f, const std::string& b) {
         // The target is deliberately not created. A check that follows links would report the
         // folder as missing, although its name is already taken.
         ASSERT_EQ(::symlink((b + "/elsewhere").c_str(), f.c_str()), 0);
     },
     "symbolic link"},
    {"owned_by_another_user",
     [](const std::string& f, const std::string&) {
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         // GTEST_SKIP also returns from the lambda alone; the test body has to ask IsSkipped() to
         // stop.
         if (::geteuid() != 0)
             GTEST_SKIP() << "giving a folder away needs root";
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
     },
     "belongs to another user"},
    {"mode_0777",
     [](const std::string& f, const std::string&) {
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         // A separate chmod is needed because mkdir applies the umask: with 022, a requested 0777
         // would become 0755 and the folder would not be writable by others.
         ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
     },
     "open to other users"},
};

class RefusedFolder : public ScratchTest, public ::testing::WithParamInterface<PlantRow> {};

// S4: the refused folder (another user may make its name first) is never written into, nor
// through: the window opens on a fresh private folder and its status line says why.
TEST_P(RefusedFolder, IsLeftAloneAndTheWindowSaysWhereItWorks) {
    const PlantRow& r = GetParam();
    std::string privateFolder = folder();
    // folder() ends with a slash. It has to go, because a symbolic link cannot be created under a
    // name with a final slash, and such a path would stand for the link's target instead of the
    // link.
    privateFolder.pop_back();
    r.plant(privateFolder, m_base);
    // Planting may have failed or been skipped inside the row's function, and neither ends this
    // body. Going on would open the window without the condition that the row describes.
    if (IsSkipped() || HasFatalFailure())
        return;
    struct Seen {
        bool seen = false;
        QString status;
        std::vector<std::string> fresh; // the report's folders beside the refused one
    };
    // Shared, because the callback captures by value: its copy of the pointer refers to the same
    // object, so what it stores there can be read after the call.
    auto seen = std::make_shared<Seen>();
    const std::string base = m_base;
    // With the effective user id 1000 this is "tessarel-1000-". The dash at the end keeps the
    // folders of a longer id, such as 10001, from matching.
    const std::string prefix = "tessarel-" + std::to_string(::geteuid()) + "-";
    // Must be registered before the call below, which does not return while the report window is
    // open. The callback gathers what exists at that moment and then closes the window.
    tessarel::test::WhenModal([](QWidget* w) { return IsReportWindow(w); },
                              [=](QWidget* w) {
                                  seen->seen = true;
                                  // A label that exists but is hidden counts as an empty status,
                                  // so the checks fail unless the user can really see the message.
                                  if (auto* label =
                                          w->findChild<QLabel*>(QStringLiteral("saveStatus")))
                                      seen->status = label->isVisible() ? label->text() : QString();
                                  // Listed while the window is still open, since the fresh folder
                                  // is expected to be gone after the call. Comparing rfind(prefix,
                                  // 0) with 0 tests whether the name starts with the prefix.
                                  for (const auto& e : std::filesystem::directory_iterator(base))
                                      if (e.path().filename().string().rfind(prefix, 0) == 0)
                                          seen->fresh.push_back(e.path().string());
                                  // Ends the dialog, which lets TessarelDlgEx return to the test.
                                  qobject_cast<QDialog*>(w)->reject();
                              });
    const std::u16string tmpl = SampleTemplate();
    const std::u16string image = Widen(SourceDir() + "/samples/frame.jpg");
    TessarelDlgEx(image.c_str(), nullptr, u"Site", nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, tmpl.c_str(), 0, nullptr, nullptr,
                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(seen->seen) << r.name << ": no report window came up";
    const std::string status = seen->status.toStdString();
    // The space after the path makes the match end there, so a longer path that merely begins with
    // the refused folder's name does not satisfy it.
    for (const std::string& words :
         {privateFolder + " ", std::string(r.reason), std::string("fresh")})
        EXPECT_NE(status.find(words), std::string::npos)
            << r.name << ": the status line should say [" << words << "]: [" << status << "]";
    // Fatal, because the next checks read fresh[0], which must not happen with an empty list.
    ASSERT_EQ(seen->fresh.size(), 1u) << r.name << ": one fresh folder while the window is open";
    EXPECT_NE(status.find(seen->fresh[0]), std::string::npos) << status;
    EXPECT_FALSE(Exists(seen->fresh[0])) << r.name << ": the fresh folder stays behind";
    // Nothing went into the refused folder or through the link.
    for (const std::string& place : {privateFolder, m_base + "/elsewhere"})
        if (std::filesystem::is_directory(place))
            EXPECT_TRUE(std::filesystem::is_empty(place)) << r.name << ": written into " << place;
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedFolder, ::testing::ValuesIn(kPlantRows),
                         tessarel::test::RowName());

// ---- H3: UTF-16 that is not well formed --------------------------------------------------

struct UnitsRow {
    const char* name;
    std::u16string value;  // as the host passes it (zero-terminated at the API)
    std::u16string inPage; // what the page must hold behind each marker
    friend void PrintTo(const UnitsRow& r, std::ostream* os) { *os << r.name; }
};

// In the surrogate rows both texts are equal: the units must arrive in the page unchanged, not
// replaced or dropped. The explicit length 9 in the last row is needed, as a string built from the
// bare literal would already end at the zero.
const UnitsRow kUnitsRows[] = {
    {"lone_high_surrogate", std::u16string(u"A") + char16_t(0xD800) + u"Z",
     std::u16string(u"A") + char16_t(0xD800) + u"Z"},
    {"lone_low_surrogate", std::u16string(u"A") + char16_t(0xDC00) + u"Z",
     std::u16string(u"A") + char16_t(0xDC00) + u"Z"},
    {"reversed_pair", std::u16string(u"A") + char16_t(0xDC00) + char16_t(0xD800) + u"Z",
     std::u16string(u"A") + char16_t(0xDC00) + char16_t(0xD800) + u"Z"},
    {"high_surrogate_at_the_end", std::u16string(u"AZ") + char16_t(0xD800),
     std::u16string(u"AZ") + char16_t(0xD800)},
    // A C string ends at its first zero unit: the rest never reaches the component.
    {"nul_inside", std::u16string(u"AZ\0hidden", 9), u"AZ"},
};

class IllFormedUtf16 : public ScratchTest, public ::testing::WithParamInterface<UnitsRow> {};

// Sends the same value as site, camera, liability and receipt line, and twice in the description,
// then looks for it at each of these places in the file's units and finally in the text of the
// view.
TEST_P(IllFormedUtf16, IsKeptInThePageAndShown) {
    const UnitsRow& r = GetParam();
    const std::u16string tmpl = SampleTemplate();
    const char16_t* items[] = {r.value.c_str()};
    const TessarelStrings receipt{items, 1};
    // "Camera" occurs in none of the row values, so it can be found in the view however the odd
    // units are displayed.
    const auto seen = ReadAndClose(folder() + "tempIncident.htm", [](const QString& text) {
        return text.contains(QStringLiteral("Camera"));
    });
    // For the row with the zero this is "AZ", a zero, "hidden", a line break and the same again.
    // The call gets it through c_str(), so it ends after the first "AZ".
    const std::u16string description = r.value + u"\r\n" + r.value;
    TessarelDlg(nullptr, &receipt, r.value.c_str(), r.value.c_str(), nullptr, nullptr, nullptr,
                description.c_str(), nullptr, nullptr, nullptr, r.value.c_str(), nullptr,
                tmpl.c_str(), nullptr);
    ASSERT_TRUE(seen->seen) << r.name << ": no report window came up";
    const std::u16string page = Utf16Units(seen->reportBytes);
    // An odd number of bytes would mean that a unit was cut in half.
    EXPECT_EQ(seen->reportBytes.size() % 2, 0u);
    for (const std::u16string& marker :
         {std::u16string(u"id=\"Site\">"), std::u16string(u"id=\"Camera\">"),
          std::u16string(u"id=\"liability\">")}) {
        const auto at = page.find(marker);
        ASSERT_NE(at, std::u16string::npos) << r.name;
        // Takes one unit more than the value: for "AZ" that is three units, "AZ<". The extra unit
        // shows where the value ends in the page.
        const std::u16string behind = page.substr(at + marker.size(), r.inPage.size() + 1);
        // Compared as hex, so that a failure message shows lone surrogates legibly.
        EXPECT_EQ(Hex(behind.substr(0, r.inPage.size())), Hex(r.inPage))
            << r.name << " behind " << Hex(marker);
        // The tag must begin right after the value. For the row with the zero, this would catch
        // text from behind the zero.
        EXPECT_EQ(behind.back(), u'<') << r.name << ": more than the value behind " << Hex(marker);
    }
    // The description's second line sits behind the zero unit, when there is one.
    const bool cut = r.value.find(u'\0') != std::u16string::npos;
    // Each description line is followed by <BR>. Uncut, the value gives two such lines; cut at the
    // zero, the first line alone, "AZ<BR>".
    const std::u16string descriptionValue =
        cut ? r.inPage + u"<BR>" : r.inPage + u"<BR>" + r.inPage + u"<BR>";
    // The ">" in front and " </DIV>" behind enclose the whole description, so an additional or
    // missing line would break the match.
    EXPECT_NE(page.find(u">" + descriptionValue + u" </DIV>"), std::u16string::npos)
        << r.name << ": description";
    EXPECT_NE(page.find(r.inPage + u"\r\n<BR>\r\n"), std::u16string::npos) << r.name << ": receipt";

    // The view decodes the page: each unit shows as itself or as U+FFFD, the text around it
    // stays.
    const QString text = seen->shownText;
    // Built unit by unit, so the reversed pair expects two replacement characters between "A" and
    // "Z", not one for both.
    QString expected;
    for (char16_t u : r.inPage)
        expected += (u >= 0xD800 && u <= 0xDFFF) ? QChar(0xFFFD) : QChar(u);
    // The second accepted form, with the surrogates left as they are; either one passes.
    QString asUnits = QString::fromUtf16(r.inPage.data(), static_cast<qsizetype>(r.inPage.size()));
    EXPECT_TRUE(text.contains(expected) || text.contains(asUnits))
        << r.name << ": the view shows [" << Hex(text.toStdU16String()) << "]";
    EXPECT_FALSE(text.contains(QStringLiteral("hidden"))) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, IllFormedUtf16, ::testing::ValuesIn(kUnitsRows),
                         tessarel::test::RowName());

} // namespace
