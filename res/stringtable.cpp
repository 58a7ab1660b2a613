#include "stringtable.h"

#include "language.h"

#include <algorithm>
#include <iterator>

namespace tessarel::res {
namespace {

struct Entry {
    std::uint32_t id;
    const char16_t* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {IDS_DESCRIPTION, u"Description"},
    {IDS_FRAME_TIME, u"Frame Time"},
    {IDS_TRANSACTION_TIME, u"Transaction Time"},
    {IDS_IMAGE, u"Image"},
    {IDS_NO_IMAGE, u"NO IMAGE IS FOUND FOR THE CURRENT RECEIPT"},
    {IDS_INCIDENT_DATE, u"Incident Date"},
    {IDS_RECEIPT, u"Receipt"},
    {IDS_EMAIL_SENT, u"The incident report has been successfully sent."},
    {IDS_EMAIL_FAILED_FMT, u"Could not send e-mail.\n %s"},
    {IDS_EMAIL_USER_CANCELED, u"User canceled."},
    {IDS_EMAIL_NO_CONNECTION, u"Could not connect to the Internet"},
    {IDS_EMAIL_SETUP_ACCOUNT, u"Please setup your e-mail account and try again."},
    {IDS_EMAIL_NO_SESSION, u"The mail transport could not send the message."},
    {IDS_EMAIL_FAILED, u"Could not send e-mail."},
    {IDS_EMAIL_ENTER_TO, u"Please enter an e-mail address in the To field and try again."},
    {IDS_EMAIL_SMTP_REFUSED, u"The SMTP server %s refused %s: %s"},
    {IDS_EMAIL_SMTP_UNREACHABLE, u"Could not connect to the SMTP server %s: %s."},
    {IDS_EMAIL_SMTP_FAILED, u"Sending to the SMTP server %s failed: %s"},
    {IDS_EMAIL_SMTP_NO_TLS,
     u"The SMTP server %s does not offer encryption (STARTTLS); the password is sent only over "
     u"an encrypted connection."},
    {IDS_EMAIL_SMTP_TLS_REFUSED,
     u"The SMTP server %s refused encryption (STARTTLS): %s; the password is sent only over an "
     u"encrypted connection."},
    {IDS_EMAIL_MAY_BE_ACCEPTED,
     u"The SMTP server %s may have accepted the mail: %s. It was not sent again."},
    {IDS_EMAIL_CANCELED_BEFORE,
     u"The send was canceled before the message reached the SMTP server %s; nothing was sent."},
    {IDS_EMAIL_NOT_AN_ADDRESS,
     u"\"%s\" is neither an e-mail address nor a name in the address book; nothing was sent."},
    {IDS_EMAIL_LOCAL_FAILED, u"The local mail transport %s failed: %s."},
    {IDS_EMAIL_BOTH_WAYS, u"%s\n Then the mail transport was tried: %s"},
    {IDS_EMAIL_TRANSPORT_FAILED, u"The mail transport refused the message (error %u)."},
    {IDS_EMAIL_SENDING, u"Sending the incident report to the SMTP server %s (%s)..."},
    {IDS_EMAIL_SENDING_LOCAL, u"Handing the incident report to the local mail transport %s..."},
    {IDS_EMAIL_CANCEL, u"Cancel"},
    {IDS_EMAIL_CANCELING, u"Canceling the send to the SMTP server %s..."},
    {IDS_EMAIL_NOT_CONFIRMED, u"it did not confirm the message in time"},
    {IDS_EMAIL_CONNECTION_ENDED, u"the connection ended before it confirmed the message"},
    {IDS_EMAIL_CANCELED_AFTER, u"the send was canceled after the message had reached it"},
    {IDS_EMAIL_SMTP_DROPPED,
     u"The connection to the SMTP server %s ended at step %s, before the message was handed "
     u"over."},
    {IDS_STEP_SESSION, u"the session"},
    {IDS_STEP_EHLO, u"the greeting of this machine (EHLO)"},
    {IDS_STEP_STARTTLS, u"encryption (STARTTLS)"},
    {IDS_STEP_LOGIN, u"the login"},
    {IDS_STEP_SENDER, u"the sender"},
    {IDS_STEP_RECIPIENT, u"a recipient"},
    {IDS_STEP_MESSAGE, u"the message"},
    {IDS_EMAIL_SMTP_TIMEOUT,
     u"The SMTP server %s did not answer in time at step %s, before the message was handed "
     u"over."},
    {IDS_EMAIL_LOCAL_MAY_HAVE_TAKEN,
     u"The local mail transport %s may have taken the mail: %s. It was not sent again."},
    {IDS_REPORT_SAVED_TO, u"Saved to %s"},
    {IDS_TEMP_FOLDER_REFUSED,
     u"The private temporary folder %s %s, so it is not used: this report keeps its files in "
     u"a fresh private folder, %s"},
    {IDS_TEMPLATE_ROW_LINE_END,
     u"The template's receipt row (<TR id=\"TRRow\">) has no CR LF line end and three tabs "
     u"before its </TR>, so the receipt cell lands inside the row's markup; keep that line as "
     u"in samples/template.htm"},
    {IDS_TEMPLATE_IS_A_FILE_NAME,
     u"The template passed is the name of a file, %s, not HTML: a template is passed as its "
     u"text (the file's contents), never as its path"},
    {IDS_MENU_COPY, u"Copy"},
    {IDS_MENU_SELECT_ALL, u"Select All"},
    {IDS_MENU_PRINT, u"Print"},
    {IDS_MENU_SAVE, u"Save..."},
    {IDS_USAGE_TOOL,
     u"usage: tessarel COMMAND ...\n"
     u"  compose INCIDENT.json [-o OUT] [--utf8]   compose the report page\n"
     u"  show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
     u"       [--user NAME] [--authenticate] [--verbose]\n"
     u"                                            open the report window\n"
     u"  pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]\n"
     u"                                            save the report as PDF\n"
     u"  pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
     u"                                            one PDF per incident; - reads\n"
     u"                                            the incidents from stdin\n"
     u"  mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
     u"       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
     u"       --sender ADDR [--user NAME [--oauth2]] [--security MODE] [--quiet]\n"
     u"                                            send the report over SMTP\n"
     u"  mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]\n"
     u"       [--user NAME [--oauth2]] [--security MODE]\n"
     u"                                            check the SMTP server, send nothing\n"
     u"  --version                                 the tool's and the library's version\n"
     u"  (tessarel COMMAND --help: that command's options; tessarel mail --help: also\n"
     u"   the sign-in and TLS choices)\n"},
    {IDS_USAGE_COMPOSE,
     u"usage: tessarel compose INCIDENT.json [-o OUT] [--utf8]\n"
     u"  writes the report page to OUT, else to standard output: UTF-16LE without a\n"
     u"  byte-order mark, as the report file holds it, or UTF-8 with --utf8\n"
     u"  exit codes: 0 composed, 1 no receipt table in the template, 2 bad input\n"},
    {IDS_USAGE_SHOW,
     u"usage: tessarel show INCIDENT.json [--smtp-server HOST[:PORT]] [--sender ADDR]\n"
     u"       [--user NAME] [--authenticate] [--verbose]\n"
     u"  opens the report window; with an SMTP option its \"Email...\" sends through that\n"
     u"  server, else its compose dialog asks for the SMTP settings\n"
     u"  the SMTP password is read from TESSAREL_SMTP_PASSWORD\n"
     u"  --verbose: the web engine's own messages too\n"},
    {IDS_USAGE_PDF,
     u"usage: tessarel pdf INCIDENT.json -o REPORT.pdf [--timeout SECONDS] [--quiet] [--verbose]\n"
     u"       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
     u"       [--verbose]\n"
     u"  one PDF per incident in DIR with several incidents or -o ending in /: A.json\n"
     u"  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)\n"
     u"  with - as the only incident, the incidents' paths are read from standard input,\n"
     u"  one a line\n"
     u"  --timeout   the limit for loading the page and for writing the PDF, each\n"
     u"              (1 to 3600 seconds; default 60)\n"
     u"  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)\n"
     u"  --quiet     no step lines and no progress bar; failures are still told\n"
     u"  --verbose   the web engine's own messages too\n"
     u"  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,\n"
     u"  3 not rendered or not written; several incidents: the highest of theirs\n"},
    {IDS_USAGE_MAIL,
     u"usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
     u"       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
     u"       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]\n"
     u"       [--quiet]\n"
     u"       tessarel mail --check [INCIDENT.json --to ...] --smtp-server HOST[:PORT]\n"
     u"       [--user NAME [--oauth2]] [--security auto|starttls|tls|none]\n"
     u"  with --user the password is read from TESSAREL_SMTP_PASSWORD, else one line\n"
     u"  from standard input\n"
     u"  --oauth2    sign in with a bearer token (OAUTHBEARER or XOAUTH2) instead of a\n"
     u"              password: TESSAREL_SMTP_OAUTH2_TOKEN, else the first line printed by\n"
     u"              TESSAREL_SMTP_TOKEN_COMMAND, a program with arguments split like a\n"
     u"              shell would, run without one, for each send, within 30 s, e.g.\n"
     u"              TESSAREL_SMTP_TOKEN_COMMAND='/usr/bin/secret-tool lookup smtp-token ops'\n"
     u"  --security  instead of TESSAREL_SMTP_SECURITY, which defaults to auto;\n"
     u"              auto: TLS from the first byte on port 465, else STARTTLS when\n"
     u"              offered, demanded when a password or token goes out;\n"
     u"              starttls: STARTTLS demanded; tls: TLS from the first byte on any port;\n"
     u"              none: no TLS, and no password or token except to this machine\n"
     u"  --quiet     no step lines and no upload progress; failures are still told\n"
     u"  --check     connect, greet, start TLS, sign in when --user is given, and quit:\n"
     u"              one line a step on standard error; nothing is sent. Takes the\n"
     u"              whole send line too: its addresses and incident file are checked\n"
     u"              as a send checks them, and the same connection is tried\n"
     u"  exit codes: 0 sent (checked), 1 no receipt table, 2 bad input, 3 server not\n"
     u"  reached, 4 no TLS, 5 sign-in failed, 6 recipient refused, 7 message refused,\n"
     u"  8 other failure\n"},
    {IDS_APP_TITLE, u"Incident Report"},
    {IDS_CAMERA, u"Camera"},
    {IDS_SITE_NUMBER, u"Site Number"},
    {IDS_SITE_NAME, u"Site Name"},
    {IDS_TRANSACTION, u"Transaction"},
    {IDS_REPORT_TITLE, u"Incident Report"},
    {IDS_TERMINAL, u"Terminal"},
    {IDS_EMAIL_ENTER_SERVER,
     u"Please enter the outgoing mail SMTP server to use when sending e-mail."},
    {IDS_EMAIL_ENTER_USER,
     u"Please enter the user name of the account to use when sending e-mail."},
    {IDS_EMAIL_ENTER_SENDER, u"Please enter the e-mail address to send the incident report from."},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

const char16_t* FindEnglishString(std::uint32_t id) {
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const Entry& e, std::uint32_t v) { return e.id < v; });
    return (it != std::end(kStrings) && it->id == id) ? it->text : nullptr;
}

const char16_t* FindString(std::uint32_t id) {
    return TranslateString(id, FindEnglishString(id));
}

std::vector<std::uint32_t> StringIds() {
    std::vector<std::uint32_t> ids;
    for (const Entry& e : kStrings)
        ids.push_back(e.id);
    return ids;
}

} // namespace tessarel::res
