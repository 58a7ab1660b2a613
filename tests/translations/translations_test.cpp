// The translations as the floors without Qt load them: every id of the string table and every
// dialog text has a text in every language, made from today's English, with the English
// placeholders in the same order; the language is chosen from TESSAREL_LANGUAGE and the locale
// with its fallback chain; the pseudo-locale still formats.
#include "cstring.h"
#include "dialogs.h"
#include "language.h"
#include "loadtext.h"
#include "stringtable.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessarel::res;
using tessarel::test::EnvGuard;

namespace {

// The view is copied into a string first because c_str() needs a closing null, which a view does
// not promise. Comparing in UTF-8 lets a failed expectation print readable text instead of code
// units.
std::string Utf8(std::u16string_view text) {
    return CString(std::u16string(text).c_str()).ToUtf8();
}

// A row's name from any text: letters and digits, the rest as "_".
std::string Name(std::string text) {
    // GoogleTest takes only letters, digits and underscores in a parameter name, so "pt-BR"
    // becomes "pt_BR". The cast is needed because isalnum is undefined for negative char values.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// The printf placeholders of a text in order (%s, %u, %d; "%%" is none).
std::vector<std::u16string> Placeholders(std::u16string_view text) {
    std::vector<std::u16string> out;
    // Testing i + 1 < size() instead of i < size() - 1 keeps an empty text from wrapping around to
    // a huge unsigned bound. It also means a "%" at the very end is not counted.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        // Both signs are stepped over together. In "%%s" the loop goes on at "s" and finds
        // nothing; otherwise the second "%" would pair with the "s" and look like a placeholder.
        if (text[i + 1] == u'%') {
            ++i;
            continue;
        }
        out.emplace_back(text.substr(i, 2));
        ++i;
    }
    return out;
}

// Returns a pointer into the table's own entries, or null when the id has no translation, so
// callers must test it before use.
const TranslatedString* FindIn(const LanguageTable& t, std::uint32_t id) {
    for (const auto& e : t.strings)
        if (e.id == id)
            return &e;
    return nullptr;
}

// The key is a std::string, so == compares characters and not addresses. Null means that the key
// has no translation.
const TranslatedDialogText* FindIn(const LanguageTable& t, const std::string& key) {
    for (const auto& e : t.dialog)
        if (key == e.key)
            return &e;
    return nullptr;
}

// Every dialog text: its key in the .ts files and its English text.
std::vector<std::pair<std::string, std::u16string>> DialogTexts() {
    std::vector<std::pair<std::string, std::u16string>> out;
    for (int id : {IDD_REPORT, IDD_EMAIL}) {
        const DialogTemplate* t = FindDialogTemplate(id);
        // Keys are built from the dialog's id and the control's position in the template, not the
        // control's own id: "dlg<id>.caption", then "dlg<id>.0", "dlg<id>.1" and so on. Inserting
        // a control therefore shifts the keys of those after it.
        const std::string prefix = "dlg" + std::to_string(id) + ".";
        out.emplace_back(prefix + "caption", t->caption);
        for (std::size_t i = 0; i < t->controls.size(); ++i) {
            const DialogControl& c = t->controls[i];
            // Skipped controls still use up their index, so the keys of later controls keep
            // matching their template positions.
            if (c.cls != ControlClass::ActiveX && c.text && *c.text)
                out.emplace_back(prefix + std::to_string(i), c.text);
        }
    }
    return out;
}

class EveryLanguage : public testing::TestWithParam<std::string> {
protected:
    // Finds the table whose code equals the test parameter exactly. It throws when there is none,
    // so the test fails with the code in its message and no caller has to handle a missing table.
    const LanguageTable& Table() const {
        for (const LanguageTable& t : BuiltInLanguages())
            if (GetParam() == t.code)
                return t;
        throw std::runtime_error("no table for " + GetParam());
    }
};

// Checks both directions: each id of the string table must be in the translation, and each
// translated id must still be in the string table.
TEST_P(EveryLanguage, HasEveryStringOfTheTableMadeFromItsEnglishWithTheSamePlaceholders) {
    const LanguageTable& t = Table();
    for (std::uint32_t id : StringIds()) {
        const char16_t* english = FindEnglishString(id);
        const TranslatedString* e = FindIn(t, id);
        // A recorded failure plus continue, instead of an ASSERT, lets one run list all the
        // missing ids and keeps the null pointer from being used below.
        if (!e) {
            ADD_FAILURE() << GetParam() << ": id " << id << " has no translation (\""
                          << Utf8(english) << "\")";
            continue;
        }
        // The entry carries the English text it was made from. When the English is changed later,
        // the two differ here and the stale translation is reported.
        EXPECT_EQ(Utf8(e->source), Utf8(english))
            << GetParam() << ": id " << id << " was translated from another English text";
        // Arguments are passed by position, so order counts as well as number: a translation that
        // turned "%s ... %u" into "%u ... %s" would format the wrong values.
        EXPECT_EQ(Placeholders(e->text), Placeholders(english))
            << GetParam() << ": id " << id << ": \"" << Utf8(e->text) << "\"";
        // The view makes this a comparison of characters; two bare pointers would compare by
        // address.
        EXPECT_NE(std::u16string_view(e->text), u"") << GetParam() << ": id " << id;
    }
    for (const auto& e : t.strings)
        EXPECT_NE(FindEnglishString(e.id), nullptr)
            << GetParam() << ": id " << e.id << " is translated but not in the string table";
}

TEST_P(EveryLanguage, HasEveryDialogCaptionAndControlTextMadeFromItsEnglish) {
    const LanguageTable& t = Table();
    const auto texts = DialogTexts();
    for (const auto& [key, english] : texts) {
        const TranslatedDialogText* e = FindIn(t, key);
        if (!e) {
            ADD_FAILURE() << GetParam() << ": " << key << " has no translation (\"" << Utf8(english)
                          << "\")";
            continue;
        }
        EXPECT_EQ(Utf8(e->source), Utf8(english)) << GetParam() << ": " << key;
        EXPECT_EQ(Placeholders(e->text), Placeholders(english)) << GetParam() << ": " << key;
    }
    // Each expected key was looked up above, so once those lookups succeed, a larger count can
    // only come from entries that no caption or control uses any more.
    EXPECT_EQ(t.dialog.size(), texts.size()) << GetParam() << ": texts of controls that are gone";
}

// The chosen language is shared by the whole process. FindString, LoadText and FormatText all
// follow it without being passed a language.
TEST_P(EveryLanguage, IsWhatTheTextsComeFromOnceChosen) {
    SetCurrentLanguage(GetParam());
    EXPECT_EQ(CurrentLanguage(), GetParam());
    // The expected text is taken from the language's own table, so the same body serves each
    // parameter without listing translations here.
    const TranslatedString* cancel = FindIn(Table(), IDS_EMAIL_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(Utf8(FindString(IDS_EMAIL_CANCEL)), Utf8(cancel->text));
    EXPECT_EQ(Utf8(LoadText(IDS_EMAIL_CANCEL).c_str()), Utf8(cancel->text));
    // A translated pattern formats with the same arguments as the English one.
    const CString text = FormatText(IDS_EMAIL_SMTP_REFUSED, CString(u"mx.example"),
                                    CString(u"the sender"), CString(u"550 no"));
    EXPECT_NE(text.Find(u"mx.example"), -1) << Utf8(text.c_str());
    EXPECT_NE(text.Find(u"550 no"), -1) << Utf8(text.c_str());
    // Hebrew is the one right-to-left language among the parameters.
    EXPECT_EQ(CurrentLanguageIsRightToLeft(), GetParam() == "he");
    // The empty code selects English, as the next check shows. Without this the language would
    // stay set for the tests that run afterwards.
    SetCurrentLanguage("");
    EXPECT_EQ(Utf8(FindString(IDS_EMAIL_CANCEL)), "Cancel");
}

// This list is kept by hand. A new language must be added here to be checked, and to the list in
// TheEightLanguagesAreBuiltIn, which fails when the built-in set changes.
INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage,
                         testing::Values("de", "fr", "es", "it", "nl", "pt-BR", "pl", "he"),
                         [](const auto& info) { return Name(info.param); });

TEST(Translations, TheEightLanguagesAreBuiltIn) {
    std::vector<std::string> codes;
    for (const LanguageTable& t : BuiltInLanguages())
        codes.emplace_back(t.code);
    // Vectors compare element by element, so the order of the built-in tables is checked along
    // with their codes.
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "es", "fr", "he", "it", "nl", "pl", "pt-BR"}));
}

