// The report mail handed to the machine's own mail setup instead of an SMTP server: the
// window's Email command's way when no server is set and the machine has a sendmail.
#pragma once

#include "cstring.h"

#include <functional>
#include <string>

namespace tessarel::cdo {
class Message;
} // namespace tessarel::cdo

namespace tessarel {

enum class LocalTransportResult {
    Taken,        // the transport took the message
    Failed,       // it did not: another way may send it
    MayHaveTaken, // stopped at its time limit after reading the whole message: it may hold it
};

// The machine's own mail setup: hands message to the local mail transport `program` through
// the sendmail interface (-oi -f SENDER -- RECIPIENTS, no shell, the message on standard input
// with the system's line ends). run performs the blocking part (the window, on a worker
// thread). Unless taken, reason holds the operator's words: the program, its exit status and
// the first line it wrote. Throws cdo::CdoError as Send() would for a message without sender
// or recipient.
LocalTransportResult
HandToLocalTransport(const cdo::Message& message, const std::string& program,
                     const std::function<void(const std::function<void()>&)>& run, CString& reason);

} // namespace tessarel
