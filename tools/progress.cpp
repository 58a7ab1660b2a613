#include "progress.h"

#include "composed_incident.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessarel::tool {
namespace {

int TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// Carriage return and "erase to end of line": the bar is redrawn where it stands.
constexpr const char* kReturnAndErase = "\r\033[K";

} // namespace

bool DrawsBars() {
    return !Quiet() && ::isatty(STDERR_FILENO) == 1;
}

void ProgressBar::Show(double fraction, const std::string& counts, const std::string& text) {
    constexpr int kCells = 24;
    const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kCells + 0.5);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kCells - filled), '-') + "] " + counts +
                       "  " + Elapsed();
    // One column short of the width: a full line would wrap the cursor onto the next one.
    const auto width = static_cast<std::size_t>(std::max(TerminalWidth() - 1, 40));
    if (!text.empty() && line.size() + 2 < width) {
        // A long text loses its start: the end of a path names the file.
        const std::size_t room = width - line.size() - 2;
        line += "  " + (text.size() <= room ? text : "..." + text.substr(text.size() - room + 3));
    }
    std::fprintf(stderr, "%s%s", kReturnAndErase, line.c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::Say(const std::string& line) {
    std::fprintf(stderr, "%s%s\n", m_drawn ? kReturnAndErase : "", line.c_str());
    std::fflush(stderr);
    m_drawn = false;
}

void ProgressBar::Clear() {
    if (!m_drawn)
        return;
    std::fputs(kReturnAndErase, stderr);
    std::fflush(stderr);
    m_drawn = false;
}

std::string ProgressBar::Elapsed() const {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

std::string SizeText(std::int64_t bytes) {
    char buf[32];
    if (bytes < 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%lld KiB", static_cast<long long>(bytes / 1024));
    else
        std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

} // namespace tessarel::tool
