// A secret in the server's reply is masked only where it stands as a whole: a short token that
// is part of a word ("tok" in "token") leaves the word intact, and the mark is the same for a
// short and a long secret. Against aiosmtpd refusing a token and the hand-written server that
// echoes the client's AUTH response, raw and decoded.

#include "cdotest.h"
#include "row_name.h"

#include <filesystem>

namespace tessarel::cdotest {
namespace {

using namespace cdo;

const std::string kUser = "ops@example.com";

struct MaskCase {
    const char* name;
    std::string odd;                     // a mode of the hand-written server; else aiosmtpd
    std::vector<std::string> serverArgs; // aiosmtpd's, behind --record
    std::string token;
    std::vector<std::string> fragments; // each in the error text
    std::vector<std::string> absent;    // none in the error text
};

void PrintTo(const MaskCase& row, std::ostream* os) {
    *os << row.name;
}

class Mask : public CdoTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(Mask, OnlyWholeOccurrencesAreMasked) {
    const MaskCase& c = GetParam();
    if (c.odd.empty())
        StartServer(c.serverArgs);
    else
        StartOddServer(c.odd);
    ASSERT_GT(Port(), 0);
    setenv("TESSAREL_SMTP_OAUTH2_TOKEN", c.token.c_str(), 1);
    Message message;
    Prepare(message);
    Configure(message, "127.0.0.1:" + std::to_string(Port()), u"ops@example.com", true,
              CString::FromUtf8(kUser), u"");
    std::string error;
    try {
        message.Send();
        ADD_FAILURE() << "the wrong token was taken";
    } catch (const CdoError& e) {
        error = e.what();
        EXPECT_EQ(e.Step(), u"AUTH") << error;
    }
    for (const std::string& fragment : c.fragments)
        EXPECT_NE(error.find(fragment), std::string::npos)
            << "expected " << Visible(fragment) << " in " << Visible(error);
    for (const std::string& fragment : c.absent)
        EXPECT_EQ(error.find(fragment), std::string::npos)
            << "unexpected " << Visible(fragment) << " in " << Visible(error);
    // The token as a whole word and the whole XOAUTH2 response never show.
    const std::string response =
        Base64("user=" + kUser + "\x01" + "auth=Bearer " + c.token + "\x01\x01");
    EXPECT_EQ(error.find("Bearer " + c.token + " "), std::string::npos) << error;
    EXPECT_EQ(error.find(response), std::string::npos) << error;
    EXPECT_EQ(error.find(response.substr(0, response.find('='))), std::string::npos) << error;
}

const std::vector<std::string> kRefusingServer{"--oauth2", kUser + ":ya29.The-Right-Token",
                                               "--oauth2-mechanisms", "XOAUTH2"};

INSTANTIATE_TEST_SUITE_P(
    Replies, Mask,
    ::testing::Values(
        MaskCase{"a_short_token_inside_a_word_leaves_the_word",
                 "",
                 kRefusingServer,
                 "tok",
                 {"with a bearer token refused", "\"status\": \"invalid_token\""},
                 {"****en", "****"}},
        MaskCase{"a_short_token_inside_the_error_document_leaves_it",
                 "",
                 kRefusingServer,
                 "in",
                 {"login as", "\"status\": \"invalid_token\""},
                 {"****valid", "log****", "****"}},
        MaskCase{"a_short_token_echoed_whole_is_masked",
                 "xoauth2-echo",
                 {},
                 "tok",
                 {"with a bearer token refused",
                  "535 5.7.8 rejected: XOAUTH2 **** user=ops@example.com auth=Bearer ****"},
                 {}},
        MaskCase{"a_two_letter_token_echoed_whole_is_masked",
                 "xoauth2-echo",
                 {},
                 "in",
                 {"login as", "auth=Bearer ****"},
                 {"log****"}},
        MaskCase{"a_long_token_gets_the_same_mark",
                 "xoauth2-echo",
                 {},
                 "ya29.A-Much_Longer~Token/With+Many=",
                 {"535 5.7.8 rejected: XOAUTH2 **** user=ops@example.com auth=Bearer ****"},
                 {"ya29", "Longer"}}),
    tessarel::test::RowName());

} // namespace
} // namespace tessarel::cdotest
