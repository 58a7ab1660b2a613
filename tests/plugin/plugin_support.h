#pragma once
// Shared pieces of the plug-in tests: the plug-in loaded by path as the mail client loads it,
// a private temporary folder per test, environment settings that are undone, child processes
// with time limits, and a guard that ends a hung test instead of letting it hang.

#include "simplemapi.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

namespace fs = std::filesystem;

// The six entry points of the built plug-in, looked up by name after dlopen.
struct MapiPlugin {
    LPMAPILOGON logon = nullptr;
    LPMAPILOGOFF logoff = nullptr;
    LPMAPIRESOLVENAME resolveName = nullptr;
    LPMAPIADDRESS address = nullptr;
    LPMAPIFREEBUFFER freeBuffer = nullptr;
    LPMAPISENDMAIL sendMail = nullptr;
};
// Loaded once per process; a missing library or entry point fails the calling test.
const MapiPlugin& Plugin();

// A fresh folder, removed again; TMPDIR points into it while the test runs.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
    std::optional<std::string> m_oldTmpdir;
};

// Sets or unsets environment variables for the life of the object.
class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Ends the process with a message when the guarded scope runs past its limit: a test that
// hangs would otherwise hold up the whole run.
class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, std::string what);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watcher;
};

void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644));
std::string ReadFile(const fs::path& path);
// Waits until the file exists; false after the limit.
bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit);

struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit normally or timed out
    std::string out;   // standard output
    std::string err;   // standard error
    bool timedOut = false;
};
// Runs a program without a shell, waits at most `limit`, kills it past that.
ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::seconds limit);

// A program running beside the test (the SMTP server): its standard input is a pipe that the
// test holds, so it can stop when the test ends or dies; killed and reaped by the destructor.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::vector<std::string>& argv);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;
    // The first line of its standard output, or nullopt after the limit.
    std::optional<std::string> readLine(std::chrono::milliseconds limit);

private:
    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_buffered;
};

// Where the tests' helper scripts live (this folder of the source tree).
fs::path ScriptDir();

// Child processes of this process that have not been reaped, zombies included.
std::vector<int> UnreapedChildren();

} // namespace plugintest

namespace plugintest {

// A MapiMessage and the storage behind its pointers.
class MessageBuilder {
public:
    MessageBuilder& subject(std::string text)
    {
        m_subject = std::move(text);
        return *this;
    }
    MessageBuilder& note(std::string text)
    {
        m_note = std::move(text);
        return *this;
    }
    // A null name or address is passed as a null pointer.
    MessageBuilder& recipient(ULONG recipClass, std::optional<std::string> name,
                              std::optional<std::string> address)
    {
        m_recips.push_back({recipClass, std::move(name), std::move(address)});
        return *this;
    }
    MessageBuilder& to(std::string address) { return recipient(MAPI_TO, std::nullopt, address); }
    MessageBuilder& attach(std::string path, std::optional<std::string> shownName = {})
    {
        m_files.push_back({std::move(path), std::move(shownName)});
        return *this;
    }

    // Valid as long as the builder is not changed.
    MapiMessage& message()
    {
        m_recipDescs.clear();
        for (auto& r : m_recips) {
            MapiRecipDesc d{};
            d.ulRecipClass = r.recipClass;
            d.lpszName = r.name ? r.name->data() : nullptr;
            d.lpszAddress = r.address ? r.address->data() : nullptr;
            m_recipDescs.push_back(d);
        }
        m_fileDescs.clear();
        for (auto& f : m_files) {
            MapiFileDesc d{};
            d.nPosition = 0xFFFFFFFFu;
            d.lpszPathName = f.path.data();
            d.lpszFileName = f.shownName ? f.shownName->data() : nullptr;
            m_fileDescs.push_back(d);
        }
        m_message = MapiMessage{};
        m_message.lpszSubject = m_subject.data();
        m_message.lpszNoteText = m_note.data();
        m_message.nRecipCount = static_cast<ULONG>(m_recipDescs.size());
        m_message.lpRecips = m_recipDescs.empty() ? nullptr : m_recipDescs.data();
        m_message.nFileCount = static_cast<ULONG>(m_fileDescs.size());
        m_message.lpFiles = m_fileDescs.empty() ? nullptr : m_fileDescs.data();
        return m_message;
    }

private:
    struct Recip {
        ULONG recipClass;
        std::optional<std::string> name, address;
    };
    struct File {
        std::string path;
        std::optional<std::string> shownName;
    };
    std::string m_subject, m_note;
    std::vector<Recip> m_recips;
    std::vector<File> m_files;
    std::vector<MapiRecipDesc> m_recipDescs;
    std::vector<MapiFileDesc> m_fileDescs;
    MapiMessage m_message{};
};

// Shows control characters, so that a failure message makes white space visible.
std::string Visible(const std::string& text);

} // namespace plugintest
