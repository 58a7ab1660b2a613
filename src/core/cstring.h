// The counted UTF-16 text type and the string array that the report and mail code are
// written against. Indices and lengths are in UTF-16 units; results follow the class-library
// contract the rest of the system relies on (a negative Find start finds nothing, Insert below 0
// inserts at the start, a %s argument is copied unchanged, percent signs included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using UINT = std::uint32_t;
using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using LPCWSTR = const char16_t*;

class CString {
public:
    CString() = default;
    // A null pointer gives an empty text.
    CString(const char16_t* text) { Assign(text); }          // NOLINT(google-explicit-constructor)
    CString(std::u16string text) : m_str(std::move(text)) {} // NOLINT
    CString(std::u16string_view text) : m_str(text) {}       // NOLINT
    CString(const char16_t* text, int count);

    CString& operator=(const char16_t* text) {
        Assign(text);
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Index of the first match at or after start, or -1. A negative start finds nothing.
    int Find(const CString& text, int start = 0) const;
    int Find(char16_t ch, int start = 0) const;
    int ReverseFind(char16_t ch) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Inserts before the unit at index; below 0 at the start, at or past the end appends.
    // Returns the new length.
    int Insert(int index, const CString& text);
    // Every non-overlapping occurrence, left to right; returns the number replaced.
    int Replace(const CString& oldText, const CString& newText);

    // Strip space, tab, LF, VT, FF and CR.
    CString& TrimLeft();
    CString& TrimRight();

    // Loads a text of the compiled-in string table; FALSE (and the text unchanged) when the id
    // is unknown.
    BOOL LoadString(UINT id);

    // printf-style formatting: %s takes a text (copied unchanged), %d and %u take numbers,
    // %% is a percent sign. Anything else in the pattern is copied as it stands.
    using FormatArg = std::variant<std::u16string_view, long long, unsigned long long>;
    void FormatArgs(std::u16string_view pattern, std::initializer_list<FormatArg> args);
    template <typename... Args> void Format(const CString& pattern, const Args&... args) {
        FormatArgs(pattern.m_str, {ToArg(args)...});
    }
    template <typename... Args> void Format(UINT patternId, const Args&... args) {
        CString pattern;
        pattern.LoadString(patternId);
        FormatArgs(pattern.m_str, {ToArg(args)...});
    }

    CString& operator+=(const CString& other) {
        m_str += other.m_str;
        return *this;
    }
    CString& operator+=(char16_t ch) {
        m_str += ch;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a == CString(b); }

    char16_t operator[](int index) const { return m_str[static_cast<std::size_t>(index)]; }
    // Zero-terminated; valid while the text is not changed.
    const char16_t* c_str() const { return m_str.c_str(); }
    operator const char16_t*() const { return m_str.c_str(); } // NOLINT
    const std::u16string& str() const { return m_str; }
    std::u16string& str() { return m_str; }

    // UTF-8 for the outside world: a lone surrogate becomes U+FFFD.
    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view utf8);

private:
    void Assign(const char16_t* text) {
        if (text)
            m_str = text;
        else
            m_str.clear();
    }
    static FormatArg ToArg(const CString& s) { return std::u16string_view(s.m_str); }
    static FormatArg ToArg(const char16_t* s) {
        return s ? std::u16string_view(s) : std::u16string_view();
    }
    static FormatArg ToArg(std::u16string_view s) { return s; }
    template <typename T> static FormatArg ToArg(T n) requires std::is_integral_v<T> {
        if constexpr (std::is_signed_v<T>)
            return static_cast<long long>(n);
        else
            return static_cast<unsigned long long>(n);
    }

    std::u16string m_str;
};

// The text as UTF-8 in quotes, for GoogleTest's messages (which find it by this name): a
// failed comparison then shows the two texts, not their bytes.
void PrintTo(const CString& text, std::ostream* os);

class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int size, int growBy = -1);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void SetAtGrow(int index, const CString& text);
    int Add(const CString& text) {
        m_items.push_back(text);
        return GetSize() - 1;
    }
    void RemoveAll() { m_items.clear(); }
    const CString& GetAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    CString& ElementAt(int index) { return m_items[static_cast<std::size_t>(index)]; }
    CString& operator[](int index) { return ElementAt(index); }
    const CString& operator[](int index) const { return GetAt(index); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};

namespace tessarel {

// UTF-16 <-> UTF-8 conversions used at the edges (files, the command line, mail).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace tessarel
