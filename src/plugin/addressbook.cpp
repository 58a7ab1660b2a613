/*
 * Turns vCard text into contacts and finds the one that a typed recipient means. ParseContacts
 * cuts the text into cards at their BEGIN and END lines, and ParseCard has EVCard parse each
 * outermost card and picks out a name and the addresses. ResolveContact then compares a query with
 * those names and addresses through FoldForMatch, while FoldForSearch yields looser keys for
 * searching. LoadContacts keeps nothing between calls and reads the file anew each time. Resolving
 * counts on each contact having at least one address, which ParseCard ensures.
 */
#include "addressbook.h"

#include "glibhandles.h"

#include <libebook-contacts/libebook-contacts.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tessarel::mapi {
namespace {

// The result is a view into the argument's characters, so it must be copied before they go away.
// Taking '\r' off as well lets lines with CRLF endings compare equal to a plain keyword.
std::string_view TrimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A card may carry text that is not UTF-8 (a wrong CHARSET): repair it with U+FFFD.
std::string ValidUtf8(const char* text) {
    if (!text)
        return {};
    GCharPtr valid(g_utf8_make_valid(text, -1));
    return valid.get();
}

// Joins the values of an attribute: EVCard splits structured values at ';' and warns when a
// multi-valued attribute is read as one.
std::string AttributeText(EVCardAttribute* attr, std::string_view separator) {
    std::string out;
    // A flag rather than out.empty() decides on the separator, so an empty first value keeps its
    // place: the values "" and "x" joined with ";" give ";x".
    bool first = true;
    for (GList* v = e_vcard_attribute_get_values(attr); v; v = v->next) {
        if (!first)
            out += separator;
        first = false;
        out += ValidUtf8(static_cast<const char*>(v->data));
    }
    return std::string(TrimBlanks(out));
}

// N is Family;Given;Additional;Prefixes;Suffixes: shown as "Prefixes Given Additional Family
// Suffixes".
std::string NameFromN(EVCardAttribute* attr) {
    std::vector<std::string> parts;
    for (GList* v = e_vcard_attribute_get_values(attr); v; v = v->next)
        parts.push_back(std::string(TrimBlanks(ValidUtf8(static_cast<const char*>(v->data)))));
    // Pads a short N and drops surplus parts, so that the fixed indexes below exist.
    // "Doe;Ann;;Dr.;" has Doe at 0, Ann at 1 and Dr. at 3, and comes out as "Dr. Ann Doe".
    parts.resize(5);
    std::string out;
    for (size_t index : {3u, 1u, 2u, 0u, 4u}) {
        if (parts[index].empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += parts[index];
    }
    return out;
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view word) {
    // Adding the word's length on the left, rather than subtracting it on the right, avoids
    // unsigned wrap-around when the word is longer than the text.
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (EqualsIgnoringAsciiCase(text.substr(i, word.size()), word))
            return true;
    }
    return false;
}

// vCard 2.1 continues a quoted-printable value on the next line after a soft line break, a
// '=' at the end of the line (RFC 2045); EVCard keeps the '=' and the line break in the value.
std::string JoinSoftLineBreaks(std::string_view card) {
    std::string out;
    out.reserve(card.size());
    bool continuing = false; // the previous line ended in a soft line break
    size_t pos = 0;
    while (pos < card.size()) {
        size_t end = card.find('\n', pos);
        end = end == std::string_view::npos ? card.size() : end + 1;
        std::string_view line = card.substr(pos, end - pos);
        pos = end;
        std::string_view content = line;
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.remove_suffix(1);
        // The encoding is looked for before the first ':', among the parameters, so a base64 value
        // ending in '=' is left as it is. A continuation line has no parameters of its own and
        // inherits the state of the line before: a quoted-printable value "Jo=" followed by a line
        // "hn" becomes "John".
        const bool quotedPrintable =
            continuing ||
            ContainsIgnoringAsciiCase(content.substr(0, content.find(':')), "QUOTED-PRINTABLE");
        continuing = quotedPrintable && !content.empty() && content.back() == '=';
        if (continuing) {
            content.remove_suffix(1);
            out.append(content);
        } else {
            out.append(line);
        }
    }
    return out;
}

// Fails when EVCard gives no card or when no address is found; contact.name is set only on
// success. The first non-empty FN and the first non-empty N win, while addresses are gathered from
// all EMAIL attributes.
bool ParseCard(const std::string& cardText, Contact& contact) {
    GObjectPtr<EVCard> card(e_vcard_new_from_string(JoinSoftLineBreaks(cardText).c_str()));
    if (!card)
        return false;
    std::string fn, n;
    for (GList* a = e_vcard_get_attributes(card.get()); a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        const char* name = e_vcard_attribute_get_name(attr);
        if (!name)
            continue;
        if (g_ascii_strcasecmp(name, EVC_FN) == 0 && fn.empty()) {
            fn = AttributeText(attr, ";");
        } else if (g_ascii_strcasecmp(name, EVC_N) == 0 && n.empty()) {
            n = NameFromN(attr);
        } else if (g_ascii_strcasecmp(name, EVC_EMAIL) == 0) {
            std::string address = AttributeText(attr, ";");
            // vCard 4.0 allows a URI form.
            if (address.size() > 7 && EqualsIgnoringAsciiCase(address.substr(0, 7), "mailto:"))
                address.erase(0, 7);
            if (!address.empty())
                contact.addresses.push_back(std::move(address));
        }
    }
    if (contact.addresses.empty())
        return false;
    contact.name = !fn.empty() ? fn : !n.empty() ? n : contact.addresses.front();
    return true;
}

} // namespace

