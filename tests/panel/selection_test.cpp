// The list editor as the user meets it: the bar, the marks, scrolling and paging,
// and the choice the dialog hands back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "panel/core/keys.h"
#include "panel/dialog_pc.h"

namespace paneltest {
namespace {

constexpr int kItemLength = 21;

// Item texts "Eintrag 01" ... in slots of kItemLength bytes.
const char* item_texts(int count) {
    static char texts[30 * kItemLength];
    std::memset(texts, 0, sizeof texts);
    for (int i = 0; i < count; ++i) std::snprintf(texts + i * kItemLength, kItemLength, "Eintrag %02d", i + 1);
    return texts;
}

struct Choice {
    int answer = -1;
    uint16_t last_key = 0;
    int beeps = 0;
    int status = 0;
};

// A single-choice list alone in window "L" (rows 3 to 20, columns 5 to 60).
Choice choose(int count, const std::string& keys) {
    DialogPc pc;
    Choice c;
    c.status = pc.run_panel(
        [&] {
            window_create("L", 3, 5, 20, 60, 1);
            window_fkeys("L", "11000000000010");
            fields_allocate("L", 1);
            field_define("L", 1, 3, 5, count, 20, 's', 0, item_texts(count), count, kItemLength);
            window_show("L", 1);
            c.answer = dialog_choose("L");
            c.last_key = pm_last_key();
        },
        keys);
    c.beeps = pc.beeps();
    return c;
}

struct ChooseCase {
    const char* name;
    int count;
    const char* keys;
    int answer;
    uint16_t last_key;
    int beeps;
};
// Cases print as what they try, not as bytes.
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }

const ChooseCase kChooseCases[] = {
    {"enter_on_item_3", 5, "{Down}{Down}{Enter}", 3, key_eingabe, 0},
    {"eingabe_on_item_2", 3, "{Down}{KPEnter}", 2, key_eingabe, 0},
    {"digit_chooses_at_once", 5, "2", 2, key_eingabe, 0},
    {"space_beeps", 5, " {Esc}", 0, key_esc, 1},
    {"esc_chooses_nothing", 3, "{Down}{Esc}", 0, key_esc, 0},
    {"f11_chooses_nothing", 3, "{F11}", 0, key_f11, 0},
    {"shift_f1_goes_on_with_a_tone", 3, "{Shift+F1}{Down}{KPEnter}", 2, key_eingabe, 1},
    {"digits_beep_beyond_nine_items", 12, "5{Esc}", 0, key_esc, 1},
    {"up_from_item_1_wraps_to_the_last", 4, "{Up}{Enter}", 4, key_eingabe, 0},
};

class SingleChoiceAlone : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(SingleChoiceAlone, ChoosesByEnterOrDigit) {
    const ChooseCase& k = GetParam();
    const Choice c = choose(k.count, k.keys);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.answer, k.answer);
    EXPECT_EQ(c.last_key, k.last_key);
    EXPECT_EQ(c.beeps, k.beeps);
}

INSTANTIATE_TEST_SUITE_P(Selection, SingleChoiceAlone, ::testing::ValuesIn(kChooseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Selection, SingleChoiceBesideInputFieldsKeepsExactlyOneMark) {
    DialogPc pc;
    std::string data_after;
    int ending = 0;
    std::vector<std::string> marks;  // the mark column at each wait for a key
    // Window rows 3..20, columns 5..60; list at inner row 3, column 5: marks at screen column 8, rows 6 to 8.
    auto mark_column = [&] {
        std::string s;
        for (int r = 0; r < 3; ++r) s += char(pc.cell(3 + 3 + r, 5 + 5 - 2).ch);
        return s;
    };
    const int status = pc.run_panel(
        [&] {
            window_create("L", 3, 5, 20, 60, 1);
            fields_allocate("L", 2);
            static char data[4 + 11];
            std::memset(data, 0, sizeof data);
            field_define("L", 1, 3, 5, 3, 20, 's', 0, item_texts(3), 3, kItemLength);
            field_define("L", 2, 8, 5, 1, 10, 'a', 0, data + 4, 1, 10);
            window_show("L", 1);
            ending = dialog_run("L", data);
            data_after.assign(data, 3);
        },
        "{Down} {Enter}", [&] { marks.push_back(mark_column()); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], "\x10  ") << "an unmarked single-choice list marks item 1";
    EXPECT_EQ(marks[2], " \x10 ") << "Space moves the mark to the item under the bar";
    EXPECT_EQ(mark_column(), " \x10 ") << "Enter leaves the mark";
    EXPECT_EQ(data_after, " \x10 ");
    EXPECT_EQ(ending, 1);
}

TEST(Selection, MultipleChoiceEnterMarksOnlyUntilTheNextEntry) {
    DialogPc pc;
    std::string first, second;
    char first_type = 0, second_type = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("L", 3, 5, 20, 60, 1);
            fields_allocate("L", 1);
            field_define("L", 1, 3, 5, 3, 20, 'x', 0, item_texts(3), 3, kItemLength);
            window_show("L", 1);
            static char data[4];
            std::memset(data, 0, sizeof data);
            dialog_run("L", data);
            first.assign(data, 3);
            first_type = char(field_query("L", 1, 5));
            dialog_run("L", data);
            second.assign(data, 3);
            second_type = char(field_query("L", 1, 5));
        },
        "{Down}{Enter}{Up} {Down}{Down} {Enter}");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(first, " \x10 ");
    EXPECT_EQ(first_type, 'X');
    EXPECT_EQ(second, "\x10 \x10") << "the mark Enter set is gone; Space marks stay, Enter adds none";
    EXPECT_EQ(second_type, 'x');
}

