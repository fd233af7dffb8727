#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine/boot.h"

namespace {

struct KeyboardFixture : ::testing::Test {
    std::unique_ptr<vpc::Machine> m = vpc::boot(vpc::MachineConfig{}, true);
    vpc::Keyboard& kb = *m->find<vpc::Keyboard>();

    Regs call(uint8_t ah) {
        Regs r{};
        r.ah = ah;
        m->interrupt(0x16, r);
        return r;
    }
};

TEST_F(KeyboardFixture, EnhancedFunctionsPassWordsAndStandardOnesTranslate) {
    struct Case {
        uint16_t typed;
        uint16_t enhanced;                 // 10h
        std::optional<uint16_t> standard;  // 00h; none: dropped
    } cases[] = {
        {0xE00D, 0xE00D, 0x1C0D},        // keypad Enter
        {0xE02F, 0xE02F, 0x352F},        // keypad slash
        {0x48E0, 0x48E0, 0x4800},        // grey Up
        {0x53E0, 0x53E0, 0x5300},        // grey Del
        {0x8500, 0x8500, std::nullopt},  // F11
        {0x8600, 0x8600, std::nullopt},  // F12
        {0x8DE0, 0x8DE0, std::nullopt},  // Ctrl+grey Up
        {0x1E01, 0x1E01, 0x1E01},        // Ctrl+A
        {0x0F00, 0x0F00, 0x0F00},        // Shift+Tab
        {0x4E2B, 0x4E2B, 0x4E2B},        // keypad plus
        {0x7700, 0x7700, 0x7700},        // Ctrl+Home
    };
    for (const auto& c : cases) {
        kb.clear();
        kb.type({c.typed, 0});
        EXPECT_EQ(call(0x10).ax, c.enhanced) << std::hex << c.typed;
        kb.type({c.typed, 0});
        kb.type({0x1C0D, 0});  // a standard key behind it
        const Regs peek = call(0x01);
        EXPECT_FALSE(peek.zero);
        EXPECT_EQ(peek.ax, c.standard.value_or(0x1C0D)) << std::hex << c.typed;
        EXPECT_EQ(call(0x00).ax, c.standard.value_or(0x1C0D)) << std::hex << c.typed;
        EXPECT_EQ(kb.has_key(), c.standard.has_value()) << std::hex << c.typed;
    }
}

TEST_F(KeyboardFixture, ShiftStateIsThatOfTheLastKeyTaken) {
    kb.type({0x1E01, vpc::kCtrl});
    kb.type({0x1E61, 0});
    EXPECT_EQ(call(0x02).al, 0);
    call(0x10);
    EXPECT_EQ(call(0x02).al, vpc::kCtrl);
    EXPECT_EQ(m->memory.read8(0x417), vpc::kCtrl);
    call(0x10);
    EXPECT_EQ(call(0x02).al, 0);
}

TEST_F(KeyboardFixture, BufferLivesInTheDataAreaAndHoldsFifteenKeys) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb.type({uint16_t(0x1E61 + i), 0}));
    EXPECT_FALSE(kb.type({0x1C0D, 0}));
    EXPECT_EQ(m->memory.read16(0x41A), 0x1E);
    EXPECT_EQ(m->memory.read16(0x41E), 0x1E61);
    EXPECT_EQ(call(0x11).ax, 0x1E61);
    EXPECT_EQ(call(0x10).ax, 0x1E61);
    EXPECT_EQ(m->memory.read16(0x41A), 0x20);
}

TEST_F(KeyboardFixture, EmptyPollsReportNoKeyAndEndUpWaiting) {
    const Regs r = call(0x11);
    EXPECT_TRUE(r.zero);
    // No input: a wait ends the run as a script that ran out would.
    EXPECT_THROW(
        {
            for (int i = 0; i < 2000; ++i) call(0x01);
        },
        vpc::MachineHalt);
}

}  // namespace

namespace {

TEST_F(KeyboardFixture, StoreKeyAndTypematicRateAsTheirRegistersSay) {
    const struct {
        uint16_t ax, cx;
        uint8_t al;  // out
    } cases[] = {
        {0x0305, 0x0000, 0x05},  // rate and delay: taken, nothing returned
        {0x0500, 0x1E61, 0x00},  // a key stored
        {0x0500, 0x0000, 0x00},  // a word of 0000h is only a word here
    };
    for (const auto& c : cases) {
        Regs r{};
        r.ax = c.ax;
        r.cx = c.cx;
        r.bx = 0x0000;
        m->interrupt(0x16, r);
        EXPECT_EQ(r.al, c.al) << std::hex << c.ax;
        EXPECT_FALSE(r.carry) << std::hex << c.ax;
    }
    EXPECT_EQ(call(0x10).ax, 0x1E61);
    EXPECT_EQ(call(0x10).ax, 0x0000);
    EXPECT_EQ(m->memory.read8(0x471) & 0x80, 0);
    for (int i = 0; i < 15; ++i) kb.type({0x1C0D, 0});
    Regs full{};
    full.ax = 0x0500;
    full.cx = 0x1E61;
    m->interrupt(0x16, full);
    EXPECT_EQ(full.al, 0x01);
}

TEST_F(KeyboardFixture, CtrlBreakSetsTheFlagCallsInt1BhAndStoresAnEmptyWord) {
    int calls = 0;
    m->install_handler(0x1B, [&](Regs&) {
        ++calls;
        EXPECT_FALSE(kb.has_key());  // before the word goes in
    });
    kb.type({0x0000, vpc::kCtrl});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m->memory.read8(0x471) & 0x80, 0x80);
    EXPECT_EQ(call(0x10).ax, 0x0000);
}

}  // namespace
