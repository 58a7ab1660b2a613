// Text as the tool prints it. Names come from outside (incident files, their folders, the list
// on standard input, a server's replies): a name holding a line break or an escape sequence, a
// file called "a\nwrote b.pdf", must not forge a line of a batch's log or move the cursor.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::tool {

// text with every control character (C0, DEL, and C1 such as U+009B, which some terminals read
// as an escape) written as \n, \r, \t, \xNN or \u00NN, and every byte that is not part of UTF-8
// as \xNN. All else, backslashes too, stays as it is, so a plain name reads as before.
std::string Printable(std::string_view text);

// "tessarel: " and Printable(text) as one line on standard error, quiet or not: what went wrong.
void Tell(const std::string& text);

} // namespace tessarel::tool
