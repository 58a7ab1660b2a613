#include "files.h"

#include "faultpoint.h"
#include "stringtable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace tessarel {

seam::FaultHook seam::g_faultHook = nullptr;

namespace {

std::string NativePath(const CString& path) {
    return path.ToUtf8();
}

// The report folders in use, by path (ending with '/'), each with the descriptor it was checked
// through. A file right inside one is written, copied and deleted through that descriptor, so
// the folder that passed the checks is the folder written, whatever its name leads to later.
std::mutex& FoldersMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, int>& Folders() {
    static std::map<std::string, int> folders;
    return folders;
}

// Where the system calls reach a file: its own path, or for a file right inside a report folder
// the same name under a descriptor of that folder (/proc/self/fd/N/name). Holds the descriptor
// for its lifetime, so the folder cannot be closed under it.
class FilePlace {
public:
    explicit FilePlace(const std::string& path) : m_path(path) {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos)
            return;
        const std::lock_guard<std::mutex> lock(FoldersMutex());
        const auto it = Folders().find(path.substr(0, slash + 1));
        if (it == Folders().end())
            return;
        m_dir = ::fcntl(it->second, F_DUPFD_CLOEXEC, 0);
        if (m_dir >= 0)
            m_path = "/proc/self/fd/" + std::to_string(m_dir) + path.substr(slash);
    }
    ~FilePlace() {
        if (m_dir >= 0)
            ::close(m_dir);
    }
    FilePlace(const FilePlace&) = delete;
    FilePlace& operator=(const FilePlace&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_dir = -1;
};

// Writes everything or returns the errno of the failure. SIGXFSZ and SIGPIPE are held back for
// the duration: a file-size limit or a FIFO whose reader went away must end in EFBIG or EPIPE and
// a message, not kill the host.
int WriteAll(int fd, const char* data, std::size_t size) {
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGXFSZ);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    int err = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    if (err == EFBIG || err == EPIPE) {
        // Only the signals this write raised are pending for this thread; take them back.
        const timespec zero{0, 0};
        while (sigtimedwait(&block, nullptr, &zero) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return err;
}

} // namespace

CFileException::CFileException(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason), m_path(std::move(path)),
      m_reason(std::move(reason)) {}

std::string ErrnoText(int err) {
    char buf[256];
    // GNU strerror_r returns the text, which may or may not live in buf.
    return ::strerror_r(err, buf, sizeof buf);
}

namespace {

std::string TempBase() {
    std::string base = "/tmp";
    if (const char* env = std::getenv("TMPDIR"); env && *env) {
        base = env;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
    }
    return base == "/" ? "" : base;
}

// What keeps a folder from being one of ours (a directory of this user's, no link, closed to
// others), or null when nothing does.
const char* PrivateFolderFault(const struct stat& st, uid_t uid) {
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return "is not a directory";
    if (st.st_uid != uid)
        return "belongs to another user";
    if ((st.st_mode & 077) != 0)
        return "is open to other users";
    return nullptr;
}

void CheckPrivateFolder(const std::string& dir, const struct stat& st, uid_t uid) {
    if (const char* fault = PrivateFolderFault(st, uid))
        throw CFileException(dir, std::string("refused: the private temporary folder ") + fault);
}

// Length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b == 0xE0) {
        n = 3;
        lo = 0xA0;
    } else if (b == 0xED) {
        n = 3;
        hi = 0x9F;
    } // no UTF-16 surrogates
    else if (b >= 0xE1 && b <= 0xEF)
        n = 3;
    else if (b == 0xF0) {
        n = 4;
        lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3)
        n = 4;
    else if (b == 0xF4) {
        n = 4;
        hi = 0x8F;
    } else
        return 0;
    if (i + n > text.size() || byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return n;
}

} // namespace

std::string EscapedIfNotUtf8(const std::string& name) {
    std::string escaped;
    bool bad = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = Utf8SequenceAt(name, i);
        if (n == 0) {
            static const char kHex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(name[i]);
            escaped += "\\x";
            escaped += kHex[b >> 4];
            escaped += kHex[b & 15];
            bad = true;
            ++i;
        } else {
            escaped.append(name, i, n);
            i += n;
        }
    }
    return bad ? escaped : std::string();
}

