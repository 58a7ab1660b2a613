/*
 * Reads JSON by pulling it from one text, without building a tree. A caller looks at the next
 * value's kind with Peek, then reads or skips that value; containers are opened with a Begin call
 * and walked with NextMember or NextElement until it returns false, and End closes the document.
 * These calls share the position m_pos and the stack m_first, which has one entry for each open
 * container. Errors leave as ParseError, with line and column worked out only at that moment.
 */
#include "json.h"

#include "cstring.h"
#include "hugepages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace tessarel::json {
namespace {

// Bounds both m_first and the recursion of SkipValue, so a file of nothing but brackets cannot
// exhaust the call stack.
constexpr std::size_t kMaxDepth = 200;

} // namespace

ParseError::ParseError(const std::string& what, int l, int c)
    : std::runtime_error(what), line(l), column(c) {}

// The names carry their article because callers put them into a sentence such as "must be a
// string, not a number".
const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    return "?";
}

std::pair<int, int> Reader::PositionOf(std::size_t pos) const {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < pos && i < m_text.size(); ++i) {
        if (m_text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// Does not return. Peek and NextElement end in this call without a return value of their own.
void Reader::Fail(const std::string& what) const {
    const auto [line, column] = PositionOf(m_pos);
    throw ParseError(what, line, column);
}

void Reader::Skip() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                     m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
        ++m_pos;
}

// m_pos moves with each matching letter, so "nulx" is reported at the x. What follows the word is
// not looked at: in "nullx" the next call fails on the x.
void Reader::Expect(const char* word) {
    for (const char* p = word; *p; ++p) {
        if (At() != *p)
            Fail(std::string("expected '") + word + "'");
        ++m_pos;
    }
}

// Judges by the first character alone and consumes only white space, so it can be repeated. A 't'
// counts as a boolean before the rest of the word is checked.
Kind Reader::Peek() {
    Skip();
    switch (At()) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
    case 'f':
        return Kind::Bool;
    case 'n':
        return Kind::Null;
    default:
        if (At() == '-' || (At() >= '0' && At() <= '9'))
            return Kind::Number;
        Fail("expected a value");
    }
}

// Steps over the bracket without checking it, so the caller must have seen it with Peek. The
// pushed true means that no member or element has been read yet and no comma is due.
void Reader::Enter() {
    if (m_first.size() >= kMaxDepth)
        Fail("nesting too deep");
    ++m_pos;
    m_first.push_back(true);
}

void Reader::BeginObject() {
    Skip();
    Enter();
}

// On true, m_pos is behind the colon and the caller must consume the value before calling again.
// On false, the object is closed and its entry is off the stack.
bool Reader::NextMember(std::string& key) {
    Skip();
    if (m_first.back()) {
        m_first.back() = false;
        if (At() == '}') {
            ++m_pos;
            m_first.pop_back();
            return false;
        }
    } else if (At() == ',') {
        // No closing brace is accepted behind a comma, so {"a":1,} fails below with "expected a
        // member name".
        ++m_pos;
        Skip();
    } else if (At() == '}') {
        ++m_pos;
        m_first.pop_back();
        return false;
    } else {
        Fail("expected ',' or '}'");
    }
    if (At() != '"')
        Fail("expected a member name");
    // Taken before ReadString moves on, so that it marks the opening quote of the name and not its
    // value.
    m_memberPos = m_pos;
    key = tessarel::Utf16ToUtf8(ReadString());
    Skip();
    if (At() != ':')
        Fail("expected ':'");
    ++m_pos;
    return true;
}

void Reader::BeginArray() {
    Skip();
    Enter();
}

bool Reader::NextElement() {
    Skip();
    if (m_first.back()) {
        m_first.back() = false;
        if (At() == ']') {
            ++m_pos;
            m_first.pop_back();
            return false;
        }
        return true;
    }
    // A bracket straight behind the comma is not noticed here: in [1,] the Peek for the next
    // element fails on it.
    if (At() == ',') {
        ++m_pos;
        return true;
    }
    if (At() == ']') {
        ++m_pos;
        m_first.pop_back();
        return false;
    }
    Fail("expected ',' or ']'");
}

// Starts at the number of containers already open, so the limit applies to the whole document and
// not to the skipped value alone.
void Reader::SkipValue() {
    SkipValue(static_cast<int>(m_first.size()));
}

// Skipping still parses everything inside, so malformed text fails even in a member nobody asked
// for. Each level of recursion matches one entry on m_first.
void Reader::SkipValue(int depth) {
    if (static_cast<std::size_t>(depth) > kMaxDepth)
        Fail("nesting too deep");
    switch (Peek()) {
    case Kind::Object: {
        BeginObject();
        std::string key;
        while (NextMember(key))
            SkipValue(depth + 1);
        return;
    }
    case Kind::Array:
        BeginArray();
        while (NextElement())
            SkipValue(depth + 1);
        return;
    case Kind::String:
        // The text is decoded and dropped, which is how a bad escape or a missing end quote is
        // found.
        ReadString();
        return;
    case Kind::Bool:
        Expect(At() == 't' ? "true" : "false");
        return;
    case Kind::Null:
        Expect("null");
        return;
    case Kind::Number:
        SkipNumber();
        return;
    }
}