TEST(Translations, EnglishTextsStayAsTheyAre) {
    SetCurrentLanguage("");
    EXPECT_EQ(Utf8(FindString(IDS_APP_TITLE)), "Incident Report");
    EXPECT_EQ(Utf8(FindString(IDS_EMAIL_FAILED_FMT)), "Could not send e-mail.\n%s");
    for (std::uint32_t id : StringIds())
        EXPECT_EQ(Utf8(FindString(id)), Utf8(FindEnglishString(id))) << id;
}

// ---- Choosing the language

struct Choice {
    // Locale names in order of preference; the first one that can be served decides.
    std::vector<std::string> wanted;
    // The code of the chosen table, or "" for the built-in English.
    std::string language;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, for example:
// "ja_JP.UTF-8" "nl_BE.UTF-8" -> "nl".
void PrintTo(const Choice& c, std::ostream* os) {
    for (const auto& w : c.wanted)
        *os << '"' << w << "\" ";
    *os << "-> \"" << c.language << '"';
}

class LanguageChoice : public testing::TestWithParam<Choice> {};

TEST_P(LanguageChoice, FollowsTheWantedLocalesWithTheirFallbacks) {
    EXPECT_EQ(ResolveLanguage(GetParam().wanted), GetParam().language);
}

// Encoding, modifier, case and the "-" or "_" separator do not matter, and an unlisted region
// falls back to its language: "de_CH.ISO-8859-1@euro" gives "de", "pt_PT" gives "pt-BR". "iw" is
// the old code for Hebrew. Japanese has no table, so the search goes on to "nl_BE"; English needs
// none, so "en_GB" ends the search before "de_DE" is tried.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageChoice,
    testing::Values(Choice{{"de_DE.UTF-8"}, "de"}, Choice{{"de_AT.UTF-8"}, "de"},
                    Choice{{"de-AT"}, "de"}, Choice{{"de_CH.ISO-8859-1@euro"}, "de"},
                    Choice{{"fr_CA"}, "fr"}, Choice{{"pt_BR.UTF-8"}, "pt-BR"},
                    Choice{{"pt-br"}, "pt-BR"}, Choice{{"pt_PT.UTF-8"}, "pt-BR"},
                    Choice{{"he_IL.UTF-8"}, "he"}, Choice{{"iw_IL"}, "he"},
                    Choice{{"pl_PL.UTF-8"}, "pl"}, Choice{{"ja_JP.UTF-8"}, ""},
                    Choice{{"ja_JP.UTF-8", "nl_BE.UTF-8"}, "nl"},
                    Choice{{"en_GB.UTF-8", "de_DE.UTF-8"}, ""}, Choice{{"C"}, ""},
                    Choice{{"C.UTF-8"}, ""}, Choice{{"POSIX"}, ""}, Choice{{""}, ""},
                    Choice{{}, ""}, Choice{{"qps-ploc"}, "qps-ploc"}),
    [](const auto& info) {
        // Names must be unique within the suite. An empty locale is spelled out, so {""} becomes
        // "empty_gives_en" while the empty list becomes "gives_en".
        std::string name;
        for (const auto& w : info.param.wanted)
            name += (w.empty() ? "empty" : w) + "_";
        return Name(name + "gives_" + (info.param.language.empty() ? "en" : info.param.language));
    });

