// The character functions of DOS (01h to 0Ch), the break check and INT 23h, 25h/35h,
// 33h and 4Dh, as their registers say.
#include <gtest/gtest.h>

#include <deque>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;
using dos_test::PcText;

// Keys the "person" types each time the program waits for one.
struct TypedKeys : vpc::KeyInput {
    std::deque<uint16_t> words;
    void wait_for_key(vpc::Machine& m) override {
        if (words.empty()) m.halt(125);
        m.find<vpc::Keyboard>()->type({words.front(), uint8_t(words.front() == 0 ? vpc::kCtrl : 0)});
        words.pop_front();
    }
};

struct ConsolePc : ::testing::Test {
    DosMachine pc;
    TypedKeys keys;
    void SetUp() override {
        pc.fixed('C', "c");
        pc.machine().input = &keys;
    }
    vpc::Keyboard& kb() { return *pc.machine().find<vpc::Keyboard>(); }
    Regs call(uint16_t ax, uint16_t dx = 0) {
        Regs r{};
        r.ax = ax;
        r.dx = dx;
        int86(0x21, r);
        return r;
    }
    std::string row(int r, int n = 20) {
        const vpc::ScreenView v = vpc::screen_view(pc.machine());
        std::string s;
        for (int c = 0; c < n; ++c) s += char(pc.machine().memory.read8(v.cell_address(r, c)));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

TEST_F(ConsolePc, CharacterFunctionsAsTheirRegistersSay) {
    pc.run([&] {
        const struct {
            std::vector<uint16_t> buffered;  // already in the keyboard buffer
            std::vector<uint16_t> typed;     // typed while DOS waits
            uint16_t ax, dx;
            uint8_t al;
            bool zero;
        } cases[] = {
            {{0x1E61}, {}, 0x0700, 0, 'a', false},       // 07h: no echo
            {{}, {0x3062}, 0x0800, 0, 'b', false},       // 08h waits
            {{0x3B00}, {}, 0x0700, 0, 0x00, false},      // F1: 00h ...
            {{}, {}, 0x0700, 0, 0x3B, false},            // ... then its scan code
            {{0x2E63}, {}, 0x0100, 0, 'c', false},       // 01h echoes
            {{}, {}, 0x06FF, 0x00FF, 0x00, true},        // 06h: nothing waiting
            {{0x2D78}, {}, 0x06FF, 0x00FF, 'x', false},  // 06h: a key
            {{}, {}, 0x0600, 'Q', 'Q', false},           // 06h writes DL
            {{}, {}, 0x0B00, 0, 0x00, false},            // 0Bh: none
            {{0x2C7A}, {}, 0x0B00, 0, 0xFF, false},      // 0Bh: one
            {{}, {0x1579}, 0x0C07, 0, 'y', false},       // 0Ch: the z goes, y is read
            {{0x2E03}, {}, 0x0700, 0, 0x03, false},      // 07h: Ctrl+C is a character
            {{}, {}, 0x0C05, 0, 0x00, false},            // 0Ch with no function
        };
        for (const auto& c : cases) {
            for (uint16_t w : c.buffered) kb().type({w, 0});
            for (uint16_t w : c.typed) keys.words.push_back(w);
            const Regs r = call(c.ax, c.dx);
            EXPECT_EQ(r.al, c.al) << std::hex << c.ax;
            if (c.ax == 0x06FF) {
                EXPECT_EQ(r.zero, c.zero);
            }
        }
        return 0;
    });
    EXPECT_EQ(row(0), "cQ");
}

TEST_F(ConsolePc, BufferedInputKeepsToItsSizeAndReadsRedirectedInput) {
    pc.put("c/in.txt", "Zeile\r\nX");
    pc.run([&] {
        PcText buf;
        buf.get()[0] = 5;  // four characters and the CR
        for (uint16_t w : {0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265, 0x0E08, 0x2166, 0x1C0D}) keys.words.push_back(w);
        Regs r{};
        r.ah = 0x0A;
        r.ds = buf.far().seg;
        r.dx = buf.far().off;
        int86(0x21, r);
        EXPECT_EQ(buf.get()[1], 4);
        EXPECT_EQ(std::string(buf.get() + 2, 5), "abcf\r");
        // Standard input from a file: the functions read its bytes.
        vpc::Dos& d = *pc.machine().find<vpc::Dos>();
        uint16_t h = 0;
        EXPECT_EQ(d.open("C:\\IN.TXT", 0, h), 0);
        EXPECT_EQ(d.force_duplicate(h, 0), 0);
        buf.get()[0] = 20;
        int86(0x21, r);
        EXPECT_EQ(buf.get()[1], 5);
        EXPECT_EQ(std::string(buf.get() + 2, 6), "Zeile\r");
        EXPECT_EQ(call(0x0800).al, '\n');
        EXPECT_EQ(call(0x0100).al, 'X');
        EXPECT_EQ(call(0x0700).al, 0x1A);  // the end of the file
        return 0;
    });
    // Each line is echoed and ends with a CR alone, so the next writes over it; 01h echoes.
    EXPECT_EQ(row(0), "Xeile");
}

TEST_F(ConsolePc, BreakCheckingVerifyAndVectorsAsTheirRegistersSay) {
    pc.run([&] {
        const struct {
            uint16_t ax, dx;
            uint8_t dl;  // out
        } cases[] = {
            {0x3300, 0, 0}, {0x3301, 1, 1}, {0x3300, 0, 1}, {0x3302, 0, 1}, {0x3300, 0, 0},
        };
        for (const auto& c : cases) EXPECT_EQ(call(c.ax, c.dx).dl, c.dl) << std::hex << c.ax << " " << c.dx;
        EXPECT_EQ(call(0x3307).al, 0xFF);
        // The verify flag: 2Eh sets it from AL, 54h tells it in AL.
        for (const auto& [set, al] : {std::pair{0x2E01, 1}, {0x2E00, 0}, {0x2E03, 1}}) {
            call(uint16_t(set));
            EXPECT_EQ(call(0x5400).al, al) << std::hex << set;
        }
        Regs r{};
        r.ax = 0x2560;
        r.ds = 0x1234;
        r.dx = 0x5678;
        int86(0x21, r);
        r = call(0x3560);
        EXPECT_EQ(r.es, 0x1234);
        EXPECT_EQ(r.bx, 0x5678);
        return 0;
    });
}

// A second program on the same PC; its body is set before it starts.
std::function<int()> g_child;
int child_main(int, char**) { return g_child(); }

TEST_F(ConsolePc, CtrlCEndsTheProgramThroughInt23hUnlessItsHandlerCarriesOn) {
    pc.run([&] {
        vpc::Machine& m = pc.machine();
        // DOS's own handler: the program ends, its parent learns how from 4Dh.
        bool after = false;
        g_child = [&] {
            kb().type({0x2E03, vpc::kCtrl});
            call(0x0800);
            after = true;
            return 7;
        };
        m.run_program(child_main, "C:\\CHILD.EXE", {});
        EXPECT_FALSE(after);
        EXPECT_EQ(call(0x4D00).ax, 0x0100);
        EXPECT_EQ(call(0x4D00).ax, 0x0000);  // told once
        // A handler of the program's own that returns with carry clear: the call goes on.
        int handled = 0;
        const FarPtr dos_handler = m.vector(0x23);
        g_child = [&] {
            const FarPtr own = m.install_handler(0x23, [&](Regs& r) {
                ++handled;
                r.carry = false;
            });
            Regs r{};
            r.ax = 0x2523;
            r.ds = own.seg;
            r.dx = own.off;
            int86(0x21, r);
            kb().type({0x0000, vpc::kCtrl});  // Ctrl+Break
            keys.words.push_back(0x1E61);
            EXPECT_EQ(call(0x0100).al, 'a');
            return 3;
        };
        EXPECT_EQ(m.run_program(child_main, "C:\\CHILD.EXE", {}), 3);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(call(0x4D00).ax, 0x0003);
        // The program's handler went with it.
        EXPECT_EQ(m.vector(0x23).seg, dos_handler.seg);
        EXPECT_EQ(m.vector(0x23).off, dos_handler.off);
        // BREAK ON: any call notices Ctrl+C; with BREAK OFF a file call does not.
        g_child = [&] {
            kb().type({0x2E03, vpc::kCtrl});
            call(0x1900);
            call(0x3301, 1);
            call(0x1900);
            after = true;
            return 0;
        };
        after = false;
        m.run_program(child_main, "C:\\CHILD.EXE", {});
        EXPECT_FALSE(after);
        EXPECT_EQ(call(0x4D00).ah, 0x01);
        call(0x3301, 0);
        return 0;
    });
    EXPECT_EQ(row(0), "^C");
    EXPECT_EQ(row(1), "^C");
    EXPECT_EQ(row(2), "a^C");
}

}  // namespace
