/*
 * Turns a composed message into one run of a sendmail-style program and sorts the outcome into
 * three results. The envelope is checked before anything starts; then the arguments and text are
 * built and the caller's run executes the job.
 */
#include "localtransport.h"

#include "cdo/message.h"
#include "reportmail.h"
#include "sendmail.h"
#include "stringtable.h"

#include <string>
#include <vector>

namespace tessarel {

using namespace tessarel::res;

LocalTransportResult
HandToLocalTransport(const cdo::Message& message, const std::string& program,
                     const std::function<void(const std::function<void()>&)>& run,
                     CString& reason) {
    const CString programText = CString::FromUtf8(program);
    std::string from;
    std::vector<std::string> recipients;
    message.Envelope(from, recipients);
    std::vector<std::string> envelope{from};
    envelope.insert(envelope.end(), recipients.begin(), recipients.end());
    // Some transports take an argument that starts with '-' as an option wherever it stands.
    for (const std::string& address : envelope) {
        // One unusable address, the sender's included, refuses the whole message before the
        // program starts, so no recipient is silently left out.
        if (address.empty() || address.front() == '-') {
            reason = FormatText(
                IDS_EMAIL_LOCAL_FAILED, programText,
                CString::FromUtf8("the address \"" + address + "\" cannot be handed to it"));
            return LocalTransportResult::Failed;
        }
    }
    std::vector<std::string> args{"-oi", "-f", from, "--"};
    args.insert(args.end(), recipients.begin(), recipients.end());
    // The sendmail interface takes the message with the system's line ends.
    std::string stream = message.GetStream();
    std::string lines;
    lines.reserve(stream.size());
    // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
    for (std::size_t i = 0; i < stream.size(); ++i)
        if (!(stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n'))
            lines += stream[i];
    const auto limit = tessarel::mapi::SendmailTimeout();
    tessarel::mapi::SendmailReport report;
    // run must not return before the job has finished: the lambda uses args, lines and report by
    // reference, and the outcome is read straight afterwards.
    run([&] { report = tessarel::mapi::RunSendmailReporting(program, args, lines, limit); });
    if (report.outcome == tessarel::mapi::SendmailOutcome::Delivered)
        return LocalTransportResult::Taken;
    const CString what = CString::FromUtf8(tessarel::mapi::DescribeSendmailReport(report, limit));
    // A transport stopped after it had read the whole message may already have passed it on.
    if (report.outcome == tessarel::mapi::SendmailOutcome::TimedOut && report.inputComplete) {
        reason = FormatText(IDS_EMAIL_LOCAL_MAY_HAVE_TAKEN, programText, what);
        return LocalTransportResult::MayHaveTaken;
    }
    // A time-out before the whole message was read also ends here, as Failed, so the caller may
    // try another way.
    reason = FormatText(IDS_EMAIL_LOCAL_FAILED, programText, what);
    return LocalTransportResult::Failed;
}

} // namespace tessarel
