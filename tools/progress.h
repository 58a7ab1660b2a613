// A progress bar on standard error for long work: drawn in place when standard error is a
// terminal, where step lines would scroll away what matters.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tessarel::tool {

// True when standard error is a terminal and the tool is not quiet: a bar is drawn then, and
// the step lines are left out.
bool DrawsBars();

class ProgressBar {
public:
    // While a bar lives, the component's notices (SetNoticeSink) are said as Say says a line,
    // so that none is written behind a bar drawn.
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // "[#####-----] counts  m:ss  text" over the last one drawn, within the terminal's width at
    // any width: with less room the text loses its start, then the text, the time and the counts
    // go, then the bar shrinks; on a terminal of one or two columns nothing is drawn. The text's
    // control characters are shown escaped, as are a Say line's.
    void Show(double fraction, const std::string& counts, const std::string& text);
    // A line of its own where the bar stood (a failure); the next Show draws the bar below it.
    void Say(const std::string& line);
    // Takes the bar away.
    void Clear();
    // Time since the bar was made, as m:ss.
    std::string Elapsed() const;

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_drawn = false;
    void (*m_sink)(const std::string&) = nullptr; // the notices' way before this bar
    ProgressBar* m_previous = nullptr;
};

// bytes as "12.3 MiB" (or "512 KiB" below one MiB).
std::string SizeText(std::int64_t bytes);

} // namespace tessarel::tool
