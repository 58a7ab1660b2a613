// The string table holds every id the window, the composer and the mail code load, with the
// exact text each shows.
#include "cstring.h"
#include "scratch.h"
#include "stringtable.h"

#include <gtest/gtest.h>

namespace {

struct StringRow {
    unsigned id;
    const char16_t* text;
};

// GoogleTest finds this by argument type and prints the id in place of the raw bytes of the
// struct.
void PrintTo(const StringRow& r, std::ostream* os) {
    *os << r.id;
}

class StringTable : public ::testing::TestWithParam<StringRow> {};

TEST_P(StringTable, LoadsExactText) {
    const StringRow& r = GetParam();
    // Starts with other text, so a load that reports success without replacing it still fails.
    CString s(u"before");
    EXPECT_EQ(s.LoadString(r.id), TRUE) << r.id;
    // Both sides are escaped first, so a difference in a line break, as in 184, can be seen in the
    // failure message. The %s there is compared as it stands, unfilled.
    EXPECT_EQ(tessarel::test::Visible(s.str()), tessarel::test::Visible(r.text)) << r.id;
}

// Each id may appear once only, because it becomes part of the test's name.
const StringRow kStrings[] = {
    {132, u"Description"},
    {162, u"Frame Time"},
    {163, u"Transaction Time"},
    {164, u"Image"},
    {165, u"NO IMAGE IS FOUND FOR THE CURRENT RECEIPT"},
    {166, u"Incident Date"},
    {167, u"Receipt"},
    {183, u"The incident report has been successfully sent."},
    {184, u"Could not send e-mail.\n%s"},
    {185, u"User canceled."},
    {186, u"Could not connect to the Internet"},
    {187, u"Please setup your e-mail account and try again."},
    {188, u"The mail transport could not send the message."},
    {189, u"Could not send e-mail."},
    {190, u"Please enter an e-mail address in the To field and try again."},
    {57344, u"Incident Report"},
    {61556, u"Camera"},
    {61565, u"Site Number"},
    {61571, u"Site Name"},
    {61575, u"Transaction"},
    {61638, u"Incident Report"},
    {61639, u"Terminal"},
    {61640, u"Please enter the outgoing mail SMTP server to use when sending e-mail."},
    {61641, u"Please enter the user name of the account to use when sending e-mail."},
    {61642, u"Please enter the e-mail address to send the incident report from."},
};

// Names each test after its id, 162 giving "id_162"; GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Ids, StringTable, ::testing::ValuesIn(kStrings),
                         [](const auto& i) { return "id_" + std::to_string(i.param.id); });

TEST(StringTableUnknown, LeavesTextUnchanged) {
    // Mostly the neighbours of known ids, where a range check off by one would show: 131 lies just
    // below 132, 168 just above 167, 61643 just above 61642. Zero and the largest 32-bit value
    // cover the extremes.
    for (unsigned id : {0u, 1u, 131u, 168u, 191u, 57343u, 61637u, 61643u, 0xFFFFFFFFu}) {
        CString s(u"kept");
        EXPECT_EQ(s.LoadString(id), FALSE) << id;
        EXPECT_EQ(s, u"kept") << id;
    }
}

} // namespace
