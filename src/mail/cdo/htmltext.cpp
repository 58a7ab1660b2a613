#include "htmltext.h"

#include "cstring.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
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
    // Inside a label's row the cells' blocks stay on the row's line.
    bool flat = false;
    // Labels whose rows read "Label: value".
    const std::vector<std::u16string>* labels = nullptr;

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
    static constexpr std::array<std::string_view, 16> kBreaking{
        "p",  "div", "tr",    "li", "h1",  "h2",      "h3",      "h4",
        "h5", "h6",  "table", "hr", "pre", "details", "summary", "dialog"};
    for (const auto name : kBreaking)
        if (tag == name)
            return true;
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f");
    return std::string(text.substr(first, last - first + 1));
}

// The attribute's value; nullopt when the element has none.
std::optional<std::string> Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) {
        // An attribute written without a value ("<p hidden>").
        if (xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)))
            return std::string();
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// What an element's style attribute says of display and visibility: the last declaration of
// each, an !important one before any other (CSS 2.1 6.4).
struct InlineStyle {
    std::optional<std::string> display;
    std::optional<std::string> visibility;
};

InlineStyle ReadStyle(const xmlNode* node) {
    InlineStyle style;
    const std::optional<std::string> text = Attribute(node, "style");
    if (!text)
        return style;
    std::string css;
    for (std::size_t i = 0; i < text->size(); ++i) {
        if (text->compare(i, 2, "/*") == 0) {
            const auto close = text->find("*/", i + 2);
            if (close == std::string::npos)
                break;
            i = close + 1;
            css += ' ';
            continue;
        }
        css += (*text)[i];
    }
    bool importantDisplay = false;
    bool importantVisibility = false;
    std::size_t start = 0;
    while (start <= css.size()) {
        const auto end = std::min(css.find(';', start), css.size());
        const std::string declaration = css.substr(start, end - start);
        start = end + 1;
        const auto colon = declaration.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = Lower(Trimmed(std::string_view(declaration).substr(0, colon)));
        std::string value = Lower(Trimmed(std::string_view(declaration).substr(colon + 1)));
        bool important = false;
        if (const auto bang = value.find('!'); bang != std::string::npos) {
            important = Trimmed(std::string_view(value).substr(bang + 1)) == "important";
            if (!important)
                continue; // not a declaration CSS takes
            value = Trimmed(std::string_view(value).substr(0, bang));
        }
        auto take = [&](std::optional<std::string>& slot, bool& slotImportant) {
            if (important || !slotImportant) {
                slot = value;
                slotImportant = important;
            }
        };
        if (name == "display")
            take(style.display, importantDisplay);
        else if (name == "visibility")
            take(style.visibility, importantVisibility);
    }
    return style;
}

// Elements that a browser does not render, with all they hold (its style sheet for HTML gives
// them display:none, or their content is no part of the page).
bool NeverShown(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kHidden{
        "head",    "style",    "script",   "title",  "template",
        "noembed", "noframes", "datalist", "iframe", "param"};
    for (const auto hidden : kHidden)
        if (name == hidden)
            return true;
    return false;
}

// The element is not rendered: the hidden attribute, a closed dialog, or display:none in its
// own style. An author's display other than none shows an element the attribute hides.
bool NotRendered(const xmlNode* node, std::string_view name, const InlineStyle& style) {
    if (NeverShown(name))
        return true;
    if (style.display)
        return *style.display == "none";
    if (const auto hidden = Attribute(node, "hidden"))
        return true;
    return name == "dialog" && !Attribute(node, "open");
}

void RenderNode(const xmlNode* node, Renderer& r, bool visible);
void Render(const xmlNode* node, Renderer& r, bool visible);

// A row of a label cell and a value cell as one line; false (nothing written) for any other
// row.
bool RenderLabelRow(const xmlNode* row, Renderer& r) {
    const xmlNode* cells[2] = {};
    int count = 0;
    for (const xmlNode* child = row->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            for (const xmlChar* c = child->content; c && *c; ++c)
                if (!IsHtmlSpace(static_cast<char16_t>(*c)))
                    return false;
            continue;
        }
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string_view name = child->name ? reinterpret_cast<const char*>(child->name) : "";
        if ((name != "td" && name != "th") || count == 2)
            return false;
        cells[count++] = child;
    }
    if (count != 2)
        return false;
    Renderer first;
    first.flat = true;
    Render(cells[0]->children, first, true);
    std::u16string label = first.Finish();
    while (!label.empty() && (label.back() == u'\n' || label.back() == u' '))
        label.pop_back();
    if (!label.empty() && label.back() == u':')
        label.pop_back();
    bool known = false;
    for (const std::u16string& l : *r.labels)
        known = known || l == label;
    if (!known)
        return false;
    r.EndBlock();
    r.Append(label);
    r.Append(u": ");
    const bool wasFlat = r.flat;
    r.flat = true;
    Render(cells[1]->children, r, true);
    r.flat = wasFlat;
    r.EndBlock();
    return true;
}

// The readable text of node and its following siblings, in document order. visible: the
// visibility they inherit.
void Render(const xmlNode* node, Renderer& r, bool visible = true) {
    for (; node; node = node->next)
        RenderNode(node, r, visible);
}

void RenderNode(const xmlNode* node, Renderer& r, bool visible) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (node->content && visible)
            r.Append(tessarel::Utf8ToUtf16(reinterpret_cast<const char*>(node->content)));
        return;
    }
    if (node->type != XML_ELEMENT_NODE) {
        // Documents and fragments hold elements; comments and processing instructions are not
        // text.
        if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
            Render(node->children, r, visible);
        return;
    }
    const std::string_view name = node->name ? reinterpret_cast<const char*>(node->name) : "";
    // The plain text shows what the page shows: nothing of an element that is not rendered.
    const InlineStyle style = ReadStyle(node);
    if (NotRendered(node, name, style))
        return;
    // Inherited; a child may be visible again inside a hidden parent.
    const bool shown = style.visibility
                           ? *style.visibility != "hidden" && *style.visibility != "collapse"
                           : visible;
    if (name == "br") {
        if (shown)
            r.LineBreak();
        return;
    }
    if (name == "details" && !Attribute(node, "open")) {
        // Closed: only its first summary shows.
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && child->name &&
                std::string_view(reinterpret_cast<const char*>(child->name)) == "summary") {
                r.EndBlock();
                RenderNode(child, r, shown);
                r.EndBlock();
                break;
            }
        }
        return;
    }
    if (name == "tr" && shown && r.labels && !r.labels->empty() && RenderLabelRow(node, r))
        return;
    const bool block = IsBlock(name) && shown && !r.flat;
    if (block)
        r.EndBlock();
    else if ((name == "td" || name == "th") && shown)
        r.Text(u' ');
    Render(node->children, r, shown);
    if (block)
        r.EndBlock();
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

} // namespace

std::u16string HtmlToPlainText(std::u16string_view html) {
    return HtmlToPlainText(html, {});
}

std::u16string HtmlToPlainText(std::u16string_view html,
                               const std::vector<std::u16string>& labels) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    // The page is parsed as the UTF-8 it is handed over in: whatever charset its own <meta>
    // names, the text at hand is no longer in that one.
    const std::string utf8 = NormaliseReferences(tessarel::Utf16ToUtf8(html));
    Renderer r;
    r.labels = &labels;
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
