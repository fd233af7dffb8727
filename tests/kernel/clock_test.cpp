// The PC's date and time through DOS (2Ah to 2Dh) and the BIOS (INT 1Ah): set for the
// rest of the run, turning at the PC's midnight, the host's clock never touched.
#include <gtest/gtest.h>

#include "kernel/dos_machine.h"

namespace {

using dos_test::DosMachine;

Regs call(uint8_t n, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r{};
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    int86(n, r);
    return r;
}

TEST(PcClock, DosSetsTheDateAndTimeOfThePcForTheRestOfTheRun) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        const struct {
            uint16_t year;
            uint8_t month, day, al;
        } dates[] = {
            {1993, 5, 17, 0x00}, {2000, 2, 29, 0x00}, {1999, 2, 29, 0xFF}, {1979, 12, 31, 0xFF},
            {2100, 1, 1, 0xFF},  {1993, 13, 1, 0xFF}, {1993, 4, 31, 0xFF}, {1993, 4, 0, 0xFF},
        };
        for (const auto& d : dates)
            EXPECT_EQ(call(0x21, 0x2B00, d.year, uint16_t(d.month << 8 | d.day)).al, d.al)
                << d.year << "-" << int(d.month);
        Regs r = call(0x21, 0x2A00);  // the last valid date stays
        EXPECT_EQ(r.cx, 2000);
        EXPECT_EQ(r.dx, 0x021D);
        EXPECT_EQ(r.al, 2);  // a Tuesday
        const struct {
            uint8_t h, m, s, hundredths, al;
        } times[] = {{24, 0, 0, 0, 0xFF},
                     {12, 60, 0, 0, 0xFF},
                     {12, 0, 60, 0, 0xFF},
                     {12, 0, 0, 100, 0xFF},
                     {23, 59, 59, 50, 0x00}};
        for (const auto& t : times)
            EXPECT_EQ(call(0x21, 0x2D00, uint16_t(t.h << 8 | t.m), uint16_t(t.s << 8 | t.hundredths)).al, t.al)
                << int(t.h) << ":" << int(t.m) << ":" << int(t.s);
        r = call(0x21, 0x2C00);
        EXPECT_EQ(r.cx, 0x173B);
        EXPECT_EQ(r.dh, 59);
        // One second later it is the next day.
        pc.machine().clock.pass_ms(1000);
        r = call(0x21, 0x2C00);
        EXPECT_EQ(r.cx, 0x0000);
        EXPECT_EQ(r.dh, 0);
        r = call(0x21, 0x2A00);
        EXPECT_EQ(r.cx, 2000);
        EXPECT_EQ(r.dx, 0x0301);
        EXPECT_EQ(r.al, 3);
        return 0;
    });
}

TEST(PcClock, TheBiosReadsAndSetsTheSameClock) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        const struct {
            uint16_t ax, cx, dx;
            bool carry;
        } sets[] = {
            {0x0500, 0x1993, 0x0517, false},  // 17 May 1993
            {0x0500, 0x1993, 0x0230, true},   // 30 February
            {0x0500, 0x19A3, 0x0517, true},   // not decimal
            {0x0300, 0x1234, 0x5600, false},  // 12:34:56
            {0x0300, 0x2400, 0x0000, true},
        };
        for (const auto& s : sets)
            EXPECT_EQ(call(0x1A, s.ax, s.cx, s.dx).carry, s.carry) << std::hex << s.ax << " " << s.cx;
        Regs r = call(0x1A, 0x0400);
        EXPECT_EQ(r.cx, 0x1993);
        EXPECT_EQ(r.dx, 0x0517);
        EXPECT_FALSE(r.carry);
        r = call(0x1A, 0x0200);
        EXPECT_EQ(r.cx, 0x1234);
        EXPECT_EQ(r.dh, 0x56);
        r = call(0x21, 0x2A00);
        EXPECT_EQ(r.cx, 1993);
        EXPECT_EQ(r.dx, 0x0511);
        // The tick count: 18.2 a second, 65544 just after 1:00:00.
        call(0x1A, 0x0100, 0x0001, 0x0008);
        r = call(0x21, 0x2C00);
        EXPECT_EQ(r.cx, 0x0100);
        EXPECT_EQ(r.dh, 0);
        r = call(0x1A, 0x0000);
        EXPECT_EQ(r.cx, 0x0001);
        EXPECT_NEAR(r.dx, 0x0008, 1);
        EXPECT_EQ(r.al, 0);  // setting the time back is no midnight
        return 0;
    });
}

}  // namespace
