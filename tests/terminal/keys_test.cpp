#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/machine/boot.h"
#include "platform/terminal/input.h"
#include "platform/terminal/keys.h"

namespace {

using vpc::kAlt;
using vpc::kCtrl;
using vpc::kShiftLeft;
using Kind = vpc::TermKey::Kind;

struct Case {
    const char* what;
    std::string bytes;
    Kind kind;
    uint16_t word;
    uint8_t shift;
};

const Case kCases[] = {
    // Plain characters and the control keys.
    {"letter", "a", Kind::Key, 0x1E61, 0},
    {"capital", "A", Kind::Key, 0x1E41, kShiftLeft},
    {"digit", "7", Kind::Key, 0x0837, 0},
    {"Enter", "\r", Kind::Key, 0x1C0D, 0},
    {"Tab", "\t", Kind::Key, 0x0F09, 0},
    {"Backspace as DEL", "\x7f", Kind::Key, 0x0E08, 0},
    {"Backspace as BS", "\x08", Kind::Key, 0x0E08, 0},
    {"lone Esc", "\x1b", Kind::Key, 0x011B, 0},
    {"Ctrl+C", "\x03", Kind::Key, 0x2E03, kCtrl},
    {"Ctrl+A", "\x01", Kind::Key, 0x1E01, kCtrl},
    {"Ctrl+Z", "\x1a", Kind::Key, 0x2C1A, kCtrl},
    {"Ctrl+\\ as Ctrl+Break", "\x1c", Kind::Key, 0x0000, kCtrl},
    {"Ctrl+J as Eingabe", "\n", Kind::Key, 0xE00D, 0},
    {"Alt+Enter as Eingabe", "\x1b\r", Kind::Key, 0xE00D, 0},
    {"Alt+X", "\x1bx", Kind::Key, 0x2D00, kAlt},
    {"Alt+1", "\x1b" "1", Kind::Key, 0x7800, kAlt},
    // UTF-8 into code page 437, with the German keyboard's scan codes.
    {"ä", "\xc3\xa4", Kind::Key, 0x2884, 0},
    {"Ö", "\xc3\x96", Kind::Key, 0x2799, kShiftLeft},
    {"ü", "\xc3\xbc", Kind::Key, 0x1A81, 0},
    {"ß", "\xc3\x9f", Kind::Key, 0x0CE1, 0},
    {"é without a key", "\xc3\xa9", Kind::Key, 0x0082, 0},
    {"€ not in code page 437", "\xe2\x82\xac", Kind::Ignored, 0, 0},
    {"stray continuation byte", "\x80", Kind::Ignored, 0, 0},
    // xterm and tmux (CSI with modifiers).
    {"Up", "\x1b[A", Kind::Key, 0x48E0, 0},
    {"Down", "\x1b[B", Kind::Key, 0x50E0, 0},
    {"Right", "\x1b[C", Kind::Key, 0x4DE0, 0},
    {"Left", "\x1b[D", Kind::Key, 0x4BE0, 0},
    {"Home", "\x1b[H", Kind::Key, 0x47E0, 0},
    {"End", "\x1b[F", Kind::Key, 0x4FE0, 0},
    {"Insert", "\x1b[2~", Kind::Key, 0x52E0, 0},
    {"Delete", "\x1b[3~", Kind::Key, 0x53E0, 0},
    {"PgUp", "\x1b[5~", Kind::Key, 0x49E0, 0},
    {"PgDn", "\x1b[6~", Kind::Key, 0x51E0, 0},
    {"Shift+Tab", "\x1b[Z", Kind::Key, 0x0F00, kShiftLeft},
    {"F1 of xterm", "\x1bOP", Kind::Key, 0x3B00, 0},
    {"F4 of xterm", "\x1bOS", Kind::Key, 0x3E00, 0},
    {"F5", "\x1b[15~", Kind::Key, 0x3F00, 0},
    {"F10", "\x1b[21~", Kind::Key, 0x4400, 0},
    {"F11", "\x1b[23~", Kind::Key, 0x8500, 0},
    {"F12", "\x1b[24~", Kind::Key, 0x8600, 0},
    {"Shift+F1", "\x1b[1;2P", Kind::Key, 0x5400, kShiftLeft},
    {"Shift+F2", "\x1b[1;2Q", Kind::Key, 0x5500, kShiftLeft},
    {"Shift+F5", "\x1b[15;2~", Kind::Key, 0x5800, kShiftLeft},
    {"Ctrl+Home", "\x1b[1;5H", Kind::Key, 0x7700, kCtrl},
    {"Ctrl+End", "\x1b[1;5F", Kind::Key, 0x7500, kCtrl},
    {"Ctrl+Right", "\x1b[1;5C", Kind::Key, 0x7400, kCtrl},
    {"Alt+Up", "\x1b[1;3A", Kind::Key, 0x9800, kAlt},
    {"Ctrl+F9 ends the run", "\x1b[20;5~", Kind::Halt, 0, 0},
    {"Ctrl+F4 changes the diskette", "\x1b[1;5S", Kind::Swap, 0, 0},
    {"Ctrl+F5 saves a screenshot", "\x1b[15;5~", Kind::Screenshot, 0, 0},
    {"so does Shift+F12", "\x1b[24;2~", Kind::Screenshot, 0, 0},
    {"unknown CSI", "\x1b[99~", Kind::Ignored, 0, 0},
    {"private CSI", "\x1b[?1;2c", Kind::Ignored, 0, 0},
    // Application modes: cursor keys and the keypad.
    {"Up in cursor mode", "\x1bOA", Kind::Key, 0x48E0, 0},
    {"End in cursor mode", "\x1bOF", Kind::Key, 0x4FE0, 0},
    {"keypad Enter", "\x1bOM", Kind::Key, 0xE00D, 0},
    {"keypad +", "\x1bOk", Kind::Key, 0x4E2B, 0},
    {"keypad -", "\x1bOm", Kind::Key, 0x4A2D, 0},
    {"keypad /", "\x1bOo", Kind::Key, 0xE02F, 0},
    {"keypad 7", "\x1bOw", Kind::Key, 0x4737, 0},
    {"Shift+F1 of old xterms", "\x1bO2P", Kind::Key, 0x5400, kShiftLeft},
    // screen and tmux with TERM=screen, rxvt.
    {"Home of screen", "\x1b[1~", Kind::Key, 0x47E0, 0},
    {"End of screen", "\x1b[4~", Kind::Key, 0x4FE0, 0},
    {"F1 of screen", "\x1b[11~", Kind::Key, 0x3B00, 0},
    {"Home of rxvt", "\x1b[7~", Kind::Key, 0x47E0, 0},
    // The Linux console.
    {"F1 of the console", "\x1b[[A", Kind::Key, 0x3B00, 0},
    {"F5 of the console", "\x1b[[E", Kind::Key, 0x3F00, 0},
};

TEST(TerminalKeys, SequencesOfXtermTmuxScreenAndTheConsoleGiveTheEnhancedKeyboardsWords) {
    for (const Case& c : kCases) {
        vpc::StringSource in(c.bytes);
        const auto k = vpc::read_key(in, 0);
        ASSERT_TRUE(k.has_value()) << c.what;
        EXPECT_EQ(int(k->kind), int(c.kind)) << c.what;
        if (c.kind == Kind::Key) {
            char got[32];
            std::snprintf(got, sizeof got, "%04X/%02X", k->stroke.word, k->stroke.shift);
            char want[32];
            std::snprintf(want, sizeof want, "%04X/%02X", c.word, c.shift);
            EXPECT_STREQ(got, want) << c.what;
        }
        EXPECT_TRUE(in.empty()) << c.what << ": bytes left over";
    }
}

TEST(TerminalKeys, KeysArrivingTogetherAreReadOneByOne) {
    // Esc, then F11 at once behind it (as tmux sends keys typed in a hurry), then "x".
    vpc::StringSource in("\x1b\x1b[23~x");
    uint16_t words[3] = {};
    for (uint16_t& w : words) {
        auto k = vpc::read_key(in, 0);
        ASSERT_TRUE(k && k->kind == Kind::Key);
        w = k->stroke.word;
    }
    EXPECT_EQ(words[0], 0x011B);
    EXPECT_EQ(words[1], 0x8500);
    EXPECT_EQ(words[2], 0x2D78);
    EXPECT_FALSE(vpc::read_key(in, 0).has_value());
}

TEST(TerminalKeys, TruncatedSequenceIsNoKeyAndLosesNothingAfterIt) {
    vpc::StringSource in("\x1b[1;5");
    auto k = vpc::read_key(in, 0);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(int(k->kind), int(Kind::Ignored));
    vpc::StringSource utf("\xc3" "a");
    k = vpc::read_key(utf, 0);
    EXPECT_EQ(int(k->kind), int(Kind::Ignored));
    k = vpc::read_key(utf, 0);
    ASSERT_TRUE(k && k->kind == Kind::Key);
    EXPECT_EQ(k->stroke.word, 0x1E61);
}

TEST(TerminalInput, APastedLineLongerThanTheKeyboardBufferArrivesWhole) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    const std::string pasted = "echo Grüße aus einem eingefügten Text\r";
    ASSERT_EQ(::write(p[1], pasted.data(), pasted.size()), ssize_t(pasted.size()));
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    vpc::TerminalInput in(p[0], -1);
    m->input = &in;
    // The program reads what is in the buffer, then the input is asked again.
    std::string got;
    auto& keyboard = *m->find<vpc::Keyboard>();
    for (int round = 0; round < 5; ++round) {
        in.poll(*m);
        while (keyboard.has_key()) {
            Regs r{};
            r.ah = 0x00;
            m->interrupt(0x16, r);
            got += char(r.al);
        }
    }
    EXPECT_EQ(got, "echo Gr" "\x81\xE1" "e aus einem eingef" "\x81" "gten Text\r");
    m->input = nullptr;
    ::close(p[0]);
    ::close(p[1]);
}

}  // namespace
