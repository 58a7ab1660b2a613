// The tool's --help and its usage after a wrong command line, in every language: each command
// prints its own usage as the string table translates it (so the usage a command passes still
// is the English text the translations were made from), English stays as it was.
#include "cstring.h"
#include "language.h"
#include "process.h"
#include "stringtable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace tessarel::res;
using tessarel::Utf16ToUtf8;

namespace {

struct HelpRow {
    const char* name;
    std::vector<std::string> args; // of the tool
    std::uint32_t usage;           // the string-table id of the usage it prints
    bool onErrorStream;            // a usage error: on standard error after its reason
};

void PrintTo(const HelpRow& row, std::ostream* os) {
    *os << row.name;
}

std::vector<HelpRow> Rows() {
    std::vector<HelpRow> rows = {
        {"tool_help", {"--help"}, IDS_USAGE_TOOL, false},
        {"tool_no_command", {}, IDS_USAGE_TOOL, true},
        {"compose_help", {"compose", "--help"}, IDS_USAGE_COMPOSE, false},
        {"compose_wrong_option", {"compose", "--frob"}, IDS_USAGE_COMPOSE, true},
#ifdef TESSAREL_HAVE_MAIL_MODULE
        {"mail_help", {"mail", "--help"}, IDS_USAGE_MAIL, false},
        {"mail_wrong_option", {"mail", "--frob"}, IDS_USAGE_MAIL, true},
#endif
#ifdef TESSAREL_HAVE_WINDOW_MODULE
        {"show_help", {"show", "--help"}, IDS_USAGE_SHOW, false},
        {"pdf_help", {"pdf", "--help"}, IDS_USAGE_PDF, false},
        {"pdf_wrong_option", {"pdf", "--frob"}, IDS_USAGE_PDF, true},
#endif
    };
    return rows;
}

class ToolHelp : public testing::TestWithParam<HelpRow> {};

TEST_P(ToolHelp, ComesInTheLanguageOfTessarelLanguageAndInEnglishUnchanged) {
    const HelpRow& row = GetParam();
    for (const std::string language : {"", "de", "fr", "es", "it", "nl", "pt-BR", "pl", "he"}) {
        SetCurrentLanguage(language);
        const std::string expected = Utf16ToUtf8(FindString(row.usage));
        tessarel::test::Command command;
        command.argv = {TESSAREL_TOOL};
        command.argv.insert(command.argv.end(), row.args.begin(), row.args.end());
        command.env = {language.empty() ? "-TESSAREL_LANGUAGE" : "TESSAREL_LANGUAGE=" + language,
                       "LC_ALL=C.UTF-8"};
        const auto result = tessarel::test::Run(command);
        const std::string& out = row.onErrorStream ? result.err : result.out;
        EXPECT_EQ(result.exitCode, row.onErrorStream ? 2 : 0) << language << ": " << result.how();
        if (row.onErrorStream) {
            // The reason's line first, then the usage.
            const std::size_t end = out.find('\n');
            ASSERT_NE(end, std::string::npos) << out;
            EXPECT_EQ(out.substr(end + 1), expected) << "language \"" << language << "\"";
        } else {
            EXPECT_EQ(out, expected) << "language \"" << language << "\"";
        }
        if (!language.empty())
            EXPECT_NE(expected, Utf16ToUtf8(FindEnglishString(row.usage))) << language;
    }
    SetCurrentLanguage("");
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolHelp, testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
