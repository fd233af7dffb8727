#include "panel/core/screen_cells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/pc.h"
#include "dos/screen.h"
#include "dos/video.h"
#include "panel/core/state.h"

namespace {

struct Cell {
    uint8_t ch, attr;
    bool operator==(const Cell&) const = default;
};

// The screen filled with a pattern, so that every cell a primitive must leave alone
// is known: characters 'A'..'Z', attributes 1..7.
std::vector<Cell> pattern() {
    std::vector<Cell> cells(25 * 80);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = Cell{uint8_t('A' + i % 26), uint8_t(1 + i % 7)};
    return cells;
}

class ScreenPrimitives : public testing::Test {
protected:
    void SetUp() override {
        m = dos_program::boot();
        expected = pattern();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            m->memory.write8(vpc::linear(0xB800, uint16_t(2 * i)), expected[i].ch);
            m->memory.write8(vpc::linear(0xB800, uint16_t(2 * i + 1)), expected[i].attr);
        }
    }
    // Runs `body` with the panel manager's screen address on the colour text memory.
    void run(std::function<void()> body) {
        status = pc_test::run(*m, [&] {
            pm->video_base = video_memory();
            body();
        });
    }
    std::vector<Cell> screen() const {
        std::vector<Cell> cells(25 * 80);
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = Cell{m->memory.read8(vpc::linear(0xB800, uint16_t(2 * i))),
                            m->memory.read8(vpc::linear(0xB800, uint16_t(2 * i + 1)))};
        return cells;
    }
    // Expects the screen to be the pattern except for the cells set in `expected`.
    void expect_screen(const char* what) const {
        const auto now = screen();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!(now[i] == expected[i])) {
                ADD_FAILURE() << what << ": row " << i / 80 + 1 << ", column " << i % 80 + 1 << " holds "
                              << int(now[i].ch) << "/" << int(now[i].attr) << ", expected " << int(expected[i].ch)
                              << "/" << int(expected[i].attr);
                return;
            }
    }
    Cell& at(int row, int col) { return expected[std::size_t((row - 1) * 80 + (col - 1))]; }

    std::unique_ptr<vpc::Machine> m;
    std::vector<Cell> expected;
    int status = -1;
};

TEST_F(ScreenPrimitives, PutTextWritesCharactersAndAttributeFromOneBasedPositions) {
    run([] {
        screen_put_text("Hallo", 0, 3, 10, 0x1E);  // count 0: the text's length
        screen_put_text("abcdef", 2, 4, 1, 0x70);  // only the first two cells
        screen_put_text("", 0, 5, 5, 0x4F);        // nothing at all
    });
    for (int i = 0; i < 5; ++i) at(3, 10 + i) = Cell{uint8_t("Hallo"[i]), 0x1E};
    at(4, 1) = Cell{'a', 0x70};
    at(4, 2) = Cell{'b', 0x70};
    expect_screen("screen_put_text");
}

TEST_F(ScreenPrimitives, RunsContinueIntoTheNextRow) {
    run([] { screen_put_text("wxyz", 4, 7, 79, 0x2F); });
    at(7, 79) = Cell{'w', 0x2F};
    at(7, 80) = Cell{'x', 0x2F};
    at(8, 1) = Cell{'y', 0x2F};
    at(8, 2) = Cell{'z', 0x2F};
    expect_screen("a run from column 79");
}

TEST_F(ScreenPrimitives, PutAttrChangesOnlyAttributes) {
    run([] {
        screen_put_attr(4, 10, 78, 0x5A);  // on into row 11
        screen_put_attr(0, 12, 1, 0x5A);   // count 0 does nothing
    });
    for (auto [row, col] : {std::pair{10, 78}, {10, 79}, {10, 80}, {11, 1}}) at(row, col).attr = 0x5A;
    expect_screen("screen_put_attr");
}

TEST_F(ScreenPrimitives, GetTextCopiesCharactersWhateverTheirAttributes) {
    std::string five, none, negative;
    run([&] {
        screen_put_attr(1, 2, 3, 0x00);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        screen_get_text(buffer, 2, 1, 5);
        five = buffer;
        std::memset(buffer, '#', sizeof buffer);
        screen_get_text(buffer, 2, 1, 0);
        none = buffer;
        std::memset(buffer, '#', sizeof buffer);
        screen_get_text(buffer, 2, 1, -3);
        negative = buffer;
    });
    std::string row2;
    for (int c = 1; c <= 5; ++c) row2 += char(at(2, c).ch);
    EXPECT_EQ(five, row2);
    EXPECT_EQ(none, "");
    EXPECT_EQ(negative, "");
}

TEST_F(ScreenPrimitives, CellsPutTextWritesIntoABufferFromAByteOffset) {
    std::vector<uint8_t> cells;
    run([&] {
        uint8_t buffer[12];
        std::memset(buffer, 0xEE, sizeof buffer);
        cells_put_text(buffer, "ab", 0, 4, 0x17);
        cells_put_text(buffer, "xyz", 1, 10, 0x71);
        cells.assign(buffer, buffer + sizeof buffer);
    });
    const std::vector<uint8_t> want{0xEE, 0xEE, 0xEE, 0xEE, 'a', 0x17, 'b', 0x17, 0xEE, 0xEE, 'x', 0x71};
    EXPECT_EQ(cells, want);
    expect_screen("the screen is not the buffer");
}

TEST_F(ScreenPrimitives, VideoPutCharsCountsFromZeroAndLeavesAttributes) {
    run([] {
        video_put_chars("C:\\EMU", 0, 0, 0);
        video_put_chars("12345", 2, 24, 79);  // the last cell of the screen, then nothing beyond count
    });
    for (int i = 0; i < 6; ++i) at(1, 1 + i).ch = uint8_t("C:\\EMU"[i]);
    at(25, 80).ch = '1';
    expect_screen("video_put_chars");
    EXPECT_EQ(m->memory.read8(vpc::linear(0xB800, 4000)), '2') << "runs on past the last row";
}

// A mismatch with a window below the top one is the panel manager's case (window text
// and dialog tests); here the top window passes and no window at all fails.
TEST_F(ScreenPrimitives, RequireTopWindowLetsTheTopWindowDraw) {
    run([&] {
        DisplayNode node{};
        std::strcpy(node.name, "MAIN");
        pm->display_stack = &node;
        require_top_window("MAIN", "9942");
        screen_put_text("ok", 0, 1, 1, 0x07);
        pm->display_stack = nullptr;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m->memory.read8(vpc::linear(0xB800, 0)), 'o');
}

TEST_F(ScreenPrimitives, RequireTopWindowWithoutADisplayedWindowEndsTheProgram) {
    bool returned = false;
    run([&] {
        require_top_window("MAIN", "9942");
        returned = true;
    });
    EXPECT_FALSE(returned);
    EXPECT_EQ(status, 9942 & 0xFF);
}

}  // namespace
