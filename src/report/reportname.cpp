#include "reportname.h"

#include "incident.h"
#include "loadtext.h"
#include "stringtable.h"

#include <string>

namespace tessarel {
namespace {

constexpr int kMaxStemUnits = 120;

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' ||
           c == 0x00A0 || c == 0x2028 || c == 0x2029;
}

// Control characters, and the ones that turn text around or hide it: a name must read as it
// is stored.
bool IsInvisible(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Appends text with its runs of white space made one space.
void AppendSqueezed(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (IsSpace(c) || IsInvisible(c)) {
            if (!out.empty() && out.back() != u' ')
                out.push_back(u' ');
        } else {
            out.push_back(c);
        }
    }
}

std::u16string Trimmed(std::u16string text) {
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.substr(start);
}

} // namespace

CString SuggestedSubject(const CIncidentRecord& record) {
    std::u16string subject;
    AppendSqueezed(subject, res::LoadText(res::IDS_REPORT_TITLE).str());
    subject = Trimmed(std::move(subject));
    for (const CString* part : {&record.m_strSite, &record.m_strTransaction, &record.m_strDate}) {
        std::u16string piece;
        AppendSqueezed(piece, part->str());
        piece = Trimmed(std::move(piece));
        if (piece.empty())
            continue;
        if (!subject.empty())
            subject += u" - ";
        subject += piece;
    }
    return CString(std::move(subject));
}

CString SafeFileName(const CString& text, const CString& extension) {
    std::u16string stem;
    for (char16_t c : text.str()) {
        if (IsSpace(c) || IsInvisible(c)) {
            if (!stem.empty() && stem.back() != u' ')
                stem.push_back(u' ');
        } else if (c == u'/' || c == u'\\' || c == u':') {
            stem.push_back(u'-');
        } else if (c < 0x80 && !(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') &&
                   !(c >= u'a' && c <= u'z') &&
                   std::u16string_view(u" -_.,()+").find(c) == std::u16string_view::npos) {
            continue; // * ? " < > | # % & ' ; $ ` ~ ! = [ ] { } @ ^
        } else {
            stem.push_back(c);
        }
    }
    stem = Trimmed(std::move(stem));
    // A leading dot hides the file; a leading dash reads as an option to the tools it is
    // handed to.
    while (!stem.empty() && (stem.front() == u'.' || stem.front() == u'-' || stem.front() == u' '))
        stem.erase(0, 1);
    if (stem.size() > static_cast<std::size_t>(kMaxStemUnits)) {
        std::size_t cut = kMaxStemUnits;
        // Never half a surrogate pair.
        if (stem[cut - 1] >= 0xD800 && stem[cut - 1] <= 0xDBFF)
            --cut;
        stem.resize(cut);
    }
    // Trailing dots and spaces vanish on some file systems and confuse the extension.
    while (!stem.empty() && (stem.back() == u'.' || stem.back() == u' '))
        stem.pop_back();
    if (stem.empty())
        stem = u"Incident Report";
    if (!extension.IsEmpty())
        stem += u'.' + extension.str();
    return CString(std::move(stem));
}

CString SuggestedFileName(const CIncidentRecord& record, const CString& extension) {
    return SafeFileName(SuggestedSubject(record), extension);
}

} // namespace tessarel