namespace {

// The private folder, made when missing and checked. A folder that is there but fails the
// checks throws, unless refused is given: then it is left alone, refused names what is wrong
// with it, and the result is empty.
std::string CheckedPrivateFolder(std::string* refused) {
    const uid_t uid = ::geteuid();
    const std::string base = TempBase();
    // The report's paths are text: a byte that text cannot carry would be written as U+FFFD,
    // and the files would go to that twin of the folder checked here, which anyone may own.
    if (const std::string shown = EscapedIfNotUtf8(base); !shown.empty())
        throw CFileException(shown, "refused: the temporary folder's name is not valid UTF-8 "
                                    "(set TMPDIR to a folder whose name is)");
    const std::string dir = base + "/tessarel-" + std::to_string(uid);

    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT)
            throw CFileException(dir, ErrnoText(errno));
        if (::mkdir(dir.c_str(), 0700) != 0) {
            if (errno != EEXIST)
                throw CFileException(dir, ErrnoText(errno));
        } else if (::chmod(dir.c_str(), 0700) != 0) {
            // The umask may have taken the owner's own rights away (0277 gives 0500).
            throw CFileException(dir, ErrnoText(errno));
        }
        if (::lstat(dir.c_str(), &st) != 0)
            throw CFileException(dir, ErrnoText(errno));
    }
    if (refused) {
        if (const char* fault = PrivateFolderFault(st, uid)) {
            *refused = fault;
            return {};
        }
    }
    CheckPrivateFolder(dir, st, uid);
    return dir + "/";
}

// Whether name is prefix and the six letters or digits that mkstemp and mkdtemp fill in.
bool MadeFrom(const char* name, const std::string& prefix) {
    const std::size_t length = std::strlen(name);
    if (length != prefix.size() + 6 || std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    return std::all_of(name + prefix.size(), name + length, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The names in the folder open as dir that match, read before anything is removed.
std::vector<std::string> NamesIn(int dir, const std::string& prefix) {
    std::vector<std::string> names;
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
            (prefix.empty() || MadeFrom(e->d_name, prefix)))
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

// Everything inside the folder open as dir, through descriptors: a link is removed as a name,
// never followed. Our folders are flat but for a logo's extension with a slash in it.
void RemoveInside(int dir, int depth = 0) {
    for (const std::string& name : NamesIn(dir, {})) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(dir, name.c_str(), 0);
            continue;
        }
        const int sub = depth < 16 ? ::openat(dir, name.c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                   : -1;
        if (sub >= 0) {
            RemoveInside(sub, depth + 1);
            ::close(sub);
        }
        ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock that marks path as in use, through fd, and makes sure that path still names
// what fd is: another process's sweep may have removed it between its making and the lock.
bool HoldAt(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
           ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

void RemoveAbandonedAt(int dir, const std::string& prefix, bool folders) {
    const uid_t uid = ::geteuid();
    for (const std::string& name : NamesIn(dir, prefix)) {
        const int flags = folders ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK | O_NOCTTY;
        const int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {
        }, named{};
        // Ours as made, and held by no process: its owner is gone. Checked through the
        // descriptor, and the name must still lead to it when it goes.
        const bool ours =
            ::fstat(fd, &st) == 0 && st.st_uid == uid &&
            (folders ? S_ISDIR(st.st_mode) && (st.st_mode & 077) == 0 : S_ISREG(st.st_mode));
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, named)) {
            if (folders)
                RemoveInside(fd);
            ::unlinkat(dir, name.c_str(), folders ? AT_REMOVEDIR : 0);
        }
        ::close(fd);
    }
}

// The working folders of MakeWorkingFolder inside the private folder, by the prefixes the
// system gives them.
constexpr const char* kWorkingFolderPrefixes[] = {"pdf-", "preview-"};

// Once a process, before its first report: what killed reports of this user left, their
// folders beside the private folder and the working folders in it.
void SweepAbandoned() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string base = TempBase();
        const uid_t uid = ::geteuid();
        const std::string mine = "tessarel-" + std::to_string(uid);
        RemoveAbandoned(base.empty() ? "/" : base, mine + "-", true);
        const int dir =
            ::open((base + "/" + mine).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            return;
        struct stat st {};
        if (::fstat(dir, &st) == 0 && !PrivateFolderFault(st, uid))
            for (const char* prefix : kWorkingFolderPrefixes)
                RemoveAbandonedAt(dir, prefix, true);
        ::close(dir);
    });
}

void TellOnStandardError(const std::string& line) {
    std::fprintf(stderr, "tessarel: %s\n", line.c_str());
    std::fflush(stderr);
}

std::atomic<NoticeSink> g_noticeSink{TellOnStandardError};

// The notice of a refused private folder goes out once a process, however many reports meet it.
void TellOnce(const std::string& line) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        g_noticeSink.load()(line);
}

} // namespace

CString GetTempFolder() {
    return CString::FromUtf8(CheckedPrivateFolder(nullptr));
}

