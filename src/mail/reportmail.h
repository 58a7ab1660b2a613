// The composed report as an HTML mail: what the Email command sends over SMTP, built without a
// window, so that the report window and the command-line tool send the same message.
#pragma once

#include "cstring.h"

class CIncidentRecord;

namespace tessarel::cdo {
class Message;
}

namespace tessarel {

// The text behind the last '/' of path when that stands at an index greater than 0 (an index
// of 0 counts as not found), else empty: the name under which the mail carries a file.
CString MailFileName(const CString& path);

// Fills message with the report of record, ready for Send(): the configuration from the
// record's mail settings (port 25 unless the server text names one), From and Sender as the
// configuration then holds the sender, To, CC (put even when empty), Subject, the composed
// page with the content's lines behind the first "<div style=\"top:0\">" and the logo referred
// to by its file name, quoted-printable, then the logo and the image as related parts.
// The record must have been composed. Throws cdo::CdoError at the first failing operation.
void BuildReportMail(cdo::Message& message, const CIncidentRecord& record, LPCWSTR subject,
                     LPCWSTR content, LPCWSTR to, LPCWSTR cc);

} // namespace tessarel
