/*
 * Implements a counted UTF-16 text and an array of such texts over std::u16string and std::vector.
 * Positions and counts arrive as int and are checked or clamped before they become unsigned sizes,
 * since a negative one would turn into a huge one. Find takes long searches through a skip table.
 * Replacing and formatting build the result in a separate string and move it in last, except for a
 * one-unit swap done in place. UTF-8 conversion goes one code point at a time.
 */
#include "cstring.h"

#include "stringtable.h"
#include "unicode.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>

namespace {

bool IsTrimSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// With lo above hi the result is lo; the callers here pass 0 and a length, so that does not arise.
int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

// First index of needle in text at or after from, or npos. Horspool's skip over a table keyed by
// the low byte of a unit (a conservative shift for units that share it): the composer searches
// pages of many megabytes for markers of 10 to 20 units, and the plain search steps through
// every unit.
std::size_t Search(std::u16string_view text, std::u16string_view needle, std::size_t from) {
    const std::size_t m = needle.size();
    // An empty needle leaves here too; below, m - 1 would wrap round. The subtraction needs from
    // <= text.size(), which CString::Find checks before the call.
    if (m < 3 || text.size() - from < 256)
        return text.find(needle, from);
    std::size_t skip[256];
    std::fill(std::begin(skip), std::end(skip), m);
    // The needle's last unit is left out, so no shift is 0 and the search loop keeps moving. Later
    // units overwrite earlier ones, which leaves the smallest shift: "abcab" gives c = 2, a = 1, b
    // = 3, and 5 for other low bytes.
    for (std::size_t i = 0; i + 1 < m; ++i)
        skip[needle[i] & 0xFF] = m - 1 - i;
    const char16_t last = needle[m - 1];
    const char16_t* t = text.data();
    for (std::size_t pos = from; pos + m <= text.size();) {
        const char16_t c = t[pos + m - 1];
        if (c == last && std::char_traits<char16_t>::compare(t + pos, needle.data(), m - 1) == 0)
            return pos;
        pos += skip[c & 0xFF];
    }
    return std::u16string_view::npos;
}

} // namespace

CString::CString(const char16_t* text, int count) {
    if (text && count > 0)
        m_str.assign(text, static_cast<std::size_t>(count));
}