NoticeSink SetNoticeSink(NoticeSink sink) {
    return g_noticeSink.exchange(sink ? sink : TellOnStandardError);
}

void TellNotice(const std::string& line) {
    g_noticeSink.load()(line);
}

void RemoveAbandoned(const std::string& folder, const std::string& prefix, bool folders) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    RemoveAbandonedAt(dir, prefix, folders);
    ::close(dir);
}

int MakeHeldFile(std::string& tmpl) {
    const std::string pattern = tmpl;
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmpl = pattern;
        const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (HoldAt(fd, tmpl))
            return fd;
        // Taken by a sweep that saw it unheld: it goes, and another name is made.
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

int MakeHeldFolder(std::string& tmpl) {
    const std::string pattern = tmpl;
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmpl = pattern;
        if (!::mkdtemp(tmpl.data()))
            return -1;
        const int fd = ::open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT)
            return -1;
        if (fd >= 0 && HoldAt(fd, tmpl))
            return fd;
        if (fd >= 0)
            ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

std::string MakeWorkingFolder(const std::string& prefix, int& held) {
    std::string refused;
    const std::string privateFolder = CheckedPrivateFolder(&refused);
    // A refused private folder is never written into: the folder goes beside it, as a report's
    // own folder would.
    std::string folder = privateFolder.empty()
                             ? TempBase() + "/tessarel-" + std::to_string(::geteuid()) + "-XXXXXX"
                             : privateFolder + prefix + "XXXXXX";
    held = MakeHeldFolder(folder);
    if (held < 0)
        throw CFileException(folder, ErrnoText(errno));
    return folder;
}

CReportFolder::CReportFolder() {
    SweepAbandoned();
    std::string refused;
    const std::string dir = CheckedPrivateFolder(&refused);
    if (!dir.empty()) {
        // A lock on the folder itself, not a file in it: the folder's listing stays as it was.
        // O_NOFOLLOW and the fstat below: the folder checked by name is the one locked.
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) {
                if (const char* fault = PrivateFolderFault(st, ::geteuid())) {
                    refused = fault; // swapped since it was checked by name
                } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    m_lock = fd;
                    m_path = CString::FromUtf8(dir);
                    const std::lock_guard<std::mutex> lock(FoldersMutex());
                    Folders()[dir] = fd;
                    return;
                }
            }
            ::close(fd);
        }
    }
    // Held by another report, refused, or not lockable at all: a folder of our own beside it,
    // held while the report lives so that no other process's sweep takes it.
    std::string own = TempBase() + "/tessarel-" + std::to_string(::geteuid()) + "-XXXXXX";
    const int ownFd = MakeHeldFolder(own);
    if (ownFd < 0)
        throw CFileException(own, ErrnoText(errno));
    // Checked through the descriptor its files are then written through.
    struct stat st {};
    try {
        if (::fstat(ownFd, &st) != 0)
            throw CFileException(own, ErrnoText(errno));
        CheckPrivateFolder(own, st, ::geteuid());
    } catch (...) {
        ::close(ownFd);
        throw;
    }
    m_dir = ownFd;
    m_path = CString::FromUtf8(own + "/");
    m_ownFolder = true;
    {
        const std::lock_guard<std::mutex> lock(FoldersMutex());
        Folders()[own + "/"] = ownFd;
    }
    if (!refused.empty()) {
        const std::string shared = TempBase() + "/tessarel-" + std::to_string(::geteuid());
        m_notice.Format(res::IDS_TEMP_FOLDER_REFUSED, CString::FromUtf8(shared),
                        CString::FromUtf8(refused), m_path);
        TellOnce(m_notice.ToUtf8());
    }
}

