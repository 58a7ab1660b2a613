// The plain-text alternative leaves out what the page hides (the table in hidden_forms.h); the
// web engine's own rendering of the same table is compared in cdo_hidden_text_engine_test.cpp.

#include "hidden_forms.h"
#include "row_name.h"

#include "cdo/htmltext.h"
#include "cstring.h"
#include "visible.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessarel::cdotest {
namespace {

class HiddenText : public ::testing::TestWithParam<HiddenForm> {};

TEST_P(HiddenText, ThePlainTextShowsWhatThePageShows) {
    const HiddenForm& row = GetParam();
    const std::string text = Utf16ToUtf8(cdo::HtmlToPlainText(
        Utf8ToUtf16("<html><body><p>before</p>" + row.html + "<p>after</p></body></html>")));
    const std::vector<std::string> words = Words(text);
    auto has = [&](const std::string& w) {
        return std::find(words.begin(), words.end(), w) != words.end();
    };
    for (const std::string& w : row.shown)
        EXPECT_TRUE(has(w)) << w << " is missing from " << test::Visible(text);
    for (const std::string& w : row.hidden)
        EXPECT_FALSE(has(w)) << w << " is shown in " << test::Visible(text);
    EXPECT_TRUE(has("before") && has("after"))
        << "the text around it is lost in " << test::Visible(text);
}

INSTANTIATE_TEST_SUITE_P(Forms, HiddenText, ::testing::ValuesIn(HiddenForms()), test::RowName());

} // namespace
} // namespace tessarel::cdotest
