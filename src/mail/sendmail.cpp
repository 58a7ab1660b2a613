/*
 * Locates an external mail program, runs it with a message on its standard input, and turns the
 * way it ended into a SendmailReport and a line of text for the operator. Environment variables
 * choose the program and its time limit. RunSendmailReporting does the run through
 * RunChildProcess, with a FirstLine collector receiving the output; RunSendmail keeps just the
 * outcome. A caller that wants text passes the report to DescribeSendmailReport together with the
 * limit of that run, since the report does not carry it.
 */
#include "sendmail.h"

#include "childprocess.h"
#include "secretenv.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace tessarel::mapi {
namespace {

constexpr std::chrono::milliseconds kDefaultTimeout{120'000};

// Requires a regular file because a directory can pass the X_OK test too, its execute bit meaning
// search permission. stat follows symbolic links, so a link to a program counts as that program.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Walks the colon-separated list from left to right and returns the first executable match. An
// empty component means the current directory: with PATH "/a::/b" and the name "mta" the
// candidates are "/a/mta", "./mta" and "/b/mta". An unset or empty PATH is replaced by a fixed
// list.
std::string SearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

// Keeps the first non-empty line of what the program says, however it arrives in pieces.
class FirstLine : public ChildOutput {
public:
    void Feed(std::string_view piece) override {
        for (size_t i = 0; i < piece.size() && !m_done; ++i) {
            const auto c = static_cast<unsigned char>(piece[i]);
            if (c == '\n') {
                // Leading empty lines leave m_line empty, so reading goes on past them; the first
                // newline after some text ends the collection.
                m_done = !m_line.empty();
                continue;
            }
            // Bytes past the cap are dropped, but scanning continues so that the closing newline
            // is still noticed.
            if (m_line.size() >= kMax)
                continue;
            m_line += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
        }
    }
    bool Enough() const override { return m_done; }
    // Also serves output that ended without a newline, when Enough() has not turned true: whatever
    // was gathered is returned, trimmed of spaces.
    std::string Take() {
        while (!m_line.empty() && m_line.back() == ' ')
            m_line.pop_back();
        size_t first = m_line.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : m_line.substr(first);
    }

private:
    static constexpr size_t kMax = 300;
    std::string m_line;
    bool m_done = false;
};

} // namespace

std::string FindSendmail() {
    if (const char* configured = std::getenv("TESSAREL_SENDMAIL"); configured && *configured) {
        const std::string program = configured;
        if (program.find('/') == std::string::npos)
            return SearchPath(program);
        return IsExecutableFile(program) ? program : std::string();
    }
    for (const char* candidate : {"/usr/sbin/sendmail", "/usr/lib/sendmail"}) {
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::chrono::milliseconds SendmailTimeout() {
    const char* text = std::getenv("TESSAREL_SENDMAIL_TIMEOUT");
    if (!text || !*text)
        return kDefaultTimeout;
    const std::string_view view(text);
    double seconds = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    // from_chars skips no leading blanks, so " 30" gives the default, as does "30s", which is not
    // consumed to its end. Writing the test as !(seconds > 0) also turns away NaN, which seconds
    // <= 0 would let through.
    if (error != std::errc() || end != view.data() + view.size() || !(seconds > 0))
        return kDefaultTimeout;
    // A week is "no limit" for a mail transport; the cap keeps the conversion finite.
    seconds = std::min(seconds, 7.0 * 24 * 3600);
    // Adding 0.5 before the truncating cast rounds to the nearest millisecond: "2.5" becomes
    // 2500.5 and then 2500.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

SendmailOutcome RunSendmail(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, std::chrono::milliseconds limit) {
    return RunSendmailReporting(program, args, input, limit).outcome;
}

std::string DescribeSendmailReport(const SendmailReport& report, std::chrono::milliseconds limit) {
    std::string text;
    switch (report.outcome) {
    case SendmailOutcome::Delivered:
        return "delivered";
    case SendmailOutcome::SpawnFailed:
        text = "could not be started";
        break;
    case SendmailOutcome::InputRefused:
        text = "stopped reading the message before its end";
        break;
    case SendmailOutcome::ExitedNonZero:
        text = "exit status " + std::to_string(report.exitStatus);
        break;
    case SendmailOutcome::Killed:
        text = "killed by signal " + std::to_string(report.signal);
        break;
    case SendmailOutcome::TimedOut: {
        // Rounded up so that a limit below one second does not read as "0 s": 200 ms gives 1 and
        // 1500 ms gives 2.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
        text = "no answer within " + std::to_string(seconds) + " s; stopped";
        break;
    }
    case SendmailOutcome::StatusLost:
        text = "its exit status was lost";
        break;
    }
    if (!report.firstLine.empty())
        text += ": " + report.firstLine;
    return text;
}

SendmailReport RunSendmailReporting(const std::string& program,
                                    const std::vector<std::string>& args, const std::string& input,
                                    std::chrono::milliseconds limit) {
    ChildSpawn spawn;
    spawn.program = program;
    spawn.args = args;
    // The transport has no use for the SMTP password or token that the host's environment
    // may hold.
    const secrets::ChildEnvironment environment;
    spawn.environment = environment.Get();
    spawn.hasInput = true;
    spawn.input = input;
    // Its standard output and error share the pipe whose first line the operator is told.
    spawn.errorsToOutput = true;
    // No controlling terminal to prompt on. What it leaves running (a queue runner delivering
    // in the background) is the transport's own business once it has ended.
    spawn.newSession = true;
    spawn.limit = limit;
    FirstLine said;
    const ChildResult run = RunChildProcess(spawn, said);

    SendmailReport report;
    switch (run.outcome) {
    case ChildResult::Outcome::SpawnFailed:
        report.outcome = SendmailOutcome::SpawnFailed;
        return report;
    case ChildResult::Outcome::StatusLost:
        report.outcome = SendmailOutcome::StatusLost;
        return report;
    case ChildResult::Outcome::TimedOut:
        report.outcome = SendmailOutcome::TimedOut;
        break;
    case ChildResult::Outcome::Signaled:
        report.outcome = SendmailOutcome::Killed;
        report.signal = run.signal;
        break;
    case ChildResult::Outcome::Exited:
        report.exitStatus = run.exitStatus;
        // A non-zero status is tested first and wins over unread input: status 75 with half the
        // message read is ExitedNonZero. InputRefused therefore means status 0 with input left
        // over.
        report.outcome = run.exitStatus != 0 ? SendmailOutcome::ExitedNonZero
                         : run.inputComplete ? SendmailOutcome::Delivered
                                             : SendmailOutcome::InputRefused;
        break;
    }
    report.firstLine = said.Take();
    report.inputComplete = run.inputComplete;
    return report;
}

} // namespace tessarel::mapi
