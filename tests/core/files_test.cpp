// The private temporary folder and the file operations under the record and the composer.
#include "files.h"
#include "own_process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tessarel::CFileException;
using tessarel::CopyFileOverwrite;
using tessarel::DeleteFile;
using tessarel::GetTempFolder;
using tessarel::WriteUtf16File;
using namespace tessarel::test;

namespace {

// The private folder's name ends in the effective user id, so the expected paths are built from
// the same number.
std::string Uid() {
    return std::to_string(::geteuid());
}

// Paths are kept as UTF-8 std::string in these tests, while the library takes them as CString.
CString U(const std::string& s) {
    return CString::FromUtf8(s);
}

// Uses lstat, so a link reports its own mode and not that of its target. The mask keeps the sticky
// and set-id bits, which lets a comparison with 0700 catch those as well. If lstat fails, the
// check records it and the result is 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// GetTempFolder -----------------------------------------------------------------------------

TEST(TempFolder, MissingFolderIsCreatedPrivate) {
    Scratch s;
    const CString folder = GetTempFolder();
    // The folder is handed out with a slash at its end, ready for a file name to be appended;
    // tests that need the bare name drop that slash.
    EXPECT_EQ(folder.ToUtf8(), s.privateFolder());
    EXPECT_EQ(ModeOf(s.privateFolder()), 0700u);
    // A second call accepts what the first made.
    EXPECT_EQ(GetTempFolder().ToUtf8(), s.privateFolder());
}

TEST(TempFolder, CreatedPrivateUnderAStrictUmask) {
    Scratch s;
    // Under this umask a mkdir with mode 0700 yields 0500, which its owner could not write to, so
    // the mode has to be set after creation.
    const mode_t old = ::umask(0277);
    // The umask belongs to the whole process, so it is put back before any check can leave the
    // test.
    const CString folder = GetTempFolder();
    ::umask(old);
    EXPECT_EQ(ModeOf(s.privateFolder()), 0700u) << "the folder must be usable by its owner";
}

// A TMPDIR that text cannot carry is refused before anything is made or checked, naming it.
struct NotUtf8Row {
    const char* name;
    friend void PrintTo(const NotUtf8Row& r, std::ostream* os) { *os << r.name; }
    // Raw bytes that are no valid UTF-8, yet a legal file name on Linux.
    const char* folder; // under the scratch base
    // The same name as the exception spells it: the bad bytes are written out as \x and two hex
    // digits.
    const char* shown;
};

class TempFolderNotUtf8 : public ::testing::TestWithParam<NotUtf8Row> {};

TEST_P(TempFolderNotUtf8, IsRefusedNamingIt) {
    Scratch s;
    const std::string base = s.dir() + "/" + GetParam().folder;
    // The folder really exists, so the refusal can come only from its name and not from a missing
    // base.
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    ::setenv("TMPDIR", base.c_str(), 1);
    try {
        GetTempFolder();
        // ADD_FAILURE instead of FAIL, so the checks after the handler still run and show what was
        // created.
        ADD_FAILURE() << "accepted";
    } catch (const CFileException& e) {
        // A lossy conversion would name a different folder; the escapes keep the path in the
        // message unambiguous.
        EXPECT_EQ(e.path(), s.dir() + "/" + GetParam().shown);
        EXPECT_NE(e.reason().find("not valid UTF-8"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Exists(base + "/tessarel-" + Uid())) << "made in the folder it refused";
    // If the name had been converted with U+FFFD in place of the bad bytes, a second folder of
    // that name could have appeared beside the first. The loop looks for the bytes EF BF BD in the
    // names there.
    for (const auto& e : fs::directory_iterator(s.dir()))
        EXPECT_EQ(e.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos)
            << "made its U+FFFD twin: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TempFolderNotUtf8,
    ::testing::Values(NotUtf8Row{"latin1_byte", "caf\xE9", "caf\\xe9"},
                      NotUtf8Row{"lone_continuation", "a\x80z", "a\\x80z"},
                      NotUtf8Row{"truncated_sequence", "ab\xE2\x82", "ab\\xe2\\x82"},
                      NotUtf8Row{"encoded_surrogate", "s\xED\xA0\x80", "s\\xed\\xa0\\x80"},
                      NotUtf8Row{"overlong_slash", "o\xC0\xAF", "o\\xc0\\xaf"}),
    tessarel::test::RowName());

TEST(TempFolder, AUtf8NameIsAccepted) {
    Scratch s;
    // Two-byte and three-byte characters and a space, to show that only malformed names are
    // refused, not those outside ASCII.
    const std::string base = s.dir() + "/Caf\xC3\xA9 \xE2\x82\xAC";
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    ::setenv("TMPDIR", base.c_str(), 1);
    EXPECT_EQ(GetTempFolder().ToUtf8(), base + "/tessarel-" + Uid() + "/");
}

TEST(TempFolder, TrailingSlashesOfTmpdirAreDropped) {
    Scratch s;
    ::setenv("TMPDIR", (s.tmpdir() + "///").c_str(), 1);
    // Without dropping the slashes the result would contain a run of them and differ from the path
    // expected here.
    EXPECT_EQ(GetTempFolder().ToUtf8(), s.privateFolder());
}

TEST(TempFolder, EmptyOrUnsetTmpdirMeansTmp) {
    // Here the folder is the one under the system's /tmp and not below the scratch folder, so the
    // result also depends on what already stands at that name.
    Scratch s;
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(GetTempFolder().ToUtf8(), "/tmp/tessarel-" + Uid() + "/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(GetTempFolder().ToUtf8(), "/tmp/tessarel-" + Uid() + "/");
}

TEST(TempFolder, MissingBaseFolderIsNamed) {
    Scratch s;
    const std::string base = s.path("no-such-base");
    ::setenv("TMPDIR", base.c_str(), 1);
    try {
        GetTempFolder();
        // Reached only when nothing was thrown; FAIL then leaves the test.
        FAIL() << "a missing base folder must be refused";
    } catch (const CFileException& e) {
        EXPECT_NE(std::string(e.what()).find(base), std::string::npos) << e.what();
        EXPECT_FALSE(e.reason().empty());
    }
    // The library creates its own folder but not the one that is meant to contain it.
    EXPECT_FALSE(Exists(base));
}

struct RefusedRow {
    const char* name;
    // Puts the unacceptable thing at the private folder's name, which is passed without a slash at
    // the end.
    void (*plant)(const std::string& folder, const Scratch& s);
    // A part of the reason that has to appear in the exception.
    const char* words;
};

void PrintTo(const RefusedRow& r, std::ostream* os) {
    *os << r.name;
}

class TempFolderRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(TempFolderRefused, WithAClearReason) {
    const RefusedRow& r = GetParam();
    Scratch s;
    std::string folder = s.privateFolder();
    // Drops the slash: symlink, mkfifo and writing a file need the bare name, and the exception
    // reports the path without it too.
    folder.pop_back();
    r.plant(folder, s);
    try {
        const CString got = GetTempFolder();
        FAIL() << r.name << ": accepted as " << got.ToUtf8();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.path(), folder) << r.name;
        EXPECT_NE(e.reason().find(r.words), std::string::npos) << r.name << ": " << e.what();
    }
}

// A link is refused even when it leads to a private folder of the same user. For the modes any bit
// for group or others is enough, down to the single search bit of 0701. The mode rows call chmod
// after mkdir because the umask can remove bits from the mode given to mkdir.
const RefusedRow kRefusedRows[] = {
    {"link_to_a_private_folder",
     [](const std::string& f, const Scratch& s) {
         ::mkdir(s.path("real").c_str(), 0700);
         ASSERT_EQ(::symlink(s.path("real").c_str(), f.c_str()), 0);
     },
     "link"},
    {"dangling_link",
     [](const std::string& f, const Scratch& s) {
         ASSERT_EQ(::symlink(s.path("nowhere").c_str(), f.c_str()), 0);
     },
     "link"},
    {"regular_file", [](const std::string& f, const Scratch&) { WriteBytes(f, "x"); },
     "not a directory"},
    {"fifo", [](const std::string& f, const Scratch&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "not a directory"},
    {"mode_0755",
     [](const std::string& f, const Scratch&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0755);
     },
     "open to"},
    {"mode_0770",
     [](const std::string& f, const Scratch&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0770);
     },
     "open to"},
    {"mode_0701",
     [](const std::string& f, const Scratch&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0701);
     },
     "open to"},
    {"mode_1777",
     [](const std::string& f, const Scratch&) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 01777);
     },
     "open to"},
};

