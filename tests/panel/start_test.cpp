// Start-up, shutdown and the fatal end of the panel manager.
#include <cstring>

#include "dos/video.h"
#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "pc.h"
#include "platform/seam/cp437.h"

namespace {

using paneltest::Pc;
using paneltest::status_of;

TEST(PanelStart, KeepsColourModeClearsScreenAndUsesColourTable) {
    Pc pc;
    // Without the pattern, a start that did not clear the screen would go unnoticed on an already
    // blank one.
    pc.paint_pattern();
    uint8_t frame_attr = 0, mode = 0;
    int status = pc.run([&] {
        pm_start(0xFF, nullptr, nullptr);
        // 0xFF asks for the current mode without setting one, just as pm_start(0xFF, ...) leaves
        // the mode as it is.
        mode = uint8_t(video_mode(0xFF));
        window_create("W", 2, 2, 5, 20, 1);
        window_show("W", 1);
        // Read inside the program, while the window is still on the screen.
        frame_attr = pc.cell(2, 2).attr;
        EXPECT_EQ(pc.cell(2, 2).ch, 0xC9);
        EXPECT_EQ(pc.cell(1, 1).ch, ' ');  // "CLS" cleared the pattern
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(frame_attr, colour_table_colour[10]);
}

TEST(PanelStart, MessageWindowsStandAtTheOrigin) {
    struct Case {
        int row, column;
        int top, left;
    };
    // Row 0 stands for an origin that was never set; the windows must then lie at row 9, column 7.
    for (const Case c : {Case{0, 0, 9, 7}, Case{14, 35, 14, 35}}) {
        Pc pc;
        pc.run([&] {
            // Must come before pm_start, which creates the three windows at the origin known by
            // then.
            if (c.row) pm_set_message_origin(c.row, c.column);
            pm_start(0xFF, nullptr, nullptr);
            for (const char* name : {"ERROR", "WARNING", "MESSAGE"}) {
                EXPECT_EQ(window_query(name, 1), c.top) << name;
                EXPECT_EQ(window_query(name, 2), c.left) << name;
                // The inner size is the frame less its border: rows 14 to 24 are 11 lines and
                // leave 9, columns 35 to 75 are 41 and leave 39.
                EXPECT_EQ(window_query(name, 3), 9);
                EXPECT_EQ(window_query(name, 4), 39);
                // Slot '1' takes the message parameter: inner row 1, column 2, 37 characters. With
                // the origin at 9 and 7 it starts at screen row 10, column 9.
                EXPECT_EQ(slot_query(name, '1', 1), 1);
                EXPECT_EQ(slot_query(name, '1', 2), 2);
                EXPECT_EQ(slot_query(name, '1', 4), 37);
            }
            EXPECT_EQ(window_query("ERROR", 5), 6);
            EXPECT_EQ(window_query("WARNING", 5), 5);
            EXPECT_EQ(window_query("MESSAGE", 5), 4);
        });
    }
}

// /MONO on a colour adapter: mode 7 is set first, and the panel manager draws where
// mode 7 shows its cells.
TEST(PanelStart, MonoOnColourAdapterDrawsIntoMonoMemoryAndShutdownRestoresMode) {
    // A null table must lead to the mono colours as well, because the choice follows the video
    // mode that is now set and not the adapter.
    for (const bool with_table : {true, false}) {
        Pc pc;
        uint8_t mode_inside = 0;
        uint16_t start_mode = 0;
        paneltest::Cell corner{};
        pc.run([&] {
            pm_start(7, with_table ? colour_table_mono : nullptr, nullptr);
            mode_inside = uint8_t(video_mode(0xFF));
            // Holds the mode found before the switch to 7, which pm_shutdown() needs to restore
            // the screen.
            start_mode = pm->start_video_mode;
            window_create("W", 3, 4, 6, 30, 1);
            window_show("W", 1);
            // Names the mono segment outright, so the test proves where the cells were written.
            corner = pc.cell_at(0xB000, 3, 4);
            EXPECT_EQ(pm->video_base.seg, 0xB000);
            pm_shutdown();
        });
        EXPECT_EQ(mode_inside, 7);
        EXPECT_EQ(start_mode, 3);
        EXPECT_EQ(corner.ch, 0xC9);
        EXPECT_EQ(corner.attr, colour_table_mono[10]);
        // Checked after the program ended: shutdown has put back mode 3 and the underline cursor.
        EXPECT_EQ(vpc::screen_view(*pc.m).mode, 3);
        EXPECT_EQ(vpc::screen_view(*pc.m).cursor, vpc::CursorShape::Underline);
    }
}

TEST(PanelStart, MonoAdapterUsesMonoMemoryAndTable) {
    vpc::MachineConfig config;
    config.video = vpc::VideoAdapter::Mono;
    Pc pc(config);
    pc.run([&] {
        pm_start(0xFF, nullptr, nullptr);
        EXPECT_EQ(pm->video_base.seg, 0xB000);
        // A colour table has 40 entries of one byte.
        EXPECT_EQ(0, std::memcmp(pm->colours, colour_table_mono, 40));
    });
}

// Both runs use the same machine, and the first ends with a window shown and without
// pm_shutdown(). None of its windows or colours may reach the second run.
TEST(PanelStart, EveryProgramRunStartsAfresh) {
    Pc pc;
    pc.run([] {
        pm_start(0xFF, colour_table_mono, nullptr);
        window_create("A", 1, 1, 5, 10, 0);
        window_show("A", 1);
    });
    pc.run([] {
        // Checked before pm_start, so the fresh state comes from the program run itself and not
        // from the start call.
        EXPECT_EQ(pm->first_start, 1);
        EXPECT_EQ(pm->window_head, nullptr);
        pm_start(0xFF, nullptr, nullptr);
        EXPECT_EQ(window_query("A", 0), 0);
        EXPECT_EQ(0, std::memcmp(pm->colours, colour_table_colour, 40));
    });
}

// Within one program run, a second pm_start drops the caller's windows and builds the message
// windows anew. A null table then means "keep the present colours", unlike on the first start,
// where it selects a built-in table; a table that is given replaces them.
TEST(PanelStart, SecondStartRebuildsWindowsAndKeepsColours) {
    Pc pc;
    pc.run([&] {
        static const uint8_t own[40] = {0x1E, 0x1E, 0x1E};
        pm_start(0xFF, colour_table_mono, nullptr);
        window_create("A", 1, 1, 5, 10, 0);
        window_create("B", 1, 1, 5, 10, 0);
        window_show("A", 1);
        pm_start(0xFF, nullptr, nullptr);
        EXPECT_EQ(window_query("A", 0), 0);
        EXPECT_EQ(window_query("B", 0), 0);
        EXPECT_EQ(window_query("ERROR", 0), 1);
        EXPECT_EQ(pm->display_stack, nullptr);
        EXPECT_EQ(0, std::memcmp(pm->colours, colour_table_mono, 40));
        pm_start(0xFF, own, nullptr);
        EXPECT_EQ(0, std::memcmp(pm->colours, own, 40));
    });
}

TEST(PanelStart, FiftyRowScreen) {
    vpc::MachineConfig config;
    config.rows = 50;
    Pc pc(config);
    pc.run([&] {
        pm_start(0xFF, nullptr, nullptr);
        EXPECT_EQ(pm->screen_row_count, 50);
        // A top row of 0 stands for the last screen row, so the result must follow the screen
        // height: 50 here.
        window_create("LAST", 0, 1, 0, 0, 0);
        EXPECT_EQ(window_query("LAST", 1), 50);
        pc.paint_pattern();
        // Taken after pm_start, which clears the screen, and before the window is shown. Hiding
        // the window must bring back each character and attribute.
        const auto before = pc.screen();
        // Zero for the bottom row and right column extends the window to the screen edge, so its
        // lower right corner lies at row 50, column 80.
        window_create("ALL", 1, 1, 0, 0, 1);
        window_show("ALL", 1);
        EXPECT_EQ(pc.cell(50, 80).ch, 0xBC);
        window_show("ALL", 0);
        EXPECT_EQ(pc.screen(), before);
    });
}

TEST(PanelFatal, WithoutMessageEndsWithZeroAndWritesNothing) {
    Pc pc;
    const int status = pc.run([] {
        pm_start(0xFF, nullptr, nullptr);
        window_create("W", 1, 1, 5, 10, 1);
        window_show("W", 1);
        pm_fatal(nullptr);
    });
    EXPECT_EQ(status, 0);
    // The shown window must be gone too, and no error text may remain in its place.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(pc.text(row, 1, 80), std::string(80, ' ')) << row;
}

TEST(PanelFatal, BeforeTheErrorWindowExistsWritesToTheConsole) {
    Pc pc;
    const int status = pc.run([] {
        pm_start(0xFF, nullptr, nullptr);
        // Takes away the window that pm_fatal would use, which leaves it only the console.
        window_destroy("ERROR");
        pm_fatal("9930");
    });
    EXPECT_EQ(status, 202);
    EXPECT_EQ(pc.text(3, 1, 33), "Panel-Manager noch nicht bereit! ");
    EXPECT_EQ(pc.text(4, 1, 7), "Fehler:");
    EXPECT_EQ(pc.text(5, 1, 5), "9930 ");
}

TEST(PanelFatal, OutOfMemoryAtStartEndsOnTheConsole) {
    vpc::MachineConfig config;
    // Makes the first allocation fail, so start-up ends before there is a window to show an error
    // in.
    config.faults.fail_alloc = {1};
    Pc pc(config);
    const int status = pc.run([] { pm_start(0xFF, nullptr, nullptr); });
    EXPECT_EQ(status, 0);
    // The literal is converted to code page 437, where the umlaut is one byte; the text then
    // matches the 29 screen cells one for one.
    EXPECT_EQ(pc.text(5, 1, 29), std::string("Nicht genügend Hauptspeicher!"_cp));
}

TEST(PanelFatal, ShowsTheMessageParameterInTheErrorWindowUntilAcknowledged) {
    Pc pc;
    std::string slot;
    uint8_t corner = 0, attr = 0;
    const int status = pc.run(
        [] {
            pm_start(0xFF, nullptr, nullptr);
            // Row 26 lies beyond the 25 rows of the screen. The window is refused with message
            // 9934, and its name becomes the message parameter.
            window_create("OUTSIDE", 20, 1, 26, 10, 1);
        },
        "{Eingabe}",
        [&] {
            // No origin was set, so the corner of the error window is at row 9, column 7. The
            // callback must read it now, as the fatal end clears the screen after the key.
            corner = pc.cell(9, 7).ch;
            attr = pc.cell(9, 7).attr;
            slot = pc.text(10, 9, 7);
        });
    EXPECT_EQ(status, status_of(9934));
    EXPECT_EQ(corner, 0xC9);
    EXPECT_EQ(attr, colour_table_colour[37]);
    EXPECT_EQ(slot, "OUTSIDE");
    EXPECT_EQ(pc.text(10, 9, 7), "       ");  // shut down and cleared afterwards
}

TEST(PanelFatal, NoMemoryForAWindow) {
    vpc::MachineConfig config;
    config.faults.memory_kib = 10;  // enough for start-up, not for a full screen of cells
    Pc limited(config);
    EXPECT_EQ(limited.run(
                  [] {
                      pm_start(0xFF, nullptr, nullptr);
                      window_create("W", 1, 1, 25, 80, 1);
                  },
                  "{Enter}"),
              status_of(9901));
}

// Whichever allocation of start-up fails (a window's name among them), the fatal end
// meets no half-made window: the program ends with a message's status, never a crash.
TEST(PanelFatal, AnyFailedAllocationOfStartUpEndsThroughTheFatalEnd) {
    // Each pass uses a new machine in which only allocation n fails. If start-up makes fewer than
    // n allocations, it succeeds and gives status 0, which is accepted below.
    for (uint32_t n = 1; n <= 16; ++n) {
        vpc::MachineConfig config;
        config.faults.fail_alloc = {n};
        Pc limited(config);
        const int status = limited.run([] { pm_start(0xFF, nullptr, nullptr); }, "{Enter}{Enter}");
        bool message_status = status == 0;
        // Statuses are low bytes, so the range wraps: 9900 gives 172, 9983 gives 255 and 9984
        // gives 0 again.
        for (int number = 9900; number <= 9990; ++number) message_status |= status == status_of(number);
        EXPECT_TRUE(message_status) << "allocation " << n << ": " << status;
    }
}

// When the heap is exhausted, the error box cannot be displayed either; the fatal end
// then reaches the console instead of recurring.
TEST(PanelFatal, ErrorBoxWithoutMemoryEndsOnTheConsole) {
    Pc pc;
    const int status = pc.run(
        [] {
            pm_start(0xFF, nullptr, nullptr);
            // Takes the heap in small blocks until none is left, so neither the new window nor the
            // error box can get memory.
            while (rt_malloc(16)) {
            }
            window_create("W", 1, 1, 5, 10, 1);
        },
        "{Enter}{Enter}");
    EXPECT_EQ(pc.text(3, 1, 33), "Panel-Manager noch nicht bereit! ");
    const std::string number = pc.text(5, 1, 4);
    EXPECT_EQ(number.substr(0, 2), "99");
    // The test does not fix which message ends the program, but the number on the console and the
    // exit status must agree: 9901, for example, would need 173.
    EXPECT_EQ(status, status_of(std::stoi(number)));
}

}  // namespace
