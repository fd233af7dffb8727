// Fields: definitions, numbering, width cuts, scrolling lists, the window cursor
// on a field, list reloads, fast keys and the action-bar pull-downs.
#include <cstring>
#include <string>

#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "pc.h"
#include "platform/seam/cp437.h"

namespace {

using paneltest::Cell;
using paneltest::Pc;
using paneltest::run_started;
using paneltest::status_of;

const char items[12][8] = {"eins",   "zwei", "drei", "vier", "fuenf", "sechs",
                           "sieben", "acht", "neun", "zehn", "elf",   "zwoelf"};

// "W": framed, rows 1 to 17, columns 1 to 80: inner 15 rows by 78 columns; inner
// row r is screen row r + 1, inner column c screen column c + 1.
void big_window(const char* mask) {
    window_create("W", 1, 1, 17, 80, 1);
    if (mask) window_fkeys("W", mask);
}

TEST(FieldDefine, SingleShortListIsNumbered) {
    for (const bool second_field : {false, true}) {
        Pc pc;
        run_started(pc, [&] {
            big_window(nullptr);
            window_show("W", 1);
            static char text[11];
            fields_allocate("W", second_field ? 2 : 1);
            field_define("W", 1, 3, 5, 5, 10, 's', 0, items[0], 5, 8);
            if (second_field) field_define("W", 2, 10, 5, 1, 10, 'A', 0, text, 1, 10);
            for (int i = 0; i < 5; ++i) {
                const std::string want = second_field ? std::string(items[i]) : std::to_string(i + 1) + ". " + items[i];
                EXPECT_EQ(pc.text(4 + i, 6, int(want.size())), want);
                EXPECT_EQ(pc.cell(4 + i, 6).attr, colour_table_colour[12]);
            }
            EXPECT_EQ(field_query("W", 1, 4), second_field ? 8 : 11);
        });
    }
    Pc ten;
    run_started(ten, [&] {
        big_window(nullptr);
        window_show("W", 1);
        fields_allocate("W", 1);
        field_define("W", 1, 2, 5, 10, 10, 's', 0, items[0], 10, 8);
        EXPECT_EQ(ten.text(3, 6, 4), "eins");
    });
}

TEST(FieldDefine, WidthCuts) {
    Pc pc;
    run_started(pc, [&] {
        window_create("W", 1, 1, 17, 37, 1);  // inner width 35
        static char text[31];
        static const char long_items[2][20] = {"a", "b"};
        fields_allocate("W", 3);
        field_define("W", 1, 3, 2, 2, 30, 'm', 0, long_items[0], 2, 20);
        field_define("W", 2, 6, 10, 1, 30, 'A', 0, text, 1, 30);
        field_define("W", 3, 8, 10, 2, 30, 't', 0, long_items[0], 2, 20);
        EXPECT_EQ(field_query("W", 1, 4), 20);  // the item length
        EXPECT_EQ(field_query("W", 2, 4), 24);  // 35 - 10 - 1
        EXPECT_EQ(field_query("W", 3, 4), 20);
        EXPECT_EQ(window_find("W", nullptr)->narrowest_field, 20);
        EXPECT_EQ(field_query("W", 2, 5), 'A');
        EXPECT_EQ(field_query("W", 2, 3), 1);
        EXPECT_EQ(field_query("W", 4, 0), 0);
        EXPECT_EQ(field_query("NONE", 1, 0), 0);
    });
}

TEST(FieldDefine, LayoutCheckAgainstTitlesAndFKeyLines) {
    struct Case {
        const char* what;
        int title_row;
        bool action_bar;
        int row;
        int height;
        bool fits;
    };
    const Case cases[] = {
        {"row 2 below a title on row 1", 1, false, 2, 1, false},
        {"row 3 below a title on row 1", 1, false, 3, 1, true},
        {"row 3 with an action bar", 1, true, 3, 1, false},
        {"row 4 with an action bar", 1, true, 4, 1, true},
        {"row 1 without a title", 0, false, 1, 1, false},
        {"last line just above the row above the F-key line", 0, false, 12, 2, true},
        {"input field on the row above the F-key line", 0, false, 14, 1, false},
    };
    for (const Case& c : cases) {
        Pc pc;
        std::string param;
        const int status = run_started(
            pc,
            [&] {
                big_window("11000000000000");  // one F-key line on row 15
                if (c.action_bar) actions_allocate("W", 1);
                if (c.title_row) window_title("W", c.title_row, "Titel");
                static char text[11];
                fields_allocate("W", 1);
                field_define("W", 1, c.row, 5, c.height, 10, c.height == 1 ? 'A' : 's', 0,
                             c.height == 1 ? text : items[0], c.height == 1 ? 1 : 2, c.height == 1 ? 10 : 8);
            },
            &param, 8);
        EXPECT_EQ(status, c.fits ? 0 : status_of(9932)) << c.what;
        if (!c.fits) {
            EXPECT_EQ(param, "W       ") << c.what;
        }
    }
}

TEST(FieldDefine, ScrollingListWithPromptRuleAndMarks) {
    Pc pc;
    run_started(pc, [&] {
        big_window("11001000000000");
        fields_allocate("W", 1);
        field_define("W", 1, 5, 3, 12, 20, 's', 0, items[0], 12, 8);
        window_show("W", 1);
        const Window* w = window_find("W", nullptr);
        EXPECT_EQ(w->list_mode, 2);
        EXPECT_EQ(field_query("W", 1, 1), 7);
        EXPECT_EQ(field_query("W", 1, 3), 8);
        EXPECT_EQ(pc.text(6, 67, 8), "Weiter: ");
        EXPECT_EQ(pc.cell(6, 67).attr, colour_table_colour[11]);
        EXPECT_EQ(pc.text(7, 2, 78), std::string(78, '\xC4'));
        EXPECT_EQ(pc.text(8, 4, 4), "    ");  // a scrolling list is drawn by its editor
        EXPECT_EQ(pc.text(16, 2, 59),
                  " Eingabe  Esc=abbrechen  F3=verlassen " + std::string(" F7=rückw.  F8=vorw. "_cp));
        EXPECT_EQ(pc.cell(16, 2).attr, colour_table_colour[16]);
        // Marks on the prompt row: items hidden below only, then on both sides, then above only.
        Window* wm = window_find("W", nullptr);
        list_scroll_marks(wm, 6, 1, 1, 12, 8);
        EXPECT_EQ(pc.text(6, 75, 3), " \x20\x19");
        list_scroll_marks(wm, 6, 3, 1, 12, 8);
        EXPECT_EQ(pc.text(6, 75, 3), "\x18 \x19");
        EXPECT_EQ(pc.cell(6, 75).attr, colour_table_colour[12]);
        list_scroll_marks(wm, 6, 12, 8, 12, 8);
        EXPECT_EQ(pc.text(6, 75, 3), "\x18  ");
    });
}

TEST(FieldDefine, ScrollingListFailures) {
    struct Case {
        const char* what;
        const char* mask;
        int number;
        int format;
        int message;
    };
    const Case cases[] = {
        {"as field 2", "11001000000000", 2, 0, 9964},
        {"without F-key mask", nullptr, 1, 0, 9935},
        {"no room below the headings", "11001000000000", 1, 8, 9933},
        {"heading lines make it scroll", "11001000000000", 1, 1, 0},
    };
    for (const Case& c : cases) {
        Pc pc;
        const int status = run_started(pc, [&] {
            big_window(c.mask);
            static char text[11];
            fields_allocate("W", 2);
            if (c.number == 2) field_define("W", 1, 2, 40, 1, 10, 'A', 0, text, 1, 10);
            field_define("W", c.number, 5, 3, c.format ? 4 : 12, 20, 's', c.format, items[0], 12, 8);
            if (c.format) {
                EXPECT_EQ(window_find("W", nullptr)->list_mode, 1);
                EXPECT_EQ(field_query("W", 1, 1), 5 + c.format + 2);
            }
        });
        EXPECT_EQ(status, status_of(c.message)) << c.what;
    }
}

TEST(FieldDefine, OtherFailures) {
    struct Case {
        const char* what;
        void (*body)();
        int message;
    };
    const Case cases[] = {
        {"number above the fields",
         [] {
             fields_allocate("W", 1);
             field_define("W", 2, 3, 3, 1, 5, 'A', 0, "", 1, 5);
         },
         9961},
        {"unknown type",
         [] {
             fields_allocate("W", 1);
             field_define("W", 1, 3, 3, 1, 5, 'X', 0, "", 1, 5);
         },
         9980},
        {"missing window", [] { fields_allocate("NONE", 1); }, 9952},
        {"query item 8",
         [] {
             fields_allocate("W", 1);
             field_define("W", 1, 3, 3, 1, 5, 'a', 0, "", 1, 5);
             field_query("W", 1, 8);
         },
         9980},
        {"query missing field", [] { field_query("W", 1, 1); }, 9963},
        {"focus beyond", [] { field_focus("W", 1); }, 9961},
        {"refresh two fields",
         [] {
             fields_allocate("W", 2);
             list_refresh("W", 1, 0, 3);
         },
         9964},
        {"fast keys missing window", [] { fast_keys_allocate("NONE", 1); }, 9958},
        {"action beyond the bar",
         [] {
             actions_allocate("W", 1);
             action_define("W", 2, 2, "Datei", "PD", "", 1, 5);
         },
         9960},
    };
    for (const Case& c : cases) {
        Pc pc;
        EXPECT_EQ(run_started(pc,
                              [&] {
                                  big_window(nullptr);
                                  c.body();
                              }),
                  status_of(c.message))
            << c.what;
    }
}

TEST(FieldGoto, FirstOrLastLineAndTheHardwareCursor) {
    Pc pc;
    run_started(pc, [&] {
        big_window(nullptr);
        static char number[7];
        fields_allocate("W", 2);
        field_define("W", 1, 3, 5, 5, 10, 'm', 0, items[0], 5, 8);
        field_define("W", 2, 10, 20, 1, 6, '+', 0, number, 1, 6);
        window_show("W", 1);
        Window* w = window_find("W", nullptr);
        field_goto(w, 1, 2);
        EXPECT_EQ(w->cursor_row, 7);
        EXPECT_EQ(field_query("W", 1, 7), 5);
        field_goto(w, 2, 1);
        EXPECT_EQ(w->cursor_row, 10);
        EXPECT_EQ(w->cursor_column, 25);  // a "+" field keeps the cursor at its right end
        const auto view = vpc::screen_view(*pc.m);
        EXPECT_EQ(view.cursor_row, 10);  // screen row 11, counted from 0
        EXPECT_EQ(view.cursor_col, 25);
        field_focus("W", 1);
        EXPECT_EQ(w->cursor_row, 3);
        EXPECT_EQ(field_query("W", 1, 7), 1);
    });
    Pc scrolling;
    run_started(scrolling, [&] {
        big_window("11001000000000");
        fields_allocate("W", 1);
        field_define("W", 1, 5, 3, 12, 20, 's', 0, items[0], 12, 8);
        Window* w = window_find("W", nullptr);
        field_goto(w, 1, 2);
        EXPECT_EQ(w->cursor_row, 7);
        EXPECT_EQ(field_query("W", 1, 7), 1);
    });
}

TEST(ListRefresh, CurrentItemStaysOnScreenWithoutEmptyLines) {
    Pc pc;
    run_started(pc, [&] {
        big_window("11001000000000");
        fields_allocate("W", 1);
        field_define("W", 1, 5, 3, 12, 20, 's', 0, items[0], 12, 8);  // scrolling: 8 lines from row 7
        window_show("W", 1);
        Window* w = window_find("W", nullptr);
        const int first = field_query("W", 1, 1);
        w->fields[0].current_item = 6;
        w->cursor_row = int16_t(first + 5);
        list_refresh("W", 1, 0, 3);
        EXPECT_EQ(field_query("W", 1, 7), 3);
        EXPECT_EQ(w->cursor_row, first + 2);
        EXPECT_EQ(w->fields[0].item_count, 3);
        list_refresh("W", 2, 10, 12);
        EXPECT_EQ(field_query("W", 1, 7), 10);
        EXPECT_EQ(w->cursor_row, first + field_query("W", 1, 3) - 1);
        list_refresh("W", 0, 1, 12);
        EXPECT_EQ(w->cursor_row, first);
    });
}

TEST(FastKeysAndActions, PullDownGeometry) {
    Pc pc;
    run_started(pc, [&] {
        static const char entries[3][8] = {"Neu", "Laden", "Ende"};
        window_create("W", 2, 5, 20, 70, 1);
        actions_allocate("W", 2);
        action_define("W", 1, 2, "Datei", "PD1", entries[0], 3, 8);
        EXPECT_EQ(window_query("PD1", 1), 4);
        EXPECT_EQ(window_query("PD1", 3) + 2, 7);
        EXPECT_EQ(window_query("PD1", 4), 17);
        EXPECT_EQ(window_query("PD1", 5), 2);  // over a type-1 window
        EXPECT_EQ(field_query("PD1", 1, 5), 'p');
        EXPECT_EQ(field_query("PD1", 2, 1), 5);
        EXPECT_EQ(window_query("W", 7), 2);
        Window* w = window_find("W", nullptr);
        EXPECT_EQ(w->actions[0].column, 1);
        EXPECT_EQ(w->actions[0].width, 7);
        EXPECT_STREQ(w->actions[0].pulldown, "PD1");
        EXPECT_EQ(std::string(w->action_marks, 30), std::string(30, '1'));
        window_show("PD1", 1);
        EXPECT_EQ(pc.text(5, 7, 7), "1. Neu ");
        EXPECT_EQ(pc.text(8, 5, 17), std::string(17, '\xC4'));
        EXPECT_EQ(pc.text(9, 7, 14), "Esc=abbrechen ");
        window_show("PD1", 0);
        window_show("W", 1);
        EXPECT_EQ(pc.text(3, 7, 5), "Datei");
        EXPECT_EQ(pc.cell(3, 7).attr, colour_table_colour[16]);
        EXPECT_EQ(pc.cell(3, 60).attr, colour_table_colour[16]);
        window_show("W", 0);
        actions_allocate("W", 0);  // destroys the pull-downs
        EXPECT_EQ(window_query("PD1", 0), 0);

        static const uint16_t keys[2] = {0x3F00, 'q'};
        static const uint16_t codes[2] = {11, 12};
        fast_keys_allocate("W", 2);
        fast_keys_set("W", keys, codes);
        EXPECT_EQ(window_query("W", 10), 2);
        EXPECT_EQ(w->fast_codes[1], 12);
        window_destroy("W");
        EXPECT_EQ(window_query("W", 0), 0);
    });
}

}  // namespace