INSTANTIATE_TEST_SUITE_P(Rows, TempFolderRefused, ::testing::ValuesIn(kRefusedRows),
                         tessarel::test::RowName());

TEST(TempFolderForeign, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    Scratch s;
    std::string folder = s.privateFolder();
    // Without its slash, to match the way the folder is named in the other refusal tests.
    folder.pop_back();
    ::mkdir(folder.c_str(), 0700);
    // The mode stays 0700, so the owner is the one thing left to object to.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    try {
        GetTempFolder();
        FAIL() << "a folder owned by uid 65534 was accepted";
    } catch (const CFileException& e) {
        EXPECT_NE(e.reason().find("another user"), std::string::npos) << e.what();
    }
}

// What the library does with a private folder that belongs to someone else: it neither hands
// it out nor writes into it, whatever it does instead. The verdict, 0 when it kept off.
int UsesForeignFolder(const std::string& foreign) {
    // Returns 10 or 11 when one of the two ways gives out the foreign folder. Those values stay
    // clear of 3 to 5, which the child process further down uses for failed preparations. A
    // CFileException counts as having kept off.
    const std::string given = foreign + "/";
    try {
        if (GetTempFolder().ToUtf8() == given)
            return 10;
    } catch (const CFileException&) {
    }
    try {
        tessarel::CReportFolder report;
        if (report.path().ToUtf8() == given)
            return 11;
        // Writes a page to whatever folder the report did get, so that a caller able to look
        // inside the foreign folder can see whether anything landed there.
        WriteUtf16File(report.path() + u"tempIncident.htm", u"page");
    } catch (const CFileException&) {
    }
    return 0;
}

std::string Verdict(int code) {
    return code == 10   ? "GetTempFolder gave the folder of another user"
           : code == 11 ? "a report took the folder of another user"
                        : "exit " + std::to_string(code);
}

