// The user's private temporary folder and the few file operations the report needs, with the
// results the rest of the system relies on: copies overwrite, deletions are silent, and a failed
// write raises an exception that names the file and the system's reason.
#pragma once

#include "cstring.h"

#include <stdexcept>
#include <string>

namespace tessarel {

// A file could not be created or written, or the private folder was refused.
class CFileException : public std::runtime_error {
public:
    CFileException(std::string path, std::string reason);
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

// `<base>/tessarel-<uid>/`, base being $TMPDIR when set and non-empty, else /tmp. Created with
// mode 0700 when missing; refused (CFileException) when it is a link, not a directory, not owned
// by the user, or open to group or others. The text ends with '/'.
CString GetTempFolder();

// Where the component tells what the user should know but need not answer (a refused private
// folder, and the fresh one used instead): one line, without "tessarel: " or a line end. By
// default "tessarel: LINE" on standard error; a program that draws on standard error itself (a
// progress bar) routes the lines through its drawing. nullptr: back to the default. Returns the
// sink that was set.
using NoticeSink = void (*)(const std::string& line);
NoticeSink SetNoticeSink(NoticeSink sink);

// Tells line (as above) through the sink now; the caller decides how often.
void TellNotice(const std::string& line);

// A fresh file or folder from tmpl (its trailing XXXXXX filled in, as mkstemp and mkdtemp do,
// mode 0600 or 0700), held by this process until the returned descriptor is closed, so that
// RemoveAbandoned in another process leaves it alone. -1 with errno on failure.
int MakeHeldFile(std::string& tmpl);
int MakeHeldFolder(std::string& tmpl);

// Removes what killed processes of this user left in folder: the files (or the folders, with
// everything in them) named prefix and six letters or digits, owned by the user (a folder also
// closed to others), that no process holds. Acts through the folder's descriptor and the one of
// each candidate, whose name must still lead to it; never follows a link.
void RemoveAbandoned(const std::string& folder, const std::string& prefix, bool folders);

// A working folder for a while, `<private folder>/<prefix>XXXXXX`; when the private folder is
// refused, a fresh folder beside it, `<base>/tessarel-<uid>-XXXXXX`, since the refused one is
// never written into. Held as MakeHeldFolder's through held, which the caller closes once the
// folder is gone. The path has no trailing '/'. Throws CFileException.
std::string MakeWorkingFolder(const std::string& prefix, int& held);

// The folder one report keeps its files in, for as long as the report lives. The first report
// of a user takes the private folder and holds a lock on it; a report that finds the lock held
// (another window of the same user, in any process) works in a fresh folder of its own beside
// it, `<base>/tessarel-<uid>-XXXXXX/`, made with mode 0700, held (MakeHeldFolder) and removed
// with everything in it when the report ends. So two reports at once never write or delete each
// other's files, and the single report keeps the fixed folder and names. A private folder that
// is there but refused (someone else's, a link, open to others: another local user may make
// its name first) is never written into either: the report works in a folder of its own and
// says so in notice(), told once a process through SetNoticeSink's sink. Before its first
// report a process removes what killed reports of the user left: folders of their own and
// working folders (RemoveAbandoned). Throws CFileException as GetTempFolder for any other fault.
// Each folder is checked as opened, and while the report lives every write, copy and deletion
// of a file right inside path() (the functions below) acts through that open folder, whatever
// its name leads to by then.
class CReportFolder {
public:
    CReportFolder();
    ~CReportFolder();
    CReportFolder(const CReportFolder&) = delete;
    CReportFolder& operator=(const CReportFolder&) = delete;

    // Ends with '/'.
    const CString& path() const { return m_path; }
    // True for a folder of this report's own (removed at the end), false for the private folder.
    bool isOwnFolder() const { return m_ownFolder; }
    // Why the private folder was not used and where the files are instead; empty when it was
    // used or merely held by another report.
    const CString& notice() const { return m_notice; }

private:
    CString m_path;
    CString m_notice;
    int m_lock = -1; // the private folder, opened and locked; -1 in a folder of our own
    int m_dir = -1;  // a folder of our own, opened; -1 in the private folder
    bool m_ownFolder = false;
};

// The largest file CopyFileOverwrite copies (an image or logo of a report, or a file a saved
// page carries): 256 MiB.
inline constexpr long long kMaxCopyBytes = 256LL * 1024 * 1024;

// Copies source over target. The source must be a regular file outside /proc and /sys, no larger
// than kMaxCopyBytes; exactly its size at open is copied, and a source that holds more (it grows,
// or reported no size) is refused. A FIFO or device is refused without waiting. The copy gets
// its name only when complete, so a copy that is killed leaves nothing behind; a link at the
// target is replaced, never followed. Returns false on failure.
bool CopyFileOverwrite(const CString& source, const CString& target);

// Copies source over target; when the copy fails, removes the earlier file under that name, so
// that none stays there, unless that file is the source itself (same device and inode), which
// is kept. Returns whether the copy was made.
bool ReplaceFileWithCopy(const CString& source, const CString& target);

// Unlinks path; false when it could not.
bool DeleteFile(const CString& path);

// Creates or truncates path (never through a link) and writes the UTF-16 units of text,
// little-endian, without byte-order mark or terminating zero. Throws CFileException.
void WriteUtf16File(const CString& path, const CString& text);

// Writes raw bytes the same way. Throws CFileException.
void WriteBytesFile(const CString& path, const void* data, std::size_t size);

// The name as text, every byte that is not part of UTF-8 written as \xNN; empty when the name
// is UTF-8 already. Paths are carried as text: a name for which this is not empty would be
// written as its U+FFFD twin, another file, and is refused.
std::string EscapedIfNotUtf8(const std::string& name);

// The system's text for an errno value.
std::string ErrnoText(int err);

} // namespace tessarel
