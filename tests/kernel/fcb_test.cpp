// The FCB calls as their registers say: 29h parses a name into an FCB, DOS fills the two
// FCBs of a PSP, and the FCB file calls read and write records as DOS keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;

Regs call(uint8_t ah, FarPtr fcb, uint8_t al = 0, uint16_t cx = 0) {
    Regs r{};
    r.ah = ah;
    r.al = al;
    r.cx = cx;
    r.ds = fcb.seg;
    r.dx = fcb.off;
    int86(0x21, r);
    return r;
}

// 29h: the name at `text` parsed into the FCB at `fcb`, as `al`'s bits say.
Regs parse_name(FarPtr text, uint8_t al, FarPtr fcb) {
    Regs r{};
    r.ax = uint16_t(0x2900 | al);
    r.ds = text.seg;
    r.si = text.off;
    r.es = fcb.seg;
    r.di = fcb.off;
    int86(0x21, r);
    return r;
}

std::string fields(const uint8_t* fcb) { return std::string(reinterpret_cast<const char*>(fcb), 12); }

TEST(Fcb, ParseFileNameFillsDriveNameAndExtension) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        const struct {
            const char* text;
            uint8_t al;
            uint8_t result;
            std::string fcb;  // drive byte, name, extension
            uint16_t used;
        } cases[] = {
            {"  c:x.txt rest", 0x01, 0x00, std::string("\x03X       TXT", 12), 9},
            {";b.c", 0x01, 0x00, std::string("\0B       C  ", 12), 4},  // one separator skipped
            {";b.c", 0x00, 0x00, std::string("\0           ", 12), 0},  // or not: it ends the name
            {", ;x", 0x01, 0x00, std::string("\0           ", 12), 2},  // only one
            {"*.*", 0x00, 0x01, std::string("\0???????????", 12), 3},
            {"ab*.t?", 0x00, 0x01, std::string("\0AB??????T? ", 12), 6},
            {"q:x", 0x00, 0xFF, std::string("\x11X          ", 12), 3},  // no drive Q:
            {"longname123.text", 0x00, 0x00, std::string("\0LONGNAMETEX", 12), 16},
            {"x/y", 0x00, 0x00, std::string("\0X          ", 12), 1},
            {"\x84rger.txt", 0x00, 0x00, std::string("\0\x8eRGER   TXT", 12), 9},  // ärger
        };
        for (const auto& c : cases) {
            dos_test::PcText text(c.text);
            DosLocal<uint8_t[37]> fcb;
            std::memset(*fcb, '#', 37);
            const Regs r = parse_name(text.far(), c.al, fcb.far());
            EXPECT_EQ(r.al, c.result) << c.text;
            EXPECT_EQ(fields(*fcb), c.fcb) << c.text;
            EXPECT_EQ(r.si - text.far().off, c.used) << c.text;
            EXPECT_EQ((*fcb)[12], '#') << c.text;  // nothing beyond the extension
        }
        // AL bits 1 to 3 keep the drive, name and extension that the text does not give.
        const struct {
            const char* text;
            uint8_t al;
            std::string fcb;
        } keeping[] = {
            {"", 0x0E, std::string("\x01OLD     EXT", 12)},
            {".NEW", 0x0E, std::string("\x01OLD     NEW", 12)},
            {"c:", 0x0C, std::string("\x03OLD     EXT", 12)},
            {"", 0x00, std::string("\0           ", 12)},
        };
        for (const auto& c : keeping) {
            dos_test::PcText text(c.text);
            DosLocal<uint8_t[37]> fcb;
            std::memcpy(*fcb, "\x01OLD     EXT", 12);
            parse_name(text.far(), c.al, fcb.far());
            EXPECT_EQ(fields(*fcb), c.fcb) << c.text << " " << int(c.al);
        }
        return 0;
    });
}

std::string g_fcbs;
int fcb_child(int, char**) {
    Regs r{};
    r.ah = 0x62;
    int86(0x21, r);
    g_fcbs.clear();
    for (uint16_t i = 0; i < 0x20; ++i) g_fcbs += char(peek_byte(r.bx, uint16_t(0x5C + i)));
    return 0;
}