std::string ContactsPath() {
    if (const char* explicitPath = std::getenv("TESSAREL_CONTACTS"); explicitPath && *explicitPath)
        return explicitPath;
    std::string base;
    // The XDG base-directory convention ignores a relative XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            home = g_get_home_dir();
        if (!home || !*home)
            return {};
        base = std::string(home) + "/.local/share";
    }
    return base + "/tessarel/contacts.vcf";
}

std::vector<Contact> LoadContacts() {
    const std::string path = ContactsPath();
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    // Streaming an empty file sets failbit on text, but text.str() is still an empty string, which
    // parses to no contacts.
    text << in.rdbuf();
    return ParseContacts(text.str());
}

std::vector<Contact> ParseContacts(std::string_view text) {
    // A byte order mark left in place would make the first line differ from "BEGIN:VCARD", and the
    // first card would be skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Contact> contacts;
    std::string card;
    int depth = 0; // vCard 2.1 may nest a card (AGENT); it stays part of its outer card.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        const std::string_view bare = TrimBlanks(line);
        if (EqualsIgnoringAsciiCase(bare, "BEGIN:VCARD")) {
            // Only the outermost BEGIN resets the buffer. For BEGIN, BEGIN, END, END the depth
            // runs 1, 2, 1, 0, and the whole text is parsed once, at the last END.
            if (depth++ == 0)
                card.clear();
        }
        if (depth == 0)
            continue;
        // The line goes in with its line ending, since the card is parsed again from this text. A
        // card still open when the text ends is never parsed.
        card.append(line);
        if (EqualsIgnoringAsciiCase(bare, "END:VCARD") && --depth == 0) {
            Contact contact;
            if (ParseCard(card, contact))
                contacts.push_back(std::move(contact));
        }
    }
    return contacts;
}

// Composing first makes "é" written as one character or as "e" plus a combining accent yield the
// same key. Case folding can change the spelling ("ß" becomes "ss"), so the result is for
// comparing, not for display. If normalisation fails, the repaired text comes back unfolded.
std::string FoldForMatch(std::string_view text) {
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    GCharPtr normal(g_utf8_normalize(valid.get(), -1, G_NORMALIZE_DEFAULT_COMPOSE));
    if (!normal)
        return valid.get();
    GCharPtr folded(g_utf8_casefold(normal.get(), -1));
    return folded.get();
}