// A folder of another user, closed to others, that this process can name: one of the system's.
std::string SystemFolderOfAnotherUser() {
    // Candidates differ between systems, so the first one that fits is taken, and an empty result
    // lets the test skip.
    for (const char* candidate : {"/root", "/var/cache/ldconfig", "/var/lib/apt/lists/partial",
                                  "/var/cache/apt/archives/partial", "/var/lib/polkit-1"}) {
        struct stat st {};
        // Wants a real directory, another owner and no permission for group or others. With the
        // mode in order, the owner is what the library must notice.
        if (::lstat(candidate, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid != ::geteuid() &&
            (st.st_mode & 077) == 0)
            return candidate;
    }
    return {};
}

// Run as root the folder is made and given to uid 65534. Run as another user, who cannot give
// a folder away, the check is made in a user namespace of the test's own where a system folder
// of another user is mounted at the private folder's place: the same stat, the same verdict.
TEST(TempFolderForeign, IsNeitherGivenOutNorWrittenInto) {
    Scratch s;
    std::string folder = s.privateFolder();
    folder.pop_back();
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        // As root no namespace is needed: the foreign folder is real, and it can be opened
        // afterwards to see that it is still empty.
        const int verdict = UsesForeignFolder(folder);
        EXPECT_EQ(verdict, 0) << Verdict(verdict);
        EXPECT_TRUE(fs::is_empty(folder)) << "written into the folder of another user";
        return;
    }
    const std::string other = SystemFolderOfAnotherUser();
    if (other.empty())
        GTEST_SKIP() << "no folder of another user closed to others on this system";
    // Inside the namespace this user is uid 0: the private folder is tessarel-0.
    const std::string inside = s.tmpdir() + "/tessarel-0";
    // The mount point has to exist before something can be mounted on it.
    ASSERT_EQ(::mkdir(inside.c_str(), 0700), 0);
    // Read before the fork, because in a new user namespace the ids show as the overflow id until
    // the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // The namespace is entered in a child, so the test process keeps its own ids and mounts. The
    // child also has a single thread, which unshare requires for a new user namespace.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Sends the text in a single write, since the kernel takes an id map in one call and not
        // in pieces. The file is opened without O_CREAT: these entries exist or the step fails.
        auto write = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok =
                fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        // The mount namespace is created together with the user namespace, which is what gives
        // this unprivileged process the right to mount in it.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(3);
        // The order matters: an unprivileged process may write gid_map only after setgroups has
        // been set to deny. With uid 1000 the map reads "0 1000 1", so that user appears as 0
        // inside, and the real owner of the system folder has no mapping and appears as someone
        // else.
        if (!write("/proc/self/setgroups", "deny") ||
            !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            ::_exit(4);
        // The mount tree is made private first, so the bind mount after it does not spread beyond
        // this namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(other.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(5);
        ::_exit(UsesForeignFolder(inside));
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the check in the namespace did not end";
    // Codes 3 to 5 mean that the system did not allow the preparation, which says nothing about
    // the library, so the test is skipped.
    if (WEXITSTATUS(status) >= 3 && WEXITSTATUS(status) <= 5)
        GTEST_SKIP() << "no user namespace with a mount of its own here (step "
                     << WEXITSTATUS(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << Verdict(WEXITSTATUS(status));
}

// CopyFileOverwrite -------------------------------------------------------------------------

class Copy : public ::testing::Test {
protected:
    // The target gets a folder of its own, apart from the source, so a temporary file left beside
    // it can be recognised.
    void SetUp() override {
        WriteBytes(m_s.path("source"), "new content");
        ::mkdir(m_s.path("to").c_str(), 0700);
    }
    // In a folder that SetUp leaves empty: a test that wants an earlier target has to write it
    // first.
    std::string Target() const { return m_s.path("to/image.jpg"); }
    // Nothing but the target itself may be left behind in the target's folder.
    void ExpectNoLeftovers() const {
        // The target may be present or absent; any other entry is reported.
        for (const auto& e : fs::directory_iterator(m_s.path("to")))
            EXPECT_EQ(e.path().filename(), "image.jpg") << "left behind: " << e.path();
    }
    // Runs the copy with a time limit: a copy that blocks must fail the test, not hang it.
    bool CopyWithin(const std::string& from, const std::string& to) {
        // Captures the paths by value, so the task does not depend on the references staying
        // valid.
        auto f = std::async(std::launch::async, [=] { return CopyFileOverwrite(U(from), U(to)); });
        if (f.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the copy from " << from << " did not return";
            // Release a reader blocked on a FIFO so that the test can end.
            const int fd = ::open(from.c_str(), O_WRONLY | O_NONBLOCK);
            // The open itself is what frees the reader; the descriptor is not needed any further.
            if (fd >= 0)
                ::close(fd);
        }
        // Waits for the task to end, also after a timeout has been recorded.
        return f.get();
    }
    Scratch m_s;
};

TEST_F(Copy, CreatesTheTarget) {
    EXPECT_TRUE(CopyWithin(m_s.path("source"), Target()));
    EXPECT_EQ(ReadBytes(Target()), "new content");
    ExpectNoLeftovers();
}

TEST_F(Copy, OverwritesALongerTarget) {
    // Much longer than the 11 bytes of the source, so a copy that wrote over the old file without
    // cutting it would leave a tail of 'o'.
    WriteBytes(Target(), std::string(100000, 'o'));
    EXPECT_TRUE(CopyWithin(m_s.path("source"), Target()));
    EXPECT_EQ(ReadBytes(Target()), "new content");
    ExpectNoLeftovers();
}

TEST_F(Copy, EmptyAndLargeSources) {
    WriteBytes(m_s.path("empty"), "");
    EXPECT_TRUE(CopyWithin(m_s.path("empty"), Target()));
    EXPECT_EQ(ReadBytes(Target()), "");
    // Three MiB and 17 bytes: more than one buffer is likely to hold, with an odd remainder for
    // the last read.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats after 251 bytes, which fits no power-of-two block size, so a lost,
    // repeated or shifted block changes the content.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 % 251);
    WriteBytes(m_s.path("big"), big);
    EXPECT_TRUE(CopyWithin(m_s.path("big"), Target()));
    // A truth check keeps a failure from printing megabytes.
    EXPECT_TRUE(ReadBytes(Target()) == big);
}

TEST_F(Copy, ALinkAtTheTargetIsReplacedNotFollowed) {
    WriteBytes(m_s.path("victim"), "must stay");
    // Writing through the link would change the victim and still make the target read correctly,
    // which is why both the victim and the target's type are checked.
    ASSERT_EQ(::symlink(m_s.path("victim").c_str(), Target().c_str()), 0);
    EXPECT_TRUE(CopyWithin(m_s.path("source"), Target()));
    EXPECT_EQ(ReadBytes(m_s.path("victim")), "must stay");
    struct stat st {};
    // lstat looks at the name itself; stat would follow a surviving link and report a regular
    // file.
    ASSERT_EQ(::lstat(Target().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link must be replaced by the copy";
    EXPECT_EQ(ReadBytes(Target()), "new content");
}

TEST_F(Copy, ADanglingLinkAtTheTargetIsReplaced) {
    // Opening this link for writing with O_CREAT would create the file it points to, so the test
    // checks that "nowhere" still does not exist.
    ASSERT_EQ(::symlink(m_s.path("nowhere").c_str(), Target().c_str()), 0);
    EXPECT_TRUE(CopyWithin(m_s.path("source"), Target()));
    EXPECT_FALSE(Exists(m_s.path("nowhere")));
    EXPECT_EQ(ReadBytes(Target()), "new content");
}

struct BadSourceRow {
    const char* name;
    // Creates the source if it needs creating and returns its path; fixed system paths are just
    // returned.
    std::string (*make)(const Scratch& s);
};

void PrintTo(const BadSourceRow& r, std::ostream* os) {
    *os << r.name;
}

// Copy already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class CopyBadSource : public Copy, public ::testing::WithParamInterface<BadSourceRow> {};

TEST_P(CopyBadSource, FailsAndLeavesTheTarget) {
    // The earlier target must survive a failed copy, so it may not be truncated or removed before
    // the source has been read in full.
    WriteBytes(Target(), "earlier report");
    const std::string from = GetParam().make(m_s);
    EXPECT_FALSE(CopyWithin(from, Target())) << GetParam().name;
    EXPECT_EQ(ReadBytes(Target()), "earlier report") << GetParam().name;
    ExpectNoLeftovers();
}

// Used by two suites with opposite expectations for the target. /dev/null is here although reading
// it ends at once: accepted, it would replace the target by an empty file.
const BadSourceRow kBadSources[] = {
    {"missing", [](const Scratch& s) { return s.path("missing.jpg"); }},
    {"folder", [](const Scratch& s) { return s.dir(); }},
    {"fifo_without_writer",
     [](const Scratch& s) {
         ::mkfifo(s.path("fifo").c_str(), 0600);
         // Nobody opens the other end, so a plain open for reading would block; CopyWithin turns
         // that into a failure.
         return s.path("fifo");
     }},
    {"dev_zero", [](const Scratch&) { return std::string("/dev/zero"); }},
    {"dev_null", [](const Scratch&) { return std::string("/dev/null"); }},
    {"empty_path", [](const Scratch&) { return std::string(); }},
    // Regular files by their type that report no size and hold more (or never end).
    {"proc_self_pagemap", [](const Scratch&) { return std::string("/proc/self/pagemap"); }},
    {"proc_self_status", [](const Scratch&) { return std::string("/proc/self/status"); }},
    {"proc_kmsg", [](const Scratch&) { return std::string("/proc/kmsg"); }},
    {"sys_file", [](const Scratch&) { return std::string("/sys/devices/system/cpu/online"); }},
    {"larger_than_the_ceiling",
     [](const Scratch& s) {
         // Sparse: takes no room on the disk.
         WriteBytes(s.path("huge.jpg"), "");
         // One byte over the limit. The call extends the empty file with a hole, and the copy must
         // refuse the size.
         EXPECT_EQ(::truncate(s.path("huge.jpg").c_str(), tessarel::kMaxCopyBytes + 1), 0);
         return s.path("huge.jpg");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, CopyBadSource, ::testing::ValuesIn(kBadSources),
                         tessarel::test::RowName());

// A report's copy: what the page refers to is this report's file or nothing.
class ReplaceBadSource : public Copy, public ::testing::WithParamInterface<BadSourceRow> {};

// The opposite of CopyBadSource: the same failures, but the earlier file has to go, since a page
// that refers to this name would otherwise show the content of another report.
TEST_P(ReplaceBadSource, LeavesNoEarlierFileUnderTheName) {
    WriteBytes(Target(), "earlier report");
    const std::string from = GetParam().make(m_s);
    EXPECT_FALSE(tessarel::ReplaceFileWithCopy(U(from), U(Target()))) << GetParam().name;
    EXPECT_FALSE(Exists(Target())) << GetParam().name << ": the earlier file is still there";
    ExpectNoLeftovers();
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceBadSource, ::testing::ValuesIn(kBadSources),
                         tessarel::test::RowName());

TEST_F(Copy, ReplaceCopiesOverAnEarlierFile) {
    WriteBytes(Target(), "earlier report, longer than the new one");
    // Shorter than the earlier file, so leftover bytes of it would show.
    WriteBytes(m_s.path("source"), "new frame");
    EXPECT_TRUE(tessarel::ReplaceFileWithCopy(U(m_s.path("source")), U(Target())));
    EXPECT_EQ(ReadBytes(Target()), "new frame");
}

TEST_F(Copy, ACopyKilledHalfWayLeavesNothingBehind) {
    // 32 MiB make one copy last long enough for the kill to have a good chance of landing inside
    // it.
    std::string big(32 * 1024 * 1024, 'x');
    WriteBytes(m_s.path("big"), big);
    big.clear();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never leaves the loop, so the child does not return into the test code; it ends by the
        // signal.
        for (;;)
            CopyFileOverwrite(U(m_s.path("big")), U(Target()));
    }
    // Killed while it copies again and again: each copy is unnamed until it is complete. Once
    // the first copy has its name, the child is at work on the next (on a busy machine it may
    // take a while to get there).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The target's name appears only with a complete copy, so this waits for the first one, with a
    // limit that keeps a failing copy from hanging the test.
    while (!Exists(Target()) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Exists(Target())) << "no copy was completed";
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The finished target is allowed; a named temporary file from the interrupted copy is not.
    ExpectNoLeftovers();
}

TEST_F(Copy, FailsIntoAMissingFolder) {
    // The parent folder to/logo.d does not exist. The copy must fail rather than create it, which
    // the next check confirms.
    EXPECT_FALSE(CopyWithin(m_s.path("source"), m_s.path("to/logo.d/shop")));
    EXPECT_FALSE(Exists(m_s.path("to/logo.d")));
}

TEST_F(Copy, FailsOntoAFolder) {
    ::mkdir(Target().c_str(), 0700);
    // A file cannot take the place of a directory, and the temporary copy must be gone after the
    // failure.
    EXPECT_FALSE(CopyWithin(m_s.path("source"), Target()));
    EXPECT_TRUE(fs::is_directory(Target()));
    ExpectNoLeftovers();
}

// CReportFolder -----------------------------------------------------------------------------

std::string PathOf(const tessarel::CReportFolder& f) {
    return f.path().ToUtf8();
}

// A folder of a report's own: beside the private folder, private itself, and not the other's.
void ExpectOwnFolder(const Scratch& s, const tessarel::CReportFolder& f) {
    const std::string dir = PathOf(f);
    EXPECT_TRUE(f.isOwnFolder());
    EXPECT_NE(dir, s.privateFolder());
    // rfind with position 0 tests for a prefix: the name continues the private folder's name with
    // a dash, so both lie in the same base folder.
    EXPECT_EQ(dir.rfind(s.tmpdir() + "/tessarel-" + Uid() + "-", 0), 0u) << dir;
    EXPECT_EQ(dir.back(), '/');
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
    EXPECT_EQ(st.st_uid, ::geteuid());
    // Compares all the mode bits, so extra bits for others and missing bits for the owner both
    // fail.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << dir;
}

TEST(ReportFolder, ASingleReportUsesThePrivateFolder) {
    Scratch s;
    // Nothing else holds the private folder here, so the report takes it and does not need a
    // folder of its own.
    const tessarel::CReportFolder f;
    EXPECT_EQ(PathOf(f), s.privateFolder());
    EXPECT_FALSE(f.isOwnFolder());
}

TEST(ReportFolder, ASecondReportWorksInAFolderOfItsOwnAndRemovesIt) {
    Scratch s;
    // Stays alive to the end of the test, which keeps the private folder taken while the other
    // reports come and go.
    const tessarel::CReportFolder first;
    WriteBytes(s.privateFolder() + "image.jpg", "frame of A");
    std::string second;
    {
        const tessarel::CReportFolder other;
        ExpectOwnFolder(s, other);
        second = PathOf(other);
        WriteBytes(second + "image.jpg", "frame of B");
        WriteBytes(second + "tempIncident.htm", "page of B");
        // With two reports alive, a third must get a folder different from both. It is destroyed
        // first when the block ends.
        const tessarel::CReportFolder third;
        ExpectOwnFolder(s, third);
        EXPECT_NE(PathOf(third), second);
    }
    // The folder still contained two files, so its removal has to include the contents.
    EXPECT_FALSE(Exists(second)) << "the folder of its own stays behind";
    EXPECT_EQ(ReadBytes(s.privateFolder() + "image.jpg"), "frame of A");
}

TEST(ReportFolder, ThePrivateFolderIsFreeAgainOnceTheFirstReportEnds) {
    Scratch s;
    { const tessarel::CReportFolder first; }
    // The first report has already ended in the block above. The private folder is released by
    // that and can be taken again, but it is not deleted.
    const tessarel::CReportFolder next;
    EXPECT_EQ(PathOf(next), s.privateFolder());
    EXPECT_TRUE(Exists(s.privateFolder())) << "the private folder is kept";
}

TEST(ReportFolder, AReportOfAnotherProcessHoldsThePrivateFolder) {
    Scratch s;
    // Two pipes set the order: the child reports on ready that it holds the folder, and waits on
    // release until the parent has made its own report.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 1 stands for an exception, 2 for a child that got a folder of its own, and 0
        // for the expected private folder.
        int ok = 1;
        try {
            const tessarel::CReportFolder held;
            ok = held.isOwnFolder() ? 2 : 0;
            (void)!::write(ready[1], "x", 1);
            char c;
            (void)!::read(release[0], &c, 1);
        } catch (...) {
        }
        ::_exit(ok);
    }
    char c = 0;
    // Blocks until the child has its report, so the one made next surely meets a folder in use.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other process did not take the folder";
    {
        const tessarel::CReportFolder mine;
        ExpectOwnFolder(s, mine);
    }
    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the other process did not get the private folder";
    // The child has been waited for, so its hold on the folder has ended and this process gets the
    // private folder.
    const tessarel::CReportFolder after;
    EXPECT_EQ(PathOf(after), s.privateFolder()) << "the lock outlived its process";
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// S4: another local user (or a mistake) made the private folder's name first. It is never
// written into, nor through: the report works in a fresh folder of its own and says why.
struct SquatRow {
    const char* name;
    // Makes the thing at the private folder's name; base is the scratch folder.
    void (*plant)(const std::string& folder, const std::string& base);
    const char* reason;
    // Rows that leave it out run for any user; those that call chown set it and are skipped
    // without root.
    bool needsRoot = false;
};

void PrintTo(const SquatRow& r, std::ostream* os) {
    *os << r.name;
}

const SquatRow kSquatRows[] = {
    {"owned_by_uid_65534",
     [](const std::string& f, const std::string&) {
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
     },
     "belongs to another user", true},
    {"owned_by_uid_65534_open_to_all",
     [](const std::string& f, const std::string&) {
         // Both the owner and the mode are wrong here. The expected reason shows that the owner is
         // judged first.
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
     },
     "belongs to another user", true},
    {"own_mode_0755",
     [](const std::string& f, const std::string&) {
         // chmod after mkdir, so the mode does not depend on the umask.
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(f.c_str(), 0755), 0);
     },
     "is open to other users"},
    {"own_mode_1777",
     [](const std::string& f, const std::string&) {
         ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(f.c_str(), 01777), 0);
     },
     "is open to other users"},
    {"link_to_a_private_folder",
     [](const std::string& f, const std::string& b) {
         // The link leads to an empty private folder, where a write through the link would show up
         // in the later check.
         ASSERT_EQ(::mkdir((b + "/elsewhere").c_str(), 0700), 0);
         ASSERT_EQ(::symlink((b + "/elsewhere").c_str(), f.c_str()), 0);
     },
     "is a symbolic link"},
    {"dangling_link",
     [](const std::string& f, const std::string& b) {
         ASSERT_EQ(::symlink((b + "/elsewhere").c_str(), f.c_str()), 0);
     },
     "is a symbolic link"},
    {"regular_file", [](const std::string& f, const std::string&) { WriteBytes(f, "x"); },
     "is not a directory"},
};

class ReportFolderSquatted : public ::testing::TestWithParam<SquatRow> {};

TEST_P(ReportFolderSquatted, IsLeftAloneAndTheReportWorksInAFreshFolder) {
    const SquatRow& r = GetParam();
    if (r.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to uid 65534 needs root";
    Scratch s;
    std::string folder = s.privateFolder();
    // The row's plant function needs the bare name, and the notice quotes it without the slash as
    // well.
    folder.pop_back();
    r.plant(folder, s.dir());
    // An ASSERT inside the plant function returns from that lambda only, so the test has to stop
    // here by itself.
    if (HasFatalFailure())
        return;
    struct stat before {};
    // Records the type, mode and owner of the planted thing itself, without following a link, for
    // comparison at the end.
    ASSERT_EQ(::lstat(folder.c_str(), &before), 0);
    std::string own;
    {
        // An optional lets the constructor run inside ASSERT_NO_THROW while the report lives on to
        // the end of the block.
        std::optional<tessarel::CReportFolder> f;
        ASSERT_NO_THROW(f.emplace()) << r.name;
        ExpectOwnFolder(s, *f);
        own = PathOf(*f);
        const std::string notice = f->notice().ToUtf8();
        // The notice has to give the refused folder followed by the reason, and also the folder
        // used instead.
        for (const std::string& words : {folder + " " + r.reason, own})
            EXPECT_NE(notice.find(words), std::string::npos)
                << r.name << ": the notice should name [" << words << "]: " << notice;
        WriteUtf16File(U(own + "tempIncident.htm"), CString(u"page"));
        WriteBytes(s.path("frame.jpg"), "frame");
        EXPECT_TRUE(CopyFileOverwrite(U(s.path("frame.jpg")), U(own + "image.jpg")));
        // A second report meanwhile: a folder of its own too, not the refused one.
        const tessarel::CReportFolder second;
        // The refused name must not be offered to a later report either, and the two fresh folders
        // must differ.
        ExpectOwnFolder(s, second);
        EXPECT_NE(PathOf(second), own);
    }
    // Both reports have ended by now, and their folders go with them.
    EXPECT_FALSE(Exists(own)) << r.name << ": the fresh folder stays behind";
    struct stat after {};
    ASSERT_EQ(::lstat(folder.c_str(), &after), 0) << r.name << ": the squatted name was removed";
    // The library may not repair the mode or take over the thing it refused.
    EXPECT_EQ(after.st_mode, before.st_mode) << r.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << r.name;
    // Looks into the planted folder and into the place the links point to. is_directory follows
    // links and is false for the rows with a dangling link or a regular file.
    for (const std::string& place : {folder, s.path("elsewhere")})
        if (fs::is_directory(place))
            EXPECT_TRUE(fs::is_empty(place)) << r.name << ": written into " << place;
    // The private folder as such is still refused.
    EXPECT_THROW(GetTempFolder(), CFileException) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportFolderSquatted, ::testing::ValuesIn(kSquatRows),
                         tessarel::test::RowName());

// However many reports of a process meet the refused folder, the user is told once.
TEST(ReportFolderSquattedNotice, IsToldOnceAProcess) {
    // The notice's once is the process's: a fresh one.
    TESSAREL_IN_OWN_PROCESS(std::getenv(tessarel::test::kOwnProcessVariable) != nullptr);
    // Static, so that the captureless lambda passed to the sink can reach it.
    static std::vector<std::string> told;
    tessarel::SetNoticeSink([](const std::string& line) { told.push_back(line); });
    Scratch s;
    std::string folder = s.privateFolder();
    folder.pop_back();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Read and search permission for the group is enough to have the folder refused.
    ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);
    {
        // Three reports are made, two of them overlapping and one afterwards. Each has its own
        // notice text, but the sink is called for the first alone.
        const tessarel::CReportFolder first;
        const tessarel::CReportFolder second;
        EXPECT_FALSE(second.notice().IsEmpty()) << "each report knows why";
    }
    { const tessarel::CReportFolder third; }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(folder + " is open to other users"), std::string::npos) << told[0];
    tessarel::SetNoticeSink(nullptr);
}

// ---- S8: what killed reports leave ----------------------------------------------------------

// A process of its own that makes what a report makes (the private folder, a folder of its own
// with a frame, a working folder with a page, a part file in out), says so on ready, and waits
// for its end: a SIGKILL, or its pipe closed.
struct Reporter {
    pid_t pid = -1;
    // The path in own ends with a slash and the one in working does not. All three stay empty if
    // the child fails before it reports them.
    std::string own, working, part;
};

Reporter StartReporter(const std::string& out) {
    int ready[2];
    int paths[2];
    Reporter r;
    // Without the pipes pid stays -1, which the callers check.
    if (::pipe(ready) != 0 || ::pipe(paths) != 0)
        return r;
    r.pid = ::fork();
    if (r.pid == 0) {
        ::close(ready[1]);
        ::close(paths[0]);
        try {
            // Takes the private folder if it is free, so that the next report in this process is
            // certain to get a folder of its own. In a second reporter running beside the first,
            // this one gets a separate folder too.
            const tessarel::CReportFolder first;
            const tessarel::CReportFolder own;
            WriteBytes(PathOf(own) + "image.jpg", "frame");
            int held = -1;
            // Unlike a report's folder this path comes without a slash at the end, so one is added
            // below.
            const std::string working = tessarel::MakeWorkingFolder("pdf-", held);
            WriteBytes(working + "/tempIncident.htm", "page");
            // The X's are a pattern. The call below puts the final name into the same string,
            // which is then sent to the parent.
            std::string part = out + "/.tessarel-pdf-XXXXXX";
            if (tessarel::MakeHeldFile(part) < 0)
                ::_exit(3);
            // One path per line, in the order in which the parent reads them back.
            const std::string text = PathOf(own) + "\n" + working + "\n" + part + "\n";
            (void)!::write(paths[1], text.data(), text.size());
            ::close(paths[1]);
            char c;
            (void)!::read(ready[0], &c, 1); // never answered: blocks until killed
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(paths[1]);
    // The loop below ends when the pipe is closed by its last writer. The parent therefore closes
    // its own copy of the write end first, or it would wait for itself.
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(paths[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(paths[0]);
    ::close(ready[0]);
    ::fcntl(ready[1], F_SETFD, FD_CLOEXEC);
    std::istringstream lines(text);
    std::getline(lines, r.own);
    std::getline(lines, r.working);
    std::getline(lines, r.part);
    // ready[1] stays open here (never written): the child's read never returns by itself.
    return r;
}

void End(Reporter& r, int sig) {
    // The guard matters: kill with pid -1 would signal all the processes this user may signal.
    // Resetting pid afterwards makes a second call do nothing.
    if (r.pid > 0) {
        ::kill(r.pid, sig);
        // Waiting makes sure that the process is gone, along with the locks it held, before the
        // caller goes on.
        int status = 0;
        ::waitpid(r.pid, &status, 0);
    }
    r.pid = -1;
}

TEST(Abandoned, LeftoversOfAKilledReportGoAndThoseOfALiveOneStay) {
    // The sweep runs once a process, before its first report: a fresh process.
    TESSAREL_IN_OWN_PROCESS(std::getenv(tessarel::test::kOwnProcessVariable) != nullptr);
    Scratch s;
    const std::string out = s.path("out");
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    // Started before the live one, so this is the reporter that holds the private folder. Its end
    // frees that folder for the report made further down.
    Reporter killed = StartReporter(out);
    Reporter live = StartReporter(out);
    ASSERT_GT(killed.pid, 0);
    ASSERT_GT(live.pid, 0);
    for (const Reporter* r : {&killed, &live})
        for (const std::string& p : {r->own, r->working, r->part})
            ASSERT_TRUE(Exists(p)) << "the reporter did not make [" << p << "]";
    // SIGKILL runs no destructors, so the folders and the part file stay on disk with nobody
    // holding them.
    End(killed, SIGKILL);

    // Names that are not ours as made, or things that are not ours, stay.
    const std::string mine = s.tmpdir() + "/tessarel-" + Uid() + "-";
    // The endings Open12, File12 and Link12 have six characters like the generated ones, so they
    // pass as names and must be spared for what they are: a folder open to others, a file and a
    // link. The ending longer-name fails by its length.
    ASSERT_EQ(::mkdir((mine + "Open12").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((mine + "Open12").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((mine + "longer-name").c_str(), 0700), 0);
    WriteBytes(mine + "File12", "a file");
    ASSERT_EQ(::mkdir(s.path("target").c_str(), 0700), 0);
    // Lies behind the link, so a sweep that followed it would delete this file.
    WriteBytes(s.path("target/keep"), "kept");
    ASSERT_EQ(::symlink(s.path("target").c_str(), (mine + "Link12").c_str()), 0);
    // Seven characters after the prefix where generated names have six.
    WriteBytes(out + "/.tessarel-pdf-seven77", "not ours");

    {
        const tessarel::CReportFolder next; // the first report of this process sweeps
        // The killed reporter's hold ended with it, so the private folder is free, although the
        // other reporter is still running.
        EXPECT_FALSE(next.isOwnFolder());
    }
    tessarel::RemoveAbandoned(out, ".tessarel-pdf-", false); // as pdf does at its start
    for (const std::string& p : {killed.own, killed.working, killed.part})
        EXPECT_FALSE(Exists(p)) << "left behind: " << p;
    // These have the same kind of names and the same owner as the removed ones; the difference is
    // that their process is alive.
    for (const std::string& p : {live.own, live.working, live.part})
        EXPECT_TRUE(Exists(p)) << "a live report's file was removed: " << p;
    EXPECT_EQ(ReadBytes(live.own + "image.jpg"), "frame");
    // symlink_status does not follow the link, so it is the link itself that has to be there.
    for (const char* kept : {"Open12", "longer-name", "File12", "Link12"})
        EXPECT_TRUE(fs::symlink_status(mine + kept).type() != fs::file_type::not_found) << kept;
    EXPECT_EQ(ReadBytes(s.path("target/keep")), "kept");
    EXPECT_TRUE(Exists(out + "/.tessarel-pdf-seven77"));
    End(live, SIGKILL);
}

// Held things of another user (root may remove them) are never taken: owner first.
TEST(Abandoned, AnotherUsersPartFileStays) {
    // Only root can give a file away, and only root could then remove it by mistake of ownership,
    // so the case is meaningful just there.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to uid 65534 needs root";
    Scratch s;
    // The name fits the pattern and no process holds the file, so its owner is the one reason to
    // leave it.
    const std::string part = s.path(".tessarel-pdf-Other1");
    WriteBytes(part, "theirs");
    ASSERT_EQ(::chown(part.c_str(), 65534, 65534), 0);
    tessarel::RemoveAbandoned(s.dir(), ".tessarel-pdf-", false);
    EXPECT_EQ(ReadBytes(part), "theirs");
}

// The folder a report checked is the folder it writes: its name swapped for a link to another
// folder after the checks leads no write, copy or deletion there. Rows: the private folder, and
// a folder of the report's own (which is then also removed without following the link).
struct SwapRow {
    const char* name;
    // Selects whether the report under test has to work outside the private folder.
    bool ownFolder;
};

class ReportFolderSwapped : public ::testing::TestWithParam<SwapRow> {};

TEST_P(ReportFolderSwapped, WritesStayInTheCheckedFolder) {
    Scratch s;
    // When filled, it occupies the private folder, so the report made below must take a folder of
    // its own.
    std::optional<tessarel::CReportFolder> first;
    if (GetParam().ownFolder)
        first.emplace();
    std::string moved;
    const std::string decoy = s.path("decoy/");
    ASSERT_EQ(::mkdir(decoy.c_str(), 0700), 0);
    // Both the decoy and the report's folder get an old.htm with different content, which shows
    // from which of them the deletion took its file.
    WriteBytes(decoy + "old.htm", "the decoy's file");
    WriteBytes(s.path("frame.jpg"), "frame of this report");
    {
        const tessarel::CReportFolder f;
        ASSERT_EQ(f.isOwnFolder(), GetParam().ownFolder);
        const std::string dir = PathOf(f);
        WriteBytes(dir + "old.htm", "the report's own old file");
        std::string name = dir;
        // rename and symlink act on the name itself and need it without the slash.
        name.pop_back();
        moved = name + "-moved/";
        // The checked folder moves away with its contents, and a link to the decoy takes over its
        // name while the report is alive.
        ASSERT_EQ(::rename(name.c_str(), (name + "-moved").c_str()), 0);
        ASSERT_EQ(::symlink(decoy.c_str(), name.c_str()), 0);

        // The paths still use the old name, which now leads to the decoy. The library has to go by
        // the folder it checked and not resolve the name again.
        WriteUtf16File(U(dir + "tempIncident.htm"), CString(u"page"));
        EXPECT_TRUE(CopyFileOverwrite(U(s.path("frame.jpg")), U(dir + "image.jpg")));
        EXPECT_TRUE(DeleteFile(U(dir + "old.htm")));

        // The length is given because the UTF-16 bytes contain zeros, at which a plain literal
        // would end.
        EXPECT_EQ(ReadBytes(moved + "tempIncident.htm"), std::string("p\0a\0g\0e\0", 8));
        EXPECT_EQ(ReadBytes(moved + "image.jpg"), "frame of this report");
        EXPECT_FALSE(Exists(moved + "old.htm"));
    }
    // Checked after the report has ended, so its clean-up is covered along with the writes.
    EXPECT_FALSE(Exists(decoy + "tempIncident.htm"));
    EXPECT_FALSE(Exists(decoy + "image.jpg"));
    EXPECT_EQ(ReadBytes(decoy + "old.htm"), "the decoy's file");
    if (GetParam().ownFolder)
        EXPECT_FALSE(Exists(moved + "image.jpg")) << "the folder of its own kept its files";
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportFolderSwapped,
                         ::testing::Values(SwapRow{"private_folder", false},
                                           SwapRow{"own_folder", true}),
                         tessarel::test::RowName());

// DeleteFile --------------------------------------------------------------------------------

TEST(Delete, RemovesAFileAndFailsSilentlyOtherwise) {
    Scratch s;
    WriteBytes(s.path("f"), "x");
    EXPECT_TRUE(DeleteFile(U(s.path("f"))));
    EXPECT_FALSE(Exists(s.path("f")));
    // A missing file and an empty path give false instead of an exception.
    EXPECT_FALSE(DeleteFile(U(s.path("f"))));
    EXPECT_FALSE(DeleteFile(CString()));
}

// WriteUtf16File ----------------------------------------------------------------------------

TEST(WriteUtf16, LittleEndianWithoutMarkOrTerminator) {
    Scratch s;
    // Contains a surrogate pair and then a low surrogate alone: units are written as they are,
    // with no replacement by U+FFFD.
    const std::u16string units{u'<', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xDC00, u'\r', u'\n'};
    WriteUtf16File(U(s.path("page.htm")), CString(units));
    const std::string bytes = ReadBytes(s.path("page.htm"));
    // Two bytes per unit and nothing more, which rules out a byte order mark and a terminator.
    ASSERT_EQ(bytes.size(), units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The low byte comes first, so 0x20AC is stored as AC 20. The cast keeps bytes above 0x7F
        // from turning negative in the comparison.
        EXPECT_EQ(static_cast<unsigned char>(bytes[2 * i]), units[i] & 0xFF) << "unit " << i;
        EXPECT_EQ(static_cast<unsigned char>(bytes[2 * i + 1]), units[i] >> 8) << "unit " << i;
    }
}

TEST(WriteUtf16, TruncatesAnExistingFile) {
    Scratch s;
    // Content goes from 5000 bytes to 4 and then to none; an empty text still has to empty the
    // file.
    WriteBytes(s.path("page.htm"), std::string(5000, 'x'));
    WriteUtf16File(U(s.path("page.htm")), CString(u"ab"));
    EXPECT_EQ(ReadBytes(s.path("page.htm")), std::string("a\0b\0", 4));
    WriteUtf16File(U(s.path("page.htm")), CString());
    EXPECT_EQ(ReadBytes(s.path("page.htm")), "");
}

struct WriteFailRow {
    const char* name;
    std::string (*plant)(const Scratch& s); // returns the path to write
    // Part of the system's message for the expected error.
    const char* reason;
};

void PrintTo(const WriteFailRow& r, std::ostream* os) {
    *os << r.name;
}

class WriteUtf16Fails : public ::testing::TestWithParam<WriteFailRow> {};

TEST_P(WriteUtf16Fails, WithPathAndReason) {
    const WriteFailRow& r = GetParam();
    Scratch s;
    WriteBytes(s.path("victim"), "must stay");
    const std::string path = r.plant(s);
    // Runs in a task of its own, because opening a FIFO for writing can block. The result is the
    // exception's path and reason, or two empty strings if nothing was thrown.
    auto f = std::async(std::launch::async, [&] {
        try {
            WriteUtf16File(U(path), CString(u"page"));
        } catch (const CFileException& e) {
            return std::make_pair(e.path(), e.reason());
        }
        return std::make_pair(std::string(), std::string());
    });
    if (f.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << r.name << ": the write did not return";
        // Opening the read end frees a writer that is stuck in its open, so that get can return.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    const auto [gotPath, reason] = f.get();
    // Empty when the write succeeded, so this one check covers both a missing exception and a
    // wrong path.
    EXPECT_EQ(gotPath, path) << r.name << ": no exception, or not naming the file";
    EXPECT_NE(reason.find(r.reason), std::string::npos) << r.name << ": " << reason;
    // Guards the link row: the write must fail without reaching the file behind the link.
    EXPECT_EQ(ReadBytes(s.path("victim")), "must stay") << r.name;
}

// The link row expects the text for ELOOP, which an open with O_NOFOLLOW gives for a link. The
// FIFO row expects the one for ENXIO, which a non-blocking open for writing gives when there is no
// reader.
const WriteFailRow kWriteFailRows[] = {
    {"missing_folder", [](const Scratch& s) { return s.path("no-such/tempIncident.htm"); },
     "No such file or directory"},
    {"folder_at_the_path",
     [](const Scratch& s) {
         ::mkdir(s.path("tempIncident.htm").c_str(), 0700);
         return s.path("tempIncident.htm");
     },
     "Is a directory"},
    {"link_at_the_path",
     [](const Scratch& s) {
         ::symlink(s.path("victim").c_str(), s.path("tempIncident.htm").c_str());
         return s.path("tempIncident.htm");
     },
     "links"},
    {"fifo_at_the_path",
     [](const Scratch& s) {
         ::mkfifo(s.path("tempIncident.htm").c_str(), 0600);
         return s.path("tempIncident.htm");
     },
     "No such device or address"},
};

INSTANTIATE_TEST_SUITE_P(Rows, WriteUtf16Fails, ::testing::ValuesIn(kWriteFailRows),
                         tessarel::test::RowName());

// A file-size limit ends in an exception naming EFBIG, not in SIGXFSZ killing the process.
TEST(WriteUtf16Limit, FileSizeLimitIsAnException) {
    Scratch s;
    const std::string path = s.path("page.htm");
    // Runs in the child process of EXPECT_EXIT, since the lowered limit would otherwise stay in
    // force for the tests that follow.
    auto writeOverTheLimit = [&] {
        // Limits files to 1000 bytes, while the 4000 units below need 8000.
        rlimit lim{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        try {
            WriteUtf16File(U(path), CString(std::u16string(4000, u'x')));
        } catch (const CFileException& e) {
            // Both the path and the text of the system error have to be in the exception.
            const bool named =
                e.path() == path && e.reason().find("too large") != std::string::npos;
            // Exit code 0 means the expected exception, 3 one with other contents, and 4 below
            // none at all. Death by SIGXFSZ is no exit and fails the check too.
            std::_Exit(named ? 0 : 3);
        }
        std::_Exit(4);
    };
    EXPECT_EXIT(writeOverTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST(FileException, WhatNamesPathAndReason) {
    const CFileException e("/tmp/x/tempIncident.htm", "No space left on device");
    // The form is the path, a colon and a space, then the reason.
    EXPECT_EQ(std::string(e.what()), "/tmp/x/tempIncident.htm: No space left on device");
}

} // namespace
