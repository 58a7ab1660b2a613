/*
 * Splits the text of an address header into entries and turns each into a display name and an
 * address. ParseAddressList() finds the separators that stand outside quotes, comments and angle
 * brackets and hands each non-blank entry to ParseEntry(), which takes it apart with Unquote() and
 * Trim() and has the address checked by mail::IsBareAddress(). One bad entry throws CdoError for
 * the whole list, so a caller gets either the complete list or none.
 */
#include "addresses.h"

#include "cdoerror.h"

#include "bareaddress.h"

namespace tessarel::cdo {
namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string Trim(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

// Drops RFC 5322 comments and the quotes of quoted strings (keeping their contents), so that
// `"Last, First" (work)` becomes `Last, First`.
std::u16string Unquote(std::u16string_view text) {
    std::u16string out;
    bool quoted = false;
    int comment = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Inside quotes a backslash keeps the character after it, so "a\"b" in quotes gives a"b.
        // Inside a comment both characters are dropped, so an escaped ")" does not close it.
        if (c == u'\\' && (quoted || comment) && i + 1 < text.size()) {
            if (!comment)
                out += text[i + 1];
            ++i;
        } else if (comment) {
            if (c == u'(')
                ++comment;
            else if (c == u')')
                --comment;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'(' && !quoted) {
            comment = 1;
        } else {
            out += c;
        }
    }
    // Trimming comes last because a dropped comment leaves the space that stood before it.
    return Trim(out);
}

bool IsAcceptableAddress(std::u16string_view address) {
    return mail::IsBareAddress(address);
}

Mailbox ParseEntry(std::u16string_view entry, const CString& property) {
    // The angle brackets of the last top-level "<...>" hold the address.
    bool quoted = false;
    int comment = 0;
    std::size_t open = std::u16string_view::npos;
    std::size_t close = std::u16string_view::npos;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const char16_t c = entry[i];
        if (c == u'\\' && (quoted || comment)) {
            ++i;
        } else if (comment) {
            comment += c == u'(' ? 1 : c == u')' ? -1 : 0;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'(') {
            comment = 1;
        } else if (!quoted && c == u'<') {
            open = i;
            // A later "<" starts over, so in "x <a@h> <b@h>" the address is b@h and the text
            // before it becomes the name.
            close = std::u16string_view::npos;
        } else if (!quoted && c == u'>' && open != std::u16string_view::npos) {
            close = i;
        }
    }
    Mailbox box;
    if (open != std::u16string_view::npos && close != std::u16string_view::npos) {
        box.name = Unquote(entry.substr(0, open));
        box.address = Trim(entry.substr(open + 1, close - open - 1));
        // A comment after ">" passes because Unquote() leaves nothing of it. If text remains, the
        // address is cleared, and the check below refuses an empty address.
        if (!Trim(entry.substr(close + 1)).empty() && !Unquote(entry.substr(close + 1)).empty())
            box.address.clear(); // text after the address: not a mailbox we understand
    } else {
        // A bare address, possibly with a comment: "a@b (Name)".
        std::u16string bare;
        // "a@b (Name)" gives the address a@b and an empty display name; the comment's text is not
        // kept. A ")" without its "(" stays in the text and makes the address unacceptable.
        int depth = 0;
        for (const char16_t c : entry) {
            if (c == u'(')
                ++depth;
            else if (c == u')' && depth > 0)
                --depth;
            else if (!depth)
                bare += c;
        }
        box.address = Trim(bare);
    }
    if (!IsAcceptableAddress(box.address))
        throw CdoError(E_INVALIDARG, property,
                       property + u": \"" + CString(std::u16string(entry)) +
                           u"\" is not an e-mail address");
    return box;
}

} // namespace

bool HasLineBreakOrNul(std::u16string_view text) {
    // The explicit length 3 brings the NUL into the search set; without it the literal would end
    // before that character.
    return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

std::vector<Mailbox> ParseAddressList(const CString& text, const CString& property) {
    // This covers the whole text up front because ParseEntry() checks the address alone, and a
    // line break in a display name would get past it.
    if (HasLineBreakOrNul(text.str()))
        throw CdoError(E_INVALIDARG, property,
                       property + u": an address holds a line break or NUL character");
    std::vector<Mailbox> boxes;
    const std::u16string& s = text.str();
    bool quoted = false;
    int comment = 0;
    bool angle = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        // A made-up comma one past the end closes the last entry. In "a@x;b@x" the entries end at
        // i = 3 and i = 7.
        const char16_t c = i < s.size() ? s[i] : u',';
        if (i < s.size() && c == u'\\' && (quoted || comment)) {
            ++i;
            continue;
        }
        if (comment) {
            comment += c == u'(' ? 1 : c == u')' ? -1 : 0;
            // At the end of the text an unclosed comment falls through, so that the last entry
            // still reaches ParseEntry().
            if (i < s.size())
                continue;
        }
        if (c == u'"' && !angle)
            quoted = !quoted;
        else if (!quoted && c == u'(')
            comment = 1;
        else if (!quoted && c == u'<')
            angle = true;
        else if (!quoted && c == u'>')
            angle = false;
        else if ((c == u',' || c == u';') && ((!quoted && !angle) || i == s.size())) {
            const std::u16string_view entry(s.data() + start, i - start);
            start = i + 1;
            if (!Trim(entry).empty())
                boxes.push_back(ParseEntry(entry, property));
        }
    }
    return boxes;
}

} // namespace tessarel::cdo
