#include "usage.h"

#include "cstring.h"
#include "printable.h"
#include "stringtable.h"

#include <cstdio>

namespace tessarel::tool {
namespace {

// A command's usage in the operator's language: its translation in the string table, found by
// the English text the command passes; the English text when the table has none for it.
std::string Localised(std::string_view usage) {
    for (std::uint32_t id : {res::IDS_USAGE_TOOL, res::IDS_USAGE_COMPOSE, res::IDS_USAGE_SHOW,
                             res::IDS_USAGE_PDF, res::IDS_USAGE_MAIL}) {
        const char16_t* english = res::FindEnglishString(id);
        if (english && Utf16ToUtf8(english) == usage)
            return Utf16ToUtf8(res::FindString(id));
    }
    return std::string(usage);
}

} // namespace

int PrintHelp(std::string_view english) {
    const std::string usage = Localised(english);
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int UsageError(std::string_view command, const std::string& why, std::string_view english) {
    const std::string usage = Localised(english);
    std::string line = "tessarel";
    if (!command.empty())
        line += " " + std::string(command);
    line += ": " + Printable(why) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    std::fflush(stderr);
    return 2;
}

} // namespace tessarel::tool
