/*
 * Checks which cells a screen mirror hands to its sink on each update, and how many it reports. A
 * frame is a flat buffer of character and attribute pairs, 160 bytes a row. The mirror remembers
 * what it was last given, so the updates of a test depend on their order, and a fresh recorder for
 * each keeps their cells apart.
 */
#include "platform/terminal/mirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace {

struct Recorder : vpc::CellSink {
    std::vector<std::tuple<int, int, uint8_t, uint8_t>> cells;
    void cell(int row, int col, uint8_t ch, uint8_t attr) override { cells.emplace_back(row, col, ch, attr); }
};

std::vector<uint8_t> blank_screen(int rows, uint8_t attr = 0x07) {
    std::vector<uint8_t> s(std::size_t(rows) * 160);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = ' ';
        s[i + 1] = attr;
    }
    return s;
}

TEST(ScreenMirror, FirstFrameSendsEveryCellThenOnlyTheChangedOnes) {
    vpc::ScreenMirror mirror;
    auto screen = blank_screen(25);
    Recorder first;
    EXPECT_EQ(mirror.update(screen.data(), 25, first), 25 * 80);

    Recorder none;
    EXPECT_EQ(mirror.update(screen.data(), 25, none), 0);

    // A field of four characters at row 3, column 10, and one attribute change at row 24.
    std::memcpy(&screen[(3 * 80 + 10) * 2],
                "A\x1f"
                "B\x1f"
                "C\x1f"
                "D\x1f",
                8);
    // (24 * 80 + 79) * 2 is 3998, the character of the last cell; the + 1 reaches its attribute.
    // The blank stays a blank, so a colour change alone must send the cell.
    screen[(24 * 80 + 79) * 2 + 1] = 0x70;
    Recorder field;
    EXPECT_EQ(mirror.update(screen.data(), 25, field), 5);
    ASSERT_EQ(field.cells.size(), 5u);
    EXPECT_EQ(field.cells[0], std::make_tuple(3, 10, uint8_t('A'), uint8_t(0x1f)));
    EXPECT_EQ(field.cells[3], std::make_tuple(3, 13, uint8_t('D'), uint8_t(0x1f)));
    EXPECT_EQ(field.cells[4], std::make_tuple(24, 79, uint8_t(' '), uint8_t(0x70)));
}

TEST(ScreenMirror, InvalidationOrANewRowCountSendsTheWholeScreenAgain) {
    vpc::ScreenMirror mirror;
    auto screen = blank_screen(50);
    Recorder r;
    mirror.update(screen.data(), 25, r);
    mirror.invalidate();
    Recorder again;
    EXPECT_EQ(mirror.update(screen.data(), 25, again), 25 * 80);
    // No invalidation this time: going from 25 to 50 rows must by itself resend the unchanged
    // upper half too.
    Recorder taller;
    EXPECT_EQ(mirror.update(screen.data(), 50, taller), 50 * 80);
}

}  // namespace
