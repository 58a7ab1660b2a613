// The incident record: the paths it fixes, the copies it makes, what it keeps of the host's
// arguments, and what its destruction deletes.
#include "files.h"
#include "record_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarel::testing;
using tessarel::IncidentArgs;

namespace {

// GetFileExtension --------------------------------------------------------------------------

struct ExtensionRow {
    const char* name;
    // May be null, which gives an empty extension like an empty path; the failure message below
    // has to test for it.
    const char16_t* path;
    const char16_t* extension;
};

void PrintTo(const ExtensionRow& r, std::ostream* os) {
    *os << r.name;
}

class FileExtension : public ::testing::TestWithParam<ExtensionRow> {};

TEST_P(FileExtension, LastTokenBetweenDots) {
    const ExtensionRow& r = GetParam();
    EXPECT_EQ(Visible(GetFileExtension(r.path).str()), Visible(r.extension))
        << r.name << ": " << (r.path ? Visible(r.path) : std::string("null"));
}

// Runs of dots separate tokens and the last non-empty token is the result, so "/logos/shop..png."
// gives "png". A slash does not end a token: "/logo.d/shop" gives "d/shop", and a path without a
// dot comes back whole. The name of the record's logo copy ends in this text.
const ExtensionRow kExtensionRows[] = {
    {"png", u"/logos/shop.png", u"png"},
    {"last_of_two_keeps_case", u"/logos/shop.tar.GIF", u"GIF"},
    {"two_dots_inside_one_at_end", u"/logos/shop..png.", u"png"},
    {"dot_in_folder_only", u"/logo.d/shop", u"d/shop"},
    {"no_dot_is_whole_path", u"/logos/shop", u"/logos/shop"},
    {"three_dots", u"...", u""},
    {"one_dot", u".", u""},
    {"empty", u"", u""},
    {"null", nullptr, u""},
    {"leading_dot", u".png", u"png"},
    {"trailing_dots_only", u"shop...", u"shop"},
    {"runs_of_dots", u"a...b....c", u"c"},
    {"relative_dot_folder", u"./logo", u"/logo"},
    {"parent_folder", u"../x/logo.svg", u"svg"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FileExtension, ::testing::ValuesIn(kExtensionRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Construction ------------------------------------------------------------------------------

class Record : public ::testing::Test {
protected:
    std::string Folder() const { return m_s.privateFolder(); }
    CString FolderText() const { return U8(Folder()); }
    // Outlives the records made in a test body, since those are locals; their destructors run
    // while this object still exists.
    Scratch m_s;
};

TEST_F(Record, PathsWithoutImageOrLogo) {
    auto r = MakeRecord({});
    EXPECT_EQ(r->m_strReportPath, FolderText() + u"tempIncident.htm");
    EXPECT_TRUE(r->m_strImagePath.IsEmpty());
    EXPECT_TRUE(r->m_strLogoPath.IsEmpty());
    // Stays empty until someone sets it; the destructor deletes a mail copy only when it is set.
    EXPECT_TRUE(r->m_strEmailPath.IsEmpty());
    EXPECT_EQ(r->m_aReceiptLines.GetSize(), 0) << "a null receipt array counts as empty";
    EXPECT_TRUE(r->m_strReportHtml.IsEmpty());
    EXPECT_EQ(::access(Folder().c_str(), F_OK), 0) << "the private folder is made";
}

TEST_F(Record, NullOrEmptyImageLeavesAnEarlierCopyAlone) {
    // The record is a temporary and gone at the end of the statement. If it still lived, the next
    // record would not share the private folder but work in one of its own.
    MakeRecord({}); // makes the private folder, then lets it go
    WriteBytes(Folder() + "image.jpg", "earlier frame");
    // The cast gives both list elements the type LPCWSTR; with a bare nullptr the list would have
    // no single element type and not compile.
    for (LPCWSTR image : {static_cast<LPCWSTR>(nullptr), u""}) {
        IncidentArgs a;
        a.imagePath = image;
        auto r = MakeRecord(a);
        EXPECT_TRUE(r->m_strImagePath.IsEmpty());
        EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "earlier frame");
    }
}

TEST_F(Record, ImageIsCopiedOverAnEarlierOne) {
    MakeRecord({}); // makes the private folder, then lets it go
    // Longer than the new content of 9 bytes, so a copy that did not cut the old file would leave
    // its tail behind.
    WriteBytes(Folder() + "image.jpg", "earlier frame, longer than the new one");
    WriteBytes(m_s.path("frame.png"), "new frame");
    const CString image = U8(m_s.path("frame.png"));
    IncidentArgs a;
    a.imagePath = image;
    auto r = MakeRecord(a);
    // The image copy is called image.jpg even though the source is a .png. The logo copy, in
    // contrast, takes the extension of its source.
    EXPECT_EQ(r->m_strImagePath, FolderText() + u"image.jpg");
    EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "new frame");
}

TEST_F(Record, ImagePathIsSetEvenWhenTheCopyFails) {
    const CString image = U8(m_s.path("missing.jpg"));
    IncidentArgs a;
    a.imagePath = image;
    auto r = MakeRecord(a);
    // A set path does not mean that a file is there. ImageCopied and LogoCopied tell whether the
    // copy was made.
    EXPECT_EQ(r->m_strImagePath, FolderText() + u"image.jpg");
    EXPECT_FALSE(Exists(Folder() + "image.jpg"));
}

// Report A, closed; then report B whose image or logo cannot be copied. B must not show A's.
struct FailedCopyRow {
    const char* name;
    bool logo; // else the image
    // Makes the bad source in the given scratch folder and returns its path. It is a plain
    // function pointer, so the lambdas in the table cannot capture anything and get the folder as
    // an argument.
    std::string (*makeSource)(const Scratch& s);
    bool unreadable = false; // root reads it all the same: run as another user then
};

void PrintTo(const FailedCopyRow& r, std::ostream* os) {
    *os << r.name;
}

class RecordFailedCopy : public Record, public ::testing::WithParamInterface<FailedCopyRow> {};

// Takes the scratch folder as an argument instead of using the fixture's, because the forked child
// runs it with one of its own. A failing ASSERT leaves just this function, not the caller.
void ExpectNoFileOfTheEarlierReport(const FailedCopyRow& row, const Scratch& s) {
    const std::string folder = s.privateFolder();
    WriteBytes(s.path("a.png"), "evidence of incident A");
    const CString a = U8(s.path("a.png"));
    const std::string copyName = row.logo ? "logo.png" : "image.jpg";
    {
        // The block ends report A before B begins. Only then does B get the same folder, where A's
        // copy could be mistaken for B's.
        IncidentArgs first;
        (row.logo ? first.logoPath : first.imagePath) = a;
        auto r = MakeRecord(first);
        ASSERT_EQ(ReadBytes(folder + copyName), "evidence of incident A");
        EXPECT_TRUE(row.logo ? r->LogoCopied() : r->ImageCopied());
    }
    const std::string source = row.makeSource(s);
    const CString b = U8(source);
    IncidentArgs second;
    (row.logo ? second.logoPath : second.imagePath) = b;
    auto r = MakeRecord(second);
    const CString& path = row.logo ? r->m_strLogoPath : r->m_strImagePath;
    EXPECT_EQ(path.ToUtf8(), folder + copyName) << "the path is set as for any copy";
    // A failed copy must remove what stood under its name: the path is set all the same, so the
    // page would show A's picture in B's report.
    EXPECT_FALSE(Exists(folder + copyName)) << row.name << ": incident A's file is still there";
    EXPECT_FALSE(row.logo ? r->LogoCopied() : r->ImageCopied());
}

TEST_P(RecordFailedCopy, LeavesNoFileOfTheEarlierReport) {
    const FailedCopyRow& row = GetParam();
    if (!row.unreadable || ::geteuid() != 0) {
        ExpectNoFileOfTheEarlierReport(row, m_s);
        return;
    }
    // Root reads a file of mode 0 all the same: the case runs as uid 65534, in a child of its
    // own, in a folder that user can reach. Its failures are reported by the child.
    TempFolderForOthers base("tessarel-record");
    ASSERT_FALSE(base.path().empty()) << "no temporary folder here that uid 65534 can reach";
    // The child sets up its scratch folder from this path after it has given up root, so uid 65534
    // has to own it first.
    ASSERT_EQ(::chown(base.path().c_str(), 65534, 65534), 0);
    // Text still in the buffer would be copied by fork and could be printed by both processes.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The order is fixed: groups first, the user last. Once the process is uid 65534 it may no
        // longer change its groups. Status 3 keeps a failed switch apart from a failed test, which
        // is 1.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        {
            // Lives in a block of its own because _exit runs no destructors; the scratch object
            // has to end before it.
            const Scratch s(base.path());
            ExpectNoFileOfTheEarlierReport(row, s);
        }
        // _exit does not flush stdio, so the child's failure messages could be lost. It is used
        // instead of a return so that the child does not go on with the remaining tests.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WEXITSTATUS has a meaning only after a normal exit, so a death by signal is ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "the case as uid 65534 ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << (WEXITSTATUS(status) == 3 ? "could not become uid 65534"
                                     : "the case failed as uid 65534 (its failures above)");
}

