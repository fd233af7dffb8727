// Memory blocks (48h, 49h, 4Ah), the extended error (59h) and the PSP (51h, 62h), as
// their registers say.
#include <gtest/gtest.h>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;

Regs call(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    int86(0x21, r);
    return r;
}

TEST(DosServices, MemoryBlocksComeFromTheProgramsHeap) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.config.faults.memory_kib = 64;
    pc.run([&] {
        Regs a = call(0x4800, 0x0100);  // 4 KiB
        EXPECT_FALSE(a.carry);
        const uint16_t seg = a.ax;
        Regs b = call(0x4800, 0x0100);
        EXPECT_FALSE(b.carry);
        EXPECT_GE(b.ax, seg + 0x100);
        const struct {
            uint16_t ax, bx, es;
            bool carry;
            uint16_t ax_out;
            int bx_out;  // -1: not looked at
        } cases[] = {
            {0x4800, 0xFFFF, 0, true, 0x08, 0x0E00},   // more than the 64 KiB leave: how much there is
            {0x4A00, 0x0080, seg, false, 0, -1},       // shrink
            {0x4A00, 0x0100, seg, false, 0, -1},       // and grow back into what it gave up
            {0x4A00, 0x0010, 0x1234, true, 0x09, -1},  // no block of the program's
            {0x4900, 0, 0x1234, true, 0x09, -1},      {0x4900, 0, seg, false, 0, -1},
            {0x4900, 0, seg, false, 0, -1},  // twice: its control block is still there, as on DOS
        };
        // A block grows as far as what follows it is free: the most it can have, then that.
        const Regs most = call(0x4A00, 0xFFFF, seg);
        EXPECT_TRUE(most.carry);
        EXPECT_EQ(most.ax, 0x08);
        EXPECT_GE(most.bx, 0x0100);
        EXPECT_FALSE(call(0x4A00, most.bx, seg).carry);
        EXPECT_FALSE(call(0x4A00, 0x0100, seg).carry);
        for (const auto& c : cases) {
            const Regs r = call(c.ax, c.bx, c.es);
            EXPECT_EQ(r.carry, c.carry) << std::hex << c.ax << " " << c.bx;
            if (c.carry) {
                EXPECT_EQ(r.ax, c.ax_out) << std::hex << c.ax << " " << c.bx;
            }
            if (c.bx_out >= 0) {
                EXPECT_EQ(r.bx, c.bx_out) << std::hex << c.ax << " " << c.bx;
            }
        }
        return 0;
    });
}

TEST(DosServices, TheExtendedErrorTellsTheLastFailure) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        dos_test::PcText none("C:\\NONE.TXT");
        const struct {
            uint16_t ax;
            uint16_t error;
            uint8_t cls, action, locus;
        } cases[] = {
            {0x3D00, 0x02, 0x08, 0x03, 0x02},  // open of a file that is not there
            {0x3E00, 0x06, 0x07, 0x04, 0x01},  // close of handle 99
            {0x4900, 0x09, 0x07, 0x04, 0x05},  // release of no block
            {0x1900, 0x09, 0x07, 0x04, 0x05},  // a call that succeeds leaves it
        };
        for (const auto& c : cases) {
            Regs r{};
            r.ax = c.ax;
            r.ds = none.far().seg;
            r.dx = none.far().off;
            r.bx = 99;
            r.es = 0x1234;
            int86(0x21, r);
            const Regs e = call(0x5900, 0);
            EXPECT_EQ(e.ax, c.error) << std::hex << c.ax;
            EXPECT_EQ(e.bh, c.cls) << std::hex << c.ax;
            EXPECT_EQ(e.bl, c.action) << std::hex << c.ax;
            EXPECT_EQ(e.ch, c.locus) << std::hex << c.ax;
        }
        return 0;
    });
}

std::function<int()> g_child;
int child_main(int, char**) { return g_child(); }

TEST(DosServices, EachProgramHasItsPspWithTheCommandTail) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        vpc::Machine& m = pc.machine();
        const uint16_t parent = call(0x6200).bx;
        EXPECT_NE(parent, 0);
        EXPECT_EQ(call(0x5100).bx, parent);
        g_child = [&] {
            const uint16_t psp = call(0x6200).bx;
            EXPECT_NE(psp, parent);
            const uint32_t at = uint32_t(psp) << 4;
            EXPECT_EQ(m.memory.read16(at), 0x20CD);
            EXPECT_EQ(m.memory.read16(at + 0x16), parent);
            const uint8_t n = m.memory.read8(at + 0x80);
            std::string tail;
            for (uint8_t i = 0; i <= n; ++i) tail += char(m.memory.read8(at + 0x81 + i));
            EXPECT_EQ(tail, " /C DIR\r");
            // The default transfer area lies in it.
            const Regs dta = call(0x2F00);
            EXPECT_EQ(dta.es, psp);
            EXPECT_EQ(dta.bx, 0x80);
            return 0;
        };
        m.run_program(child_main, "C:\\CHILD.EXE", {"/C", "DIR"});
        EXPECT_EQ(call(0x6200).bx, parent);
        return 0;
    });
}

}  // namespace

namespace {

std::vector<std::string> g_args;
int args_main(int argc, char** argv) {
    g_args.assign(argv + 1, argv + argc);
    return 5;
}

TEST(DosServices, AProgramStartsAnotherThroughExec) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/data.exe", "not a program of this PC");
    pc.machine().programs["CHILD.EXE"] = args_main;
    pc.run([&] {
        const struct {
            uint16_t ax;
            const char* path;
            uint16_t error;
        } cases[] = {
            {0x4B00, "c:\\child.exe", 0},
            {0x4B00, "C:\\DATA.EXE", 0x0B},
            {0x4B00, "C:\\NOSUCH.EXE", 0x02},
            {0x4B00, "Q:\\NOSUCH.EXE", 0x03},
            {0x4B01, "C:\\CHILD.EXE", 0x0B},  // the machine's programs have no image
                                              // to load
            {0x4B03, "C:\\CHILD.EXE", 0x02},  // nor an overlay file
        };
        for (const auto& c : cases) {
            dos_test::PcText path(c.path), tail(std::string("\x07 a  b\tc\r"));
            DosLocal<uint16_t[7]> block;
            (*block)[1] = tail.far().off;
            (*block)[2] = tail.far().seg;
            Regs r{};
            r.ax = c.ax;
            r.ds = path.far().seg;
            r.dx = path.far().off;
            r.es = block.far().seg;
            r.bx = block.far().off;
            int86(0x21, r);
            EXPECT_EQ(r.carry ? r.ax : 0, c.error) << c.path;
        }
        EXPECT_EQ(g_args, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(call(0x4D00).ax, 0x0005);
        return 0;
    });
}

}  // namespace
