// Temporary folders for tests: made under the caller's TMPDIR (/tmp only when it is unset),
// removed with everything in them, and environment settings that are undone afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tessarel::test {

// TMPDIR as this process was started with it, else /tmp. Read once, before any test points
// TMPDIR at a folder of its own (which goes away with that test).
const std::string& CallersTempFolder();

// A fresh folder <base>/<prefix>-XXXXXX (mode 0700), base by default the caller's temporary
// folder. Removed with its contents on destruction, whatever modes a test gave them.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tessarel-test",
                        const std::string& base = CallersTempFolder());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path()/name.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Removes path and everything below it, making each folder writable first.
void RemoveTree(const std::string& path);

// Whether every folder on the way to path can be entered by other users (so that a process
// running as another user, such as uid 65534, reaches it).
bool OthersCanReach(const std::string& path);

// A temporary folder that another user can reach: under the caller's TMPDIR when that is open
// to others, else in the first of /tmp, /var/tmp and /dev/shm that is. Empty path() when there
// is none.
class TempFolderForOthers {
public:
    explicit TempFolderForOthers(const std::string& prefix = "tessarel-test");
    ~TempFolderForOthers();
    TempFolderForOthers(const TempFolderForOthers&) = delete;
    TempFolderForOthers& operator=(const TempFolderForOthers&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Sets or unsets environment variables for the life of the object; the destructor puts back
// what each was before its first change.
class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);
    // Puts everything back now; the guard can be used again.
    void restore();

private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The private folder the code under test makes in the temporary folder tmpdir:
// <tmpdir>/tessarel-<euid>/, with its trailing '/'.
std::string PrivateFolderIn(const std::string& tmpdir);

} // namespace tessarel::test
