// A small JSON reader for incident files, read front to back in one pass: the caller takes each
// value as it comes and keeps only what it needs, so that an incident of 100,000 receipt lines
// is never held as a tree beside its text. Strings keep every UTF-16 unit that their text names,
// \uD83D\uDE00 pairs and lone surrogates alike, because the record must see exactly the units a
// host would pass.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarel::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

const char* KindName(Kind kind);

class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& what, int line, int column);
    int line;
    int column;
};

// Every call throws ParseError at the first text that is not JSON. The text must outlive the
// reader.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // The kind of the value that comes next (white space skipped); ParseError when none does.
    Kind Peek();
    // Reads the string that comes next.
    std::u16string ReadString();
    // Appends the string that comes next to out (a std::u16string or tessarel::LargeUnits).
    template <typename Units> void ReadStringTo(Units& out);
    // How many bytes of the text are not read yet.
    std::size_t Left() const { return m_text.size() - m_pos; }
    // Reads and checks the value that comes next, keeping nothing.
    void SkipValue();

    // An object: BeginObject(), then while (NextMember(key)) read or skip the member's value.
    void BeginObject();
    bool NextMember(std::string& key);
    // An array: BeginArray(), then while (NextElement()) read or skip the element.
    void BeginArray();
    bool NextElement();

    // Nothing but white space may follow the document.
    void End();

    // Where the name of the member NextMember read last begins (line and column from 1).
    std::pair<int, int> MemberPosition() const { return PositionOf(m_memberPos); }
    // Where the value that Peek saw begins.
    std::pair<int, int> ValuePosition() const { return PositionOf(m_pos); }

private:
    [[noreturn]] void Fail(const std::string& what) const;
    std::pair<int, int> PositionOf(std::size_t pos) const;
    void Skip();
    char At() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void Expect(const char* word);
    void SkipNumber();
    void SkipValue(int depth);
    int Hex4();
    void Enter();

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_memberPos = 0;
    // One entry per open object or array: true until its first member or element.
    std::vector<bool> m_first;
};

} // namespace tessarel::json