struct Environment {
    // In these five fields null means the variable is unset, while "" means it is set but empty;
    // the last row relies on the difference.
    const char* tessarelLanguage;
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::vector<std::string> wanted;
};

void PrintTo(const Environment& e, std::ostream* os) {
    // Streaming a null char pointer is undefined, so unset variables get a word of their own.
    for (const char* v : {e.tessarelLanguage, e.language, e.lcAll, e.lcMessages, e.lang})
        *os << (v ? v : "(unset)") << ' ';
}

class WantedFromEnvironment : public testing::TestWithParam<Environment> {};

TEST_P(WantedFromEnvironment, TessarelLanguageFirstThenLanguageListThenTheLocale) {
    const Environment& e = GetParam();
    EnvGuard env;
    // All five variables are set or removed in each row, so the locale of the machine running the
    // tests cannot leak into the result.
    const std::pair<const char*, const char*> variables[] = {
        {"TESSAREL_LANGUAGE", e.tessarelLanguage},
        {"LANGUAGE", e.language},
        {"LC_ALL", e.lcAll},
        {"LC_MESSAGES", e.lcMessages},
        {"LANG", e.lang}};
    for (const auto& [name, value] : variables) {
        if (value)
            env.set(name, value);
        else
            env.unset(name);
    }
    EXPECT_EQ(WantedLanguages(), e.wanted);
}

