// The composed report as an HTML mail: what the Email command sends over SMTP, built without a
// window, so that the report window and the command-line tool send the same message.
#pragma once

#include "cstring.h"
#include "loadtext.h"
#include "reportfiles.h"

#include <string>
#include <string_view>

class CIncidentRecord;

namespace tessarel::cdo {
class CdoError;
class Message;
} // namespace tessarel::cdo

namespace tessarel {

// "host:port" as the mail component connects for the server text (localhost:25 for none), or
// the text itself when it names no server.
CString ServerShown(const CString& serverText);

// An SMTP step ("connect", "AUTH", "RCPT TO", ...) as the operator reads it: "connecting to",
// "signing in to" or "sending to"; capital: the first letter upper case, to start a sentence.
CString StepInWords(const CString& step, bool capital = false);

// Why a mail did not go out, in two parts: what happened, and one sentence of what to do next.
struct SendFailureWords {
    CString what;
    CString todo;           // empty for a cancel: there is nothing to mend
    bool cancelled = false; // stopped by the operator before the server had the message
};

// The operator's words for a failure of the mail component: for SMTP the step, the server and
// its reply; whether the server may already hold the mail; a cancel. serverText: the configured
// server, named for failures before a connection was made.
SendFailureWords DescribeSendFailure(const cdo::CdoError& e, const CString& serverText);

// DescribeSendFailure's two parts on two lines.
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

// The mail's text/plain alternative: the operator's note first (when the page has the note's
// marker, as the HTML part carries it only then), an empty line, then the page as text, each
// label of the composer on one line with its value ("Incident Date: 2026-12-03"), the receipt
// line by line. Lines end in "\n".
CString MailText(const CString& page, LPCWSTR content);

// The report page as the mail carries it, made in two copies of page: content's lines, escaped,
// behind the first "<div style=\"top:0\">", the logo referred to by its name, then the logo's
// and the frame's references pointing at logoId and frameId ("cid:" and the part's Content-ID;
// empty for a part not joined), and the charset declared as utf-8. The same page as inserting,
// naming, PointAtContentId for each and DeclareUtf8 one after the other.
CString MailPage(const CString& page, LPCWSTR content, const ReportFile& logo,
                 std::u16string_view logoId, const ReportFile& frame, std::u16string_view frameId);

} // namespace tessarel
