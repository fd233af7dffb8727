// Window content: text lines, titles, F-key lines and text slots.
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

// A framed window "W" at rows 2 to 12, columns 1 to 41: inner 9 rows by 39 columns,
// inner row r on screen row r + 2, inner column c on screen column c + 1.
void framed_window() { window_create("W", 2, 1, 12, 41, 1); }

TEST(WindowText, LineBreaksContinueAtTheSameColumn) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        window_text("W", 4, 5, "ab", 1);  // hidden: into the cell buffer
        window_show("W", 1);
        window_text("W", 3, 5, "x\n\ny", 1);  // displayed: onto the screen
        EXPECT_EQ(pc.cell(5, 6), (Cell{'x', colour_table_colour[11]}));
        EXPECT_EQ(pc.text(6, 6, 2), "ab");  // the empty line leaves row 4 as it was
        EXPECT_EQ(pc.cell(7, 6).ch, 'y');
    });
}

TEST(WindowText, EdgeAndFKeyAreaChecks) {
    struct Case {
        const char* what;
        int row, column, length;
        bool fkeys;
        bool fits;
    };
    const Case cases[] = {
        {"37 at column 2", 1, 2, 37, false, true},
        {"38 at column 2", 1, 2, 38, false, true},
        {"39 at column 2", 1, 2, 39, false, false},
        {"bottom row without F-key line", 9, 1, 5, false, true},
        {"bottom row over the F-key line", 9, 1, 5, true, false},
        {"row above the F-key line", 8, 1, 5, true, true},
    };
    for (const Case& c : cases) {
        Pc pc;
        std::string param;
        const int status = run_started(
            pc,
            [&] {
                framed_window();
                if (c.fkeys) window_fkeys("W", "10000000000000");
                window_text("W", c.row, c.column, std::string(std::size_t(c.length), 'x').c_str(), 1);
            },
            &param, 8);
        EXPECT_EQ(status, c.fits ? 0 : status_of(9933)) << c.what;
        if (!c.fits) {
            EXPECT_EQ(param, "W       ") << c.what;
        }
    }
}

TEST(WindowText, DisplayedWindowBelowAnotherEnds9942) {
    Pc pc;
    std::string param;
    EXPECT_EQ(run_started(
                  pc,
                  [&] {
                      window_create("LOW", 1, 1, 5, 20, 1);
                      window_create("HIGH", 20, 50, 24, 70, 1);
                      window_show("LOW", 1);
                      window_show("HIGH", 1);
                      window_text("LOW", 1, 1, "x", 1);
                  },
                  &param, 8),
              status_of(9942));
    EXPECT_EQ(param, "LOW     ");
}

TEST(WindowText, CentredTitlesRulesAndColour) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        window_show("W", 1);
        window_center("W", 2, "abcde", 2);
        EXPECT_EQ(pc.text(4, 2, 39), std::string(17, ' ') + "abcde" + std::string(17, ' '));
        EXPECT_EQ(pc.cell(4, 2).attr, colour_table_colour[12]);
        window_title("W", 3, "Titel");
        EXPECT_EQ(pc.cell(5, 19), (Cell{'T', colour_table_colour[11]}));
        EXPECT_EQ(window_query("W", 8), 3);
        window_title("W", 1, "x");
        EXPECT_EQ(window_query("W", 8), 3);  // the highest title row stays
        window_rule("W", 5);
        EXPECT_EQ(pc.text(7, 2, 39), std::string(39, '\xC4'));
        EXPECT_EQ(pc.cell(7, 2).attr, colour_table_colour[10]);
        window_attr("W", 5, 30, 20, 4);  // cut at the right edge
        EXPECT_EQ(pc.cell(7, 40), (Cell{0xC4, colour_table_colour[14]}));
        EXPECT_EQ(pc.cell(7, 41).ch, 0xBA);
        EXPECT_EQ(pc.cell(7, 41).attr, colour_table_colour[10]);
        window_clear("W");
        EXPECT_EQ(window_query("W", 8), 0);
        EXPECT_EQ(pc.text(4, 2, 39), std::string(39, ' '));
    });
    Pc narrow;
    EXPECT_EQ(run_started(narrow,
                          [&] {
                              framed_window();
                              window_center("W", 1, std::string(38, 'x').c_str(), 1);
                          }),
              status_of(9933));
}

TEST(WindowFKeys, OneLineOfLabelsOnTheBottomRow) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        window_fkeys("W", "11001000000000");
        window_show("W", 1);
        EXPECT_EQ(pc.text(11, 2, 39), " Eingabe  Esc=abbrechen  F3=verlassen  ");
        EXPECT_EQ(pc.cell(11, 2).attr, colour_table_colour[12]);
        EXPECT_EQ(window_query("W", 9), 1);
    });
}

TEST(WindowFKeys, LineCountsByWidth) {
    struct Case {
        const char* mask;
        int width;
        int lines;
        int message;
    };
    const Case cases[] = {
        {"11111111111111", 78, 3, 0}, {"11111111111111", 60, 4, 0},    {"11111111111111", 39, 0, 9932},
        {"00000000000000", 39, 0, 0}, {"00000000001000", 20, 0, 9933},  // the F9 label alone is 25 wide
    };
    for (const Case& c : cases) {
        Pc pc;
        int lines = -1;
        const int status = run_started(pc, [&] {
            window_create("W", 1, 1, 20, c.width + 2, 1);
            window_fkeys("W", c.mask);
            lines = window_query("W", 9);
        });
        EXPECT_EQ(status, status_of(c.message)) << c.mask << " " << c.width;
        if (!c.message) {
            EXPECT_EQ(lines, c.lines) << c.mask << " " << c.width;
        }
    }
}

