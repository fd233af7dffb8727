// Windows: geometry, frames, showing and hiding over each other.
#include <string>

#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "pc.h"

namespace {

using paneltest::Pc;
using paneltest::run_started;
using paneltest::status_of;

// Runs each rectangle in its own Pc and reads the resolved geometry back through window_query:
// items 1 and 2 are the top row and left column, 3 and 4 the height and width inside the frame, 5
// the frame type. The outer status of 0 shows that the body ended without a message.
TEST(WindowGeometry, CoordinateRuleAndFrames) {
    struct Case {
        int top, left, bottom, right, frame;
        int want_top, want_left, inner_height, inner_width, want_frame;
    };
    // A coordinate of zero or less counts back from the last row or column: 25 or 80 is added, so
    // top -2 becomes 23 and left -9 becomes 71. Inner size is last minus first plus one, less two
    // with a frame: rows 9 to 19 are 11, leaving 9, and columns 7 to 47 are 41, leaving 39.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 25, 1, 1, 80, 0},    // a one-row window on the last row
        {1, -9, 1, 0, 0, 1, 71, 1, 10, 0},   // left -9 is column 71
        {9, 7, 19, 47, 1, 9, 7, 9, 39, 1},   // framed: 9 by 39 inside
        {-2, 1, 0, 80, 4, 23, 1, 1, 78, 4},  // three rows framed
        {1, 1, 25, 80, 6, 1, 1, 23, 78, 6},
    };
    for (const Case& c : cases) {
        // Creating a name that exists changes nothing, so reusing "W" works only if each case
        // starts without one.
        Pc pc;
        EXPECT_EQ(run_started(pc,
                              [&] {
                                  window_create("W", c.top, c.left, c.bottom, c.right, c.frame);
                                  EXPECT_EQ(window_query("W", 1), c.want_top);
                                  EXPECT_EQ(window_query("W", 2), c.want_left);
                                  EXPECT_EQ(window_query("W", 3), c.inner_height);
                                  EXPECT_EQ(window_query("W", 4), c.inner_width);
                                  EXPECT_EQ(window_query("W", 5), c.want_frame);
                              }),
                  0)
            << c.top << "," << c.left;
    }
}

TEST(WindowGeometry, FramedWindowCellsAndFrameCharacters) {
    Pc pc;
    run_started(pc, [&] {
        window_create("W", 9, 7, 19, 47, 1);
        window_show("W", 1);
        // The 11 x 41 cells of the buffer are all on the screen now.
        const uint8_t frame = colour_table_colour[10];
        // Cells are addressed by one-based row and column. The codes are the double-line box
        // characters of code page 437, and the blank interior has the same colour as the frame.
        EXPECT_EQ(pc.cell(9, 7), (paneltest::Cell{0xC9, frame}));
        EXPECT_EQ(pc.cell(9, 47), (paneltest::Cell{0xBB, frame}));
        EXPECT_EQ(pc.cell(19, 7), (paneltest::Cell{0xC8, frame}));
        EXPECT_EQ(pc.cell(19, 47), (paneltest::Cell{0xBC, frame}));
        for (int c = 8; c <= 46; ++c) EXPECT_EQ(pc.cell(9, c).ch, 0xCD);
        for (int r = 10; r <= 18; ++r) {
            EXPECT_EQ(pc.cell(r, 7).ch, 0xBA);
            EXPECT_EQ(pc.cell(r, 47).ch, 0xBA);
            for (int c = 8; c <= 46; ++c) EXPECT_EQ(pc.cell(r, c), (paneltest::Cell{' ', frame}));
        }
        // One row below and one column right of the window must still be blank, so the frame was
        // not drawn too far.
        EXPECT_EQ(pc.cell(20, 7).ch, ' ');
        EXPECT_EQ(pc.cell(10, 48).ch, ' ');
    });
}

TEST(WindowGeometry, RectangleOutsideTheScreenEnds9934) {
    struct Case {
        int top, left, bottom, right;
    };
    // The first two cases pass the last row or column by one. The negative ones stay off the
    // screen even after counting back: -30 + 25 is -5 and -90 + 80 is -10.
    for (const Case c : {Case{1, 1, 26, 80}, Case{1, 1, 25, 81}, Case{-30, 1, 5, 10}, Case{1, -90, 5, 10}}) {
        Pc pc;
        std::string param;
        EXPECT_EQ(run_started(
                      pc, [&] { window_create("OUTSIDE", c.top, c.left, c.bottom, c.right, 1); }, &param),
                  status_of(9934));
        // The message parameter is the window name padded with blanks to 12 characters.
        EXPECT_EQ(param, "OUTSIDE     ");
    }
}