TEST(Fcb, TheChildsPspHoldsTheFirstTwoNamesOrTheFcbsExecWasGiven) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.machine().programs["CHILD.COM"] = fcb_child;
    pc.run([&] {
        auto exec = [](const std::string& tail, const uint8_t* fcb1, const uint8_t* fcb2) {
            dos_test::PcText path("C:\\CHILD.COM"), text(std::string(1, char(tail.size())) + tail + "\r");
            DosLocal<uint8_t[32]> fcbs;
            DosLocal<uint16_t[7]> block;
            (*block)[1] = text.far().off;
            (*block)[2] = text.far().seg;
            if (fcb1) {
                std::memcpy(*fcbs, fcb1, 16);
                std::memcpy(*fcbs + 16, fcb2, 16);
                (*block)[3] = fcbs.far().off;
                (*block)[4] = fcbs.far().seg;
                (*block)[5] = uint16_t(fcbs.far().off + 16);
                (*block)[6] = fcbs.far().seg;
            }
            Regs r{};
            r.ax = 0x4B00;
            r.ds = path.far().seg;
            r.dx = path.far().off;
            r.es = block.far().seg;
            r.bx = block.far().off;
            int86(0x21, r);
            EXPECT_FALSE(r.carry);
        };
        const std::string none = std::string("\0           ", 12) + std::string(4, '\0');
        exec(" c:one.txt *.bak /x", nullptr, nullptr);
        EXPECT_EQ(g_fcbs, std::string("\x03ONE     TXT", 12) + std::string(4, '\0') + std::string("\0????????BAK", 12) +
                              std::string(4, '\0'));
        exec(" /x", nullptr, nullptr);
        EXPECT_EQ(g_fcbs, none + none);
        const uint8_t a[16] = {2, 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'X', 'X', 'X', 9, 9, 9, 9};
        const uint8_t b[16] = {0, 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 7, 7, 7, 7};
        exec(" c:one.txt", a, b);
        EXPECT_EQ(g_fcbs, std::string(reinterpret_cast<const char*>(a), 16) +
                              std::string(reinterpret_cast<const char*>(b), 16));
        return 0;
    });
}

// An FCB in PC memory, set up as 29h does from a name.
class PcFcb {
public:
    explicit PcFcb(const std::string& name, uint8_t extended_attributes = 0xFF) {
        uint8_t* at = *block_;
        if (extended_attributes != 0xFF) {
            at[0] = 0xFF;
            at[6] = extended_attributes;
            at += 7;
        }
        fcb_ = at;
        dos_test::PcText text(name);
        Regs r{};
        r.ax = 0x2900;
        r.ds = text.far().seg;
        r.si = text.far().off;
        const FarPtr f = far_address(at);
        r.es = f.seg;
        r.di = f.off;
        int86(0x21, r);
    }
    FarPtr far() const { return block_.far(); }
    uint8_t& operator[](std::size_t at) const { return fcb_[at]; }
    uint16_t word(std::size_t at) const { return uint16_t(fcb_[at] | fcb_[at + 1] << 8); }
    uint32_t dword(std::size_t at) const { return word(at) | uint32_t(word(at + 2)) << 16; }
    void set_word(std::size_t at, uint16_t v) const {
        fcb_[at] = uint8_t(v);
        fcb_[at + 1] = uint8_t(v >> 8);
    }
    void set_dword(std::size_t at, uint32_t v) const {
        set_word(at, uint16_t(v));
        set_word(at + 2, uint16_t(v >> 16));
    }

private:
    DosLocal<uint8_t[44]> block_;
    uint8_t* fcb_;
};

