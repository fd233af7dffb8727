// The handle calls of DOS 3 as their registers say: temporary and new files, region locks,
// the IOCTL status calls and the no-inherit bit.
#include <gtest/gtest.h>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;
using dos_test::PcText;

Regs dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    int86(0x21, r);
    return r;
}
Regs with_path(uint16_t ax, const PcText& path, uint16_t cx = 0) {
    Regs r{};
    r.ax = ax;
    r.cx = cx;
    r.ds = path.far().seg;
    r.dx = path.far().off;
    int86(0x21, r);
    return r;
}
uint16_t error_of(const Regs& r) { return r.carry ? r.ax : 0; }

TEST(HandleCalls, NewAndTemporaryFiles) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.folder("c/TMP");
    pc.put("c/THERE.TXT", "x");
    pc.run([&] {
        const struct {
            uint16_t ax;
            const char* path;
            uint16_t error;
        } cases[] = {
            {0x5B00, "C:\\NEW.TXT", 0},      {0x5B00, "C:\\NEW.TXT", 0x50}, {0x5B00, "C:\\THERE.TXT", 0x50},
            {0x5B00, "C:\\NO\\X.TXT", 0x03}, {0x5A00, "C:\\NO\\", 0x03},
        };
        for (const auto& c : cases) EXPECT_EQ(error_of(with_path(c.ax, PcText(c.path))), c.error) << c.path;
        // 5Ah appends the name it made, with a "\" where the directory has none.
        std::vector<std::string> made;
        for (const char* dir : {"C:\\TMP\\", "C:\\TMP", "C:\\TMP\\"}) {
            PcText path(dir);
            const Regs r = with_path(0x5A00, path);
            EXPECT_FALSE(r.carry) << dir;
            const std::string name = path.str();
            EXPECT_EQ(name.substr(0, 7), "C:\\TMP\\") << name;
            EXPECT_EQ(name.size(), 15u) << name;
            made.push_back(name);
            EXPECT_EQ(error_of(dos(0x3E00, r.ax)), 0);
        }
        EXPECT_NE(made[0], made[1]);
        EXPECT_NE(made[1], made[2]);
        for (const auto& n : made) EXPECT_FALSE(with_path(0x3D00, PcText(n)).carry) << n;
        return 0;
    });
}

TEST(HandleCalls, ALockedRegionIsALockViolationThroughAnotherHandle) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/DATA.DB", std::string(100, 'd'));
    pc.run([&] {
        PcText path("C:\\DATA.DB");
        const uint16_t a = with_path(0x3D42, path).ax, b = with_path(0x3D42, path).ax;
        DosLocal<char[16]> buffer;
        auto at = [&](uint16_t h, uint16_t pos, uint16_t ah) {
            dos(0x4200, h, 0, pos);
            Regs r{};
            r.ah = uint8_t(ah);
            r.bx = h;
            r.cx = 4;
            r.ds = buffer.far().seg;
            r.dx = buffer.far().off;
            int86(0x21, r);
            return error_of(r);
        };
        auto lock = [&](uint16_t h, uint8_t al, uint16_t start, uint16_t length) {
            Regs r{};
            r.ax = uint16_t(0x5C00 | al);
            r.bx = h;
            r.dx = start;
            r.di = length;
            int86(0x21, r);
            return error_of(r);
        };
        EXPECT_EQ(lock(a, 0, 10, 10), 0);
        const struct {
            uint16_t handle, pos;
            uint8_t ah;
            uint16_t error;
        } cases[] = {
            {b, 15, 0x3F, 0x21}, {b, 7, 0x3F, 0x21},  // reaches into it
            {b, 12, 0x40, 0x21}, {b, 0, 0x3F, 0},    {b, 20, 0x40, 0},
            {a, 12, 0x3F, 0},    {a, 12, 0x40, 0},  // its own handle reads and writes it
        };
        for (const auto& c : cases) EXPECT_EQ(at(c.handle, c.pos, c.ah), c.error) << c.handle << " " << c.pos;
        EXPECT_EQ(lock(b, 0, 19, 5), 0x21);  // overlaps
        EXPECT_EQ(lock(b, 0, 20, 5), 0);
        EXPECT_EQ(lock(a, 1, 10, 5), 0x21);   // no such lock
        EXPECT_EQ(lock(b, 1, 10, 10), 0x21);  // not b's
        EXPECT_EQ(lock(a, 1, 10, 10), 0);
        EXPECT_EQ(at(b, 15, 0x3F), 0);
        // Closing the file gives up its locks.
        EXPECT_EQ(at(a, 22, 0x3F), 0x21);
        dos(0x3E00, b);
        EXPECT_EQ(at(a, 22, 0x3F), 0);
        return 0;
    });
}

