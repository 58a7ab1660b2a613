/*
 * Chooses the language of the operator's texts and looks up their translations. The first query
 * goes through Current, which reads the environment once: WantedLanguages lists the wishes,
 * ResolveLanguage turns them into the code of a table, and FindTable into a pointer kept in
 * g_current. SetCurrentLanguage replaces that pointer directly. The two Translate functions search
 * the table in use and fall back to the English text they were given, so a gap in a translation
 * leaves English words on the screen.
 */
#include "language.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace tessarel::res {

extern const LanguageTable kBuiltInLanguages[];
extern const std::size_t kBuiltInLanguageCount;

namespace {

// A table for the pseudo-locale: its texts are made from the English ones when first asked.
constexpr LanguageTable kPseudo{"qps-ploc", false, {}, {}};

std::once_flag g_chosenOnce;
// Null stands for English, which has no table.
std::atomic<const LanguageTable*> g_current{nullptr};
// Set by SetCurrentLanguage, so that a language set before the first query is not replaced by the
// environment's.
std::atomic<bool> g_set{false};

// Compares exactly, so the code must already be in the form Normalise gives. The address of
// kPseudo also serves as its mark in the Translate functions.
const LanguageTable* FindTable(std::string_view code) {
    if (code == kPseudoLanguage)
        return &kPseudo;
    for (const LanguageTable& t : BuiltInLanguages())
        if (code == t.code)
            return &t;
    return nullptr;
}

// "de_AT.UTF-8@euro" -> "de-AT"; language lower case, region upper case.
std::string Normalise(std::string_view locale) {
    std::string out;
    for (char c : locale) {
        if (c == '.' || c == '@')
            break;
        out += c == '_' ? '-' : c;
    }
    // Everything behind the first dash counts as region. The encoding is gone by now, so "C.UTF-8"
    // comes out as plain "c".
    const std::size_t dash = out.find('-');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto ch = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(i < dash || dash == std::string::npos ? std::tolower(ch)
                                                                         : std::toupper(ch));
    }
    // The upper-casing above turns "qps-ploc" into this form, which FindTable would not match.
    if (out == "qps-PLOC")
        return std::string(kPseudoLanguage);
    if (out.rfind("iw", 0) == 0 && (out.size() == 2 || out[2] == '-'))
        out.replace(0, 2, "he"); // the old code for Hebrew
    return out;
}

void ChooseFromEnvironment() {
    if (g_set.load())
        return;
    const std::string code = ResolveLanguage(WantedLanguages());
    g_current.store(code.empty() ? nullptr : FindTable(code));
}

// Later changes to the environment go unseen, but the pointer is loaded afresh each time, so a
// SetCurrentLanguage takes effect at once.
const LanguageTable* Current() {
    std::call_once(g_chosenOnce, ChooseFromEnvironment);
    return g_current.load();
}

const char16_t* Pseudo(const std::string& key, const char16_t* english) {
    static std::mutex mutex;
    // Keyed by the string id in digits or by "dlgD.N", which cannot collide. The first text made
    // for a key is kept, even if a later call brings other English.
    static std::map<std::string, std::u16string> made; // nodes stay put: the texts live on
    const std::lock_guard lock(mutex);
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, PseudoText(english)).first;
    return it->second.c_str();
}

} // namespace

std::span<const LanguageTable> BuiltInLanguages() {
    return {kBuiltInLanguages, kBuiltInLanguageCount};
}

std::u16string PseudoText(std::u16string_view english) {
    // Each ASCII letter by an accented one of the same kind; placeholders (%s, %u) and markup
    // stay as they are, so that the text still formats.
    static constexpr std::u16string_view kFrom = u"AaCcEeIiNnOoSsUuYyZz";
    // Must match kFrom unit for unit, since a position found there indexes this text.
    static constexpr std::u16string_view kTo = u"ÅåÇçÉéÎîÑñÖöŠšÜüÝýŽž";
    std::u16string out;
    out.reserve(english.size() * 2 + 4);
    bool inPlaceholder = false;
    for (char16_t c : english) {
        // The unit after a % is copied untouched; otherwise %s would become %š and no longer
        // format.
        if (inPlaceholder) {
            out += c;
            inPlaceholder = false;
            continue;
        }
        if (c == u'%') {
            out += c;
            inPlaceholder = true;
            continue;
        }
        const std::size_t at = kFrom.find(c);
        out += at == std::u16string_view::npos ? c : kTo[at];
    }
    if (english.empty())
        return out;
    // 40 % longer, rounded up, and bracketed so that a cut end shows.
    const std::size_t extra = (english.size() * 4 + 9) / 10;
    // "Sent to %s." has 11 units, so extra is (44 + 9) / 10 = 5 and the result is "[Šéñt tö
    // %s.~ŵ~ŵ~]".
    std::u16string padding;
    for (std::size_t i = 0; i < extra; ++i)
        padding += u"~ŵ"[i % 2];
    return u"[" + out + padding + u"]";
}

