// The input-field editor as the user meets it: keys typed on the keyboard, the
// field's text and cursor on the screen, and the key that ended the dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "panel/core/keys.h"
#include "panel/dialog_pc.h"
#include "platform/seam/cp437.h"

namespace paneltest {
namespace {

// The window "W": framed, from row 5, column 10; its field 1 at inner row 3, column 5.
constexpr int kTop = 5, kLeft = 10, kRow = 3, kColumn = 5;
constexpr int kScreenRow = kTop + kRow, kScreenColumn = kLeft + kColumn;

struct EditCase {
    const char* name;
    char type;
    int format;
    int width;
    const char* initial;  // code page 437
    const char* keys;
    const char* text;  // the field afterwards, code page 437
    int pos;           // the cursor in the field afterwards, from 1
    uint16_t last_key;
    int beeps;
};
// Cases print as what they try, not as bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

struct EditResult {
    std::string data, screen;
    int pos = 0;
    uint16_t last_key = 0;
    int beeps = 0;
    int status = 0;
    uint8_t attr = 0;
};

EditResult edit(const EditCase& c) {
    DialogPc pc;
    EditResult r;
    r.status = pc.run_panel(
        [&] {
            window_create("W", kTop, kLeft, kTop + 8, kLeft + 40, 1);
            window_fkeys("W", "11001000000000");
            fields_allocate("W", 1);
            char* data = static_cast<char*>(rt_calloc(c.width + 1, 1));
            std::strcpy(data, c.initial);
            field_define("W", 1, kRow, kColumn, 1, c.width, c.type, c.format, data, 1, c.width);
            window_show("W", 1);
            dialog_run("W", data);
            r.data = data;
            r.last_key = pm_last_key();
            Window* w = window_find("W", nullptr);
            r.pos = w->cursor_column - kColumn + 1;
        },
        c.keys);
    r.screen = pc.text(kScreenRow, kScreenColumn, c.width);
    r.attr = pc.cell(kScreenRow, kScreenColumn).attr;
    r.beeps = pc.beeps();
    return r;
}

const EditCase kCases[] = {
    // text fields: overtype from the start, insert on request, clear on first key
    {"typing", 'a', 0, 8, "", "abc{Enter}", "abc     ", 4, key_eingabe, 0},
    {"overtype", 'a', 0, 8, "hello", "XY{KPEnter}", "XYllo   ", 3, key_eingabe, 0},
    {"insert", 'a', 0, 8, "hello", "{Ins}XY{Enter}", "XYhello ", 3, key_eingabe, 0},
    {"insert into a full field", 'a', 0, 5, "hello", "{Ins}X{Enter}", "hello", 1, key_eingabe, 1},
    {"clear on first key", 'a', 10, 8, "hello", "X{Enter}", "X       ", 2, key_eingabe, 0},
    {"insert off ends clearing", 'a', 10, 8, "hello", "{Ins}{Ins}X{Enter}", "Xello   ", 2, key_eingabe, 0},
    {"backspace", 'a', 0, 8, "hello", "{End}{Bksp}{Enter}", "hell    ", 5, key_eingabe, 0},
    {"backspace at 1", 'a', 0, 8, "hello", "{Bksp}{Enter}", "hello   ", 1, key_eingabe, 0},
    {"delete", 'a', 0, 8, "hello", "{Right}{Del}{Enter}", "hllo    ", 2, key_eingabe, 0},
    {"ctrl+end", 'a', 0, 8, "hello", "{Right}{Right}{Ctrl+End}{Enter}", "he      ", 3, key_eingabe, 0},
    {"left at 1", 'a', 0, 8, "hello", "{Left}{Esc}", "hello   ", 1, key_esc, 1},
    {"end of a full field", 'a', 0, 4, "abcd", "{End}{Right}{Esc}", "abcd", 4, key_esc, 1},
    {"end of a blank field", 'a', 0, 4, "", "{End}{Esc}", "    ", 1, key_esc, 0},
    {"home", 'a', 0, 8, "hello", "{End}{Home}{Esc}", "hello   ", 1, key_esc, 0},
    {"shift+tab goes to position 1", 'a', 0, 8, "hello", "{Right}{Right}{Right}{BackTab}{Esc}", "hello   ", 1, key_esc,
     0},
    {"upper case", 'A', 0, 8, "", "abc\xc3\xbc\xc3\xa4\xc3\xb6{Enter}", "ABC\x9a\x8e\x99  ", 7, key_eingabe, 0},
    {"sharp s refused", 'A', 0, 8, "", "\xc3\x9f{Enter}", "        ", 1, key_eingabe, 1},
    {"f-key switched on ends", 'a', 0, 8, "hi", "{F3}", "hi      ", 1, 0x3D00, 0},
    {"f-key switched off beeps", 'a', 0, 8, "hi", "{F2}{Esc}", "hi      ", 1, key_esc, 1},
    {"esc leaves the text as typed", 'a', 0, 8, "", "ab{Esc}", "ab      ", 3, key_esc, 0},

    // dates: the points are skipped, the check pads day and month
    {"date style 0", 'd', 0, 8, "", "1 2 93{Enter}", "01.02.93", 8, key_eingabe, 0},
    {"date style 1", 'd', 1, 8, "", "1 2 93{Enter}", " 1. 2.93", 8, key_eingabe, 0},
    {"day 32", 'd', 0, 8, "", "32{Enter}{Esc}", "32.  .  ", 1, key_esc, 1},
    {"month 13", 'd', 0, 8, "", "0113{Enter}{Esc}", "01.13.  ", 1, key_esc, 1},
    {"date refuses letters", 'd', 0, 8, "", "x{Esc}", "  .  .  ", 1, key_esc, 1},
    {"date backspace beeps", 'd', 0, 8, "01.02.93", "{Right}{Bksp}{Esc}", "01.02.93", 2, key_esc, 1},
    {"date delete beeps", 'd', 0, 8, "01.02.93", "{Del}{Esc}", "01.02.93", 1, key_esc, 1},
    {"date right skips the point", 'd', 0, 8, "01.02.93", "{Right}{Right}{Esc}", "01.02.93", 4, key_esc, 0},
    {"date left skips the point", 'd', 0, 8, "01.02.93", "{Right}{Right}{Left}{Esc}", "01.02.93", 2, key_esc, 0},
    {"date end of width 6", 'd', 0, 6, "01.02.", "{End}{Esc}", "01.02.", 5, key_esc, 0},

    // numbers: calculator-style entry at the right end
    {"decimals", '+', 2, 8, "", "12,5{Esc}", "    12.5", 8, key_esc, 0},
    {"decimals normalised", '+', 2, 8, "", "12,5{Enter}", "   12.50", 8, key_eingabe, 0},
    {"third decimal refused", '+', 2, 8, "", "12,501{Esc}", "   12.50", 8, key_esc, 1},
    {"point refused without decimals", '+', 0, 6, "", "1.{Esc}", "     1", 6, key_esc, 1},
    {"clear on first key, two places", '+', 12, 8, "    3.50", "7{Enter}", "    7.00", 8, key_eingabe, 0},
    {"backspace deletes under the cursor", '+', 2, 8, "   12.50", "{Bksp}{Esc}", "    12.5", 8, key_esc, 0},
    {"delete shifts the digits right", '+', 0, 6, "  1234", "{Left}{Del}{Esc}", "   124", 5, key_esc, 0},
    {"home lands left of the digits", '+', 2, 8, "   12.50", "{Home}{Esc}", "   12.50", 3, key_esc, 0},
    {"left stops at the blanks", '+', 0, 6, "    12", "{Left}{Left}{Left}{Esc}", "    12", 4, key_esc, 1},
    {"ctrl+end blanks to the left", '+', 2, 8, "   12.50", "{Left}{Left}{Ctrl+End}{Esc}", "      50", 6, key_esc, 0},
    {"a sign in a + field", '+', 0, 6, "", "1-{Esc}", "     1", 6, key_esc, 1},
    {"whole numbers right-aligned", '+', 0, 6, "12", "{Esc}", "    12", 6, key_esc, 0},
    {"full field refuses digits", '+', 0, 4, "1234", "5{Esc}", "1234", 4, key_esc, 1},
    {"overtype at the end turns insert on", '+', 0, 4, "  12", "{Ins}99{Esc}", " 199", 4, key_esc, 0},
    {"sign goes in front", '-', 0, 6, "", "12-{Enter}", "   -12", 6, key_eingabe, 0},
    {"sign replaces a sign", '-', 0, 6, "   -12", "+{Enter}", "   +12", 6, key_eingabe, 0},
    {"sign replaces a leading zero", '-', 0, 6, "012345", "-{Esc}", "-12345", 6, key_esc, 0},
    {"no room for a sign", '-', 0, 6, "123456", "-{Esc}", "123456", 6, key_esc, 1},
    {"minus field with decimals", '-', 2, 8, "", "3,5-{Enter}", "   -3.50", 8, key_eingabe, 0},
};

class InputFieldKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(InputFieldKeys, LeaveTheTextCursorAndEndingKey) {
    const EditCase& c = GetParam();
    const EditResult r = edit(c);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.data, c.text);
    EXPECT_EQ(r.screen, c.text);
    EXPECT_EQ(r.pos, c.pos);
    EXPECT_EQ(r.last_key, c.last_key);
    EXPECT_EQ(r.beeps, c.beeps);
    EXPECT_EQ(r.attr, colour_table_colour[10 + 2]) << "a field that is left is drawn in its idle colour";
}

INSTANTIATE_TEST_SUITE_P(Editor, InputFieldKeys, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
    return n;
});