TEST(WindowGeometry, AutomaticFrameAlternatesWithTheTopWindow) {
    struct Case {
        int below;
        int want;
    };  // frame type of the window displayed, -2 none
    // Frame -1 gives type 2 only above a shown window of type 1; with no window, or one of type 0,
    // 2 or 3 below, it gives type 1.
    for (const Case c : {Case{-2, 1}, Case{1, 2}, Case{2, 1}, Case{0, 1}, Case{3, 1}}) {
        Pc pc;
        run_started(pc, [&] {
            if (c.below != -2) {
                window_create("BELOW", 1, 1, 10, 40, c.below);
                window_show("BELOW", 1);
            }
            window_create("AUTO", 2, 2, 8, 30, -1);
            // AUTO is never shown: the type is already settled when the window is created.
            EXPECT_EQ(window_query("AUTO", 5), c.want) << c.below;
        });
    }
}

TEST(WindowGeometry, ExistingNameLeavesTheWindowUntouched) {
    Pc pc;
    run_started(pc, [&] {
        window_create("W", 2, 3, 10, 30, 1);
        window_create("W", 5, 5, 6, 6, 0);
        EXPECT_EQ(window_query("W", 1), 2);
        // The first window's inner width, 30 - 3 + 1 - 2 = 26, shows that the second call did not
        // resize it.
        EXPECT_EQ(window_query("W", 4), 26);
        EXPECT_EQ(window_query("W", 5), 1);
    });
}

TEST(WindowShow, EveryHideRestoresTheScreenExactly) {
    Pc pc;
    run_started(pc, [&] {
        // A patterned background makes a cell that is restored wrongly stand out, which a blank
        // screen could hide.
        pc.paint_pattern();
        const auto original = pc.screen();
        window_create("A", 3, 5, 15, 50, 1);
        window_create("B", 10, 30, 20, 70, 2);
        // C covers all 25 by 80 cells, so hiding it has to bring back the whole screen, including
        // the overlap of A and B.
        window_create("C", 1, 1, 25, 80, 0);
        window_show("A", 1);
        const auto with_a = pc.screen();
        EXPECT_EQ(pc.cell(3, 5).ch, 0xC9);
        window_show("B", 1);
        const auto with_b = pc.screen();
        EXPECT_EQ(pc.cell(10, 30).ch, 0xC9);
        window_show("B", 1);  // already shown: nothing changes
        EXPECT_EQ(pc.screen(), with_b);
        window_show("C", 1);
        window_show("C", 0);
        EXPECT_EQ(pc.screen(), with_b);
        window_show("B", 0);
        EXPECT_EQ(pc.screen(), with_a);
        window_show("B", 0);  // already hidden
        EXPECT_EQ(pc.screen(), with_a);
        window_show("A", 0);
        EXPECT_EQ(pc.screen(), original);
        // B now stands on the bare pattern instead of on A. Hiding it must give the pattern back,
        // so the cells beneath have to be saved at each showing, not kept from the first.
        window_show("B", 1);  // B keeps its picture
        EXPECT_EQ(pc.cell(10, 30).ch, 0xC9);
        window_show("B", 0);
        EXPECT_EQ(pc.screen(), original);
    });
}

TEST(WindowShow, HidingAWindowExactlyUnderAnother) {
    Pc pc;
    run_started(pc, [&] {
        pc.paint_pattern();
        const auto original = pc.screen();
        window_create("A", 5, 10, 12, 40, 1);
        window_text("A", 2, 2, "picture of A", 1);
        window_create("B", 5, 10, 12, 40, 2);
        window_text("B", 2, 2, "picture of B", 1);
        window_show("A", 1);
        const auto with_a = pc.screen();
        window_show("B", 1);
        const auto with_b = pc.screen();
        // A may be hidden although B is above it, because both have the same rectangle; nothing
        // visible changes.
        window_show("A", 0);
        EXPECT_EQ(pc.screen(), with_b);
        // B was shown over A, yet the pattern must appear here and not A's picture, as A has been
        // hidden meanwhile.
        window_show("B", 0);
        EXPECT_EQ(pc.screen(), original);
        window_show("A", 1);
        EXPECT_EQ(pc.screen(), with_a);
        // Text position 2, 2 counts inside the frame, so it lands on screen row 5 + 2 and column
        // 10 + 2.
        EXPECT_EQ(pc.text(7, 12, 12), "picture of A");
    });
}

