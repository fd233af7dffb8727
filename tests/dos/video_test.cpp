/*
 * Runs the keyboard, cursor and screen calls on a freshly booted emulated PC and checks what they
 * return and what they leave in the BIOS data area or video memory. A test chooses the hardware in
 * the configuration, queues keys or hooks a BIOS interrupt before the program runs, and reads the
 * results afterwards. A hook that returns true has answered the call itself; false passes it on to
 * the BIOS. Hooks serve both to fake answers and to count calls.
 */
#include "dos/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "dos/pc.h"
#include "platform/bios/keyboard.h"

namespace {

using vpc::KeyboardKind;
using vpc::MachineConfig;

// The defaults are an enhanced keyboard and model byte FCh, a pair for which `key_read` uses the
// enhanced functions; changing either to Standard or F9h loses that.
MachineConfig machine(KeyboardKind keyboard = KeyboardKind::Enhanced, uint8_t model = 0xFC) {
    MachineConfig c;
    c.keyboard = keyboard;
    c.model = model;
    return c;
}

// --- key codes

struct KeyCase {
    const char* name;
    KeyboardKind keyboard;
    uint8_t model;
    uint16_t word;  // as the enhanced keyboard delivers it
    // Queued with the key: with Ctrl held, Ctrl+A keeps its scan code as 1E01h, while Tab without
    // it is cut from 0F09h to 0009h.
    uint8_t shift;
    uint16_t code;  // what key_read makes of it
};

constexpr auto E = KeyboardKind::Enhanced;
constexpr auto S = KeyboardKind::Standard;
constexpr uint8_t kCtrl = vpc::kCtrl;

// The high byte is the scan code and the low byte the character. A character normally replaces the
// word, 1E61h giving 0061h; a word with character 0 stays whole; a low byte of E0h is cleared,
// 48E0h giving 4800h. On a standard keyboard or model F9h the two Enter keys merge, and the keypad
// plus takes over the code E00Dh that the keypad Enter has on an enhanced one.
const KeyCase kKeyCases[] = {
    {"letter", E, 0xFC, 0x1E61, 0, 0x0061},
    {"umlaut", E, 0xFC, 0x0081, 0, 0x0081},
    {"Enter", E, 0xFC, 0x1C0D, 0, 0x000D},
    {"Esc", E, 0xFC, 0x011B, 0, 0x001B},
    {"Tab", E, 0xFC, 0x0F09, 0, 0x0009},
    {"F3", E, 0xFC, 0x3D00, 0, 0x3D00},
    {"F10", E, 0xFC, 0x4400, 0, 0x4400},
    {"F11 enhanced", E, 0xFC, 0x8500, 0, 0x8500},
    {"Shift+Tab", E, 0xFC, 0x0F00, 0, 0x0F00},
    {"keypad Enter enhanced", E, 0xFC, 0xE00D, 0, 0xE00D},
    {"keypad Enter standard", S, 0xFC, 0xE00D, 0, 0x000D},
    {"keypad Enter on F9", E, 0xF9, 0xE00D, 0, 0x000D},
    {"keypad slash enhanced", E, 0xFC, 0xE02F, 0, 0xE02F},
    {"keypad slash standard", S, 0xFC, 0xE02F, 0, 0x002F},
    {"slash", E, 0xFC, 0x352F, 0, 0x002F},
    {"Ctrl+Enter", E, 0xFC, 0x1C0A, kCtrl, 0x1C0A},
    {"keypad plus enhanced", E, 0xFC, 0x4E2B, 0, 0x002B},
    {"keypad plus standard", S, 0xFC, 0x4E2B, 0, 0xE00D},
    {"keypad plus on F9", E, 0xF9, 0x4E2B, 0, 0xE00D},
    {"plus of the main keys standard", S, 0xFC, 0x0D2B, 0, 0x002B},
    {"Ctrl+A", E, 0xFC, 0x1E01, kCtrl, 0x1E01},
    {"Ctrl+A standard", S, 0xFC, 0x1E01, kCtrl, 0x1E01},
    {"grey Up enhanced", E, 0xFC, 0x48E0, 0, 0x4800},
    {"grey Up standard", S, 0xFC, 0x48E0, 0, 0x4800},
    {"keypad Up", E, 0xFC, 0x4800, 0, 0x4800},
    {"grey Delete", E, 0xFC, 0x53E0, 0, 0x5300},
    {"Ctrl+grey Home", E, 0xFC, 0x77E0, kCtrl, 0x7700},
    {"Ctrl+End", E, 0xFC, 0x7500, kCtrl, 0x7500},
    {"enhanced-only Alt key", E, 0xFC, 0x1AF0, 0, 0x1AF0},
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class KeyRead : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRead, TurnsTheKeyWordIntoItsKeyCode) {
    const KeyCase& k = GetParam();
    auto m = pc_test::boot(machine(k.keyboard, k.model));
    m->find<vpc::Keyboard>()->type({k.word, k.shift});
    uint16_t code = 0;
    pc_test::run(*m, [&] { code = key_read(); });
    EXPECT_EQ(code, k.code) << std::hex << "word " << k.word;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRead, ::testing::ValuesIn(kKeyCases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "Shift+Tab" becomes Shift_Tab.
    // Two case names must not differ in punctuation alone, as the resulting names have to be
    // unique.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(KeyReadChoice, FallsBackToTheStandardFunctionsWhenTheConfigurationCallFails) {
    auto m = pc_test::boot(machine());
    pc_test::intercept(*m, 0x15, [](Regs& r) {
        if (r.ah != 0xC0) return false;
        // 86h in AH with carry set is the BIOS answer for an unsupported function.
        r.ah = 0x86;
        r.carry = true;
        return true;
    });
    // The keypad plus shows which choice was made: 002Bh through the enhanced functions, E00Dh
    // through the standard ones.
    m->find<vpc::Keyboard>()->type({0x4E2B});
    uint16_t code = 0;
    pc_test::run(*m, [&] { code = key_read(); });
    EXPECT_EQ(code, 0xE00D);
}

TEST(KeyReadChoice, IsDecidedOnceAndUsesOnlyOneReadFunction) {
    auto m = pc_test::boot(machine());
    int configuration_calls = 0;
    std::vector<uint8_t> functions;
    pc_test::intercept(*m, 0x15, [&](Regs&) {
        ++configuration_calls;
        return false;
    });
    pc_test::intercept(*m, 0x16, [&](Regs& r) {
        functions.push_back(r.ah);
        return false;
    });
    auto& keyboard = *m->find<vpc::Keyboard>();
    keyboard.type({0x1E61});
    keyboard.type({0x8600});
    uint16_t first = 0, second = 0;
    pc_test::run(*m, [&] {
        first = key_read();
        second = key_read();
    });
    EXPECT_EQ(first, 0x61);
    EXPECT_EQ(second, 0x8600);  // F12 reaches the program through the enhanced functions
    EXPECT_EQ(configuration_calls, 1);
    // Each key costs one read, 10h, and one look at the shift state, 02h; a 00h here would mean
    // that the standard read slipped in.
    EXPECT_EQ(functions, (std::vector<uint8_t>{0x10, 0x02, 0x10, 0x02}));
}

TEST(KeyReadChoice, AKeyboardFlagByteOtherThan10hMeansStandardFunctions) {
    auto m = pc_test::boot(machine());
    // Has to be in place before the first `key_read`, which makes the choice for good.
    m->memory.write8(vpc::kBiosData + 0x96, 0x11);  // bit 4 set, but not the whole byte 10h
    m->find<vpc::Keyboard>()->type({0x4E2B});
    uint16_t code = 0;
    pc_test::run(*m, [&] { code = key_read(); });
    EXPECT_EQ(code, 0xE00D);
}

// --- video mode and cursor

TEST(VideoMode, FFhOnlyAsksAndOtherValuesSetTheModeTheBiosTakes) {
    auto m = pc_test::boot();
    m->memory.write8(vpc::linear(0xB800, 0), 'X');
    uint16_t asked = 0, graphics = 0, unknown = 0;
    pc_test::run(*m, [&] {
        asked = video_mode(0xFF);
        // The return value is the mode in force after the call, which is how a refused mode can be
        // told: asking for 09h gives 12h back.
        graphics = video_mode(0x12);
        unknown = video_mode(0x09);  // no such mode: the BIOS keeps 12h
    });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(graphics, 0x12);
    EXPECT_EQ(unknown, 0x12);

    auto again = pc_test::boot();
    again->memory.write8(vpc::linear(0xB800, 0), 'X');
    pc_test::run(*again, [&] { video_mode(0xFF); });
    EXPECT_EQ(again->memory.read8(vpc::linear(0xB800, 0)), 'X');  // not cleared by asking
}

TEST(VideoMode, AMonoAdapterRunsMode7) {
    MachineConfig c;
    c.video = vpc::VideoAdapter::Mono;
    auto m = pc_test::boot(c);
    uint16_t mode = 0;
    pc_test::run(*m, [&] { mode = video_mode(3); });
    EXPECT_EQ(mode, 7);
}

struct ShapeCase {
    const char* name;
    uint8_t mode;
    // Calls in order: 0 hides, 1 shows, 2 is the block and 3 the underline.
    std::vector<int> kinds;
    uint8_t start, end;
};

// Modes 1, 3 and 12h get the scan lines of an eight-line character, modes 0, 2 and 7 those of a
// taller one. Showing puts back a remembered shape: after a hide the one that was hidden, 6 to 7
// from boot, and 0 to 0 when nothing has been remembered yet. Before the unknown kind 9 comes a
// block, whose 4 to 7 must survive.
const ShapeCase kShapeCases[] = {
    {"block in mode 3", 3, {2}, 4, 7},
    {"underline in mode 3", 3, {3}, 6, 7},
    {"block in mode 7", 7, {2}, 6, 12},
    {"underline in mode 7", 7, {3}, 11, 12},
    {"block in mode 0", 0, {2}, 6, 12},
    {"underline in mode 2", 2, {3}, 11, 12},
    {"block in mode 1", 1, {2}, 4, 7},
    {"block in mode 12h", 0x12, {2}, 4, 7},
    {"hide", 3, {0}, 0x14, 0},
    {"show before anything else", 3, {1}, 0, 0},
    {"show after hide restores the boot shape", 3, {0, 1}, 6, 7},
    {"show after block and hide", 3, {2, 0, 1}, 4, 7},
    {"show after underline", 7, {3, 1}, 11, 12},
    {"unknown kind does nothing", 3, {2, 9}, 4, 7},
};

void PrintTo(const ShapeCase& s, std::ostream* os) { *os << s.name; }

class CursorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShape, SetsTheScanLinesOfTheMode) {
    const ShapeCase& s = GetParam();
    auto m = pc_test::boot();
    pc_test::run(*m, [&] {
        // Comes first, because the kinds are turned into scan lines for the current mode.
        video_mode(s.mode);
        for (int kind : s.kinds) cursor_shape(kind);
    });
    EXPECT_EQ(m->memory.read8(vpc::kBiosData + 0x61), s.start);
    EXPECT_EQ(m->memory.read8(vpc::kBiosData + 0x60), s.end);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShape, ::testing::ValuesIn(kShapeCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Cursor, GoesToAPlaceAndTellsWhereItIs) {
    auto m = pc_test::boot();
    uint16_t row = 0, col = 0;
    pc_test::run(*m, [&] {
        cursor_goto(12, 79);
        cursor_where(row, col);
    });
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 79);
}

// --- screen

TEST(ScreenRows, CountsTheRowsTheAdapterReports) {
    for (int rows : {25, 43, 50}) {
        MachineConfig c;
        c.rows = rows;
        auto m = pc_test::boot(c);
        int counted = 0;
        pc_test::run(*m, [&] { counted = screen_rows(); });
        EXPECT_EQ(counted, rows);
    }
}

TEST(ScreenRows, FallsBackTo25OutsideTheRange) {
    struct Answer {
        bool answers;
        uint8_t dl;
    };
    // DL is the number of the last row, so 59 stands for 60 rows and 23 for 24, and neither is
    // accepted. The third case leaves DL unset, like an adapter that does not know the call.
    for (Answer a : {Answer{true, 59}, Answer{true, 23}, Answer{false, 0}}) {
        auto m = pc_test::boot();
        pc_test::intercept(*m, 0x10, [a](Regs& r) {
            if (r.ax != 0x1130) return false;
            if (a.answers) r.dl = a.dl;  // otherwise the registers stay as they were
            return true;
        });
        int counted = 0;
        pc_test::run(*m, [&] { counted = screen_rows(); });
        EXPECT_EQ(counted, 25) << int(a.dl);
    }
}

uint16_t cell(vpc::Machine& m, int row, int col, uint16_t seg = 0xB800) {
    // Row and column count from zero. The word holds the attribute in its high byte: 1F20h is a
    // space in attribute 1Fh.
    return m.memory.read16(vpc::linear(seg, uint16_t((row * 80 + col) * 2)));
}

TEST(ScreenClear, BlanksEveryRowAndHomesTheCursor) {
    MachineConfig c;
    c.rows = 43;
    auto m = pc_test::boot(c);
    // The last cell of the 43rd row: a clear that assumed 25 rows would leave it standing.
    m->memory.write16(vpc::linear(0xB800, (42 * 80 + 79) * 2), 0x4E41);
    pc_test::run(*m, [&] {
        cursor_goto(5, 5);
        screen_clear(0x1F);
    });
    EXPECT_EQ(cell(*m, 0, 0), 0x1F20);
    EXPECT_EQ(cell(*m, 42, 79), 0x1F20);
    // The cursor's column and row on page 0 are the two bytes here; the move to 5, 5 had made both
    // non-zero.
    EXPECT_EQ(m->memory.read16(vpc::kBiosData + 0x50), 0);
}

TEST(ScreenScroll, MovesTheAreaUpOrDownAndBlanksWithZeroLines) {
    auto m = pc_test::boot();
    // Row 0 starts with 'A', row 10 with 'K' and row 24 with 'Y', so a moved row can be
    // recognised.
    for (int row = 0; row < 25; ++row)
        m->memory.write16(vpc::linear(0xB800, uint16_t(row * 160)), uint16_t(0x0700 | ('A' + row)));
    int up = -1, down = -1, blank = -1;
    // Rows 0 to 9 move up by one: 'B' reaches row 0, row 9 is blanked in 70h and the 'K' in row 10
    // stays. The next step relies on that 'K', which two lines down ends in row 12.
    pc_test::run(*m, [&] { up = screen_scroll(0, 0, 9, 79, 1, 0x70, 0); });
    EXPECT_EQ(cell(*m, 0, 0), 0x0742);
    EXPECT_EQ(cell(*m, 9, 0), 0x7020);
    EXPECT_EQ(cell(*m, 10, 0), 0x074B);
    pc_test::run(*m, [&] { down = screen_scroll(10, 0, 12, 79, 2, 0x17, 1); });
    EXPECT_EQ(cell(*m, 10, 0), 0x1720);
    EXPECT_EQ(cell(*m, 12, 0), 0x074B);
    // Zero lines blanks the whole area, here just column 0 of rows 20 to 24.
    pc_test::run(*m, [&] { blank = screen_scroll(20, 0, 24, 0, 0, 0x07, 0); });
    EXPECT_EQ(cell(*m, 24, 0), 0x0720);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(down, 0);
    EXPECT_EQ(blank, 0);
}

TEST(ScreenScroll, RefusesAGraphicsModeAndLeavesTheScreenAlone) {
    for (uint8_t mode : {0x04, 0x12}) {
        auto m = pc_test::boot();
        int scroll_calls = 0;
        pc_test::intercept(*m, 0x10, [&](Regs& r) {
            if (r.ah == 0x06 || r.ah == 0x07) ++scroll_calls;
            return false;
        });
        int result = 0;
        std::vector<uint8_t> before;
        pc_test::run(*m, [&] {
            video_mode(mode);
            m->memory.write8(0xA0000, 0x55);
            m->memory.write8(vpc::linear(0xB800, 0), 'X');
            before.assign(m->memory.at(0xA0000), m->memory.at(0xC0000));
            result = screen_scroll(0, 0, 24, 79, 1, 0x07, 0);
        });
        EXPECT_EQ(result, 255);
        EXPECT_EQ(scroll_calls, 0);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), m->memory.at(0xA0000)));
    }
}