// The state Enter leaves in an "x" list belongs to that field's definition.
TEST(Selection, ARedefinedListNoLongerCountsTheMarkEnterSet) {
    DialogPc pc;
    char after_enter = 0, after_redefine = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("L", 3, 5, 20, 60, 1);
            fields_allocate("L", 1);
            field_define("L", 1, 3, 5, 3, 20, 'x', 0, item_texts(3), 3, kItemLength);
            window_show("L", 1);
            static char data[4];
            std::memset(data, 0, sizeof data);
            dialog_run("L", data);
            after_enter = char(field_query("L", 1, 5));
            field_define("L", 1, 3, 5, 3, 20, 'x', 0, item_texts(3), 3, kItemLength);
            after_redefine = char(field_query("L", 1, 5));
        },
        "{Enter}");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(after_enter, 'X');
    EXPECT_EQ(after_redefine, 'x');
}

TEST(Selection, ScrollingListScrollsPagesAndShowsItsArrows) {
    DialogPc pc;
    struct Seen {
        std::string first, last;
        uint8_t up, down;
    };
    std::vector<Seen> seen;
    // Window rows 3..19, columns 1..80 (inner 15 x 78); list asked at row 5: prompt on
    // screen row 8, items on rows 10 to 17 from column 6.
    auto look = [&] { seen.push_back({pc.text(10, 6, 10), pc.text(17, 6, 10), pc.cell(8, 75).ch, pc.cell(8, 77).ch}); };
    int answer = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("L", 3, 1, 19, 80, 1);
            window_fkeys("L", "11001000000000");
            fields_allocate("L", 1);
            field_define("L", 1, 5, 5, 20, 20, 's', 0, item_texts(20), 20, kItemLength);
            window_show("L", 1);
            answer = dialog_choose("L");
        },
        "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{PgDn}{Ctrl+End}{Down}{Tab}{PgUp}{KPEnter}", look);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 14u);
    EXPECT_EQ(pc.text(8, 67, 8), "Weiter: ");
    EXPECT_EQ(seen[0].first, "Eintrag 01");
    EXPECT_EQ(seen[0].last, "Eintrag 08");
    EXPECT_EQ(seen[0].up, ' ');
    EXPECT_EQ(seen[0].down, 0x19);
    EXPECT_EQ(seen[7].last, "Eintrag 08") << "seven Downs reach the last visible row";
    EXPECT_EQ(seen[8].first, "Eintrag 02") << "the eighth scrolls by one line";
    EXPECT_EQ(seen[8].last, "Eintrag 09");
    EXPECT_EQ(seen[8].up, 0x18);
    EXPECT_EQ(seen[9].first, "Eintrag 09") << "PgDn moves seven items";
    EXPECT_EQ(seen[9].last, "Eintrag 16");
    EXPECT_EQ(seen[10].last, "Eintrag 20");
    EXPECT_EQ(seen[10].down, ' ');
    EXPECT_EQ(seen[11].last, "Eintrag 20") << "Down at the last item stays";
    EXPECT_EQ(seen[13].first, "Eintrag 06") << "PgUp moves seven items back";
    EXPECT_EQ(answer, 13);
    EXPECT_EQ(pc.beeps(), 1) << "Tab in a scrolling list";
}

TEST(Selection, UpFromItemOneOfAShortListGoesToTheFieldAbove) {
    DialogPc pc;
    int ending = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("L", 3, 5, 20, 60, 1);
            fields_allocate("L", 2);
            static char data[11 + 6];
            std::memset(data, 0, sizeof data);
            field_define("L", 1, 3, 5, 1, 10, 'a', 0, data, 1, 10);
            field_define("L", 2, 5, 5, 8, 20, 's', 0, item_texts(5), 5, kItemLength);
            window_show("L", 1);
            field_focus("L", 2);
            ending = dialog_run("L", data);
        },
        "{PgUp}{Up}{Esc}");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ending, 1);
    EXPECT_EQ(pc.beeps(), 1) << "PgUp in a list that fits";
}

TEST(Selection, DisabledPullDownItemsAreRefused) {
    DialogPc pc;
    std::vector<uint8_t> item3;  // attribute of item 3 at each wait
    uint16_t result = 99, last_key = 0;
    std::string marks_after;
    // Window rows 5..12, columns 10..40; the pick list at inner row 1, column 3:
    // item 3 on screen row 8, its text from column 13.
    const int status = pc.run_panel(
        [&] {
            window_create("P", 5, 10, 12, 40, 1);
            fields_allocate("P", 1);
            field_define("P", 1, 1, 3, 3, 12, 'p', 0, item_texts(3), 3, kItemLength);
            window_fkeys("P", "11000000000000");
            window_show("P", 1);
            Window* w = window_find("P", nullptr);
            char marks[4] = {};
            while (!pm_last_key()) result = edit_selection_field(w, w, 1, marks, "  !");
            last_key = pm_last_key();
            marks_after.assign(marks, 3);
        },
        "{Down}{Down}{Up}{Down}{Enter}3{Up}{Enter}", [&] { item3.push_back(pc.cell(8, 16).attr); });
    ASSERT_EQ(status, 0);
    ASSERT_GE(item3.size(), 4u);
    EXPECT_EQ(item3[2], colour_table_colour[10 + 9]) << "the bar on a disabled item";
    EXPECT_EQ(item3[3], colour_table_colour[10 + 8]) << "the bar leaves it in the disabled colour";
    EXPECT_EQ(pc.beeps(), 2) << "Enter and the digit of the disabled item";
    EXPECT_EQ(last_key, key_eingabe);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(marks_after, " \x10 ");
}

}  // namespace
}  // namespace paneltest
