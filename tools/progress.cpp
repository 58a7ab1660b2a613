#include "progress.h"

#include "composed_incident.h"
#include "files.h"
#include "printable.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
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

// The code point of the UTF-8 sequence that starts at text[i] (valid UTF-8), and its length.
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(text[i]);
    length = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    length = std::min(length, text.size() - i);
    char32_t c = length == 1 ? b : b & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    return c;
}

// Columns a character takes: two for the wide East Asian ones, else one. A mark that combines
// with the one before also counts one, so a text is never drawn wider than counted.
std::size_t ColumnsOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
                      (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
                      (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1faff) ||
                      (c >= 0x20000 && c <= 0x3fffd);
    return wide ? 2 : 1;
}

std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0, n = 0; i < text.size(); i += n)
        columns += ColumnsOf(CodePointAt(text, i, n));
    return columns;
}

// The longest end of text, whole characters, that fits into the columns given.
std::string_view TailWithin(std::string_view text, std::size_t columns) {
    std::size_t start = text.size();
    std::size_t used = 0;
    // Walk back over whole characters: continuation bytes are 10xxxxxx.
    while (start > 0) {
        std::size_t begin = start - 1;
        while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xc0) == 0x80)
            --begin;
        std::size_t n = 0;
        const std::size_t cost = ColumnsOf(CodePointAt(text, begin, n));
        if (used + cost > columns)
            break;
        used += cost;
        start = begin;
    }
    return text.substr(start);
}

// "[#####-----] counts  m:ss  text" in at most width columns: with less room the text loses its
// start, then goes, then the time and the counts go, then the bar has fewer cells; below the
// bar's frame and one cell nothing is drawn.
std::string BarLine(std::size_t width, double fraction, const std::string& counts,
                    const std::string& elapsed, const std::string& text) {
    constexpr std::size_t kCells = 24;
    if (width < 3)
        return {};
    const std::size_t cells = std::min(kCells, width - 2);
    const auto filled =
        static_cast<std::size_t>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(cells) + 0.5);
    std::string line = "[" + std::string(filled, '#') + std::string(cells - filled, '-') + "]";
    std::size_t used = cells + 2;
    const auto add = [&](const char* gap, const std::string& piece) {
        const std::size_t columns = std::char_traits<char>::length(gap) + Columns(piece);
        if (used + columns > width)
            return false;
        line += gap + piece;
        used += columns;
        return true;
    };
    if (!add(" ", counts) || !add("  ", elapsed) || text.empty())
        return line;
    // A long text loses its start: the end of a path names the file.
    if (!add("  ", text) && used + 2 + 4 <= width)
        add("  ", "..." + std::string(TailWithin(text, width - used - 2 - 3)));
    return line;
}

// The bar that notices go through, while one lives.
ProgressBar* g_bar = nullptr;

void SayNotice(const std::string& line) {
    if (g_bar)
        g_bar->Say("tessarel: " + line);
    else
        Tell(line);
}

} // namespace

ProgressBar::ProgressBar() : m_sink(SetNoticeSink(SayNotice)), m_previous(g_bar) {
    g_bar = this;
}

ProgressBar::~ProgressBar() {
    g_bar = m_previous;
    SetNoticeSink(m_sink);
}

bool DrawsBars() {
    return !Quiet() && ::isatty(STDERR_FILENO) == 1;
}

void ProgressBar::Show(double fraction, const std::string& counts, const std::string& text) {
    // One column short of the width: a full line would wrap the cursor onto the next one.
    const auto width = static_cast<std::size_t>(std::max(TerminalWidth() - 1, 0));
    const std::string line = BarLine(width, fraction, counts, Elapsed(), Printable(text));
    std::fprintf(stderr, "%s%s", kReturnAndErase, line.c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::Say(const std::string& line) {
    std::fprintf(stderr, "%s%s\n", m_drawn ? kReturnAndErase : "", Printable(line).c_str());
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