TEST(Teletype, WritesAtTheCursorAndMovesOn) {
    auto m = pc_test::boot();
    pc_test::run(*m, [&] {
        cursor_goto(3, 0);
        for (const char* p = "Hi\r\n!"; *p; ++p) tty_put(uint8_t(*p));
    });
    EXPECT_EQ(cell(*m, 3, 0) & 0xFF, 'H');
    EXPECT_EQ(cell(*m, 3, 1) & 0xFF, 'i');
    EXPECT_EQ(cell(*m, 4, 0) & 0xFF, '!');
    // Row 4 in the high byte and column 1 in the low: the carriage return went to column 0, the
    // line feed to row 4, and '!' took one cell.
    EXPECT_EQ(m->memory.read16(vpc::kBiosData + 0x50), 0x0401);
}

TEST(VideoMemory, FollowsTheEquipmentByteThenTheMode) {
    struct Case {
        vpc::VideoAdapter adapter;
        uint8_t mode;
        uint16_t segment;
    };
    for (Case c : {Case{vpc::VideoAdapter::Colour, 3, 0xB800}, Case{vpc::VideoAdapter::Colour, 0x0D, 0xA000},
                   Case{vpc::VideoAdapter::Colour, 0x13, 0xA000}, Case{vpc::VideoAdapter::Mono, 7, 0xB000}}) {
        MachineConfig config;
        config.video = c.adapter;
        auto m = pc_test::boot(config);
        FarPtr where{1, 1};
        pc_test::run(*m, [&] {
            video_mode(c.mode);
            where = video_memory();
        });
        EXPECT_EQ(where.seg, c.segment) << int(c.mode);
        EXPECT_EQ(where.off, 0);
    }
}

TEST(Machine, TellsAnF9ModelByte) {
    for (uint8_t model : {0xF9, 0xFC, 0xFE}) {
        auto m = pc_test::boot(machine(KeyboardKind::Enhanced, model));
        int f9 = -1;
        pc_test::run(*m, [&] { f9 = machine_is_f9(); });
        EXPECT_EQ(f9, model == 0xF9 ? 1 : 0);
    }
}

}  // namespace

namespace {

TEST(KeyFlush, DropsEveryWaitingKey) {
    auto m = pc_test::boot();
    auto& keyboard = *m->find<vpc::Keyboard>();
    // Ordinary and enhanced-only words are mixed, so the flush has to get rid of both kinds.
    for (uint16_t word : {0x1E61, 0x8500, 0xE00D, 0x011B}) keyboard.type({word});
    int result = -1;
    pc_test::run(*m, [&] { result = key_flush(); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(keyboard.has_key());
}

}  // namespace