TEST(HandleCalls, IoctlTellsWrittenRawReadyAndRemote) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.network('N', "n", true);
    pc.diskette('A', {{"a", vpc::DisketteState::Ready}});
    pc.same_as('B', 'A');
    pc.put("c/F.TXT", "ab");
    pc.put("n/G.TXT", "");
    pc.run([&] {
        const uint16_t f = with_path(0x3D02, PcText("C:\\F.TXT")).ax;
        const uint16_t g = with_path(0x3D00, PcText("N:\\G.TXT")).ax;
        EXPECT_EQ(dos(0x4400, f).dx, 0x0042);  // drive C, not written
        DosLocal<char[2]> two;
        Regs w{};
        w.ah = 0x40;
        w.bx = f;
        w.cx = 1;
        w.ds = two.far().seg;
        w.dx = two.far().off;
        int86(0x21, w);
        EXPECT_EQ(dos(0x4400, f).dx, 0x0002);
        // 4401h: the console raw and cooked, as 4400h sees it; a file's word is not set.
        EXPECT_EQ(error_of(dos(0x4401, 1, 0, 0x00A0)), 0);
        EXPECT_EQ(dos(0x4400, 0).dx & 0x20, 0x20);
        EXPECT_EQ(error_of(dos(0x4401, 1, 0, 0x0080)), 0);
        EXPECT_EQ(dos(0x4400, 0).dx & 0x20, 0);
        EXPECT_EQ(error_of(dos(0x4401, f, 0, 0x0020)), 0x01);
        const struct {
            uint16_t ax, bx;
            uint16_t error;
            uint8_t al;
            int dx;  // -1: not looked at
        } cases[] = {
            {0x4406, f, 0, 0xFF, -1},  // at offset 1 of 2
            {0x4406, g, 0, 0x00, -1},  // at its end
            {0x4407, f, 0, 0xFF, -1},  {0x4406, 99, 0x06, 0, -1}, {0x440A, f, 0, 0, 0x0000},
            {0x440A, g, 0, 0, 0x8000}, {0x440E, 3, 0, 0x00, -1},  // C: has one letter
            {0x440E, 1, 0, 0x01, -1},                             // A: and B: share a drive, A: in use
            {0x440E, 27, 0x0F, 0, -1},
        };
        for (const auto& c : cases) {
            const Regs r = dos(c.ax, c.bx);
            EXPECT_EQ(error_of(r), c.error) << std::hex << c.ax << " " << c.bx;
            if (c.error) continue;
            if (c.ax != 0x440A) {
                EXPECT_EQ(r.al, c.al) << std::hex << c.ax << " " << c.bx;
            }
            if (c.dx >= 0) {
                EXPECT_EQ(r.dx, c.dx) << std::hex << c.ax << " " << c.bx;
            }
        }
        with_path(0x4E00, PcText("B:\\*.*"), 0);
        EXPECT_EQ(dos(0x440E, 1).al, 0x02);  // B: was used last
        return 0;
    });
}

TEST(HandleCalls, AHandleOpenedWithoutInheritanceIsNotOpenInAChild) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/F.TXT", "x");
    std::vector<uint16_t> seen;
    pc.machine().programs["CHILD.COM"] = [&](int, char**) {
        for (uint16_t h : {5, 6}) seen.push_back(error_of(dos(0x4400, h)));
        return 0;
    };
    pc.run([&] {
        EXPECT_EQ(with_path(0x3D00, PcText("C:\\F.TXT")).ax, 5);
        EXPECT_EQ(with_path(0x3D80, PcText("C:\\F.TXT")).ax, 6);
        PcText child("C:\\CHILD.COM"), tail(std::string("\0\r", 2));
        DosLocal<uint16_t[7]> block;
        (*block)[1] = tail.far().off;
        (*block)[2] = tail.far().seg;
        Regs r{};
        r.ax = 0x4B00;
        r.ds = child.far().seg;
        r.dx = child.far().off;
        r.es = block.far().seg;
        r.bx = block.far().off;
        int86(0x21, r);
        EXPECT_FALSE(r.carry);
        EXPECT_EQ(error_of(dos(0x4400, 6)), 0);  // still open in the parent
        return 0;
    });
    EXPECT_EQ(seen, (std::vector<uint16_t>{0, 0x06}));
}

}  // namespace
