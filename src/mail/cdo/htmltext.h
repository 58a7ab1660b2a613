// The plain-text rendering of an HTML page for the text/plain alternative of a mail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessarel::cdo {

// The page is read by libxml2's HTML parser, as a browser reads it: tags are dropped, and what a
// browser does not show is left out (head, style, script, title, template, iframe, noembed,
// noframes, datalist and param; the hidden attribute unless the element's own style gives it a
// display; display:none in an element's style; visibility:hidden or collapse, which a child
// may undo; a closed dialog; a closed details but for its summary). <br> becomes a line break;
// paragraph, div, heading, row, list-item, details and dialog boundaries end the line they are
// on; character references are decoded (&nbsp; also without its semicolon; a numeric one to no
// character gives U+FFFD; an unknown name stays as written); a '<' that starts no tag is text;
// runs of white space collapse to one space, and no line ends in spaces. Lines end in "\n".
// Style sheets are not read: only an element's own style attribute counts.
std::u16string HtmlToPlainText(std::u16string_view html);

// The same, and a table row of two cells whose first holds one of labels (a trailing ':'
// aside) reads as one line, "Label: value", whatever blocks the cells hold; the value's own
// line breaks stay.
std::u16string HtmlToPlainText(std::u16string_view html, const std::vector<std::u16string>& labels);

} // namespace tessarel::cdo
