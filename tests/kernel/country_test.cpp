// Country information (38h, 65h) as its registers and buffers say, and DOS's own
// upper-casing of file names through its file-name table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;

struct Got {
    Regs r;
    std::string bytes;
};

Got call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, std::size_t n) {
    DosLocal<char[64]> buffer;
    std::memset(*buffer, '#', 64);
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = r.es = buffer.far().seg;
    if ((ax >> 8) == 0x38 && dx != 0xFFFF) r.dx = buffer.far().off;
    r.di = buffer.far().off;
    int86(0x21, r);
    return Got{r, std::string(*buffer, n)};
}

// What a table pointer (offset, segment at bytes 1 to 4) points at: the length word, then
// the entry for character c.
uint16_t table_length(const std::string& b) {
    const uint16_t off = uint16_t(uint8_t(b[1]) | uint8_t(b[2]) << 8),
                   seg = uint16_t(uint8_t(b[3]) | uint8_t(b[4]) << 8);
    return peek_word(seg, off);
}
uint8_t table_entry(const std::string& b, uint8_t c, uint8_t first) {
    const uint16_t off = uint16_t(uint8_t(b[1]) | uint8_t(b[2]) << 8),
                   seg = uint16_t(uint8_t(b[3]) | uint8_t(b[4]) << 8);
    return peek_byte(seg, uint16_t(off + 2 + c - first));
}

TEST(Country, EachCountrysInformationAsDos33GivesIt) {
    const struct {
        uint16_t country;
        uint16_t date_format;
        std::string currency, thousands, decimal, date, time;
        uint8_t currency_format, time_format;
        char list;
    } cases[] = {
        {49, 1, "DM", ".", ",", ".", ":", 0x03, 0x01, ';'},
        {1, 0, "$", ",", ".", "-", ":", 0x00, 0x00, ','},
        {44, 1, "\x9C", ",", ".", "/", ":", 0x00, 0x01, ','},
        {33, 1, "F", " ", ",", "/", ":", 0x03, 0x01, ';'},
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.fixed('C', "c");
        pc.config.country = c.country;
        pc.run([&] {
            const Got g = call(0x3800, 0, 0, 0, 34);
            EXPECT_FALSE(g.r.carry);
            EXPECT_EQ(g.r.bx, c.country);
            const std::string& b = g.bytes;
            EXPECT_EQ(uint8_t(b[0]) | uint8_t(b[1]) << 8, c.date_format) << c.country;
            EXPECT_EQ(std::string(b.c_str() + 2), c.currency) << c.country;
            EXPECT_EQ(b.substr(7, 2), c.thousands + '\0') << c.country;
            EXPECT_EQ(b.substr(9, 2), c.decimal + '\0') << c.country;
            EXPECT_EQ(b.substr(0x0B, 2), c.date + '\0') << c.country;
            EXPECT_EQ(b.substr(0x0D, 2), c.time + '\0') << c.country;
            EXPECT_EQ(uint8_t(b[0x0F]), c.currency_format) << c.country;
            EXPECT_EQ(uint8_t(b[0x10]), 2) << c.country;
            EXPECT_EQ(uint8_t(b[0x11]), c.time_format) << c.country;
            EXPECT_EQ(b[0x16], c.list) << c.country;
            // The case-map routine is a far address in DOS's memory.
            EXPECT_EQ(uint8_t(b[0x14]) | uint8_t(b[0x15]) << 8, 0x0060) << c.country;
            return 0;
        });
    }
}

TEST(Country, OtherCountriesAreAskedForOrSetByCode) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        const struct {
            uint16_t ax, bx, dx;
            uint16_t error, country;
        } cases[] = {
            {0x382C, 0, 0, 0, 44},          // AL: the code
            {0x38FF, 49, 0, 0, 49},         // FFh: BX the code
            {0x3863, 0, 0, 0x02, 0},        // 99: no such country
            {0x3801, 0, 0xFFFF, 0, 0},      // set: the United States
            {0x3800, 0, 0, 0, 1},           // now the current one
            {0x38FF, 999, 0xFFFF, 0x02, 0}  // set to no country
        };
        for (const auto& c : cases) {
            const Got g = call(c.ax, c.bx, 0, c.dx, 34);
            EXPECT_EQ(g.r.carry ? g.r.ax : 0, c.error) << std::hex << c.ax;
            if (c.country) {
                EXPECT_EQ(g.r.bx, c.country) << std::hex << c.ax;
            }
        }
        return 0;
    });
}

