#include "htmltext.h"

#include <array>
#include <utility>

namespace tessarel::cdo {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool IsHtmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool StartsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != word[i])
            return false;
    return true;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

constexpr std::array<std::pair<std::u16string_view, char16_t>, 16> kEntities{{
    {u"nbsp", 0xA0},  {u"amp", u'&'},    {u"lt", u'<'},     {u"gt", u'>'},
    {u"quot", u'"'},  {u"apos", u'\''},  {u"copy", 0xA9},   {u"reg", 0xAE},
    {u"euro", 0x20AC}, {u"auml", 0xE4},  {u"ouml", 0xF6},   {u"uuml", 0xFC},
    {u"Auml", 0xC4},  {u"Ouml", 0xD6},   {u"Uuml", 0xDC},   {u"szlig", 0xDF},
}};

// Decodes the reference at text[at] == '&'; returns the units consumed (0: not a reference).
std::size_t DecodeReference(std::u16string_view text, std::size_t at, std::u16string& out) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        char32_t cp = 0;
        const std::size_t digits = i;
        while (i < text.size() && i - digits < 8) {
            const char16_t c = text[i];
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (hex && Lower(c) >= u'a' && Lower(c) <= u'f')
                d = Lower(c) - u'a' + 10;
            if (d < 0)
                break;
            cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
            ++i;
        }
        if (i == digits)
            return 0;
        if (i < text.size() && text[i] == u';')
            ++i;
        AppendCodePoint(out, cp);
        return i - at;
    }
    for (const auto& [name, ch] : kEntities) {
        if (text.substr(i, name.size()) == name) {
            std::size_t end = i + name.size();
            // The legacy forms without ';' ("&nbsp") are accepted for the common five.
            const bool semicolon = end < text.size() && text[end] == u';';
            if (!semicolon && ch != 0xA0 && ch != u'&' && ch != u'<' && ch != u'>' && ch != u'"')
                continue;
            out += ch;
            return end + (semicolon ? 1 : 0) - at;
        }
    }
    return 0;
}

class Renderer {
public:
    void Text(char16_t c) {
        if (IsHtmlSpace(c)) {
            m_pendingSpace = !m_line.empty();
            return;
        }
        if (m_pendingSpace)
            m_line += u' ';
        m_pendingSpace = false;
        // A decoded &nbsp; is a space in plain text.
        m_line += c == 0xA0 ? u' ' : c;
    }
    void Append(std::u16string_view decoded) {
        for (const char16_t c : decoded) {
            if (c == 0xA0) {
                m_line += u' ';
                m_pendingSpace = false;
            } else {
                Text(c);
            }
        }
    }
    void LineBreak() {
        while (!m_line.empty() && m_line.back() == u' ')
            m_line.pop_back();
        // At most one empty line in a row.
        if (!m_line.empty() || m_blankRun < 1) {
            m_out += m_line;
            m_out += u'\n';
            m_blankRun = m_line.empty() ? m_blankRun + 1 : 0;
        }
        m_line.clear();
        m_pendingSpace = false;
    }
    // Block boundaries end a line that has text, but never add an empty one.
    void EndBlock() {
        if (!m_line.empty())
            LineBreak();
        m_pendingSpace = false;
    }
    std::u16string Finish() {
        if (!m_line.empty())
            LineBreak();
        std::size_t first = 0;
        while (first < m_out.size() && m_out[first] == u'\n')
            ++first;
        return m_out.substr(first);
    }

private:
    std::u16string m_out;
    std::u16string m_line;
    bool m_pendingSpace = false;
    int m_blankRun = 1;  // suppresses empty lines at the top
};

bool IsBlock(std::u16string_view tag) {
    static constexpr std::array<std::u16string_view, 13> kBreaking{
        u"p", u"div", u"tr", u"li", u"h1", u"h2", u"h3",
        u"h4", u"h5", u"h6", u"table", u"hr", u"pre"};
    for (const auto name : kBreaking)
        if (tag == name)
            return true;
    return false;
}

} // namespace

std::u16string HtmlToPlainText(std::u16string_view html) {
    Renderer r;
    std::size_t i = 0;
    const std::size_t n = html.size();
    while (i < n) {
        const char16_t c = html[i];
        if (c == u'<') {
            if (StartsWithNoCase(html, i, u"<!--")) {
                const auto end = html.find(u"-->", i + 4);
                i = end == std::u16string_view::npos ? n : end + 3;
                continue;
            }
            // The tag's name, lower-cased, without a leading '/'.
            std::size_t j = i + 1;
            const bool closing = j < n && html[j] == u'/';
            if (closing)
                ++j;
            std::u16string name;
            while (j < n && name.size() < 16 &&
                   ((html[j] >= u'a' && html[j] <= u'z') || (html[j] >= u'A' && html[j] <= u'Z') ||
                    (html[j] >= u'0' && html[j] <= u'9')))
                name += Lower(html[j++]);
            if (name.empty() && !(j < n && (html[j] == u'!' || html[j] == u'?'))) {
                r.Text(c);  // a lone '<' in text
                ++i;
                continue;
            }
            // Skip to the end of the tag, minding quoted attribute values.
            char16_t quote = 0;
            while (j < n && (quote || html[j] != u'>')) {
                if (quote && html[j] == quote)
                    quote = 0;
                else if (!quote && (html[j] == u'"' || html[j] == u'\''))
                    quote = html[j];
                ++j;
            }
            i = j < n ? j + 1 : n;
            if (!closing && (name == u"head" || name == u"style" || name == u"script" ||
                             name == u"title")) {
                // Their contents are not part of the readable text.
                const std::u16string endTag = u"</" + name;
                std::size_t k = i;
                while (k < n && !StartsWithNoCase(html, k, endTag))
                    ++k;
                const auto close = html.find(u'>', k);
                i = close == std::u16string_view::npos ? n : close + 1;
                continue;
            }
            if (name == u"br")
                r.LineBreak();
            else if (IsBlock(name))
                r.EndBlock();
            else if (name == u"td" || name == u"th")
                r.Text(u' ');
            continue;
        }
        if (c == u'&') {
            std::u16string decoded;
            if (const std::size_t used = DecodeReference(html, i, decoded)) {
                r.Append(decoded);
                i += used;
                continue;
            }
        }
        r.Text(c);
        ++i;
    }
    return r.Finish();
}

} // namespace tessarel::cdo
