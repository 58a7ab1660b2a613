/*
 * Makes the folders tests work in, removes them again and undoes changes to the environment.
 * TMPDIR is read once while the program loads; both folder classes pass a base to MakeFolder, keep
 * the resulting path and give it to RemoveTree on destruction. EnvGuard notes a variable's value
 * before its first change and writes it back in restore.
 */
#include "temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::test {
namespace {

std::string StartTmpdir() {
    const char* t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp");
}

std::string MakeFolder(const std::string& base, const std::string& prefix) {
    // mkdtemp replaces the X's in place, so the string itself becomes the folder's path.
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

const std::string& CallersTempFolder() {
    static const std::string folder = StartTmpdir();
    return folder;
}

namespace {
// Taken when the program loads, before any fixture changes TMPDIR.
[[maybe_unused]] const bool g_callersTempFolderTaken = !CallersTempFolder().empty();
} // namespace

TempFolder::TempFolder(const std::string& prefix, const std::string& base)
    : m_path(MakeFolder(base, prefix)) {
    if (m_path.empty())
        throw std::runtime_error("mkdtemp in " + base + ": " + std::strerror(errno));
}

TempFolder::~TempFolder() {
    RemoveTree(m_path);
}

void RemoveTree(const std::string& path) {
    // Empty when TempFolderForOthers found no usable base.
    if (path.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Tests chmod and chown what they plant: make every folder enterable and writable again.
    ::chmod(path.c_str(), 0700);
    const auto skip = fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(path, skip, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code statError;
        // The chmod comes before increment steps into the folder, so one left without permissions
        // can still be listed. Links are passed over because chmod would follow them to a target
        // that may lie outside the tree.
        if (it->is_directory(statError) && !it->is_symlink(statError))
            ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(path, ec);
}

bool OthersCanReach(const std::string& path) {
    std::string p = path;
    // For /a/b this checks /a/b and then /a; the root itself is not checked.
    while (!p.empty()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        const auto slash = p.rfind('/');
        p = slash == std::string::npos || slash == 0 ? std::string() : p.substr(0, slash);
    }
    return true;
}

TempFolderForOthers::TempFolderForOthers(const std::string& prefix) {
    const std::string bases[] = {CallersTempFolder(), "/tmp", "/var/tmp", "/dev/shm"};
    for (const std::string& base : bases) {
        if (!OthersCanReach(base))
            continue;
        m_path = MakeFolder(base, prefix);
        if (!m_path.empty())
            return;
    }
}

TempFolderForOthers::~TempFolderForOthers() {
    RemoveTree(m_path);
}

EnvGuard::~EnvGuard() {
    restore();
}

void EnvGuard::restore() {
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Forgetting the values lets a later set note the then current one afresh.
    m_saved.clear();
}

void EnvGuard::remember(const std::string& name) {
    // Only the first value counts: after set to 1 and then 2, restore brings back what was there
    // before 1.
    if (m_saved.count(name))
        return;
    const char* old = std::getenv(name.c_str());
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void EnvGuard::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

std::string PrivateFolderIn(const std::string& tmpdir) {
    return tmpdir + "/tessarel-" + std::to_string(::geteuid()) + "/";
}

} // namespace tessarel::test