TEST(WindowFKeys, LinesKeepTheirOrderUpwardAndF7F8UseRole6) {
    Pc pc;
    run_started(pc, [&] {
        window_create("W", 1, 1, 20, 62, 1);  // inner width 60
        window_fkeys("W", "11111111111111");
        window_show("W", 1);
        // 9+15+10+15 | 14+20+18 | 20+11+10 | 25+14+16
        EXPECT_EQ(pc.text(16, 2, 49), " Eingabe  Esc=abbrechen  F1=Hilfe  F2=erw. Hilfe ");
        EXPECT_EQ(pc.text(17, 2, 14), " F3=verlassen ");
        EXPECT_EQ(pc.text(18, 2, 20), std::string(" F6=Sprung vorwärts "_cp));
        EXPECT_EQ(pc.text(19, 2, 25), std::string(" F9=Hilfetext für Tasten "_cp));
        EXPECT_EQ(pc.cell(19, 2).attr, colour_table_colour[16]);
    });
    Pc only;
    run_started(only, [&] {
        framed_window();
        window_fkeys("W", "00000000110000");
        window_show("W", 1);
        EXPECT_EQ(only.text(11, 2, 21), std::string(" F7=rückw.  F8=vorw. "_cp));
        EXPECT_EQ(only.cell(11, 2).attr, colour_table_colour[16]);
    });
}

TEST(WindowFKeys, HelpNameSwitchesF1On) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        window_fkeys("W", "10000000000000");
        window_help("W", "HILFE");
        window_show("W", 1);
        EXPECT_EQ(pc.text(11, 2, 19), " Eingabe  F1=Hilfe ");
        EXPECT_STREQ(window_find("W", nullptr)->help_name, "HILFE");
    });
}

TEST(WindowFKeys, ANewMaskReplacesTheWholeOldOneEvenWhenShorter) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        window_fkeys("W", "11001000000000");
        window_fkeys("W", "01");  // positions beyond its end are off
        window_show("W", 1);
        EXPECT_EQ(pc.text(11, 2, 39), " Esc=abbrechen                         ");
        EXPECT_EQ(std::string(window_find("W", nullptr)->fkey_mask, 14), std::string("01") + std::string(12, '\0'));
    });
}

TEST(TextSlots, DefineRedefineWriteAndQuery) {
    Pc pc;
    run_started(pc, [&] {
        framed_window();
        slot_define("W", 'a', 2, 3, 10, 2);
        slot_define("W", 'a', 4, 5, 6, 1);  // the same key replaces the slot
        EXPECT_EQ(slot_query("W", 'a', 0), 1);
        EXPECT_EQ(slot_query("W", 'a', 1), 4);
        EXPECT_EQ(slot_query("W", 'a', 2), 5);
        EXPECT_EQ(slot_query("W", 'a', 3), 1);
        EXPECT_EQ(slot_query("W", 'a', 4), 6);
        EXPECT_EQ(slot_query("W", 'b', 0), 0);
        EXPECT_EQ(slot_query("NONE", 'a', 0), 0);
        window_show("W", 1);
        window_text("W", 4, 5, "xxxxxxxxxx", 2);
        slot_text("W", 'a', "Hallo");
        EXPECT_EQ(pc.text(6, 6, 10), "Hallo xxxx");
        EXPECT_EQ(pc.cell(6, 6).attr, colour_table_colour[11]);
        slot_text("W", 'a', "längerer Text"_cp);  // not cut to the slot
        EXPECT_EQ(pc.text(6, 6, 13), std::string("längerer Text"_cp));
    });
    struct Case {
        const char* what;
        void (*body)();
        int message;
    };
    const Case cases[] = {
        {"tenth key",
         [] {
             for (char k = '1'; k <= '9' + 1; ++k) slot_define("W", k, 1, 1, 1, 1);
         },
         9961},
        {"unknown key",
         [] {
             slot_define("W", 'a', 1, 1, 1, 1);
             slot_text("W", 'b', "x");
         },
         9961},
        {"no slots", [] { slot_text("W", 'b', "x"); }, 9961},
        {"missing slot query", [] { slot_query("W", 'b', 1); }, 9963},
        {"slot item 5",
         [] {
             slot_define("W", 'a', 1, 1, 1, 1);
             slot_query("W", 'a', 5);
         },
         9980},
        {"missing window query", [] { slot_query("NONE", 'a', 1); }, 9953},
        {"define in missing window", [] { slot_define("NONE", 'a', 1, 1, 1, 1); }, 9952},
        {"text in missing window", [] { window_text("NONE", 1, 1, "x", 1); }, 9954},
        {"help in missing window", [] { window_help("NONE", "x"); }, 9955},
    };
    for (const Case& c : cases) {
        Pc fails;
        EXPECT_EQ(run_started(fails,
                              [&] {
                                  framed_window();
                                  c.body();
                              }),
                  status_of(c.message))
            << c.what;
    }
}

}  // namespace