// TESSAREL_LANGUAGE stands alone when it has a value; when empty it is passed over. Otherwise the
// locale is the first of LC_ALL, LC_MESSAGES and LANG that is set, and a LANGUAGE list goes before
// it: "pl:de" with "nl_NL" gives pl, de, nl_NL. With nothing set the result is one empty name, not
// an empty list.
INSTANTIATE_TEST_SUITE_P(
    Variables, WantedFromEnvironment,
    testing::Values(Environment{"he", "fr", "de_DE.UTF-8", nullptr, "nl_NL.UTF-8", {"he"}},
                    Environment{nullptr, nullptr, "de_AT.UTF-8", "fr_FR", "nl_NL", {"de_AT.UTF-8"}},
                    Environment{nullptr, nullptr, nullptr, "fr_FR", "nl_NL", {"fr_FR"}},
                    Environment{nullptr, nullptr, nullptr, nullptr, "nl_NL", {"nl_NL"}},
                    Environment{nullptr, "pl:de", nullptr, nullptr, "nl_NL", {"pl", "de", "nl_NL"}},
                    // GNU's rule: the LANGUAGE list counts only when the locale is not C.
                    Environment{nullptr, "pl:de", "C.UTF-8", nullptr, nullptr, {"C.UTF-8"}},
                    Environment{nullptr, nullptr, nullptr, nullptr, nullptr, {""}},
                    Environment{"", nullptr, nullptr, nullptr, "de_DE", {"de_DE"}}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- The pseudo-locale

TEST(PseudoLocale, EveryTextIsAtLeastFortyPercentLongerAccentedAndKeepsItsPlaceholders) {
    for (std::uint32_t id : StringIds()) {
        const std::u16string english = FindEnglishString(id);
        const std::u16string pseudo = PseudoText(english);
        // Compares with a factor of 1.4 in whole numbers, free of rounding. "Send" has 4
        // characters and its pseudo text 8, so 80 is checked against 56.
        EXPECT_GE(pseudo.size() * 10, english.size() * 14) << id;
        EXPECT_EQ(Placeholders(pseudo), Placeholders(english)) << id;
        // A plain "e" left over would mean that part of the text was not accented; "é" is a
        // different character and does not match.
        EXPECT_EQ(pseudo.find(u"e"), std::u16string::npos) << Utf8(pseudo);
    }
    EXPECT_EQ(Utf8(PseudoText(u"Send")), "[Šéñd~ŵ]");
    // An empty text stays empty and gets no brackets.
    EXPECT_EQ(PseudoText(u""), u"");
}

TEST(PseudoLocale, IsChosenLikeALanguageAndFormats) {
    SetCurrentLanguage("qps-ploc");
    EXPECT_EQ(Utf8(FindString(IDS_REPORT_SAVED_TO)), Utf8(PseudoText(u"Saved to %s")));
    const CString text = FormatText(IDS_REPORT_SAVED_TO, CString(u"/srv/report.htm"));
    EXPECT_NE(text.Find(u"/srv/report.htm"), -1) << Utf8(text.c_str());
    // Control positions start at 0, so -1 names no control; the dialog text still comes back in
    // its pseudo form.
    EXPECT_EQ(Utf8(TranslateDialogText(IDD_EMAIL, -1, u"E-mail Incident Report")),
              Utf8(PseudoText(u"E-mail Incident Report")));
    SetCurrentLanguage("");
}

// A translation is used only while the English passed in equals the English it was made from.
// "Cancel" gives "Abbrechen", but "Stop" under the same id comes back unchanged, as does the text
// of an unknown id.
TEST(Translations, AReworkedEnglishTextShowsInEnglishUntilItsTranslationFollows) {
    SetCurrentLanguage("de");
    EXPECT_EQ(Utf8(TranslateString(IDS_EMAIL_CANCEL, u"Cancel")), "Abbrechen");
    EXPECT_EQ(Utf8(TranslateString(IDS_EMAIL_CANCEL, u"Stop")), "Stop");
    EXPECT_EQ(Utf8(TranslateString(4711, u"An id nobody has")), "An id nobody has");
    // 14 is the control's position in the template, as in the keys of DialogTexts. The "&" marks
    // the mnemonic and may sit on another letter in the translation.
    EXPECT_EQ(Utf8(TranslateDialogText(IDD_EMAIL, 14, u"&Send")), "S&enden");
    // The button's text before it had its mnemonic: no longer the translation's source.
    EXPECT_EQ(Utf8(TranslateDialogText(IDD_EMAIL, 14, u"Send")), "Send");
    SetCurrentLanguage("");
}

} // namespace
