#include "json.h"

#include "cstring.h"

#include <cstdlib>

namespace tessarel::json {
namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    Value Document() {
        Skip();
        Value v = ParseValue(0);
        Skip();
        if (m_pos != m_text.size())
            Fail("unexpected text after the document");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw ParseError(what, line, column);
    }

    void Skip() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' ||
                m_text[m_pos] == '\r'))
            ++m_pos;
    }

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void Expect(const char* word) {
        for (const char* p = word; *p; ++p) {
            if (Peek() != *p)
                Fail(std::string("expected '") + word + "'");
            ++m_pos;
        }
    }

    Value ParseValue(int depth) {
        if (depth > 200)
            Fail("nesting too deep");
        Value v;
        switch (Peek()) {
        case '{':
            v.kind = Value::Kind::Object;
            ++m_pos;
            Skip();
            if (Peek() == '}') {
                ++m_pos;
                return v;
            }
            for (;;) {
                Skip();
                if (Peek() != '"')
                    Fail("expected a member name");
                std::string key = Utf16ToUtf8(ParseString());
                Skip();
                if (Peek() != ':')
                    Fail("expected ':'");
                ++m_pos;
                Skip();
                v.object.emplace_back(std::move(key), ParseValue(depth + 1));
                Skip();
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                if (Peek() == '}') {
                    ++m_pos;
                    return v;
                }
                Fail("expected ',' or '}'");
            }
        case '[':
            v.kind = Value::Kind::Array;
            ++m_pos;
            Skip();
            if (Peek() == ']') {
                ++m_pos;
                return v;
            }
            for (;;) {
                Skip();
                v.array.push_back(ParseValue(depth + 1));
                Skip();
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                if (Peek() == ']') {
                    ++m_pos;
                    return v;
                }
                Fail("expected ',' or ']'");
            }
        case '"':
            v.kind = Value::Kind::String;
            v.string = ParseString();
            return v;
        case 't':
            Expect("true");
            v.kind = Value::Kind::Bool;
            v.boolean = true;
            return v;
        case 'f':
            Expect("false");
            v.kind = Value::Kind::Bool;
            return v;
        case 'n':
            Expect("null");
            return v;
        default:
            return ParseNumber();
        }
    }

    Value ParseNumber() {
        const std::size_t start = m_pos;
        if (Peek() == '-')
            ++m_pos;
        auto digits = [&] {
            const std::size_t from = m_pos;
            while (Peek() >= '0' && Peek() <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (!digits())
            Fail("expected a value");
        if (Peek() == '.') {
            ++m_pos;
            if (!digits())
                Fail("expected digits after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (Peek() == '+' || Peek() == '-')
                ++m_pos;
            if (!digits())
                Fail("expected digits in the exponent");
        }
        Value v;
        v.kind = Value::Kind::Number;
        v.number = std::strtod(m_text.substr(start, m_pos - start).c_str(), nullptr);
        return v;
    }

    int Hex4() {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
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

    std::u16string ParseString() {
        ++m_pos; // opening quote
        std::u16string out;
        std::size_t runStart = m_pos;
        auto flush = [&] {
            out += Utf8ToUtf16(std::string_view(m_text).substr(runStart, m_pos - runStart));
        };
        for (;;) {
            if (m_pos >= m_text.size())
                Fail("unterminated string");
            const char c = m_text[m_pos];
            if (c == '"') {
                flush();
                ++m_pos;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in a string");
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            flush();
            ++m_pos;
            const char e = Peek();
            ++m_pos;
            switch (e) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': out += static_cast<char16_t>(Hex4()); break;
            default: --m_pos; Fail("unknown escape in a string");
            }
            runStart = m_pos;
        }
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

} // namespace

const Value* Value::Find(const std::string& key) const {
    for (const auto& [k, v] : object)
        if (k == key)
            return &v;
    return nullptr;
}

ParseError::ParseError(const std::string& what, int l, int c)
    : std::runtime_error(what), line(l), column(c) {}

Value Parse(const std::string& text) { return Parser(text).Document(); }

const char* KindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "a boolean";
    case Value::Kind::Number: return "a number";
    case Value::Kind::String: return "a string";
    case Value::Kind::Array: return "an array";
    case Value::Kind::Object: return "an object";
    }
    return "?";
}

} // namespace tessarel::json
