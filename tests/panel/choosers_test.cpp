// The list choosers that callers use as one call: picking a line into a text, viewing
// read-only lines, and resetting a mark that Enter set in a multiple-choice list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panel/core/keys.h"
#include "panel/dialog_pc.h"
#include "platform/seam/crt.h"

namespace paneltest {
namespace {

constexpr int kLength = 11;

const char* lines(int count) {
    static char texts[12 * kLength];
    std::memset(texts, 0, sizeof texts);
    for (int i = 0; i < count; ++i) std::snprintf(texts + i * kLength, kLength, "Zeile %02d", (i + 1) % 100);
    return texts;
}

struct Pick {
    std::string dest;
    uint16_t last_key = 0;
    bool window_left = true;
    std::string shown;  // the first item line while the list waits
};

// A numbered list of `count` lines, 10 wide, in window "P" (rows 4 to 12, columns 10
// to 40), picked from by pick_from_list.
Pick pick(int count, const std::string& keys) {
    DialogPc pc;
    Pick p;
    const int status = pc.run_panel(
        [&] {
            window_create("P", 4, 10, 12, 40, 1);
            window_fkeys("P", "11000000000000");
            fields_allocate("P", 1);
            field_define("P", 1, 2, 4, count, 10, 's', 0, lines(count), count, kLength);
            char dest[40] = "vorher";
            pick_from_list("P", dest);
            p.dest = dest;
            p.last_key = pm_last_key();
            p.window_left = window_query("P", 0) == 1;
        },
        keys,
        [&] {
            if (p.shown.empty()) p.shown = pc.text(4 + 2, 10 + 4, 13);
        });
    EXPECT_EQ(status, 0);
    return p;
}

TEST(PickFromList, CopiesTheChosenLineWithoutItsNumberAndClosesTheWindow) {
    const Pick p = pick(3, "{Down}{KPEnter}");
    EXPECT_EQ(p.shown, "1. Zeile 01  ");
    EXPECT_EQ(p.dest, "Zeile 02  ");
    EXPECT_EQ(p.last_key, key_eingabe);
    EXPECT_FALSE(p.window_left);
}

TEST(PickFromList, EscLeavesTheDestinationAsItWas) {
    const Pick p = pick(3, "{Esc}");
    EXPECT_EQ(p.dest, "vorher");
    EXPECT_EQ(p.last_key, key_esc);
    EXPECT_FALSE(p.window_left);
}

TEST(PickFromList, UnnumberedLinesAreCopiedWhole) {
    // Twelve lines do not fit into the window's rows: no numbers, the whole width.
    DialogPc pc;
    std::string dest;
    const int status = pc.run_panel(
        [&] {
            window_create("P", 4, 10, 16, 40, 1);
            window_fkeys("P", "11000000000000");
            fields_allocate("P", 1);
            // A scrolling list's window owns its item texts.
            auto* items = static_cast<char*>(rt_malloc(12 * kLength));
            std::memcpy(items, lines(12), 12 * kLength);
            field_define("P", 1, 2, 4, 12, 10, 's', 0, items, 12, kLength);
            char text[40] = "";
            pick_from_list("P", text);
            dest = text;
        },
        "{Down}{Down}{KPEnter}");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dest, "Zeile 03  ");
}

TEST(TextView, ScrollsTheLinesAndEndsOnAnEnabledKey) {
    DialogPc pc;
    std::vector<std::string> first_rows;
    uint16_t last_key = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("V", 3, 5, 14, 45, 1);
            window_fkeys("V", "01001000000000");
            window_show("V", 1);
            text_view("V", 2, 2, 12, 30, lines(8), 8, kLength);
            last_key = pm_last_key();
            window_close("V");
        },
        "{Down}{Enter}{PgDn}{F3}",
        // The first visible line, below the prompt row and the rule: inner row 4.
        [&] { first_rows.push_back(pc.text(3 + 4, 5 + 2, 8)); });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(first_rows.size(), 4u);
    EXPECT_EQ(first_rows[0], "Zeile 01");
    EXPECT_EQ(first_rows[1], "Zeile 02") << "Down at the bottom edge scrolls by one line";
    EXPECT_EQ(first_rows[2], "Zeile 02") << "Enter is refused";
    EXPECT_EQ(first_rows[3], "Zeile 04") << "PgDn pages on, the last line at the bottom";
    EXPECT_EQ(last_key, 0x3D00);
    EXPECT_EQ(pc.beeps(), 1);
}

TEST(FieldResetMark, AMarkSetByEnterIsClearedAndTheListIsMultipleChoiceAgain) {
    DialogPc pc;
    std::string after_enter, after_reset;
    char type_after_enter = 0, type_after_reset = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("M", 3, 5, 14, 45, 1);
            window_fkeys("M", "11000000000000");
            fields_allocate("M", 1);
            field_define("M", 1, 3, 4, 4, 10, 'x', 0, lines(4), 4, kLength);
            window_show("M", 1);
            char data[5] = "";
            dialog_run("M", data);
            after_enter = data;
            type_after_enter = char(field_query("M", 1, 5));
            field_reset_mark("M", 1, data);
            after_reset = data;
            type_after_reset = char(field_query("M", 1, 5));
        },
        "{Down}{Enter}");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(after_enter, " \x10  ");
    EXPECT_EQ(type_after_enter, 'X');
    EXPECT_EQ(after_reset, "    ");
    EXPECT_EQ(type_after_reset, 'x');
}

}  // namespace
}  // namespace paneltest
