#include "stringtable.h"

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
    {IDS_EMAIL_NO_SESSION, u"Could not start MAPI session."},
    {IDS_EMAIL_FAILED, u"Could not send e-mail."},
    {IDS_EMAIL_ENTER_TO, u"Please enter an e-mail address in the To field and try again."},
    {IDS_APP_TITLE, u"Incident Report"},
    {IDS_CAMERA, u"Camera"},
    {IDS_SITE_NUMBER, u"Site Number"},
    {IDS_SITE_NAME, u"Site Name"},
    {IDS_TRANSACTION, u"Transaction"},
    {IDS_REPORT_TITLE, u"Incident Report"},
    {IDS_TERMINAL, u"Terminal"},
    {IDS_EMAIL_ENTER_SERVER,
     u"Please enter the outgoing mail SMTP server to use when sending e-mail."},
    {IDS_EMAIL_ENTER_USER, u"Please enter the user name of the account to use when sending e-mail."},
    {IDS_EMAIL_ENTER_SENDER, u"Please enter the e-mail address to send the incident report from."},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

const char16_t* FindString(std::uint32_t id) {
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const Entry& e, std::uint32_t v) { return e.id < v; });
    return (it != std::end(kStrings) && it->id == id) ? it->text : nullptr;
}

} // namespace tessarel::res
