#pragma once
// Shared pieces of the plug-in tests: the plug-in loaded by path as the mail client loads it,
// a private temporary folder per test that TMPDIR points into, and a guard that ends a hung
// test instead of letting it hang. Folders, files, processes and the SMTP server come from the
// shared test library.

#include "bytes.h"
#include "mail.h"
#include "process.h"
#include "temp_folder.h"
#include "visible.h"

#include "simplemapi.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessarel::plugintest {

using namespace ::tessarel::test;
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
    TempDir() : m_path(m_folder.path()) { m_env.set("TMPDIR", m_folder.path()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    TempFolder m_folder{"tessarel-plugin"};
    fs::path m_path;
    EnvGuard m_env;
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

// Writes the file whole and gives it mode; throws when it cannot.
void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644));
// Waits until the file exists; false after the limit.
bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit);

// Runs a program without a shell, waits at most `limit`, kills it past that.
inline RunResult RunProcess(const std::vector<std::string>& argv, std::chrono::seconds limit) {
    Command c;
    c.argv = argv;
    c.limit = limit;
    return Run(c);
}

// A QApplication for the cases with dialogs (this suite has no Qt main()), made once.
void EnsureApplication();

// While it lives, watches for the plug-in's address book: drive runs once on the first visible
// one, and after the limit every dialog still open is rejected. Needs a running event loop (the
// dialog's own).
class AddressBookWatch {
public:
    explicit AddressBookWatch(std::function<void(QDialog*)> drive,
                              std::chrono::milliseconds limit = std::chrono::seconds(20));
    AddressBookWatch(const AddressBookWatch&) = delete;
    AddressBookWatch& operator=(const AddressBookWatch&) = delete;
    bool driven() const { return m_driven; }
    bool timedOut() const { return m_timedOut; }

private:
    std::function<void(QDialog*)> m_drive;
    bool m_driven = false;
    bool m_timedOut = false;
    QTimer m_finder;
    QTimer m_watchdog;
};

// Child processes of this process that have not been reaped, zombies included.
std::vector<int> UnreapedChildren();

} // namespace tessarel::plugintest

namespace tessarel::plugintest {

// A MapiMessage and the storage behind its pointers.
class MessageBuilder {
public:
    MessageBuilder& subject(std::string text) {
        m_subject = std::move(text);
        return *this;
    }
    MessageBuilder& note(std::string text) {
        m_note = std::move(text);
        return *this;
    }
    // A null name or address is passed as a null pointer.
    MessageBuilder& recipient(ULONG recipClass, std::optional<std::string> name,
                              std::optional<std::string> address) {
        m_recips.push_back({recipClass, std::move(name), std::move(address)});
        return *this;
    }
    MessageBuilder& to(std::string address) { return recipient(MAPI_TO, std::nullopt, address); }
    MessageBuilder& attach(std::string path, std::optional<std::string> shownName = {}) {
        m_files.push_back({std::move(path), std::move(shownName)});
        return *this;
    }

    // Valid as long as the builder is not changed.
    MapiMessage& message() {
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

} // namespace tessarel::plugintest
