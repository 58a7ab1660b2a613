/*
 * Holds the English wording of the program's messages, labels and usage texts, and finds a text by
 * its numeric id. FindEnglishString searches the sorted table; FindString passes what it finds on
 * to TranslateString, which swaps in the translation for the language in use or gives the English
 * back. StringIds lists the ids for code that has to walk the whole table. The table is constant
 * and the functions here change nothing in it, so the one state that affects a result is the
 * current language, kept on the translation side.
 */
#include "stringtable.h"

#include "language.h"

#include <algorithm>
#include <iterator>

namespace tessarel::res {
namespace {

// One row of the table. Rows stand in the order of the ids' numeric values, not of their names or
// subjects, so a new text goes where its number falls, even if that is far from related texts. The
// same words may stand under two ids: "Incident Report" is both IDS_APP_TITLE and
// IDS_REPORT_TITLE. Keep such rows apart, because a translation is looked up by id and each place
// can then have its own wording.
struct Entry {
    // The key of both searches: the one over this table and the one over a language's strings,
    // which are sorted by the same number. Giving a text a new number therefore cuts it off from
    // its translations until their tables carry the new number too; until then the lookup ends in
    // the English text, unless the number is already taken there by an entry made from the very
    // same words.
    std::uint32_t id;
    // The zero-terminated English text, a literal that lasts as long as the process, so its
    // pointer can be handed out without a copy. It is also compared with the source stored beside
    // each translation: changing even a comma here makes that id show English in the other
    // languages until their source is updated. Spaces at the ends count, as in the separators for
    // the PDF. The texts with %s, %d or %u are filled in turn, so the number, kind and order of
    // these must match the arguments passed; the time texts use numbered places, %1 to %5,
    // instead.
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
    {IDS_EMAIL_FAILED_FMT, u"Could not send e-mail.\n%s"},
    {IDS_EMAIL_USER_CANCELED, u"User canceled."},
    {IDS_EMAIL_NO_CONNECTION, u"Could not connect to the Internet"},
    {IDS_EMAIL_SETUP_ACCOUNT, u"Please setup your e-mail account and try again."},
    {IDS_EMAIL_NO_SESSION, u"The mail transport could not send the message."},
    {IDS_EMAIL_FAILED, u"Could not send e-mail."},
    {IDS_EMAIL_ENTER_TO, u"Please enter an e-mail address in the To field and try again."},
    {IDS_EMAIL_SMTP_REFUSED, u"%s the SMTP server %s failed: it refused %s: %s"},
    {IDS_EMAIL_SMTP_UNREACHABLE, u"%s the SMTP server %s failed: %s."},
    {IDS_EMAIL_SMTP_FAILED, u"%s the SMTP server %s failed: %s"},
    {IDS_EMAIL_SMTP_NO_TLS,
     u"%s the SMTP server %s failed: it does not offer encryption (STARTTLS), and "
     u"the password is sent only over an encrypted connection."},
    {IDS_EMAIL_SMTP_TLS_REFUSED,
     u"%s the SMTP server %s failed: it refused encryption (STARTTLS): %s; the "
     u"password is sent only over an encrypted connection."},
    {IDS_EMAIL_MAY_BE_ACCEPTED,
     u"%s the SMTP server %s: it may have accepted the mail, but %s. It was not sent "
     u"again."},
    {IDS_EMAIL_CANCELED_BEFORE,
     u"The send was canceled before the message reached the SMTP server %s; nothing was sent."},
    {IDS_EMAIL_NOT_AN_ADDRESS,
     u"\"%s\" is neither an e-mail address nor a name in the address book; nothing was sent."},
    {IDS_EMAIL_LOCAL_FAILED, u"Handing the mail to the local mail transport %s failed: %s."},
    {IDS_EMAIL_BOTH_WAYS, u"%s\nThen the mail transport was tried: %s"},
    {IDS_EMAIL_TRANSPORT_FAILED, u"The mail transport refused the message (error %u)."},
    {IDS_EMAIL_SENDING, u"Sending the incident report: %s the SMTP server %s...\n%s elapsed"},
    {IDS_EMAIL_SENDING_LOCAL, u"Handing the incident report to the local mail transport %s..."},
    {IDS_EMAIL_CANCEL, u"Cancel"},
    {IDS_EMAIL_CANCELING, u"Canceling the send to the SMTP server %s..."},
    {IDS_EMAIL_NOT_CONFIRMED, u"it did not confirm the message in time"},
    {IDS_EMAIL_CONNECTION_ENDED, u"the connection ended before it confirmed the message"},
    {IDS_EMAIL_CANCELED_AFTER, u"the send was canceled after the message had reached it"},
    {IDS_EMAIL_SMTP_DROPPED,
     u"%s the SMTP server %s failed: the connection ended before the message was "
     u"handed over."},
    {IDS_STEP_SESSION, u"the session"},
    {IDS_STEP_EHLO, u"the greeting of this machine (EHLO)"},
    {IDS_STEP_STARTTLS, u"encryption (STARTTLS)"},
    {IDS_STEP_LOGIN, u"the login"},
    {IDS_STEP_SENDER, u"the sender"},
    {IDS_STEP_RECIPIENT, u"a recipient"},
    {IDS_STEP_MESSAGE, u"the message"},
    {IDS_EMAIL_SMTP_TIMEOUT,
     u"%s the SMTP server %s failed: it did not answer in time, and the message was "
     u"not handed over."},
    {IDS_EMAIL_LOCAL_MAY_HAVE_TAKEN,
     u"Handing the mail to the local mail transport %s: it may have taken the mail: "
     u"%s. It was not sent again."},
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
    {IDS_PDF_PAGE_OF, u"Page %u of %u"},
    {IDS_PDF_PRINTED_AT, u"Printed %s"},
    {IDS_PDF_LABELLED, u"%s: %s"},
    {IDS_PDF_SEPARATOR, u"  |  "},
    {IDS_PDF_TITLE_SEPARATOR, u" \u2013 "},
    {IDS_PDF_SPACE, u" "},
    {IDS_PDF_TIME_REPEATED, u"Repeated hour"},
    {IDS_PDF_TIME_SKIPPED, u"Skipped hour"},
    {IDS_PRINT_QUEUED, u"Sent to the printer %s as job %d"},
    {IDS_PRINT_NOT_QUEUED, u"Not printed on %s: %s"},
    {IDS_PRINT_TO_FILE, u"Printed to %s"},
    {IDS_PRINT_FAILED, u"Not printed: %s"},
    {IDS_PREVIEW_TITLE, u"Print Preview"},
    {IDS_PREVIEW_PAGE, u"Page %d of %d"},
    {IDS_PREVIEW_PRINT, u"&Print..."},
    {IDS_PREVIEW_CLOSE, u"&Close"},
    {IDS_PREVIEW_FIT_WIDTH, u"Fit &width"},
    {IDS_PREVIEW_FIT_PAGE, u"Fit p&age"},
    {IDS_PREVIEW_ZOOM_IN, u"Zoom &in"},
    {IDS_PREVIEW_ZOOM_OUT, u"Zoom &out"},
    {IDS_PREVIEW_FAILED, u"Could not generate the print preview."},
    {IDS_EVIDENCE_SAVED_SIGNED, u"Saved the evidence package to %s, signed by %s"},
    {IDS_EVIDENCE_SAVED_UNSIGNED,
     u"Saved the evidence package to %s, unsigned (TESSAREL_SIGN_KEY names no signing key)"},
    {IDS_EVIDENCE_NOT_SAVED, u"Could not save the evidence package to %s: %s"},
    {IDS_FRAME_UNREADABLE, u"The camera frame could not be read: %s: %s"},
    {IDS_LOGO_UNREADABLE, u"The logo could not be read: %s: %s"},
    {IDS_PICTURE_NOT_A_FILE, u"Not a regular file"},
    {IDS_PICTURE_TOO_LARGE, u"Larger than 256 MiB"},
    {IDS_PICTURE_EMPTY, u"The file is empty"},
    {IDS_PICTURE_NOT_COPIED, u"It could not be copied into the report's folder"},
    {IDS_FRAME_ASK_PRINT, u"Print the report without its camera frame?"},
    {IDS_FRAME_ASK_SAVE, u"Save the report without its camera frame?"},
    {IDS_FRAME_ASK_EMAIL, u"Send the report without its camera frame?"},
    {IDS_FRAME_ASK_FMT,
     u"%s\n\nThe report does not show the camera frame, which is its evidence. %s"},
    {IDS_STEP_CONNECTING, u"connecting to"},
    {IDS_STEP_SIGNING_IN, u"signing in to"},
    {IDS_STEP_SENDING_TO, u"sending to"},
    {IDS_TODO_CHECK_SERVER,
     u"What to do: check the server's name and port; if they are right, ask IT whether the "
     u"server is running."},
    {IDS_TODO_CHECK_LOGIN,
     u"What to do: check the user name and password; if they are right, ask IT about the "
     u"account."},
    {IDS_TODO_ASK_IT_TLS, u"What to do: ask IT about the server's encryption (STARTTLS)."},
    {IDS_TODO_CHECK_ADDRESS, u"What to do: check the addresses in To and Cc."},
    {IDS_TODO_CHECK_SENDER,
     u"What to do: check the sender's address; if it is right, ask IT whether the server takes "
     u"mail from it."},
    {IDS_TODO_SAVE_AND_ATTACH,
     u"What to do: ask IT about the server; or save the report and attach it to a mail by "
     u"hand."},
    {IDS_TODO_ASK_RECIPIENTS,
     u"What to do: ask the recipients whether it arrived before sending it again."},
    {IDS_TODO_LOCAL_TRANSPORT,
     u"What to do: ask IT about this machine's mail setup; or save the report and attach it to "
     u"a mail by hand."},
    {IDS_TODO_INSTALL_TRANSPORT,
     u"What to do: choose an SMTP server in the E-mail dialog, or ask IT to install a local mail "
     u"transport (such as the msmtp-mta or postfix package)."},
    {IDS_EMAIL_NO_LOCAL_TRANSPORT,
     u"no local mail transport is installed (no sendmail program was found)"},
    {IDS_EMAIL_NOTHING_SENT, u"Nothing was sent."},
    {IDS_EMAIL_SENT_TO, u"Sent to %s."},
    {IDS_EMAIL_TRANSPORT_DID_NOT_TAKE, u"the local mail transport %s did not take the message"},
    {IDS_CHOOSE_TO, u"Choose To recipients"},
    {IDS_CHOOSE_CC, u"Choose Cc recipients"},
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
     u"  export INCIDENT.json... -o CASE/ [--sign KEY] [--tsa URL] [--jobs N] [--quiet]\n"
     u"                                            write an evidence package (BagIt)\n"
     u"  verify CASE/ [--trust CA.pem]             check an evidence package\n"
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
     u"       [--allow-missing-frame]\n"
     u"       tessarel pdf INCIDENT.json... -o DIR/ [--jobs N] [--timeout SECONDS] [--quiet]\n"
     u"       [--verbose] [--allow-missing-frame]\n"
     u"  one PDF per incident in DIR with several incidents or -o ending in /: A.json\n"
     u"  becomes DIR/A.pdf; DIR/ is made when it does not exist (not its parent)\n"
     u"  with - as the only incident, the incidents' paths are read from standard input,\n"
     u"  one a line\n"
     u"  --timeout   the limit for loading the page and for writing the PDF, each\n"
     u"              (1 to 3600 seconds; default 60)\n"
     u"  --jobs      pages rendered at a time (1 to 64; default: the cores, at most 4)\n"
     u"  --quiet     no step lines and no progress bar; failures are still told\n"
     u"  --verbose   the web engine's own messages too\n"
     u"  --allow-missing-frame  write the PDF when the camera frame cannot be read,\n"
     u"              saying so on standard error (else that is bad input, exit 2)\n"
     u"  exit codes: 0 written, 1 no receipt table in the template, 2 bad input,\n"
     u"  3 not rendered or not written; several incidents: the highest of theirs\n"},
    {IDS_USAGE_MAIL,
     u"usage: tessarel mail INCIDENT.json --to ADDR[;ADDR...] [--cc ADDR[;ADDR...]]\n"
     u"       [--subject TEXT] [--message TEXT] --smtp-server HOST[:PORT]\n"
     u"       --sender ADDR [--user NAME [--oauth2]] [--security auto|starttls|tls|none]\n"
     u"       [--quiet] [--allow-missing-frame]\n"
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
     u"  --allow-missing-frame  send the report when the camera frame cannot be read,\n"
     u"              saying so on standard error (else that is bad input, exit 2)\n"
     u"  --check     connect, greet, start TLS, sign in when --user is given, and quit:\n"
     u"              one line a step on standard error; nothing is sent. Takes the\n"
     u"              whole send line too: its addresses and incident file are checked\n"
     u"              as a send checks them, and the same connection is tried\n"
     u"  exit codes: 0 sent (checked), 1 no receipt table, 2 bad input, 3 server not\n"
     u"  reached, 4 no TLS, 5 sign-in failed, 6 recipient refused, 7 message refused,\n"
     u"  8 other failure\n"},
    {IDS_TIME_LOCAL, u"%1 %2 (UTC%3)"},
    {IDS_TIME_LOCAL_NUMERIC, u"%1 (UTC%2)"},
    {IDS_TIME_UTC, u"%1 UTC"},
    {IDS_TIME_EITHER, u"%1 or %2"},
    {IDS_TIME_LINE, u"%1: %2, that is %3"},
    {IDS_TIME_LINE_LOCAL_ONLY, u"%1: %2"},
    {IDS_TIME_NO_SUCH_LOCAL, u"%1 (no such time in %2)"},
    {IDS_TIME_REPEATED_OPEN,
     u"%1 %2 falls in the hour that repeats when the clocks go back in %3: it is %4 or %5, and "
     u"the incident gives no UTC time to tell which."},
    {IDS_TIME_REPEATED_GIVEN,
     u"%1 %2 falls in the hour that repeats when the clocks go back in %3; the UTC time given "
     u"makes it %4."},
    {IDS_TIME_SKIPPED,
     u"%1 %2 does not exist in %3: the clocks skip that hour when they go forward, so the clock "
     u"that wrote it was not on the zone's time."},
    {IDS_TIME_TILL_BEFORE, u"The till's time is %1 before the camera's."},
    {IDS_TIME_TILL_AFTER, u"The till's time is %1 after the camera's."},
    {IDS_TIME_TILL_SAME, u"The till's time and the camera's are the same."},
    {IDS_TIME_ZONE_LINE, u"Time zone: %1"},
    {IDS_TIME_ZONE_UNKNOWN,
     u"The time zone %1 (%2) is not known on this machine; the times are read in %3."},
    {IDS_TIME_FROM_INCIDENT, u"from the incident"},
    {IDS_TIME_FROM_ENVIRONMENT, u"from TESSAREL_TIME_ZONE"},
    {IDS_TIME_HOURS, u"%1 h"},
    {IDS_TIME_MINUTES, u"%1 min"},
    {IDS_TIME_SECONDS, u"%1 s"},
    {IDS_TIME_PAGE_DIFFERS,
     u"%1 on the page, %2, is not the local time of the UTC time given, %3: the clock that "
     u"wrote one of them, or the zone, is off."},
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

// Checked while compiling, because the binary search below gives wrong answers on an unsorted
// table: it could step past an id that is there and report it as missing. The comparison is a
// plain less-than, so it stops the build when a row has a smaller id than the row before it. Two
// rows with equal ids pass; the search then finds the first of them, and StringIds lists the id
// twice.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

// Gives the English text whatever language is in use, and does not cause a language to be chosen.
// Null means the table has no such id. That cannot be mistaken for an empty text, since no row
// holds one. The pointer leads to the literal itself, so the caller must not free it and may keep
// it.
const char16_t* FindEnglishString(std::uint32_t id) {
    // The search halves the range until it reaches the first row whose id is not below the one
    // wanted. With rows 10, 20 and 40, a search for 20 stops at 20, one for 30 stops at 40, and
    // one for 50 runs to the end. The comparison takes the row first and the number second, the
    // order in which lower_bound passes them; the two have different types, so they cannot be
    // exchanged.
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const Entry& e, std::uint32_t v) { return e.id < v; });
    // The search gives a position, not a match, so both tests are needed. The end test must come
    // first, because the end position has no row to read. The id test then turns away a neighbour:
    // in the example above, looking for 30 stops at row 40, and without this test the caller would
    // be given the text of another id.
    return (it != std::end(kStrings) && it->id == id) ? it->text : nullptr;
}

