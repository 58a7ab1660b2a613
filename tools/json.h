// A small JSON reader for incident files. Strings keep every UTF-16 unit that their text names,
// \uD83D\uDE00 pairs and lone surrogates alike, because the record must see exactly the units a
// host would pass.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessarel::json {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::u16string string;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object; // in file order; keys as UTF-8

    // The member named key, or null when absent.
    const Value* Find(const std::string& key) const;
};

class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& what, int line, int column);
    int line;
    int column;
};

// Parses a whole UTF-8 document; throws ParseError.
Value Parse(const std::string& text);

const char* KindName(Value::Kind kind);

} // namespace tessarel::json
