// The operator's language: which of the built-in translations the texts come from, chosen from
// TESSAREL_LANGUAGE or the locale, and the translated text of a string id or a dialog text.
// Standard library only, so that every floor shows the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::res {

struct TranslatedString {
    std::uint32_t id;
    const char16_t* source; // the English text the translation was made from
    const char16_t* text;
};

// A dialog's caption ("dlgD.caption") or the text of its N-th control ("dlgD.N").
struct TranslatedDialogText {
    const char* key;
    const char16_t* source;
    const char16_t* text;
};

struct LanguageTable {
    const char* code; // BCP 47: "de", "pt-BR"
    bool rightToLeft;
    std::span<const TranslatedString> strings;    // sorted by id
    std::span<const TranslatedDialogText> dialog; // sorted by key
};

// The languages the .ts files give, English not among them.
std::span<const LanguageTable> BuiltInLanguages();

// The pseudo-locale: every text longer by 40 % and its letters accented, so that a cut label
// shows. Chosen like a language (TESSAREL_LANGUAGE=qps-ploc).
inline constexpr std::string_view kPseudoLanguage = "qps-ploc";
std::u16string PseudoText(std::u16string_view english);

// The language for a list of wanted locales, best first ("de_AT.UTF-8", "de-AT", "fr"): each
// is tried as given, then as its language alone (de-AT, then de), then the next; "" (English)
// when none has a table, or when one asks for English or the C locale.
std::string ResolveLanguage(const std::vector<std::string>& wanted);

// The wanted locales of this process: TESSAREL_LANGUAGE when set, else GNU's LANGUAGE list
// and then the locale of messages (LC_ALL, LC_MESSAGES, LANG).
std::vector<std::string> WantedLanguages();

// The language in use: chosen from WantedLanguages() on first use, or set.
std::string CurrentLanguage();
bool CurrentLanguageIsRightToLeft();
// Sets the language in use ("" for English, a code of BuiltInLanguages(), kPseudoLanguage);
// a code without a table falls back as ResolveLanguage does.
void SetCurrentLanguage(const std::string& code);

// The text of english in the language in use: its translation, else english itself. The
// result lives for the process.
const char16_t* TranslateString(std::uint32_t id, const char16_t* english);
const char16_t* TranslateDialogText(int dialogId, int control, const char16_t* english);
// control == -1: the caption.

} // namespace tessarel::res
