// The markup the composer inserts for a cell and a row, as the tests expect to find it: written
// out here rather than taken from the composer, so that a change to its fragments shows.
#pragma once

#include <string>

namespace tessarel::testing {

inline std::u16string Cell(const std::u16string& content) {
    return u"\t\t\t\t\t\t<TD>\t\t\t\t\t\t" + content + u"\t\t\t\t\t\t</TD>\t\t\t\t\t\t";
}

inline std::u16string Row(const std::u16string& label, const std::u16string& value) {
    return u"\r<TR> \t\t\t<TD style=\"WIDTH: 131px\"> \t\t\t\t<DIV class = \"sizedPt\" "
           u"style=\"WIDTH: 125px; HEIGHT: 19px\" ms_positioning=\"FlowLayout\">" +
           label +
           u"</DIV> \t\t\t</TD> \t\t\t<TD> \t\t\t\t<DIV class = \"sizedPt\" style=\"WIDTH: "
           u"500px; HEIGHT: 19px\" ms_positioning=\"FlowLayout\">" +
           value + u" </DIV> \t\t\t</TD> \t\t\t</TR>\r";
}

} // namespace tessarel::testing
