// The proportional set size of a process and of the processes below it, read from /proc, for
// the benchmarks that report a tree's memory (the web engine's helpers, the tool's workers).
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tessarel::bench {

// Pss of one process in KiB (0 when it is gone).
inline long PssKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pss:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    return 0;
}

// The Pss of every process below root (up to eight generations), and of root itself when
// withRoot, in KiB.
inline long TreePssKiB(int root, bool withRoot = true) {
    long total = withRoot ? PssKiB(root) : 0;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return total;
    while (dirent* e = ::readdir(proc)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0 || pid == root)
            continue;
        int at = pid;
        for (int depth = 0; depth < 8 && at > 1 && at != root; ++depth) {
            // Not istreambuf_iterator: a process that has just ended fails the read, which
            // would throw out of it. The name in brackets may hold spaces: the fields start
            // behind the last ')'.
            std::ifstream stat("/proc/" + std::to_string(at) + "/stat");
            std::ostringstream read;
            read << stat.rdbuf();
            const std::string text = read.str();
            const auto close = text.rfind(')');
            if (close == std::string::npos) {
                at = 0;
                break;
            }
            std::istringstream rest(text.substr(close + 2));
            char state;
            rest >> state >> at;
        }
        if (at == root)
            total += PssKiB(pid);
    }
    ::closedir(proc);
    return total;
}

} // namespace tessarel::bench
