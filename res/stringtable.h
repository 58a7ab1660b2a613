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
    // The private temporary folder refused (another user made it first): the folder, what is
    // wrong with it, and the fresh folder the report uses instead.
    IDS_TEMP_FOLDER_REFUSED = 245,
    // A template that composes into a broken page: its receipt row's line ends; a file's name
    // passed where the template's text belongs (the name).
    IDS_TEMPLATE_ROW_LINE_END = 246,
    IDS_TEMPLATE_IS_A_FILE_NAME = 247,
    // What an SMTP step asked of the server, as the operator reads it.
    IDS_STEP_SESSION = 220,
    IDS_STEP_EHLO = 221,
    IDS_STEP_STARTTLS = 222,
    IDS_STEP_LOGIN = 223,
    IDS_STEP_SENDER = 224,
    IDS_STEP_RECIPIENT = 225,
    IDS_STEP_MESSAGE = 226,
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
