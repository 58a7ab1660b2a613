// Address lists as CDO takes them in From, Sender, To and CC: mailboxes separated by ";" or
// ",", each "addr@host", "Display Name <addr@host>" or "\"Last, First\" <addr@host>".
#pragma once

#include "cstring.h"

#include <string>
#include <vector>

namespace tessarel::cdo {

struct Mailbox {
    std::u16string name;    // display name, unquoted; may be empty
    std::u16string address; // the address without angle brackets; never empty
};

// Throws CdoError(E_INVALIDARG) naming `property` when the text holds CR, LF or NUL (they would
// start a new header line or end an SMTP command early) or when an entry has no usable address.
// Empty entries (";;", a trailing ",") are skipped; an empty text gives an empty list.
std::vector<Mailbox> ParseAddressList(const CString& text, const CString& property);

// True when the text holds CR, LF or NUL.
bool HasLineBreakOrNul(std::u16string_view text);

} // namespace tessarel::cdo