std::string ResolveLanguage(const std::vector<std::string>& wanted) {
    for (const std::string& raw : wanted) {
        if (raw.empty())
            continue;
        const std::string code = Normalise(raw);
        // A wish for English ends the search: "en_GB" before "de" gives English, although German
        // stands in the list.
        if (code == "c" || code == "posix" || code == "en" || code.rfind("en-", 0) == 0)
            return {};
        if (FindTable(code))
            return code;
        const std::string language = code.substr(0, code.find('-'));
        if (FindTable(language))
            return language;
        // The one table of that language, whatever its region (pt-PT reads pt-BR before
        // English).
        for (const LanguageTable& t : BuiltInLanguages()) {
            // With several regions of one language, the first in table order is taken.
            const std::string_view c = t.code;
            if (c.substr(0, c.find('-')) == language)
                return t.code;
        }
    }
    return {};
}

std::vector<std::string> WantedLanguages() {
    const auto get = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    // Stands alone: if it names no known language the result is English, and the locale is not
    // consulted.
    if (std::string v = get("TESSAREL_LANGUAGE"); !v.empty())
        return {v};
    std::string locale = get("LC_ALL");
    if (locale.empty())
        locale = get("LC_MESSAGES");
    if (locale.empty())
        locale = get("LANG");
    std::vector<std::string> out;
    // As gettext does: LANGUAGE counts only when the locale is not C.
    const std::string normal = Normalise(locale);
    if (!locale.empty() && normal != "c" && normal != "posix") {
        const std::string list = get("LANGUAGE");
        std::size_t start = 0;
        // "de::fr" gives "de" and "fr": an empty item is passed over, and the last item ends at
        // the end of the list.
        while (start <= list.size()) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start)
                out.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // Comes after the LANGUAGE items, as the last resort. It may be empty, which ResolveLanguage
    // skips.
    out.push_back(locale);
    return out;
}

std::string CurrentLanguage() {
    const LanguageTable* t = Current();
    return t ? t->code : "";
}

bool CurrentLanguageIsRightToLeft() {
    const LanguageTable* t = Current();
    return t && t->rightToLeft;
}

void SetCurrentLanguage(const std::string& code) {
    // Set ahead of the table, so that a first query from here on leaves the choice alone. An empty
    // code means English, not a return to the environment's choice.
    g_set.store(true);
    const std::string resolved = code.empty() ? std::string() : ResolveLanguage({code});
    g_current.store(resolved.empty() ? nullptr : FindTable(resolved));
}

const char16_t* TranslateString(std::uint32_t id, const char16_t* english) {
    const LanguageTable* t = Current();
    if (!t || !english)
        return english;
    if (t == &kPseudo)
        return Pseudo(std::to_string(id), english);
    const auto it =
        std::lower_bound(t->strings.begin(), t->strings.end(), id,
                         [](const TranslatedString& e, std::uint32_t v) { return e.id < v; });
    // A translation made from another English text (reworded since) is not used: its sense
    // and its placeholders may no longer match.
    return it != t->strings.end() && it->id == id && std::u16string_view(it->source) == english
               ? it->text
               : english;
}

const char16_t* TranslateDialogText(int dialogId, int control, const char16_t* english) {
    const LanguageTable* t = Current();
    // Empty texts, such as those of the edit fields, have nothing to translate and would only cost
    // a search.
    if (!t || !english || !*english)
        return english;
    const std::string key = "dlg" + std::to_string(dialogId) + "." +
                            (control < 0 ? std::string("caption") : std::to_string(control));
    if (t == &kPseudo)
        return Pseudo(key, english);
    // Needs the keys in byte order, not number order: "dlg332.10" comes before "dlg332.2", and
    // "dlg332.caption" after both. A table sorted by number would make the search miss entries.
    const auto it = std::lower_bound(t->dialog.begin(), t->dialog.end(), key,
                                     [](const TranslatedDialogText& e, const std::string& k) {
                                         return std::strcmp(e.key, k.c_str()) < 0;
                                     });
    return it != t->dialog.end() && key == it->key && std::u16string_view(it->source) == english
               ? it->text
               : english;
}

} // namespace tessarel::res
