// A text of the string table as the code shows it, and one formatted from it: the one way every
// floor turns a string id into words.
#pragma once

#include "cstring.h"

namespace tessarel::res {

// The text of id; empty when the table has none.
inline CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The text of id with its %s, %d and %u filled from args in turn.
template <typename... Args> CString FormatText(UINT id, const Args&... args) {
    CString text;
    text.Format(id, args...);
    return text;
}

} // namespace tessarel::res