void Reader::SkipNumber() {
    const std::size_t start = m_pos;
    if (At() == '-')
        ++m_pos;
    // JSON writes no leading zeros: 0123 is not a number in any reader, octal or decimal.
    if (At() == '0' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] >= '0' &&
        m_text[m_pos + 1] <= '9') {
        // Back to the sign or first digit, so the error names the start of the number.
        m_pos = start;
        Fail("a number may not begin with a zero followed by digits");
    }
    // Returns whether there was at least one digit. That refuses "-", "1." and "1e+", while
    // "-0.5e+3" passes with 0, 5 and 3 as its three runs.
    auto digits = [&] {
        const std::size_t from = m_pos;
        while (At() >= '0' && At() <= '9')
            ++m_pos;
        return m_pos > from;
    };
    if (!digits())
        Fail("expected a value");
    if (At() == '.') {
        ++m_pos;
        if (!digits())
            Fail("expected digits after '.'");
    }
    if (At() == 'e' || At() == 'E') {
        ++m_pos;
        if (At() == '+' || At() == '-')
            ++m_pos;
        if (!digits())
            Fail("expected digits in the exponent");
    }
}

// For 00e9 the value goes 0, 0, 14, 14 * 16 + 9 = 233. Each escape gives one UTF-16 unit, so a
// character beyond U+FFFF is written as two escapes and needs no joining.
int Reader::Hex4() {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = At();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            Fail("expected four hexadecimal digits after \\u");
        value = value * 16 + d;
        ++m_pos;
    }
    return value;
}

std::u16string Reader::ReadString() {
    std::u16string out;
    ReadStringTo(out);
    return out;
}

namespace {

// Where the run of string text from pos that needs no look ends, eight bytes at a time: ASCII
// other than a control character, a quote or a backslash. Receipt lines are almost all such text.
std::size_t PlainAsciiEnd(std::string_view text, std::size_t pos) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    while (pos + 8 <= text.size()) {
        std::uint64_t x;
        std::memcpy(&x, text.data() + pos, 8);
        // Each term sets the high bit of a byte that needs a look: 0x80 and above, below 0x20, a
        // quote, a backslash. The exclusive or turns the searched character into a zero byte. A
        // borrow may mark the byte above a real hit as well, which is harmless since only zero or
        // not zero is asked.
        const std::uint64_t special = (x & kHighs) | ((x - 0x20 * kOnes) & ~x & kHighs) |
                                      hasZeroByte(x ^ ('"' * kOnes)) |
                                      hasZeroByte(x ^ ('\\' * kOnes));
        if (special)
            break;
        // The result may lie before the special byte, at the start of its block of eight, and up
        // to seven plain bytes may remain at the end of the text. The caller takes those one by
        // one.
        pos += 8;
    }
    return pos;
}

} // namespace

// Appends to out without clearing it. Text between escapes is gathered as a run of raw bytes from
// runStart and converted in one go by flush. A run ends only at a quote or a backslash, both
// ASCII, so a multi-byte UTF-8 character is never split between two conversions.
template <typename Units> void Reader::ReadStringTo(Units& out) {
    Skip();
    ++m_pos; // opening quote
    std::size_t runStart = m_pos;
    // Receipt lines are mostly ASCII: such a run widens straight into the text.
    bool ascii = true;
    auto flush = [&] {
        const std::string_view run = m_text.substr(runStart, m_pos - runStart);
        if (ascii) {
            // Widened through a small buffer: resizing first would clear every unit once more.
            char16_t wide[256];
            // A run of 600 bytes goes over in parts of 256, 256 and 88.
            for (std::size_t at = 0; at < run.size(); at += std::size(wide)) {
                const std::string_view part = run.substr(at, std::size(wide));
                std::copy(part.begin(), part.end(), wide);
                out.append(wide, part.size());
            }
        } else {
            const std::u16string wide = tessarel::Utf8ToUtf16(run);
            out.append(wide.data(), wide.size());
        }
        ascii = true;
    };
    for (;;) {
        m_pos = PlainAsciiEnd(m_text, m_pos);
        if (m_pos >= m_text.size())
            Fail("unterminated string");
        const char c = m_text[m_pos];
        if (c == '"') {
            flush();
            ++m_pos;
            return;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            Fail("control character in a string");
        if (c != '\\') {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            ++m_pos;
            continue;
        }
        // Must happen while m_pos is still on the backslash, or the backslash would become part of
        // the run.
        flush();
        ++m_pos;
        const char e = At();
        ++m_pos;
        switch (e) {
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        case '/':
            out += u'/';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u':
            out += static_cast<char16_t>(Hex4());
            break;
        default:
            // Back onto the unknown character, so that the error points at it.
            --m_pos;
            Fail("unknown escape in a string");
        }
        runStart = m_pos;
    }
}

// The template's body is in this source file, so each text type that callers elsewhere pass needs
// its line here, or the program does not link.
template void Reader::ReadStringTo(std::u16string&);
template void Reader::ReadStringTo(tessarel::LargeUnits&);

// Belongs behind the outermost value: trailing white space passes, while "{} x" fails at the x.
void Reader::End() {
    Skip();
    if (m_pos != m_text.size())
        Fail("unexpected text after the document");
}

} // namespace tessarel::json
