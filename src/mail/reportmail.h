// The composed report as an HTML mail: what the Email command sends over SMTP, built without a
// window, so that the report window and the command-line tool send the same message.
#pragma once

#include "cstring.h"

#include <string>

class CIncidentRecord;

namespace tessarel::cdo {
class CdoError;
class Message;
} // namespace tessarel::cdo

namespace tessarel {

// The text behind the last '/' of path when that stands at an index greater than 0 (an index
// of 0 counts as not found), else empty: the name under which the mail carries a file.
CString MailFileName(const CString& path);

// A text of the string table, and one formatted from it: the words of the mail's messages.
inline CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

template <typename... Args> CString FormatText(UINT id, const Args&... args) {
    CString text;
    text.Format(id, args...);
    return text;
}

// "host:port" as the mail component connects for the server text (localhost:25 for none), or
// the text itself when it names no server.
CString ServerShown(const CString& serverText);

// The operator's words for a failure of the mail component: for SMTP the step, the server and
// its reply; whether the server may already hold the mail; a cancel. serverText: the configured
// server, named for failures before a connection was made.
CString DescribeSmtpFailure(const cdo::CdoError& e, const CString& serverText);

// text with "&", "<" and ">" written as character references, so that it reads in HTML as typed.
CString EscapeHtmlText(const CString& text);

// The sender when none is configured: $TESSAREL_MAIL_FROM when set and not empty, else the
// user's login name "@" the machine's fully qualified name.
CString DefaultMailSender();

// Every src or background attribute of html whose value is exactly name now points at
// "cid:" + contentId, so that mail programs that resolve only Content-IDs find the part.
void PointAtContentId(CString& html, const CString& name, const CString& contentId);

// The charset that each <meta> of html declares becomes utf-8, the charset of the mail's part.
void DeclareUtf8(CString& html);

// Fills message with the report of record, ready for Send(): the configuration from the
// record's mail settings (port 25 unless the server text names one), From and Sender as the
// configuration then holds the sender (DefaultMailSender() when it holds none), To, CC (put
// even when empty), Subject, the composed page with the content's lines, escaped, behind the
// first "<div style=\"top:0\">" and the logo referred to by its file name, quoted-printable,
// then the logo and the image as related parts; last the page's references to the two parts
// point at their Content-IDs and its charset is declared as utf-8.
// The record must have been composed. Throws cdo::CdoError at the first failing operation.
void BuildReportMail(cdo::Message& message, const CIncidentRecord& record, LPCWSTR subject,
                     LPCWSTR content, LPCWSTR to, LPCWSTR cc);

} // namespace tessarel
