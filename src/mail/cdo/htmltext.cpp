#include "htmltext.h"

#include "cstring.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace tessarel::cdo {
namespace {

bool IsHtmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The few references that pages write without their ';' ("MILK&nbsp2%"), which browsers still
// read as the character.
constexpr std::array<std::string_view, 5> kLegacyNames{"nbsp", "quot", "amp", "lt", "gt"};

// Character references as a browser reads them, before the parser sees the text: libxml2's
// HTML 4 parser drops a numeric reference to no character, keeps "&nbsp2" as text, and loses
// the ';' of a name it does not know. Out of those come "&#xFFFD;", "&nbsp;2" and "&amp;bogus;".
std::string NormaliseReferences(const std::string& html) {
    std::string out;
    out.reserve(html.size() + html.size() / 16);
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '&') {
            out += html[i++];
            continue;
        }
        std::size_t j = i + 1;
        if (j < html.size() && html[j] == '#') {
            ++j;
            const bool hex = j < html.size() && (html[j] == 'x' || html[j] == 'X');
            if (hex)
                ++j;
            const std::size_t digits = j;
            unsigned long value = 0;
            bool tooLarge = false;
            while (j < html.size() && (hex ? std::isxdigit(static_cast<unsigned char>(html[j]))
                                           : std::isdigit(static_cast<unsigned char>(html[j])))) {
                const char c = html[j];
                const unsigned d = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
                value = value * (hex ? 16 : 10) + d;
                tooLarge = tooLarge || value > 0x10FFFF;
                if (tooLarge)
                    value = 0x110000;
                ++j;
            }
            if (j == digits) {
                out += "&amp;";
                ++i;
                continue;
            }
            const bool semicolon = j < html.size() && html[j] == ';';
            if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
                out += "&#xFFFD;";
            else
                out += html.substr(i, j - i) + ";";
            i = j + (semicolon ? 1 : 0);
            continue;
        }
        while (j < html.size() && IsAsciiAlnum(html[j]))
            ++j;
        const std::string name = html.substr(i + 1, j - i - 1);
        const bool semicolon = j < html.size() && html[j] == ';';
        if (!name.empty() && semicolon &&
            htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str())) != nullptr) {
            out += html.substr(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        bool legacy = false;
        for (const std::string_view prefix : kLegacyNames) {
            if (name.compare(0, prefix.size(), prefix) == 0) {
                out += "&";
                out += prefix;
                out += ";";
                i += 1 + prefix.size();
                legacy = true;
                break;
            }
        }
        if (legacy)
            continue;
        out += "&amp;";
        ++i;
    }
    return out;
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
    int m_blankRun = 1; // suppresses empty lines at the top
};

bool IsBlock(std::string_view tag) {
    static constexpr std::array<std::string_view, 13> kBreaking{
        "p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table", "hr", "pre"};
    for (const auto name : kBreaking)
        if (tag == name)
            return true;
    return false;
}

// The readable text of node's subtree, in document order.
void Render(const xmlNode* node, Renderer& r) {
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                r.Append(tessarel::Utf8ToUtf16(reinterpret_cast<const char*>(node->content)));
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) {
            // Documents and fragments hold elements; comments and processing instructions are
            // not text.
            if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
                Render(node->children, r);
            continue;
        }
        const std::string_view name = node->name ? reinterpret_cast<const char*>(node->name) : "";
        // Their contents are not part of the readable text.
        if (name == "head" || name == "style" || name == "script" || name == "title")
            continue;
        if (name == "br") {
            r.LineBreak();
            continue;
        }
        const bool block = IsBlock(name);
        if (block)
            r.EndBlock();
        else if (name == "td" || name == "th")
            r.Text(u' ');
        Render(node->children, r);
        if (block)
            r.EndBlock();
    }
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

} // namespace

std::u16string HtmlToPlainText(std::u16string_view html) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    // The page is parsed as the UTF-8 it is handed over in: whatever charset its own <meta>
    // names, the text at hand is no longer in that one.
    const std::string utf8 = NormaliseReferences(tessarel::Utf16ToUtf8(html));
    Renderer r;
    if (utf8.empty())
        return r.Finish();
    const std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                           HTML_PARSE_NONET | HTML_PARSE_COMPACT));
    if (doc)
        Render(xmlDocGetRootElement(doc.get()), r);
    return r.Finish();
}

} // namespace tessarel::cdo
