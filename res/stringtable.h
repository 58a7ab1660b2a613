// The compiled-in string table: id -> text, as the window, the composer and the mail code load
// them.
#pragma once

#include <cstdint>
#include <vector>

namespace tessarel::res {

enum StringId : std::uint32_t {
    IDS_DESCRIPTION = 132,
    IDS_FRAME_TIME = 162,
    IDS_TRANSACTION_TIME = 163,
    IDS_IMAGE = 164,
    IDS_NO_IMAGE = 165,
    IDS_INCIDENT_DATE = 166,
    IDS_RECEIPT = 167,
    IDS_EMAIL_SENT = 183,
    IDS_EMAIL_FAILED_FMT = 184,
    IDS_EMAIL_USER_CANCELED = 185,
    IDS_EMAIL_NO_CONNECTION = 186,
    IDS_EMAIL_SETUP_ACCOUNT = 187,
    IDS_EMAIL_NO_SESSION = 188,
    IDS_EMAIL_FAILED = 189,
    IDS_EMAIL_ENTER_TO = 190,
    // Why a mail was not sent, in the operator's words; most go into IDS_EMAIL_FAILED_FMT.
    IDS_EMAIL_SMTP_REFUSED = 201,
    IDS_EMAIL_SMTP_UNREACHABLE = 202,
    IDS_EMAIL_SMTP_FAILED = 203,
    IDS_EMAIL_SMTP_NO_TLS = 204,
    IDS_EMAIL_SMTP_TLS_REFUSED = 205,
    IDS_EMAIL_MAY_BE_ACCEPTED = 206,
    IDS_EMAIL_CANCELED_BEFORE = 207,
    IDS_EMAIL_NOT_AN_ADDRESS = 208,
    IDS_EMAIL_LOCAL_FAILED = 209,
    IDS_EMAIL_BOTH_WAYS = 210,
    IDS_EMAIL_TRANSPORT_FAILED = 211,
    IDS_EMAIL_SENDING = 212,
    IDS_EMAIL_SENDING_LOCAL = 213,
    IDS_EMAIL_CANCEL = 214,
    IDS_EMAIL_CANCELING = 215,
    IDS_EMAIL_NOT_CONFIRMED = 216,
    IDS_EMAIL_CONNECTION_ENDED = 217,
    IDS_EMAIL_CANCELED_AFTER = 218,
    IDS_EMAIL_SMTP_DROPPED = 219,
    IDS_EMAIL_SMTP_TIMEOUT = 227,
    IDS_EMAIL_LOCAL_MAY_HAVE_TAKEN = 228,
    // Where Save... put the report, shown in the report window.
    IDS_REPORT_SAVED_TO = 229,
    // Where Save... put the evidence package: signed (the folder and the signer), or unsigned
    // (the folder); why it could not (the folder and the reason).
    IDS_EVIDENCE_SAVED_SIGNED = 350,
    IDS_EVIDENCE_SAVED_UNSIGNED = 351,
    IDS_EVIDENCE_NOT_SAVED = 352,
    // The private temporary folder refused (another user made it first): the folder, what is
    // wrong with it, and the fresh folder the report uses instead.
    IDS_TEMP_FOLDER_REFUSED = 245,
    // A template that composes into a broken page: its receipt row's line ends; a file's name
    // passed where the template's text belongs (the name).
    IDS_TEMPLATE_ROW_LINE_END = 246,
    IDS_TEMPLATE_IS_A_FILE_NAME = 247,
    // A camera frame or logo the report could not take: the path given and why.
    IDS_FRAME_UNREADABLE = 400,
    IDS_LOGO_UNREADABLE = 401,
    IDS_PICTURE_NOT_A_FILE = 402,
    IDS_PICTURE_TOO_LARGE = 403,
    IDS_PICTURE_EMPTY = 404,
    IDS_PICTURE_NOT_COPIED = 405,
    // The question Print, Save and Email ask before a report without its frame leaves.
    IDS_FRAME_ASK_PRINT = 406,
    IDS_FRAME_ASK_SAVE = 407,
    IDS_FRAME_ASK_EMAIL = 408,
    IDS_FRAME_ASK_FMT = 409,
    // What an SMTP step asked of the server, as the operator reads it.
    IDS_STEP_SESSION = 220,
    IDS_STEP_EHLO = 221,
    IDS_STEP_STARTTLS = 222,
    IDS_STEP_LOGIN = 223,
    IDS_STEP_SENDER = 224,
    IDS_STEP_RECIPIENT = 225,
    IDS_STEP_MESSAGE = 226,
    // On every sheet of a printed or saved PDF: "Page n of N", when it was printed, a label with
    // its value, the separator between the header's parts, the one between the parts of a made
    // document title, and the space between a date and its time.
    IDS_PDF_PAGE_OF = 300,
    IDS_PDF_PRINTED_AT = 301,
    IDS_PDF_LABELLED = 302,
    IDS_PDF_SEPARATOR = 303,
    IDS_PDF_TITLE_SEPARATOR = 304,
    IDS_PDF_SPACE = 305,
    IDS_PDF_TIME_REPEATED = 310,
    IDS_PDF_TIME_SKIPPED = 311,
    // Printing and its preview: where the job went or why it did not, the preview's controls.
    IDS_PRINT_QUEUED = 330,
    IDS_PRINT_NOT_QUEUED = 331,
    IDS_PRINT_TO_FILE = 332,
    IDS_PRINT_FAILED = 333,
    IDS_PREVIEW_TITLE = 334,
    IDS_PREVIEW_PAGE = 335,
    IDS_PREVIEW_PRINT = 336,
    IDS_PREVIEW_CLOSE = 337,
    IDS_PREVIEW_FIT_WIDTH = 338,
    IDS_PREVIEW_FIT_PAGE = 339,
    IDS_PREVIEW_ZOOM_IN = 340,
    IDS_PREVIEW_ZOOM_OUT = 341,
    IDS_PREVIEW_FAILED = 342,
    // The step of a send in plain words; what the operator can do about each failure; the
    // recipients of a sent mail.
    IDS_STEP_CONNECTING = 450,
    IDS_STEP_SIGNING_IN = 451,
    IDS_STEP_SENDING_TO = 452,
    IDS_TODO_CHECK_SERVER = 453,
    IDS_TODO_CHECK_LOGIN = 454,
    IDS_TODO_ASK_IT_TLS = 455,
    IDS_TODO_CHECK_ADDRESS = 456,
    IDS_TODO_CHECK_SENDER = 457,
    IDS_TODO_SAVE_AND_ATTACH = 458,
    IDS_TODO_ASK_RECIPIENTS = 459,
    IDS_TODO_LOCAL_TRANSPORT = 460,
    IDS_TODO_INSTALL_TRANSPORT = 461,
    IDS_EMAIL_NO_LOCAL_TRANSPORT = 462,
    IDS_EMAIL_NOTHING_SENT = 463,
    IDS_EMAIL_SENT_TO = 464,
    IDS_EMAIL_TRANSPORT_DID_NOT_TAKE = 465,
    // What the compose dialog's "..." buttons say to a screen reader.
    IDS_CHOOSE_TO = 466,
    IDS_CHOOSE_CC = 467,
    // The report page's context menu (the keys are added to them).
    IDS_MENU_COPY = 500,
    IDS_MENU_SELECT_ALL = 501,
    IDS_MENU_PRINT = 502,
    IDS_MENU_SAVE = 503,
    // The tool's --help, per command; matched by their English text (tools/usage.cpp).
    IDS_USAGE_TOOL = 504,
    IDS_USAGE_COMPOSE = 505,
    IDS_USAGE_SHOW = 506,
    IDS_USAGE_PDF = 507,
    IDS_USAGE_MAIL = 508,
    // The incident's times in their zone (the window's status line, the printed sheets, the
    // PDF's metadata, the evidence package): %1, %2... are filled in turn.
    IDS_TIME_LOCAL = 550,
    IDS_TIME_LOCAL_NUMERIC = 551,
    IDS_TIME_UTC = 552,
    IDS_TIME_EITHER = 553,
    IDS_TIME_LINE = 554,
    IDS_TIME_LINE_LOCAL_ONLY = 555,
    IDS_TIME_NO_SUCH_LOCAL = 556,
    IDS_TIME_REPEATED_OPEN = 557,
    IDS_TIME_REPEATED_GIVEN = 558,
    IDS_TIME_SKIPPED = 559,
    IDS_TIME_TILL_BEFORE = 560,
    IDS_TIME_TILL_AFTER = 561,
    IDS_TIME_TILL_SAME = 562,
    IDS_TIME_ZONE_LINE = 563,
    IDS_TIME_ZONE_UNKNOWN = 564,
    IDS_TIME_FROM_INCIDENT = 565,
    IDS_TIME_FROM_ENVIRONMENT = 566,
    IDS_TIME_HOURS = 567,
    IDS_TIME_MINUTES = 568,
    IDS_TIME_SECONDS = 569,
    IDS_TIME_PAGE_DIFFERS = 570,
    IDS_APP_TITLE = 57344,
    IDS_CAMERA = 61556,
    IDS_SITE_NUMBER = 61565,
    IDS_SITE_NAME = 61571,
    IDS_TRANSACTION = 61575,
    IDS_REPORT_TITLE = 61638,
    IDS_TERMINAL = 61639,
    IDS_EMAIL_ENTER_SERVER = 61640,
    IDS_EMAIL_ENTER_USER = 61641,
    IDS_EMAIL_ENTER_SENDER = 61642,
};

// The text of a string id in the operator's language (language.h), or null when the table has
// none. The text lives for the process.
const char16_t* FindString(std::uint32_t id);
// The English text of a string id, or null.
const char16_t* FindEnglishString(std::uint32_t id);
// Every id of the table, in order.
std::vector<std::uint32_t> StringIds();

} // namespace tessarel::res