TEST(Country, ExtendedInformationAndTheCaseTables) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        // 01h: ID, size 38, country, code page 437, then 38h's information.
        const Got all = call(0x6501, 0xFFFF, 41, 0xFFFF, 41);
        EXPECT_FALSE(all.r.carry);
        EXPECT_EQ(all.r.cx, 41);
        EXPECT_EQ(all.bytes.substr(0, 7), std::string("\x01\x26\x00\x31\x00\xB5\x01", 7));
        EXPECT_EQ(all.bytes.substr(7 + 2, 3), std::string("DM\0", 3));
        const Got part = call(0x6501, 0xFFFF, 8, 0xFFFF, 9);
        EXPECT_EQ(part.r.cx, 8);
        EXPECT_EQ(part.bytes[8], '#');  // no more than asked for
        const struct {
            uint16_t ax, bx, cx, dx, error;
        } errors[] = {
            {0x6501, 0xFFFF, 4, 0xFFFF, 0x01}, {0x6502, 850, 5, 0xFFFF, 0x02},    {0x6502, 0xFFFF, 5, 2, 0x02},
            {0x6503, 0xFFFF, 5, 0xFFFF, 0x01}, {0x6507, 0xFFFF, 5, 0xFFFF, 0x01},
        };
        for (const auto& e : errors) {
            const Got g = call(e.ax, e.bx, e.cx, e.dx, 5);
            EXPECT_TRUE(g.r.carry) << std::hex << e.ax;
            EXPECT_EQ(g.r.ax, e.error) << std::hex << e.ax;
        }
        // The tables: the upper case of characters and of file names (é), the characters
        // that end a file name, the collating order.
        const struct {
            uint8_t al;
            uint16_t length;
            uint8_t c, first, upper;
        } tables[] = {
            {0x02, 128, 0x84, 0x80, 0x8E},  // ä: Ä
            {0x02, 128, 0x82, 0x80, 0x90},  // é: É
            {0x02, 128, 0x85, 0x80, 'A'},   // à: A
            {0x04, 128, 0x82, 0x80, 'E'},   // é: E in file names
            {0x04, 128, 0x94, 0x80, 0x99},  // ö: Ö
            {0x06, 256, 'a', 0, 'A'},      {0x06, 256, 0x84, 0, 'A'},
        };
        for (const auto& t : tables) {
            const Got g = call(uint16_t(0x6500 | t.al), 0xFFFF, 5, 0xFFFF, 5);
            EXPECT_FALSE(g.r.carry);
            EXPECT_EQ(g.r.cx, 5);
            EXPECT_EQ(uint8_t(g.bytes[0]), t.al);
            EXPECT_EQ(table_length(g.bytes), t.length) << int(t.al);
            EXPECT_EQ(table_entry(g.bytes, t.c, t.first), t.upper) << int(t.al) << " " << int(t.c);
        }
        const Got chars = call(0x6505, 0xFFFF, 5, 0xFFFF, 5);
        const uint16_t n = table_length(chars.bytes);
        EXPECT_EQ(n, 8 + 14);
        EXPECT_EQ(table_entry(chars.bytes, 7, 0), 14);  // 14 characters end a name
        return 0;
    });
}

TEST(Country, DosUpperCasesFileNamesThroughItsFileNameTable) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        for (const char* name : {"C:\\caf\x82.txt", "C:\\\x84rger.txt"}) {
            dos_test::PcText path(name);
            Regs r{};
            r.ah = 0x3C;
            r.ds = path.far().seg;
            r.dx = path.far().off;
            int86(0x21, r);
            EXPECT_FALSE(r.carry) << name;
        }
        dos_test::PcText pattern("C:\\*.*");
        std::vector<std::string> names;
        DosLocal<char[64]> dta;
        Regs set{};
        set.ah = 0x1A;
        set.ds = dta.far().seg;
        set.dx = dta.far().off;
        int86(0x21, set);
        Regs r{};
        r.ah = 0x4E;
        r.ds = pattern.far().seg;
        r.dx = pattern.far().off;
        for (int86(0x21, r); !r.carry; r.ah = 0x4F, int86(0x21, r)) names.emplace_back(*dta + 30);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"CAFE.TXT", "\x8eRGER.TXT"}));
        return 0;
    });
}

}  // namespace