CReportFolder::~CReportFolder() {
    {
        const std::lock_guard<std::mutex> lock(FoldersMutex());
        Folders().erase(m_path.ToUtf8());
    }
    if (m_ownFolder && m_dir >= 0) {
        // What is inside, through the descriptor (remove_all removes links as names and never
        // follows them); then the folder itself, by its name only while the name still leads
        // to it.
        std::error_code ignored;
        const std::filesystem::path inside("/proc/self/fd/" + std::to_string(m_dir));
        for (const auto& entry : std::filesystem::directory_iterator(inside, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        std::string own = m_path.ToUtf8();
        own.pop_back();
        struct stat held {
        }, named{};
        if (::fstat(m_dir, &held) == 0 && ::lstat(own.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::rmdir(own.c_str());
    }
    if (m_dir >= 0)
        ::close(m_dir);
    if (m_lock >= 0)
        ::close(m_lock); // releases the lock
}

bool ReplaceFileWithCopy(const CString& source, const CString& target) {
    // The copy replaces the earlier file by a rename, so the earlier file is removed only when
    // the copy cannot be made: the page must not show an earlier report's file under its name.
    // A host may pass that very file (the previous report's image.jpg) as its source; it is
    // never removed then, since it is the file the page is meant to show.
    if (CopyFileOverwrite(source, target))
        return true;
    struct stat from {
    }, to{};
    const FilePlace place(NativePath(target));
    if (::stat(NativePath(source).c_str(), &from) == 0 && ::lstat(place.path().c_str(), &to) == 0 &&
        SameFile(from, to))
        return false;
    DeleteFile(target);
    return false;
}

namespace {

// An unnamed file in folder, given a name only once it is complete: a copy killed half-way
// leaves nothing behind. -1 where the file system has no unnamed files.
int OpenUnnamedIn(const std::string& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file fd the name tmpl (its XXXXXX filled in); false when it cannot.
bool NameUnnamed(int fd, std::string& tmpl) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string::size_type at = tmpl.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                        static_cast<unsigned>(std::time(nullptr)) ^
                        static_cast<unsigned>(attempt * 40503u) ^
                        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&tmpl));
        for (int i = 0; i < 6; ++i) {
            seed = seed * 1103515245u + 12345u;
            tmpl[at + i] = kChars[(seed >> 16) % (sizeof kChars - 1)];
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmpl.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Copies exactly size bytes of in to out, then makes sure in has nothing more: a file that
// grows while it is read, or that reported less than it holds, is refused.
bool CopyExactly(int in, int out, off_t size) {
    char buf[64 * 1024];
    off_t left = size;
    while (left > 0) {
        const ssize_t n =
            ::read(in, buf, static_cast<std::size_t>(std::min<off_t>(left, sizeof buf)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // shrank while read: not the file that was opened
        if (WriteAll(out, buf, static_cast<std::size_t>(n)) != 0)
            return false;
        left -= n;
    }
    for (;;) {
        char extra;
        const ssize_t n = ::read(in, &extra, 1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0;
    }
}

} // namespace

bool CopyFileOverwrite(const CString& source, const CString& target) {
    const std::string from = NativePath(source);
    const FilePlace place(NativePath(target));
    const std::string& to = place.path();
    // O_NONBLOCK so that opening a FIFO without a writer does not wait forever; the checks are
    // made on the descriptor, so no swap after a check can change what is read.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0)
        return false;
    struct stat st {};
    struct statfs fsInfo {};
    // /proc and /sys files call themselves regular but report no size and may never end.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCopyBytes ||
        ::fstatfs(in, &fsInfo) != 0 || fsInfo.f_type == PROC_SUPER_MAGIC ||
        fsInfo.f_type == SYSFS_MAGIC) {
        ::close(in);
        return false;
    }
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);

    // A fresh file beside the target, renamed over it: a link planted at the target is replaced
    // as a name and never written through.
    const auto slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
    std::string tmpl = folder + ".tessarel-copy-XXXXXX";
    int out = OpenUnnamedIn(folder);
    const bool unnamed = out >= 0;
    if (!unnamed)
        out = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool named = !unnamed;
    bool ok = CopyExactly(in, out, st.st_size);
    ::close(in);
    if (ok && unnamed)
        ok = named = NameUnnamed(out, tmpl);
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmpl.c_str(), to.c_str()) != 0)
        ok = false;
    if (!ok && named)
        ::unlink(tmpl.c_str());
    return ok;
}

bool DeleteFile(const CString& path) {
    const FilePlace place(NativePath(path));
    return ::unlink(place.path().c_str()) == 0;
}

void WriteBytesFile(const CString& path, const void* data, std::size_t size) {
    const std::string p = NativePath(path);
    const FilePlace place(p);
    // O_NONBLOCK so that a FIFO without a reader fails (ENXIO) instead of waiting forever; the
    // writes themselves block as usual.
    const int fd = ::open(place.path().c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        throw CFileException(p, ErrnoText(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int err = WriteAll(fd, static_cast<const char*>(data), size);
    if (err != 0) {
        ::close(fd);
        throw CFileException(p, ErrnoText(err));
    }
    if (::close(fd) != 0)
        throw CFileException(p, ErrnoText(errno));
}

void WriteUtf16File(const CString& path, const CString& text) {
    const std::u16string& units = text.str();
    static_assert(sizeof(char16_t) == 2);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    WriteBytesFile(path, units.data(), units.size() * 2);
#else
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    WriteBytesFile(path, bytes.data(), bytes.size());
#endif
}

} // namespace tessarel
