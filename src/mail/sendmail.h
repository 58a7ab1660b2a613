#pragma once
// The Unix sendmail interface that every MTA offers: the mail-transport plug-in sends through
// it, and the report mail is handed to it (localtransport.h).

#include <chrono>
#include <string>
#include <vector>

namespace tessarel::mapi {

// The sendmail program: $TESSAREL_SENDMAIL when set and non-empty (a name without '/' is
// looked up in PATH), else /usr/sbin/sendmail, else /usr/lib/sendmail. Empty when the chosen
// program is missing or not an executable file; a configured program that is missing does not
// fall back to the system's, so a wrong setting shows.
std::string FindSendmail();

// $TESSAREL_SENDMAIL_TIMEOUT in seconds (fractions allowed), else 120 s.
std::chrono::milliseconds SendmailTimeout();

enum class SendmailOutcome {
    Delivered,     // the program read the whole message and exited 0
    SpawnFailed,   // the program could not be started
    InputRefused,  // it exited before it had read the whole message
    ExitedNonZero, // its exit status was not 0
    Killed,        // a signal ended it
    TimedOut,      // it ran past the time limit and was killed with its process group
    StatusLost,    // someone else reaped it (the host ignores SIGCHLD)
};

// Runs `program args...` (childprocess.h) without a shell, in a session of its own with default
// signal handling, in this process's environment less the secret variables (secretenv.h), with
// `input` on its standard input, its standard output and error drained and
// discarded, and no descriptor of this process besides those three. Waits at most `limit`;
// the child is always reaped before this returns. SIGPIPE is blocked on the calling thread
// while the message is written, and the process-wide disposition is never touched.
SendmailOutcome RunSendmail(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, std::chrono::milliseconds limit);

// What the operator is told of a run: how it ended, the exit status (ExitedNonZero) or the
// signal (Killed), and the first non-empty line the program wrote (its standard output and
// error share one pipe), without control characters and cut to a readable length.
struct SendmailReport {
    SendmailOutcome outcome = SendmailOutcome::SpawnFailed;
    int exitStatus = 0;
    int signal = 0;
    std::string firstLine;
    // The program had read the whole message when it ended or was stopped.
    bool inputComplete = false;
};

// RunSendmail, keeping what the report needs.
SendmailReport RunSendmailReporting(const std::string& program,
                                    const std::vector<std::string>& args, const std::string& input,
                                    std::chrono::milliseconds limit);

// "exit status 75: msmtp: cannot connect ...", "killed by signal 9", "timed out after 120 s", ...
std::string DescribeSendmailReport(const SendmailReport& report, std::chrono::milliseconds limit);

} // namespace tessarel::mapi