// The text in the operator's language. Its first call in a process may be the one that reads the
// environment and settles the language. Later calls with the same id can return another pointer if
// SetCurrentLanguage has been called in between, so a text that has to follow such a change must
// be fetched again rather than kept. A pointer fetched earlier still leads to its old wording.
const char16_t* FindString(std::uint32_t id) {
    // The English text does two jobs here: it is what TranslateString returns when there is no
    // translation, and what it checks a translation's source against. For an unknown id it is
    // null, which TranslateString hands straight back, so null means the same here as in
    // FindEnglishString. A row that a language lacks, or whose English has been reworded since,
    // comes out in English rather than as null.
    return TranslateString(id, FindEnglishString(id));
}

// The ids as they stand in the table, in ascending order and independent of the language in use.
// Each of them gives a text from both lookups above, so a caller that goes through the list needs
// no null test. The vector is built anew on each call and belongs to the caller; for a single id,
// asking FindEnglishString is cheaper than searching this list.
std::vector<std::uint32_t> StringIds() {
    std::vector<std::uint32_t> ids;
    // Walks the table itself rather than a range of numbers, so gaps between the ids do no harm
    // and a new row is included without a change here.
    for (const Entry& e : kStrings)
        ids.push_back(e.id);
    return ids;
}

} // namespace tessarel::res
