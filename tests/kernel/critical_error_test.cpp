// INT 24h as DOS raises it: the calls of each kind that meet a diskette DOS cannot read
// or write, what they return when the handler fails them, and a critical error inside
// the handler itself.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;

TEST(CriticalError, EachKindOfCallRaisesItAndFailsAsItReportsErrors) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.diskette('A', {{"a", vpc::DisketteState::Empty}});
    pc.run([&] {
        vpc::Machine& m = vpc::current_machine();
        std::vector<uint8_t> told;  // AH of each call of the handler
        uint16_t nested = 0;        // what a call of the handler's own on the drive got
        m.install_handler(0x24, [&](Regs& r) {
            told.push_back(r.ah);
            DosLocal<char[12]> name;
            std::strcpy(*name, "A:\\X.TXT");
            Regs o{};
            o.ax = 0x3D00;
            o.ds = name.far().seg;
            o.dx = name.far().off;
            int86(0x21, o);
            nested = o.carry ? o.ax : 0;
            r.al = vpc::Dos::kCriticalFail;
        });
        DosLocal<char[12]> path;
        DosLocal<uint8_t[37]> fcb;
        struct Case {
            const char* what;
            uint16_t ax;
            const char* text;  // DS:DX's path, or none for the FCB
            bool carry;
            uint16_t ax_out;
            uint8_t ah_told;
        } cases[] = {
            {"3Dh open", 0x3D00, "A:\\X.TXT", true, 0x15, 0x18},
            {"39h make a directory", 0x3900, "A:\\D", true, 0x15, 0x1D},
            {"0Fh FCB open", 0x0F00, nullptr, false, 0x0FFF, 0x18},
            {"36h free room", 0x3600, nullptr, false, 0xFFFF, 0x18},
        };
        for (const Case& c : cases) {
            told.clear();
            nested = 0;
            Regs r{};
            r.ax = c.ax;
            r.dl = 1;  // 36h: drive A
            if (c.text) {
                std::strcpy(*path, c.text);
                r.ds = path.far().seg;
                r.dx = path.far().off;
            } else if (c.ax == 0x0F00) {
                std::memset(*fcb, 0, sizeof *fcb);
                (*fcb)[0] = 1;
                std::memcpy(*fcb + 1, "X       TXT", 11);
                r.ds = fcb.far().seg;
                r.dx = fcb.far().off;
            }
            int86(0x21, r);
            EXPECT_EQ(r.carry, c.carry) << c.what;
            EXPECT_EQ(r.ax, c.ax_out) << c.what;
            EXPECT_EQ(told, std::vector<uint8_t>{c.ah_told}) << c.what;  // once: not for the nested call
            EXPECT_EQ(nested, 0x15) << c.what;                           // which failed at once
            Regs e{};
            e.ah = 0x59;
            int86(0x21, e);
            EXPECT_EQ(e.ax, 0x15) << c.what;
        }
        return 0;
    });
}

}  // namespace