const FailedCopyRow kFailedCopyRows[] = {
    {"image_missing", false, [](const Scratch& s) { return s.path("missing.jpg"); }},
    {"image_is_a_folder", false, [](const Scratch& s) { return s.dir(); }},
    {"image_unreadable", false,
     [](const Scratch& s) {
         // The bytes go in before the mode drops to 0, since afterwards a plain owner could not
         // open the file either.
         const std::string p = s.path("locked.jpg");
         WriteBytes(p, "frame of B");
         ::chmod(p.c_str(), 0);
         return p;
     },
     true},
    {"image_fifo", false,
     [](const Scratch& s) {
         ::mkfifo(s.path("fifo.jpg").c_str(), 0600);
         // No process writes to the fifo. A plain blocking open for reading would wait there for
         // ever, so this row hangs unless the copy gives up on the source without waiting.
         return s.path("fifo.jpg");
     }},
    {"logo_missing", true, [](const Scratch& s) { return s.path("missing.png"); }},
    {"logo_is_a_folder", true,
     [](const Scratch& s) {
         // The folder's name ends in .png, so the expected copy is still logo.png.
         std::filesystem::create_directories(s.path("brand.png"));
         return s.path("brand.png");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, RecordFailedCopy, ::testing::ValuesIn(kFailedCopyRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Report A, closed; then a host that passes A's copy in the private folder as report B's own
// image or logo (it keeps "the last frame" by that name). B must show that file, not lose it.
struct EarlierCopyRow {
    const char* name;
    bool logo; // else the image
    // The name the host passes for the copy at copy (in folder); may make a link to it.
    std::string (*sourceFor)(const Scratch& s, const std::string& copy);
    bool copied = true; // false: the copy cannot be made (the file stays all the same)
};

void PrintTo(const EarlierCopyRow& r, std::ostream* os) {
    *os << r.name;
}

class RecordEarlierCopy : public Record, public ::testing::WithParamInterface<EarlierCopyRow> {};

// Here the file under the copy's name is the source itself, so clearing it for a new copy would
// destroy what is to be shown. The record has to recognise that file under other names too: the
// two links are called last-frame.jpg and lie elsewhere.
TEST_P(RecordEarlierCopy, PassedAsTheSourceIsKept) {
    const EarlierCopyRow& row = GetParam();
    const std::string copyName = row.logo ? "logo.png" : "image.jpg";
    WriteBytes(m_s.path("a.png"), "evidence of incident A");
    const CString a = U8(m_s.path("a.png"));
    {
        IncidentArgs first;
        (row.logo ? first.logoPath : first.imagePath) = a;
        auto r = MakeRecord(first);
        ASSERT_EQ(ReadBytes(Folder() + copyName), "evidence of incident A");
    }
    // Beyond what a copy takes (sparse, so cheap): the copy fails, as for an unreadable source.
    const off_t size = row.copied ? 22 : tessarel::kMaxCopyBytes + 1;
    if (!row.copied) {
        // Growing a file with truncate keeps its first 22 bytes, the length of the text written
        // above, and adds zeros behind them. The new size is one byte over the limit.
        ASSERT_EQ(::truncate((Folder() + copyName).c_str(), size), 0);
    }
    const CString source = U8(row.sourceFor(m_s, Folder() + copyName));
    IncidentArgs second;
    (row.logo ? second.logoPath : second.imagePath) = source;
    auto r = MakeRecord(second);
    const CString& path = row.logo ? r->m_strLogoPath : r->m_strImagePath;
    EXPECT_EQ(path.ToUtf8(), Folder() + copyName);
    ASSERT_TRUE(Exists(Folder() + copyName)) << row.name << ": the host's own file was deleted";
    struct stat st {};
    ASSERT_EQ(::stat((Folder() + copyName).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size) << row.name;
    // Room for the 22 bytes read plus one zero byte as the end, which EXPECT_STREQ needs. Reading
    // just the start also keeps the oversized file out of memory.
    char start[23] = {};
    std::FILE* f = std::fopen((Folder() + copyName).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fread(start, 1, 22, f), 22u);
    std::fclose(f);
    EXPECT_STREQ(start, "evidence of incident A") << row.name << ": its bytes changed";
    // A source that is its own copy counts as copied. For the oversized file the answer is false,
    // though the file is there.
    EXPECT_EQ(row.logo ? r->LogoCopied() : r->ImageCopied(), row.copied) << row.name;
}

const EarlierCopyRow kEarlierCopyRows[] = {
    {"image_by_its_path", false, [](const Scratch&, const std::string& c) { return c; }},
    {"image_by_a_path_with_dot_folders", false,
     [](const Scratch&, const std::string& c) {
         const auto slash = c.rfind('/');
         // "/t/image.jpg" becomes "/t/./image.jpg": the same file, but a different text.
         return c.substr(0, slash) + "/./" + c.substr(slash + 1);
     }},
    {"image_by_a_hard_link", false,
     [](const Scratch& s, const std::string& c) {
         const std::string link = s.path("last-frame.jpg");
         // EXPECT, not ASSERT: an ASSERT returns without a value, which a function that returns a
         // string cannot do.
         EXPECT_EQ(::link(c.c_str(), link.c_str()), 0);
         return link;
     }},
    {"image_by_a_symbolic_link", false,
     [](const Scratch& s, const std::string& c) {
         const std::string link = s.path("last-frame.jpg");
         EXPECT_EQ(::symlink(c.c_str(), link.c_str()), 0);
         return link;
     }},
    {"logo_by_its_path", true, [](const Scratch&, const std::string& c) { return c; }},
    {"image_too_large_to_copy", false, [](const Scratch&, const std::string& c) { return c; },
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, RecordEarlierCopy, ::testing::ValuesIn(kEarlierCopyRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Record, TwoAtOnceKeepTheirOwnFiles) {
    WriteBytes(m_s.path("a.jpg"), "frame of A");
    WriteBytes(m_s.path("b.jpg"), "frame of B");
    WriteBytes(m_s.path("b.png"), "logo of B");
    const CString a = U8(m_s.path("a.jpg"));
    const CString b = U8(m_s.path("b.jpg"));
    const CString bLogo = U8(m_s.path("b.png"));
    IncidentArgs first;
    first.imagePath = a;
    first.reportHtml = u"<title></title>";
    // ra stays alive to the end of the test and holds the private folder; that is why rb has to
    // take another.
    auto ra = MakeRecord(first);
    ASSERT_EQ(ra->m_strReportPath, FolderText() + u"tempIncident.htm");
    WriteBytes(Folder() + "tempIncident.htm", "page of A");

    std::string own;
    {
        IncidentArgs second;
        second.imagePath = b;
        second.logoPath = bLogo;
        auto rb = MakeRecord(second);
        own = rb->TempFolder().ToUtf8();
        EXPECT_NE(own, Folder());
        EXPECT_EQ(rb->m_strReportPath.ToUtf8(), own + "tempIncident.htm");
        EXPECT_EQ(rb->m_strImagePath.ToUtf8(), own + "image.jpg");
        EXPECT_EQ(rb->m_strLogoPath.ToUtf8(), own + "logo.png");
        EXPECT_EQ(ReadBytes(own + "image.jpg"), "frame of B");
        EXPECT_EQ(ReadBytes(own + "logo.png"), "logo of B");
        // Makes three files in B's folder, so its removal has to cope with a folder that is not
        // empty.
        WriteBytes(own + "tempIncident.htm", "page of B");
        EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "frame of A");
        EXPECT_EQ(ReadBytes(Folder() + "tempIncident.htm"), "page of A");
    }
    // A folder of the record's own goes with it, image and logo included, whereas the shared
    // private folder and the image and logo copies in it stay.
    EXPECT_FALSE(Exists(own)) << "B's folder of its own stays behind";
    EXPECT_EQ(ReadBytes(Folder() + "tempIncident.htm"), "page of A")
        << "closing B deleted A's report file";
    EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "frame of A");
    EXPECT_EQ(ra->TempFolder(), FolderText());
}

struct LogoRow {
    const char* name;
    const char* file;     // created under the scratch folder
    const char* copyName; // expected name in the private folder
    bool copied;
};

void PrintTo(const LogoRow& r, std::ostream* os) {
    *os << r.name;
}

class RecordLogo : public Record, public ::testing::WithParamInterface<LogoRow> {};

TEST_P(RecordLogo, CopyNamedByExtension) {
    const LogoRow& row = GetParam();
    const std::string source = m_s.path(row.file);
    std::filesystem::create_directories(std::filesystem::path(source).parent_path());
    WriteBytes(source, std::string("logo bytes of ") + row.name);
    const CString logo = U8(source);
    IncidentArgs a;
    a.logoPath = logo;
    auto r = MakeRecord(a);
    EXPECT_EQ(r->m_strLogoPath.ToUtf8(), Folder() + row.copyName) << row.name;
    EXPECT_EQ(Exists(Folder() + row.copyName), row.copied) << row.name;
    if (row.copied) {
        EXPECT_EQ(ReadBytes(Folder() + row.copyName), std::string("logo bytes of ") + row.name);
    }
}

const LogoRow kLogoRows[] = {
    {"png", "logos/shop.png", "logo.png", true},
    {"tar_gif", "logos/shop.tar.GIF", "logo.GIF", true},
    {"dots_inside_and_at_end", "logos/shop..png.", "logo.png", true},
    // The extension "d/shop" points into a folder logo.d that the private folder lacks.
    {"dot_in_folder", "logo.d/shop", "logo.d/shop", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, RecordLogo, ::testing::ValuesIn(kLogoRows),
                         [](const auto& i) { return std::string(i.param.name); });

// A path without any dot, whatever the temporary folder is called (mktemp -d names hold one):
// relative to the scratch folder.
TEST_F(Record, LogoWithoutDotUsesTheWholePath) {
    ::mkdir(m_s.path("logos").c_str(), 0700);
    WriteBytes(m_s.path("logos/brand"), "x");
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    // The relative path needs the scratch folder as working folder. That is a setting of the whole
    // process, so it is put back right after construction for the tests that follow.
    ASSERT_EQ(::chdir(m_s.dir().c_str()), 0);
    IncidentArgs a;
    a.logoPath = u"logos/brand";
    auto r = MakeRecord(a);
    ASSERT_EQ(::chdir(old), 0);
    // No dot means that the whole path is the extension: "logo." plus "logos/brand".
    EXPECT_EQ(r->m_strLogoPath, FolderText() + u"logo.logos/brand");
}

TEST_F(Record, LogoOfThreeDotsIsCopiedAsLogoDot) {
    // "..." is an ordinary file name, unlike "." and "..". It has no token between its dots, so
    // the extension is empty and the copy is called "logo.".
    WriteBytes(m_s.path("..."), "dots");
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(m_s.dir().c_str()), 0);
    IncidentArgs a;
    a.logoPath = u"...";
    auto r = MakeRecord(a);
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(r->m_strLogoPath, FolderText() + u"logo.");
    EXPECT_EQ(ReadBytes(Folder() + "logo."), "dots");
}

TEST_F(Record, KeepsItsOwnCopyOfTheReceiptLines) {
    CStringArray host;
    host.Add(u"  line one ");
    host.Add(u"");
    host.Add(u"line\tthree");
    IncidentArgs a;
    a.receiptLines = &host;
    auto r = MakeRecord(a);
    ASSERT_EQ(r->m_aReceiptLines.GetSize(), 3);
    EXPECT_EQ(r->m_aReceiptLines[0], u"  line one ");
    EXPECT_EQ(r->m_aReceiptLines[2], u"line\tthree");
    r->m_aReceiptLines[0] = u"changed";
    EXPECT_EQ(host[0], u"  line one ");

    CStringArray empty;
    a.receiptLines = &empty;
    EXPECT_EQ(MakeRecord(a)->m_aReceiptLines.GetSize(), 0);
}

TEST_F(Record, TextsGoToTheirMembers) {
    // Each text differs from the others, so two members swapped in the constructor would show.
    IncidentArgs a;
    a.site = u"site";
    a.camera = u"camera";
    a.date = u"date";
    a.frameTime = u"frame";
    a.siteNumber = u"number";
    a.description = u"d1\r\nd2";
    a.transaction = u"tx";
    a.transactionTime = u"txtime";
    a.terminal = u"terminal";
    a.liability = u"liability";
    a.reportHtml = u"<html>";
    a.mail.askMailSettings = 1;
    // 7 rather than 1 shows that the number is stored as given and not reduced to 0 or 1.
    a.mail.authenticate = 7;
    a.mail.server = u"smtp.example:587";
    a.mail.sender = u"from@example.org";
    a.mail.user = u"user";
    a.mail.password = u"secret";
    auto r = MakeRecord(a);
    EXPECT_EQ(r->m_strSite, u"site");
    EXPECT_EQ(r->m_strCamera, u"camera");
    EXPECT_EQ(r->m_strDate, u"date");
    EXPECT_EQ(r->m_strFrameTime, u"frame");
    EXPECT_EQ(r->m_strSiteNumber, u"number");
    EXPECT_EQ(r->m_strDescription, u"d1\r\nd2");
    EXPECT_EQ(r->m_strTransaction, u"tx");
    EXPECT_EQ(r->m_strTransactionTime, u"txtime");
    EXPECT_EQ(r->m_strTerminal, u"terminal");
    EXPECT_EQ(r->m_strLiability, u"liability");
    EXPECT_EQ(r->m_strReportHtml, u"<html>");
    EXPECT_EQ(r->m_bAskMailSettings, 1);
    EXPECT_EQ(r->m_bMailAuthenticate, 7);
    // Argument order server, sender, user, password.
    EXPECT_EQ(r->m_strMailServer, u"smtp.example:587");
    EXPECT_EQ(r->m_strMailSender, u"from@example.org");
    EXPECT_EQ(r->m_strMailUser, u"user");
    EXPECT_EQ(r->m_strMailPassword, "secret");
}

TEST_F(Record, NullTextsAreEmpty) {
    auto r = MakeRecord({});
    for (const CString* s :
         {&r->m_strSite, &r->m_strCamera, &r->m_strDate, &r->m_strFrameTime, &r->m_strSiteNumber,
          &r->m_strDescription, &r->m_strTransaction, &r->m_strTransactionTime, &r->m_strTerminal,
          &r->m_strLiability, &r->m_strReportHtml, &r->m_strMailServer, &r->m_strMailSender,
          &r->m_strMailUser})
        EXPECT_TRUE(s->IsEmpty());
    EXPECT_TRUE(r->m_strMailPassword.IsEmpty());
}

// A refused private folder is never written into: the record works in a fresh folder of its
// own and says why.
TEST_F(Record, RefusedPrivateFolderIsLeftForAFreshOne) {
    // Mode 0755 lets other users list and enter the folder, which the record refuses. The chmod
    // after mkdir is needed because the umask may take bits from mkdir's mode: 077 would turn 0755
    // into 0700. The slash is cut because the notice names the folder without one.
    std::string folder = Folder();
    folder.pop_back();
    ::mkdir(folder.c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    const auto r = MakeRecord({});
    EXPECT_NE(r->TempFolder().ToUtf8(), Folder());
    EXPECT_NE(r->TempFolderNotice().ToUtf8().find(folder + " is open to other users"),
              std::string::npos)
        << r->TempFolderNotice().ToUtf8();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Destruction -------------------------------------------------------------------------------

TEST_F(Record, DestructionDeletesReportAndEmailCopyOnly) {
    WriteBytes(m_s.path("frame.jpg"), "frame");
    WriteBytes(m_s.path("logo.png"), "logo");
    const CString image = U8(m_s.path("frame.jpg"));
    const CString logo = U8(m_s.path("logo.png"));
    IncidentArgs a;
    a.imagePath = image;
    a.logoPath = logo;
    {
        auto r = MakeRecord(a);
        WriteBytes(Folder() + "tempIncident.htm", "page");
        WriteBytes(Folder() + "tempEmail.htm", "mail");
        // The constructor leaves this path empty; set here, it hands the mail copy to the
        // destructor for deletion.
        r->m_strEmailPath = FolderText() + u"tempEmail.htm";
    }
    EXPECT_FALSE(Exists(Folder() + "tempIncident.htm"));
    EXPECT_FALSE(Exists(Folder() + "tempEmail.htm"));
    // The copies outlast the record, and a later report may find them. That is why a failed copy
    // has to clear an earlier file.
    EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "frame");
    EXPECT_EQ(ReadBytes(Folder() + "logo.png"), "logo");
}

TEST_F(Record, WithoutEmailPathTheEmailFileStays) {
    {
        auto r = MakeRecord({});
        // Same folder and same name as a mail copy, but this record was not told of it and must
        // leave it.
        WriteBytes(Folder() + "tempEmail.htm", "mail of another window");
    }
    EXPECT_EQ(ReadBytes(Folder() + "tempEmail.htm"), "mail of another window");
}

// Neither the page nor the mail copy was ever written: the end deletes nothing else and makes
// nothing, and the private folder with what others keep there stays.
TEST_F(Record, DeletingAReportNeverWrittenIsSilent) {
    WriteBytes(m_s.path("frame.jpg"), "frame");
    const CString image = U8(m_s.path("frame.jpg"));
    IncidentArgs a;
    a.imagePath = image;
    auto r = MakeRecord(a);
    r->m_strEmailPath = FolderText() + u"tempEmail.htm";
    WriteBytes(Folder() + "notes.txt", "kept by another program");
    ASSERT_FALSE(Exists(Folder() + "tempIncident.htm"));
    // reset runs the destructor at this point, with the report and mail paths set and no file
    // behind either.
    EXPECT_NO_THROW(r.reset());
    EXPECT_TRUE(std::filesystem::is_directory(Folder())) << "the private folder went";
    EXPECT_EQ(ReadBytes(Folder() + "image.jpg"), "frame");
    EXPECT_EQ(ReadBytes(Folder() + "notes.txt"), "kept by another program");
    EXPECT_FALSE(Exists(Folder() + "tempIncident.htm"));
    EXPECT_FALSE(Exists(Folder() + "tempEmail.htm"));
    EXPECT_EQ(ReadBytes(m_s.path("frame.jpg")), "frame") << "the host's image was touched";
}

} // namespace
