// Templates that compose without an error but give a broken or empty page: what the operator
// and the host are told about them. The page is composed as given all the same.
#pragma once

#include "cstring.h"

#include <string_view>
#include <vector>

namespace tessarel {

// The receipt cell goes five characters in front of the receipt row's "</TR>": behind the row's
// CR LF in a template like the sample, whose "</TR>" follows on a line of its own behind three
// tabs. True when the row is there but has no CR LF and three tabs or blanks in front of its
// "</TR>": the cell then lands inside the row's markup.
bool ReceiptRowBreaksTheCells(std::u16string_view html);

// True when the template holds no '<' at all and names an existing regular file (relative to
// the current folder, white space around it ignored): a path passed where the text belongs.
bool TemplateNamesAFile(std::u16string_view html);

// The notices of the string table that apply to html, in the order they are shown; none for a
// template like the sample.
std::vector<CString> TemplateNotices(std::u16string_view html);

} // namespace tessarel