TEST(InputField, TooManyIntegerDigitsShowMessage9990AndKeepTheFocus) {
    const std::string messages = DialogPc::installer_messages();
    DialogPc pc(&messages);
    std::string box;
    EditResult r;
    const int status = pc.run_panel(
        [&] {
            window_create("W", kTop, kLeft, kTop + 8, kLeft + 40, 1);
            fields_allocate("W", 1);
            static char data[9] = "";
            field_define("W", 1, kRow, kColumn, 1, 8, '+', 2, data, 1, 8);
            window_show("W", 1);
            dialog_run("W", data);
            r.data = data;
            r.last_key = pm_last_key();
        },
        "123456{Enter}{Enter}{Esc}",
        [&] {
            // The wait after Enter: the error box stands in "ERROR" (rows 14 to 24, columns 35 to 75).
            const std::string row = pc.text(14 + 3, 35 + 2, 37);
            if (row.rfind("Die Zahl", 0) == 0) box = row;
        });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(box, "Die Zahl hat zu viele Stellen vor dem");
    EXPECT_EQ(r.data, "  123456");
    EXPECT_EQ(r.last_key, key_esc);
    EXPECT_EQ(pc.beeps(), 1) << "the error box's tone";
}

// Three fields; field 2 holds "two", field 3 "three". Returns the ending field.
struct ThreeFields {
    int ending = 0;
    uint16_t last_key = 0;
    int cursor_row = 0, cursor_column = 0;
};