TEST(Fcb, RecordsAreReadAndWrittenAsDosKeepsThem) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/old.dat", std::string(300, 'a'));
    pc.run([&] {
        DosLocal<uint8_t[1024]> dta;
        Regs set{};
        set.ah = 0x1A;
        set.ds = dta.far().seg;
        set.dx = dta.far().off;
        int86(0x21, set);

        // Open: the drive, block 0, record size 80h, the size.
        PcFcb old("OLD.DAT");
        EXPECT_EQ(call(0x0F, old.far()).al, 0x00);
        EXPECT_EQ(old[0], 3);
        EXPECT_EQ(old.word(0x0C), 0);
        EXPECT_EQ(old.word(0x0E), 128);
        EXPECT_EQ(old.dword(0x10), 300u);
        // Sequential reads: two whole records, a partial one padded with zeros, the end.
        old[0x20] = 0;
        const uint8_t reads[] = {0x00, 0x00, 0x03, 0x01};
        for (const uint8_t al : reads) {
            std::memset(*dta, '#', 128);
            EXPECT_EQ(call(0x14, old.far()).al, al);
            if (al == 0x03) {
                EXPECT_EQ((*dta)[43], 'a');
                EXPECT_EQ((*dta)[44], 0);
                EXPECT_EQ((*dta)[127], 0);
            }
        }
        EXPECT_EQ(old[0x20], 3);  // the end does not move the record
        // 23h: the size in records of the FCB's size; 24h: the random record from the pointer.
        PcFcb sized("OLD.DAT");
        sized.set_word(0x0E, 100);
        EXPECT_EQ(call(0x23, sized.far()).al, 0x00);
        EXPECT_EQ(sized.dword(0x21), 3u);
        sized.set_word(0x0E, 7);
        EXPECT_EQ(call(0x23, sized.far()).al, 0x00);
        EXPECT_EQ(sized.dword(0x21), 43u);
        old.set_word(0x0C, 1);
        old[0x20] = 5;
        call(0x24, old.far());
        EXPECT_EQ(old.dword(0x21) & 0xFFFFFF, 133u);
        EXPECT_EQ(call(0x10, old.far()).al, 0x00);
        EXPECT_EQ(call(0x10, old.far()).al, 0xFF);  // closed already

        // Create, then records of 10 bytes: sequential and random writes, random reads.
        PcFcb made("NEW.DAT");
        EXPECT_EQ(call(0x16, made.far()).al, 0x00);
        made.set_word(0x0E, 10);
        made[0x20] = 0;
        for (char c : {'1', '2'}) {
            std::memset(*dta, c, 10);
            EXPECT_EQ(call(0x15, made.far()).al, 0x00);
        }
        made.set_dword(0x21, 4);  // the random record: the fifth
        std::memset(*dta, '5', 10);
        EXPECT_EQ(call(0x22, made.far()).al, 0x00);
        EXPECT_EQ(made.dword(0x10), 50u);
        made.set_dword(0x21, 1);
        EXPECT_EQ(call(0x21, made.far()).al, 0x00);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(*dta), 10), std::string(10, '2'));
        EXPECT_EQ(made.dword(0x21), 1u);  // a random read leaves the random record
        // 27h: a block of records from the random record on; CX the records read, the end
        // reached without a partial record is AL 01h.
        made.set_dword(0x21, 0);
        const Regs block = call(0x27, made.far(), 0, 9);
        EXPECT_EQ(block.al, 0x01);
        EXPECT_EQ(block.cx, 5);
        EXPECT_EQ(made.dword(0x21), 5u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(*dta), 50),
                  std::string(10, '1') + std::string(10, '2') + std::string(20, '\0') + std::string(10, '5'));
        // 28h with CX 0 sets the size to the random record's start; with CX, writes a block.
        made.set_dword(0x21, 3);
        EXPECT_EQ(call(0x28, made.far(), 0, 0).al, 0x00);
        EXPECT_EQ(made.dword(0x10), 30u);
        made.set_dword(0x21, 1);
        std::memset(*dta, 'b', 20);
        const Regs wrote = call(0x28, made.far(), 0, 2);
        EXPECT_EQ(wrote.al, 0x00);
        EXPECT_EQ(wrote.cx, 2);
        EXPECT_EQ(made.dword(0x21), 3u);
        EXPECT_EQ(call(0x10, made.far()).al, 0x00);
        // Opening what is not there, or on a drive that is not.
        PcFcb none("NONE.DAT"), nodrive("Q:OLD.DAT");
        EXPECT_EQ(call(0x0F, none.far()).al, 0xFF);
        EXPECT_EQ(call(0x0F, nodrive.far()).al, 0xFF);
        EXPECT_EQ(call(0x14, none.far()).al, 0x01);  // an FCB never opened reads nothing
        return 0;
    });
    EXPECT_EQ(pc.get("c/NEW.DAT"), std::string(10, '1') + std::string(20, 'b'));
}

