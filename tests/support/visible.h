// Texts shown with their white space and control characters spelled out, so that a failure
// message makes a difference visible: "a\r\nb" is shown as "a\r\nb" in quotes.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::test {

// Bytes: \t \r \n \" \\ and \xNN for the other control bytes; the rest as they are.
std::string Visible(std::string_view bytes);
// UTF-16 units: as above, and \uXXXX for every unit outside printable ASCII.
std::string Visible(std::u16string_view units);

} // namespace tessarel::test