int CString::Find(const CString& text, int start) const {
    // A start equal to the length is allowed, so an empty text is found at the very end. The
    // one-unit overload refuses it, as no unit stands there.
    if (start < 0 || start > GetLength())
        return -1;
    const auto pos = Search(m_str, text.m_str, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    const auto pos = m_str.find(ch, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    const auto pos = m_str.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    return CString(m_str.substr(0, static_cast<std::size_t>(Clamp(count, 0, GetLength()))));
}

CString CString::Right(int count) const {
    const int n = Clamp(count, 0, GetLength());
    return CString(m_str.substr(static_cast<std::size_t>(GetLength() - n)));
}

CString CString::Mid(int first) const {
    // The count is too large once first is above 0, and the other overload cuts it: Mid(2) of
    // "abcde" asks for 5 and gets the 3 units "cde".
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const int f = Clamp(first, 0, GetLength());
    // Limited by what is left after f, so first and count are never added and a huge count cannot
    // overflow.
    const int n = Clamp(count, 0, GetLength() - f);
    return CString(m_str.substr(static_cast<std::size_t>(f), static_cast<std::size_t>(n)));
}

int CString::Insert(int index, const CString& text) {
    const int at = Clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(at), text.m_str);
    return GetLength();
}

int CString::Replace(const CString& oldText, const CString& newText) {
    // An empty oldText would match at the same position again and again, and the counting loop
    // below would not end.
    if (oldText.IsEmpty() || m_str.empty())
        return 0;
    const std::size_t oldSize = oldText.m_str.size();
    if (oldSize == 1) {
        // One unit (a space by "&nbsp" for every receipt line): one pass to count, one to build.
        const char16_t o = oldText.m_str[0];
        const auto n = static_cast<std::size_t>(std::count(m_str.begin(), m_str.end(), o));
        if (n == 0)
            return 0;
        const std::u16string& rep = newText.m_str;
        if (rep.size() == 1) {
            std::replace(m_str.begin(), m_str.end(), o, rep[0]);
            return static_cast<int>(n);
        }
        // "a b c" with two spaces replaced by the five units of "&nbsp" needs 5 - 2 + 2 * 5 = 13
        // units. The loop fills exactly that many, so w needs no bounds check.
        std::u16string out(m_str.size() - n + n * rep.size(), u'\0');
        char16_t* w = out.data();
        for (const char16_t c : m_str) {
            if (c == o)
                w = std::copy(rep.begin(), rep.end(), w);
            else
                *w++ = c;
        }
        m_str = std::move(out);
        return static_cast<int>(n);
    }
    // Each step passes the whole match, as the building loop does, so both see the same matches:
    // "aa" in "aaa" counts once.
    int count = 0;
    for (auto pos = m_str.find(oldText.m_str); pos != std::u16string::npos;
         pos = m_str.find(oldText.m_str, pos + oldSize))
        ++count;
    if (count == 0)
        return 0;
    // Built into a fresh text of the final size, so that many replacements stay linear in the
    // length and allocate once.
    std::u16string out;
    out.reserve(m_str.size() + static_cast<std::size_t>(count) * newText.m_str.size() -
                static_cast<std::size_t>(count) * oldSize);
    std::size_t from = 0;
    // The search runs over the old text, not over out, so a replacement that contains oldText is
    // not replaced again.
    for (auto pos = m_str.find(oldText.m_str); pos != std::u16string::npos;
         pos = m_str.find(oldText.m_str, from)) {
        out.append(m_str, from, pos - from);
        out += newText.m_str;
        from = pos + oldSize;
    }
    out.append(m_str, from, std::u16string::npos);
    m_str = std::move(out);
    return count;
}

CString& CString::TrimLeft() {
    std::size_t i = 0;
    while (i < m_str.size() && IsTrimSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    std::size_t n = m_str.size();
    while (n > 0 && IsTrimSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

BOOL CString::LoadString(UINT id) {
    const char16_t* text = tessarel::res::FindString(id);
    if (!text)
        return FALSE;
    m_str = text;
    return TRUE;
}

// One pass over the pattern; inserted text is not scanned again, so "%d%% of %s" with 5 and "a%d"
// gives "5% of a%d". The pattern and the arguments may be views into m_str, which therefore stays
// unchanged until the end.
void CString::FormatArgs(std::u16string_view pattern, std::initializer_list<FormatArg> args) {
    std::u16string out;
    out.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char16_t conversion = pattern[i + 1];
        if (conversion == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // Widths and flags are not understood: "%5d" is copied as it stands and uses up no
        // argument.
        if (conversion != u's' && conversion != u'd' && conversion != u'u') {
            out += c;
            continue;
        }
        ++i;
        // A conversion without an argument left yields nothing; surplus arguments are ignored.
        if (next == args.end())
            continue;
        const FormatArg& arg = *next++;
        // The argument's own type decides, not the letter: a text given for %d is copied, a number
        // given for %s is written in digits.
        if (const auto* text = std::get_if<std::u16string_view>(&arg)) {
            out += *text;
        } else {
            const std::string digits = std::holds_alternative<long long>(arg)
                                           ? std::to_string(std::get<long long>(arg))
                                           : std::to_string(std::get<unsigned long long>(arg));
            out.append(digits.begin(), digits.end());
        }
    }
    m_str = std::move(out);
}

std::string CString::ToUtf8() const {
    return tessarel::Utf16ToUtf8(m_str);
}

CString CString::FromUtf8(std::string_view utf8) {
    return CString(tessarel::Utf8ToUtf16(utf8));
}

void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << text.ToUtf8() << '"';
}

void CStringArray::SetSize(int size, int /*growBy*/) {
    m_items.resize(static_cast<std::size_t>(std::max(size, 0)));
}

void CStringArray::SetAtGrow(int index, const CString& text) {
    if (index < 0)
        return;
    // Setting index 5 in an array of 2 makes it 6 long, with empty texts at 2 to 4.
    if (static_cast<std::size_t>(index) >= m_items.size())
        m_items.resize(static_cast<std::size_t>(index) + 1);
    m_items[static_cast<std::size_t>(index)] = text;
}

std::string tessarel::Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    char bytes[4];
    // The loop has no step of its own: NextOfUtf16 has to move i past what it read.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = unicode::NextOfUtf16(text, i);
        out.append(bytes, unicode::PutUtf8(cp, bytes));
    }
    return out;
}

std::u16string tessarel::Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for well-formed input, which never needs more units than it has bytes: four bytes
    // become at most two units.
    out.reserve(text.size());
    char16_t units[2];
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = unicode::NextOfUtf8(text, i);
        out.append(units, unicode::PutUtf16(cp, units));
    }
    return out;
}