TEST(Fcb, FindDeleteAndRenameTakeWildcards) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"c/A1.TXT", "c/A2.TXT", "c/B.TXT", "c/KEEP.DOC"}) pc.put(f, "x");
    pc.run([&] {
        DosLocal<uint8_t[64]> dta;
        Regs set{};
        set.ah = 0x1A;
        set.ds = dta.far().seg;
        set.dx = dta.far().off;
        int86(0x21, set);
        auto found = [&](const PcFcb& pattern) {
            std::vector<std::string> names;
            for (Regs r = call(0x11, pattern.far()); r.al == 0; r = call(0x12, pattern.far()))
                names.push_back(fields(*dta));
            std::sort(names.begin(), names.end());
            return names;
        };
        EXPECT_EQ(found(PcFcb("*.TXT")),
                  (std::vector<std::string>{std::string("\3A1      TXT", 12), std::string("\3A2      TXT", 12),
                                            std::string("\3B       TXT", 12)}));
        // An extended FCB's search gets extended FCBs back.
        PcFcb extended("KEEP.DOC", 0x00);
        EXPECT_EQ(call(0x11, extended.far()).al, 0x00);
        EXPECT_EQ((*dta)[0], 0xFF);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(*dta) + 7, 12), std::string("\3KEEP    DOC", 12));
        EXPECT_EQ((*dta)[7 + 0x1D], 1);  // the size, one byte
        // 17h: a '?' of the new name keeps the old name's character.
        PcFcb rename("A?.TXT");
        std::memcpy(&rename[0x11], "X???????OLD", 11);
        EXPECT_EQ(call(0x17, rename.far()).al, 0x00);
        EXPECT_EQ(call(0x17, rename.far()).al, 0xFF);  // nothing left to rename
        // An extended FCB of attribute 08h creates and deletes the volume label, which
        // find first with attribute 08h alone finds.
        PcFcb label("ZEBDATEN.123", 0x08);
        EXPECT_EQ(call(0x16, label.far()).al, 0x00);
        dos_test::PcText all("C:\\*.*");
        Regs find{};
        find.ah = 0x4E;
        find.cx = 0x08;
        find.ds = all.far().seg;
        find.dx = all.far().off;
        int86(0x21, find);
        EXPECT_FALSE(find.carry);
        EXPECT_STREQ(reinterpret_cast<char*>(*dta) + 30, "ZEBDATEN.123");
        EXPECT_EQ((*dta)[21], 0x08);
        PcFcb any_label("*.*", 0x08);
        EXPECT_EQ(call(0x13, any_label.far()).al, 0x00);
        find.ax = 0x4E00;
        find.cx = 0x08;
        int86(0x21, find);
        EXPECT_TRUE(find.carry);
        PcFcb gone("X?.OLD");
        EXPECT_EQ(call(0x13, gone.far()).al, 0x00);
        EXPECT_EQ(call(0x13, gone.far()).al, 0xFF);
        return 0;
    });
    EXPECT_FALSE(pc.exists("c/A1.TXT"));
    EXPECT_FALSE(pc.exists("c/X1.OLD"));
    EXPECT_TRUE(pc.exists("c/B.TXT"));
    EXPECT_TRUE(pc.exists("c/KEEP.DOC"));
}

}  // namespace
