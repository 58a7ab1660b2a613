// The plain-text rendering of an HTML page for the text/plain alternative of a mail.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::cdo {

// The page is read by libxml2's HTML parser, as a browser reads it: tags are dropped (with the
// contents of head, style, script and title), <br> becomes a line break, paragraph, div,
// heading, row and list-item boundaries end the line they are on, character references are
// decoded (&nbsp; also without its semicolon; a numeric one to no character gives U+FFFD; an
// unknown name stays as written), a '<' that starts no tag is text, runs of white space
// collapse to one space, and no line ends in spaces. Lines end in "\n".
std::u16string HtmlToPlainText(std::u16string_view html);

} // namespace tessarel::cdo
