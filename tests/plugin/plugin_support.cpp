/*
 * Loads the plug-in once and hands out its entry points, and supplies what the tests need around
 * calls that block. HangGuard waits on a second thread, so it works even when the calling thread
 * is stuck; AddressBookWatch uses timers on the calling thread, so it needs the dialog's event
 * loop and an application made by EnsureApplication first. The rest prepares files and looks
 * through /proc for children left behind.
 */
#include "plugin_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessarel::plugintest {
namespace {

// A missing symbol is reported and returned as null, so the fixtures check the pointer they need
// before calling it.
template <typename T> T Lookup(void* module, const char* name) {
    void* symbol = dlsym(module, name);
    if (!symbol)
        ADD_FAILURE() << "the plug-in lacks " << name;
    return reinterpret_cast<T>(symbol);
}

} // namespace

const MapiPlugin& Plugin() {
    // Runs once per process. A failed load is not tried again: its message appears in the first
    // test that asks, and later ones get null pointers.
    static const MapiPlugin plugin = [] {
        MapiPlugin p;
        // RTLD_NOW makes an unresolved function fail here instead of in the middle of a test.
        void* module = dlopen(TESSAREL_MAPI_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            ADD_FAILURE() << "cannot load " << TESSAREL_MAPI_PLUGIN_PATH << ": " << dlerror();
            return p;
        }
        p.logon = Lookup<LPMAPILOGON>(module, "MAPILogon");
        p.logoff = Lookup<LPMAPILOGOFF>(module, "MAPILogoff");
        p.resolveName = Lookup<LPMAPIRESOLVENAME>(module, "MAPIResolveName");
        p.address = Lookup<LPMAPIADDRESS>(module, "MAPIAddress");
        p.freeBuffer = Lookup<LPMAPIFREEBUFFER>(module, "MAPIFreeBuffer");
        p.sendMail = Lookup<LPMAPISENDMAIL>(module, "MAPISendMail");
        return p;
    }();
    return plugin;
}

HangGuard::HangGuard(std::chrono::seconds limit, std::string what) {
    m_watcher = std::thread([this, limit, what = std::move(what)] {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wake-ups and a scope that finished before this thread
        // began to wait.
        if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
            std::cerr << "HANG: " << what << " did not finish within " << limit.count() << " s"
                      << std::endl;
            // Skips destructors and exit handlers, which could themselves wait for the stuck
            // thread.
            std::_Exit(3);
        }
    });
}

HangGuard::~HangGuard() {
    {
        // Set under the lock so that the change cannot fall between the watcher's check and its
        // wait.
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    m_watcher.join();
}

void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode) {
    if (!WriteBytes(path, bytes))
        throw std::runtime_error("cannot write " + path.string());
    // Setting the mode afterwards makes it exact, as the umask does not apply here.
    fs::permissions(path, mode);
}

bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void EnsureApplication() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "plugin_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

AddressBookWatch::AddressBookWatch(std::function<void(QDialog*)> drive,
                                   std::chrono::milliseconds limit)
    : m_drive(std::move(drive)) {
    m_finder.setInterval(20);
    QObject::connect(&m_finder, &QTimer::timeout, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!m_driven && dialog && dialog->isVisible() &&
                dialog->objectName() == QLatin1String("tessarelAddressBook")) {
                // Marked and stopped before driving, because drive may run the event loop again
                // and must not be entered twice.
                m_driven = true;
                m_finder.stop();
                m_drive(dialog);
                return;
            }
        }
    });
    m_finder.start();
    m_watchdog.setSingleShot(true);
    // Rejecting the dialogs lets the blocked call return, so the test can report the failure.
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
        m_timedOut = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        }
    });
    m_watchdog.start(static_cast<int>(limit.count()));
}

std::vector<int> UnreapedChildren() {
    std::vector<int> children;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadBytes(entry.path() / "stat");
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // Cutting at the last parenthesis handles names such as "a) b": "42 (a) b) Z 7" leaves "Z
        // 7", so the parent is 7.
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self)
            children.push_back(std::stoi(name));
    }
    return children;
}

} // namespace tessarel::plugintest