TEST(WindowShow, HidingAPartlyCoveredWindowEnds9943) {
    Pc pc;
    std::string param;
    EXPECT_EQ(run_started(
                  pc,
                  [&] {
                      window_create("A", 5, 10, 12, 40, 1);
                      // B covers A completely but is one column wider. That is enough to make
                      // hiding A end the run, unlike the case of equal rectangles.
                      window_create("B", 5, 10, 12, 41, 1);
                      window_show("A", 1);
                      window_show("B", 1);
                      window_show("A", 0);
                  },
                  &param),
              status_of(9943));
    EXPECT_EQ(param, "A           ");
}

TEST(WindowShow, Failures) {
    struct Case {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so each body has to
        // create the windows it needs.
        void (*body)();
        int message;
    };
    const Case cases[] = {
        {"destroy shown",
         [] {
             window_create("W", 1, 1, 5, 5, 1);
             window_show("W", 1);
             window_destroy("W");
         },
         9941},
        {"show missing", [] { window_show("NONE", 1); }, 9950},
        {"query missing", [] { window_query("NONE", 3); }, 9953},
        {"query item 12",
         [] {
             window_create("W", 1, 1, 5, 5, 1);
             window_query("W", 12);
         },
         9980},
        {"find with message", [] { window_find("NONE", "9958"); }, 9958},
    };
    for (const Case& c : cases) {
        Pc pc;
        // A message ends the run, so every failure needs a run of its own.
        EXPECT_EQ(run_started(pc, [&] { c.body(); }), status_of(c.message)) << c.what;
    }
}

TEST(WindowShow, MissingWindowsAreHarmlessWhereAllowed) {
    Pc pc;
    EXPECT_EQ(run_started(pc,
                          [&] {
                              // Item 0 asks whether the window exists and gives 0 for a missing
                              // one, whereas item 3 ends with 9953. Likewise window_find returns
                              // null only when it is given no message number, and showing a
                              // missing window fails while hiding it does not.
                              EXPECT_EQ(window_query("NONE", 0), 0);
                              EXPECT_EQ(window_find("NONE", nullptr), nullptr);
                              window_show("NONE", 0);
                              window_destroy("NONE");
                              window_close("NONE");
                          }),
              0);
}

TEST(WindowShow, SnapshotRestoresTheScreen) {
    Pc pc;
    run_started(pc, [&] {
        pc.paint_pattern();
        const auto original = pc.screen();
        screen_snapshot('s');
        window_create("W", 1, 1, 25, 80, 0);
        window_text("W", 3, 3, "over it", 1);
        window_show("W", 1);
        // The two screens must differ, or the last comparison could not tell which snapshot came
        // back.
        EXPECT_NE(pc.screen(), original);
        screen_snapshot('x');
        screen_snapshot('s');
        const auto with_w = pc.screen();
        window_show("W", 0);
        // Restoring brings back the second snapshot, with W's picture on the screen although W
        // itself is hidden.
        screen_snapshot('r');
        EXPECT_EQ(pc.screen(), with_w);
    });
}

TEST(WindowShow, QueryItem11IsTheDialogDataLength) {
    Pc pc;
    run_started(pc, [&] {
        static const char items[5][8] = {"one", "two", "three", "four", "five"};
        static char text[11];
        window_create("W", 1, 1, 20, 60, 1);
        fields_allocate("W", 2);
        field_define("W", 1, 3, 5, 5, 10, 's', 0, items[0], 5, 8);
        field_define("W", 2, 10, 5, 1, 10, 'A', 0, text, 1, 10);
        // The list adds its five entries plus one, not the 40 bytes of its texts, and the input
        // field its 10 characters plus one: 6 + 11 = 17.
        EXPECT_EQ(window_query("W", 11), (5 + 1) + (10 + 1));
        EXPECT_EQ(window_query("W", 6), 2);
    });
}

}  // namespace
