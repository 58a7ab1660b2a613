#include "usage.h"

#include "printable.h"

#include <cstdio>

namespace tessarel::tool {

int PrintHelp(std::string_view usage) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int UsageError(std::string_view command, const std::string& why, std::string_view usage) {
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
