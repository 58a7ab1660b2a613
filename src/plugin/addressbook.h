#pragma once
// The address book: contacts read from a vCard file.

#include "recipients.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessarel::mapi {

struct Contact {
    std::string name;                   // FN, else the parts of N, else the first address
    std::vector<std::string> addresses; // EMAIL values in file order, never empty
};

// $TESSAREL_CONTACTS when set and non-empty, else $XDG_DATA_HOME/tessarel/contacts.vcf with
// XDG_DATA_HOME defaulting to ~/.local/share. Empty when no home folder is known.
std::string ContactsPath();

// The contacts of ContactsPath(); a missing or unreadable file is an empty address book.
std::vector<Contact> LoadContacts();

// The contacts of a vCard file's text (vCard 2.1, 3.0, 4.0). Cards without any e-mail address
// are left out: they cannot be mailed.
std::vector<Contact> ParseContacts(std::string_view text);

// Compares as the address book does: Unicode case folding after normalisation.
std::string FoldForMatch(std::string_view text);

// Compares as a person searches: also blind to accents and other marks ("olm" finds "Ölmann",
// "cafe" finds "Café"), after compatibility decomposition ("ﬁ" is "fi").
std::string FoldForSearch(std::string_view text);

enum class Resolution { Resolved, Ambiguous, Unknown };

// Finds the one contact whose display name or one of whose addresses equals the query
// (case-insensitive; surrounding blanks and an "SMTP:" prefix of the query ignored). A match
// by address gives that address; a match by name gives the contact's first address, the one a
// vCard lists first being its preferred one by convention. "Name <address>" finds the contact
// of that name (any, when the name is empty) with that address.
Resolution ResolveContact(const std::vector<Contact>& contacts, std::string_view query,
                          Recipient& result);

} // namespace tessarel::mapi
