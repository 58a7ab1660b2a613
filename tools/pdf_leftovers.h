// What a signal that ends `tessarel pdf` must not leave behind, and the workers it takes along.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarel::tool {

// What a signal that ends the tool must not leave behind: each slot's PDF being written, its
// working folder and the files in it. Kept in fixed storage, so that the handler, which may run
// on any thread, only reads what is complete and calls only unlink and rmdir.
class Leftovers {
public:
    static constexpr std::size_t kSlots = 64 * 6;

    // Remembers path for removal at a signal (folders after every file); returns its entry,
    // or -1 when it cannot be kept.
    static int Add(const std::string& path, bool folder) {
        if (path.size() >= kPathSize)
            return -1;
        for (std::size_t i = 0; i < kSlots; ++i) {
            Entry& e = s_entries[i];
            if (e.state.load() != kFree)
                continue;
            std::memcpy(e.path, path.c_str(), path.size() + 1);
            e.folder = folder;
            e.state.store(kSet);
            return static_cast<int>(i);
        }
        return -1;
    }
    static void Remove(int entry) {
        if (entry >= 0)
            s_entries[static_cast<std::size_t>(entry)].state.store(kFree);
    }

    // A worker process that a signal ending the tool ends too.
    static void AddChild(pid_t pid) {
        for (auto& child : s_children) {
            pid_t none = 0;
            if (child.compare_exchange_strong(none, pid))
                return;
        }
    }
    static void RemoveChild(pid_t pid) {
        for (auto& child : s_children) {
            pid_t was = pid;
            child.compare_exchange_strong(was, 0);
        }
    }

    // Passes the signal on to the workers and waits for them (they remove their own files),
    // removes what is kept, then lets the signal end the process as it would have.
    static void OnSignal(int sig) {
        for (auto& child : s_children)
            if (const pid_t pid = child.load(); pid > 0)
                ::kill(pid, sig);
        for (auto& child : s_children)
            if (const pid_t pid = child.load(); pid > 0)
                ::waitpid(pid, nullptr, 0);
        for (const bool folders : {false, true})
            for (Entry& e : s_entries)
                if (e.state.load() == kSet && e.folder == folders)
                    folders ? ::rmdir(e.path) : ::unlink(e.path);
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }

    // Ending signals that still have their default action are sent to OnSignal.
    static void Install() {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction act {};
            act.sa_handler = OnSignal;
            sigemptyset(&act.sa_mask);
            ::sigaction(sig, &act, nullptr);
        }
    }

private:
    static constexpr std::size_t kPathSize = 4096;
    enum State : int { kFree, kSet };
    struct Entry {
        std::atomic<int> state;
        bool folder;
        char path[kPathSize];
    };
    static inline Entry s_entries[kSlots] = {};
    static inline std::atomic<pid_t> s_children[64] = {};
};

} // namespace tessarel::tool
