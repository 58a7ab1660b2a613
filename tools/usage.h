// The tool's answers to --help and to a command line it cannot run, alike for every command.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::tool {

// --help: the usage on standard output, so that `tessarel pdf --help | less` works; exit 0.
int PrintHelp(std::string_view usage);

// A command line that cannot run: "tessarel COMMAND: why" (command empty: "tessarel: why") as
// the first line, so that a script's log shows the reason before the usage; then the usage,
// all on standard error. why may hold the user's words and is printed escaped. Returns 2.
int UsageError(std::string_view command, const std::string& why, std::string_view usage);

} // namespace tessarel::tool