// Decomposition has to come before the filter, as it splits an accented letter into its base
// letter and separate marks: "Ölmann" becomes "O", U+0308 and "lmann", loses the mark and folds to
// "olmann".
std::string FoldForSearch(std::string_view text) {
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    GCharPtr decomposed(g_utf8_normalize(valid.get(), -1, G_NORMALIZE_ALL));
    if (!decomposed)
        return FoldForMatch(text);
    std::string bare;
    for (const gchar* p = decomposed.get(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        const GUnicodeType type = g_unichar_type(c);
        if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK ||
            type == G_UNICODE_SPACING_MARK)
            continue;
        bare.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
    GCharPtr folded(g_utf8_casefold(bare.c_str(), -1));
    return folded.get();
}

namespace {

// Removes one pair of surrounding quotes and the backslash before each escaped character inside
// them. Text without such a pair is returned trimmed, with its backslashes untouched.
std::string UnquoteName(std::string_view name) {
    name = TrimBlanks(name);
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return std::string(name);
    std::string out;
    bool escaped = false;
    for (char c : name.substr(1, name.size() - 2)) {
        if (!escaped && c == '\\') {
            escaped = true;
            continue;
        }
        escaped = false;
        out += c;
    }
    return out;
}

// Expects a trimmed query that ends in '>' and contains '<', as ResolveContact checks; the substr
// arithmetic depends on it. For "Ann <a@b>" of 9 characters, open is 4 and the address is the 3
// characters from position 5.
Resolution ResolveNamedAddress(const std::vector<Contact>& contacts, std::string_view query,
                               Recipient& result) {
    const size_t open = query.rfind('<');
    std::string_view address = TrimBlanks(query.substr(open + 1, query.size() - open - 2));
    if (address.size() > 5 && EqualsIgnoringAsciiCase(address.substr(0, 5), "SMTP:"))
        address = TrimBlanks(address.substr(5));
    const std::string name = UnquoteName(query.substr(0, open));
    if (address.empty())
        return Resolution::Unknown;
    const std::string wantedAddress = FoldForMatch(address);
    const std::string wantedName = FoldForMatch(name);
    std::vector<Recipient> found;
    for (const Contact& contact : contacts) {
        if (!name.empty() && FoldForMatch(contact.name) != wantedName)
            continue;
        for (const std::string& candidate : contact.addresses) {
            if (FoldForMatch(candidate) != wantedAddress)
                continue;
            bool duplicate = false;
            for (const Recipient& r : found)
                duplicate = duplicate || (r.name == contact.name && r.address == candidate);
            if (!duplicate)
                found.push_back(Recipient{MAPI_TO, contact.name, candidate});
            // One match per contact is enough; going on could add the same contact twice when two
            // spellings of its address fold alike, and make the answer Ambiguous.
            break;
        }
    }
    if (found.empty())
        return Resolution::Unknown;
    if (found.size() > 1)
        return Resolution::Ambiguous;
    result = found.front();
    return Resolution::Resolved;
}

} // namespace

// Each contact adds at most one candidate, its display name being tried before its addresses. A
// query that is one contact's name and another's address therefore ends as Ambiguous. result is
// written only on Resolved, and its class is then MAPI_TO, which a caller with another class has
// to replace.
Resolution ResolveContact(const std::vector<Contact>& contacts, std::string_view query,
                          Recipient& result) {
    query = TrimBlanks(query);
    if (query.size() > 5 && EqualsIgnoringAsciiCase(query.substr(0, 5), "SMTP:"))
        query = TrimBlanks(query.substr(5));
    if (query.empty())
        return Resolution::Unknown;
    // "Name <address>": the form in which the address book hands back a contact that has
    // several addresses, so that the one chosen is the one sent to.
    if (query.back() == '>' && query.rfind('<') != std::string_view::npos)
        return ResolveNamedAddress(contacts, query, result);
    const std::string wanted = FoldForMatch(query);
    std::vector<Recipient> found;
    for (const Contact& contact : contacts) {
        const std::string* address = nullptr;
        if (FoldForMatch(contact.name) == wanted) {
            address = &contact.addresses.front();
        } else {
            for (const std::string& candidate : contact.addresses) {
                if (FoldForMatch(candidate) == wanted) {
                    address = &candidate;
                    break;
                }
            }
        }
        if (!address)
            continue;
        // The same person listed twice (an imported duplicate) is not a choice.
        bool duplicate = false;
        for (const Recipient& r : found)
            duplicate = duplicate || (r.name == contact.name && r.address == *address);
        if (!duplicate)
            found.push_back(Recipient{MAPI_TO, contact.name, *address});
    }
    if (found.empty())
        return Resolution::Unknown;
    if (found.size() > 1)
        return Resolution::Ambiguous;
    result = found.front();
    return Resolution::Resolved;
}

} // namespace tessarel::mapi
