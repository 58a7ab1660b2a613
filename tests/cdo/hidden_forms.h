// Receipt text hidden by the HTML in the ways a page can hide it, each row beside text that
// shows: the plain-text part of a mail must show what the page shows. Markers are whole words.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessarel::cdotest {

// One row pairs a page fragment with the marker words a browser shows and those it hides, so a
// test can split a mail's plain text with Words() and look for each marker as a whole word.
// Markers carry a letter of their own per row, such as ShownA1 and HiddenA1, which tells a
// failure's row from the word alone.
struct HiddenForm {
    const char* name;
    std::string html;                // a fragment of a page's body
    std::vector<std::string> shown;  // words a browser shows
    // Empty in rows where nothing is hidden, such as open_details; those rows catch a converter
    // that drops too much.
    std::vector<std::string> hidden; // words it does not
};

inline const std::vector<HiddenForm>& HiddenForms() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Several rows come in near pairs that differ in one rule: a later display:block beats
    // display:none, but not display:none!important; a child's visibility:visible shows inside a
    // hidden parent, while a child's display:block stays hidden inside display:none.
    static const std::vector<HiddenForm> rows{
        {"hidden_attribute",
         "<p>ShownA1 <span hidden>HiddenA1</span></p>",
         {"ShownA1"},
         {"HiddenA1"}},
        {"hidden_attribute_upper_case_with_a_value",
         "<DIV HIDDEN=\"hidden\">HiddenB1</DIV><div>ShownB1</div>",
         {"ShownB1"},
         {"HiddenB1"}},
        {"hidden_table_row",
         "<table><tr><td>ShownC1</td></tr><tr hidden><td>HiddenC1</td></tr></table>",
         {"ShownC1"},
         {"HiddenC1"}},
        {"display_none",
         "<span style=\"display:none\">HiddenD1</span> ShownD1",
         {"ShownD1"},
         {"HiddenD1"}},
        {"display_none_spaced_in_capitals",
         "<div style=\"COLOR: red ; DISPLAY : NONE \">HiddenE1</div><div>ShownE1</div>",
         {"ShownE1"},
         {"HiddenE1"}},
        {"display_none_important",
         "<div style=\"display:none !important\">HiddenF1</div><div>ShownF1</div>",
         {"ShownF1"},
         {"HiddenF1"}},
        {"display_none_then_block",
         "<div style=\"display:none; display:block\">ShownG1</div>",
         {"ShownG1"},
         {}},
        {"important_none_before_a_later_block",
         "<div style=\"display:none!important; display:block\">HiddenH1</div><p>ShownH1</p>",
         {"ShownH1"},
         {"HiddenH1"}},
        {"display_none_in_a_comment",
         "<div style=\"/* display:none */ color:red\">ShownI1</div>",
         {"ShownI1"},
         {}},
        {"hidden_shown_again_by_its_style",
         "<div hidden style=\"display:block\">ShownJ1</div>",
         {"ShownJ1"},
         {}},
        {"template",
         "<template><p>HiddenK1</p></template><p>ShownK1</p>",
         {"ShownK1"},
         {"HiddenK1"}},
        {"template_in_a_cell",
         "<table><tr><td>ShownL1<template>HiddenL1</template></td></tr></table>",
         {"ShownL1"},
         {"HiddenL1"}},
        {"block_inside_display_none",
         "<div style=\"display:none\"><p style=\"display:block\">HiddenM1</p></div><p>ShownM1</p>",
         {"ShownM1"},
         {"HiddenM1"}},
        {"cell_display_none",
         "<table><tr><td style=\"display:none\">HiddenN1</td><td>ShownN1</td></tr></table>",
         {"ShownN1"},
         {"HiddenN1"}},
        {"visibility_hidden",
         "<div style=\"visibility:hidden\">HiddenO1</div><p>ShownO1</p>",
         {"ShownO1"},
         {"HiddenO1"}},
        {"visible_inside_visibility_hidden",
         "<div style=\"visibility:hidden\">HiddenP1 <span style=\"visibility:visible\">ShownP1"
         "</span></div>",
         {"ShownP1"},
         {"HiddenP1"}},
        {"closed_details",
         "<details><summary>ShownQ1</summary>HiddenQ1</details>",
         {"ShownQ1"},
         {"HiddenQ1"}},
        {"open_details",
         "<details open><summary>ShownR1</summary>ShownR2</details>",
         {"ShownR1", "ShownR2"},
         {}},
        {"closed_dialog", "<dialog>HiddenS1</dialog><p>ShownS1</p>", {"ShownS1"}, {"HiddenS1"}},
        {"open_dialog", "<dialog open>ShownT1</dialog>", {"ShownT1"}, {}},
        {"noembed", "<noembed>HiddenU1</noembed><p>ShownU1</p>", {"ShownU1"}, {"HiddenU1"}},
        {"datalist",
         "<datalist><option>HiddenV1</option></datalist><p>ShownV1</p>",
         {"ShownV1"},
         {"HiddenV1"}},
        {"iframe_content", "<iframe>HiddenW1</iframe><p>ShownW1</p>", {"ShownW1"}, {"HiddenW1"}},
        {"plain_receipt_line", "<p>MILK ShownX1 <b>ShownX2</b></p>", {"ShownX1", "ShownX2"}, {}},
    };
    return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HiddenForm; a failing row is then printed by its name instead of as raw bytes.
inline void PrintTo(const HiddenForm& row, std::ostream* os) {
    *os << row.name;
}

// The words of a text: runs of letters and digits.
inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends a word that runs to the end of the text; without it "MILK ShownX1"
    // would give only MILK.
    for (const char c : text + " ") {
        // Plain ASCII ranges, independent of the locale. Every other byte separates, including
        // underscores and the bytes of UTF-8 letters, so "a_b" gives a and b.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            word += c;
        } else if (!word.empty()) {
            // Reached only with a non-empty word, so a run of separators adds no empty entries.
            // Order and duplicates are kept.
            words.push_back(word);
            // Without this the next word would be glued to the last: "A1 B2" would give A1 and
            // A1B2.
            word.clear();
        }
    }
    return words;
}

} // namespace tessarel::cdotest
