#include <gtest/gtest.h>

#include "platform/bios/video_bios.h"
#include "platform/machine/boot.h"

namespace {

std::unique_ptr<vpc::Machine> machine(vpc::VideoAdapter video = vpc::VideoAdapter::Colour, int rows = 25) {
    vpc::MachineConfig c;
    c.video = video;
    c.rows = rows;
    return vpc::boot(c, true);
}

Regs call(vpc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.interrupt(0x10, r);
    return r;
}

void put(vpc::Machine& m, int row, int col, uint8_t ch) {
    const vpc::ScreenView v = vpc::screen_view(m);
    m.memory.write8(v.cell_address(row, col), ch);
}
uint8_t at(vpc::Machine& m, int row, int col) { return m.memory.read8(vpc::screen_view(m).cell_address(row, col)); }

TEST(Video, ModeSetTakesTheModesTheAdapterRuns) {
    struct Case {
        vpc::VideoAdapter adapter;
        uint8_t asked;
        uint8_t taken;
        int cols;
        uint16_t segment;
    } cases[] = {
        {vpc::VideoAdapter::Colour, 0x03, 0x03, 80, 0xB800}, {vpc::VideoAdapter::Colour, 0x01, 0x01, 40, 0xB800},
        {vpc::VideoAdapter::Colour, 0x07, 0x07, 80, 0xB000}, {vpc::VideoAdapter::Colour, 0x12, 0x12, 80, 0xB800},
        {vpc::VideoAdapter::Colour, 0x13, 0x13, 40, 0xB800}, {vpc::VideoAdapter::Colour, 0x0A, 0x03, 80, 0xB800},
        {vpc::VideoAdapter::Mono, 0x03, 0x07, 80, 0xB000},   {vpc::VideoAdapter::Mono, 0x07, 0x07, 80, 0xB000},
    };
    for (const auto& c : cases) {
        auto m = machine(c.adapter);
        call(*m, c.asked);
        const Regs r = call(*m, 0x0F00);
        EXPECT_EQ(r.al, c.taken) << int(c.asked);
        EXPECT_EQ(r.ah, c.cols) << int(c.asked);
        EXPECT_EQ(m->memory.read8(0x449), c.taken);
        const vpc::ScreenView v = vpc::screen_view(*m);
        EXPECT_EQ(v.segment, c.segment) << int(c.asked);
        EXPECT_EQ(v.rows, 25);
    }
}

TEST(Video, RowsOfTheDescriptionUntilTheNextModeSet) {
    for (int rows : {25, 43, 50}) {
        auto m = machine(vpc::VideoAdapter::Colour, rows);
        EXPECT_EQ(call(*m, 0x1130).dl, rows - 1);
        EXPECT_EQ(m->memory.read8(0x484), rows - 1);
        EXPECT_EQ(vpc::screen_view(*m).rows, rows);
        call(*m, 0x0003);
        EXPECT_EQ(call(*m, 0x1130).dl, 24);
    }
}

TEST(Video, CursorPositionAndShapeLiveInTheDataArea) {
    auto m = machine();
    call(*m, 0x0200, 0, 0, 0x0A05);
    call(*m, 0x0100, 0, 0x0407);
    EXPECT_EQ(m->memory.read16(0x450), 0x0A05);
    EXPECT_EQ(m->memory.read16(0x460), 0x0407);
    const Regs r = call(*m, 0x0300);
    EXPECT_EQ(r.dx, 0x0A05);
    EXPECT_EQ(r.cx, 0x0407);
    vpc::ScreenView v = vpc::screen_view(*m);
    EXPECT_EQ(v.cursor_row, 10);
    EXPECT_EQ(v.cursor_col, 5);
    EXPECT_EQ(v.cursor, vpc::CursorShape::Block);
    call(*m, 0x0100, 0, 0x0607);
    EXPECT_EQ(vpc::screen_view(*m).cursor, vpc::CursorShape::Underline);
    call(*m, 0x0100, 0, 0x1400);  // start below end: no cursor
    EXPECT_EQ(vpc::screen_view(*m).cursor, vpc::CursorShape::Hidden);
    call(*m, 0x0100, 0, 0x2607);
    EXPECT_EQ(vpc::screen_view(*m).cursor, vpc::CursorShape::Hidden);
}

TEST(Video, ScrollMovesTheWindowAndBlanksWithTheAttribute) {
    auto m = machine(vpc::VideoAdapter::Colour, 50);
    for (int r = 0; r < 50; ++r) put(*m, r, 1, uint8_t('A' + r % 26));
    call(*m, 0x0602, 0x1E00, 0x0001, 0x3101);  // up 2, rows 0-49, column 1
    EXPECT_EQ(at(*m, 0, 1), 'C');
    EXPECT_EQ(at(*m, 47, 1), 'A' + 49 % 26);
    EXPECT_EQ(at(*m, 49, 1), ' ');
    EXPECT_EQ(m->memory.read8(vpc::screen_view(*m).cell_address(49, 1) + 1), 0x1E);
    call(*m, 0x0701, 0x0700, 0x0001, 0x3101);  // down 1
    EXPECT_EQ(at(*m, 1, 1), 'C');
    EXPECT_EQ(at(*m, 0, 1), ' ');
    call(*m, 0x0600, 0x4F00, 0x0000, 0xFFFF);  // 0 lines: blank everything, corners clipped
    EXPECT_EQ(at(*m, 1, 1), ' ');
    EXPECT_EQ(m->memory.read8(vpc::screen_view(*m).cell_address(49, 79) + 1), 0x4F);
}

TEST(Video, ScrollInAGraphicsModeLeavesTextMemoryAlone) {
    auto m = machine();
    call(*m, 0x0012);
    m->memory.write8(0xB8000, 'X');
    call(*m, 0x0600, 0x1F00, 0, 0x184F);
    EXPECT_EQ(m->memory.read8(0xB8000), 'X');
    EXPECT_FALSE(vpc::screen_view(*m).text);
}

TEST(Video, TeletypeHandlesControlsAndScrollsAtTheBottom) {
    auto m = machine();
    for (char c : std::string("ab\bc\rX\n")) call(*m, uint16_t(0x0E00 | uint8_t(c)));
    EXPECT_EQ(at(*m, 0, 0), 'X');
    EXPECT_EQ(at(*m, 0, 1), 'c');
    EXPECT_EQ(m->memory.read16(0x450), 0x0101);
    call(*m, 0x0200, 0, 0, 0x184F);  // the last cell
    call(*m, 0x0E00 | 'Z');
    EXPECT_EQ(at(*m, 23, 79), 'Z');
    EXPECT_EQ(m->memory.read16(0x450), 0x1800);
    call(*m, 0x0E07);  // BEL writes nothing
    EXPECT_EQ(at(*m, 24, 0), ' ');
}

TEST(Video, UnknownFunctionSetsCarryAndAxOne) {
    auto m = machine();
    const Regs r = call(*m, 0x4F00);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(m->reports().size(), 1u);
}

}  // namespace