ThreeFields three_fields(const std::string& keys, int enter_advances) {
    DialogPc pc;
    ThreeFields r;
    const int status = pc.run_panel(
        [&] {
            window_create("W", 3, 5, 15, 60, 1);
            fields_allocate("W", 3);
            static char data[3 * 11];
            std::memset(data, 0, sizeof data);
            std::strcpy(data + 11, "two");
            std::strcpy(data + 22, "three");
            for (int i = 0; i < 3; ++i) field_define("W", i + 1, 3 + 2 * i, 5, 1, 10, 'a', 0, data + 11 * i, 1, 10);
            window_show("W", 1);
            r.ending = dialog_run("W", data);
            r.last_key = pm_last_key();
            Window* w = window_find("W", nullptr);
            r.cursor_row = w->cursor_row;
            r.cursor_column = w->cursor_column;
        },
        keys, nullptr, enter_advances);
    EXPECT_EQ(status, 0);
    return r;
}

TEST(InputField, EnterAdvancesMovesToTheNextFieldUntilTheLast) {
    ThreeFields r = three_fields("{Enter}{Enter}{Enter}", 1);
    EXPECT_EQ(r.ending, 3);
    EXPECT_EQ(r.last_key, key_eingabe);
    r = three_fields("{Enter}", 0);
    EXPECT_EQ(r.ending, 1) << "without enter_advances Enter ends the dialog at once";
}

TEST(InputField, ShiftTabTwiceGoesToPositionOneThenToThePreviousField) {
    const ThreeFields r = three_fields("{Tab}{End}{BackTab}{BackTab}{Esc}", 0);
    EXPECT_EQ(r.ending, 1);
    EXPECT_EQ(r.cursor_row, 3);
    EXPECT_EQ(r.cursor_column, 5);
    const ThreeFields once = three_fields("{Tab}{End}{BackTab}{Esc}", 0);
    EXPECT_EQ(once.ending, 2);
    EXPECT_EQ(once.cursor_column, 5);
}

TEST(InputField, UpAndDownMoveBetweenFields) {
    const ThreeFields r = three_fields("{Down}{Down}{Up}{Esc}", 0);
    EXPECT_EQ(r.ending, 2);
    EXPECT_EQ(r.cursor_row, 5);
}

}  // namespace
}  // namespace paneltest
