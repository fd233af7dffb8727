// What a program the command processor starts finds in its PSP: the command tail as typed
// (from the prompt and from a batch file) and the environment with what SET changed.
#include <algorithm>
#include <cstring>

#include "fixture.h"
#include "platform/pc/machine.h"

namespace shell_test {
namespace {

struct Seen {
    std::string tail;
    std::vector<std::string> variables;
    std::string path;
    std::string fcbs;  // PSP:5Ch to 7Bh
};
std::vector<Seen> g_seen;

int see_psp(int, char**) {
    vpc::Machine& m = vpc::current_machine();
    Regs r{};
    r.ah = 0x62;
    int86(0x21, r);
    const uint32_t psp = uint32_t(r.bx) << 4;
    Seen s;
    for (uint8_t i = 0; i < m.memory.read8(psp + 0x80); ++i) s.tail += char(m.memory.read8(psp + 0x81 + i));
    uint32_t at = uint32_t(m.memory.read16(psp + 0x2C)) << 4;
    for (; m.memory.read8(at); ++at) {
        std::string v;
        for (; m.memory.read8(at); ++at) v += char(m.memory.read8(at));
        s.variables.push_back(v);
    }
    for (at += 3; m.memory.read8(at); ++at) s.path += char(m.memory.read8(at));
    for (uint32_t i = 0x5C; i < 0x7C; ++i) s.fcbs += char(m.memory.read8(psp + i));
    g_seen.push_back(s);
    return 0;
}

Regs fcb_call(uint8_t ah, const FarPtr& fcb, uint16_t cx = 0) {
    Regs r{};
    r.ah = ah;
    r.cx = cx;
    r.ds = fcb.seg;
    r.dx = fcb.off;
    int86(0x21, r);
    return r;
}

// A DOS 2 copy program: "FCBCOPY FROM TO" opens the FCB DOS made of the first name and
// creates the second, copies 128-byte records until the end, and cuts the copy to the
// source's size with a random block write of no records of size 1.
int fcb_copy(int, char**) {
    see_psp(0, nullptr);
    Regs r{};
    r.ah = 0x62;
    int86(0x21, r);
    DosLocal<uint8_t[37]> from, to;
    DosLocal<uint8_t[128]> record;
    for (uint16_t i = 0; i < 16; ++i) {
        (*from)[i] = peek_byte(r.bx, uint16_t(0x5C + i));
        (*to)[i] = peek_byte(r.bx, uint16_t(0x6C + i));
    }
    Regs dta{};
    dta.ah = 0x1A;
    dta.ds = record.far().seg;
    dta.dx = record.far().off;
    int86(0x21, dta);
    if (fcb_call(0x0F, from.far()).al || fcb_call(0x16, to.far()).al) return 1;
    (*from)[0x20] = (*to)[0x20] = 0;
    while (fcb_call(0x14, from.far()).al != 0x01)
        if (fcb_call(0x15, to.far()).al) return 2;
    (*to)[0x0E] = 1;
    (*to)[0x0F] = 0;
    std::memcpy(*to + 0x21, *from + 0x10, 4);
    if (fcb_call(0x28, to.far(), 0).al) return 3;
    fcb_call(0x10, from.far());
    fcb_call(0x10, to.far());
    return 0;
}

class ProgramPsp : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_seen.clear();
        programs_["SEE.EXE"] = see_psp;
        put("BIN/SEE.EXE", "MZ");
        config.environment = {{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\BIN"}};
    }
};

TEST_F(ProgramPsp, TheTailIsWhatFollowsTheNameAsTyped) {
    const struct {
        const char* line;
        const char* tail;
        const char* first;  // the name in the FCB at 5Ch
    } cases[] = {
        {"SEE  a  b,c", "  a  b,c", "A          "},
        {"SEE/X", "/X", "           "},
        {"see;a", ";a", "A          "},
        {"C:\\BIN\\SEE \"x  y\"\t", " \"x  y\"\t", "           "},
        {"SEE", "", "           "},
    };
    for (const auto& c : cases) {
        g_seen.clear();
        run(c.line);
        ASSERT_EQ(g_seen.size(), 1u) << c.line;
        EXPECT_EQ(g_seen[0].tail, c.tail) << c.line;
        EXPECT_EQ(g_seen[0].path, "C:\\BIN\\SEE.EXE") << c.line;
        EXPECT_EQ(g_seen[0].fcbs.substr(1, 11), c.first) << c.line;
    }
    // The first two names of the tail in the FCBs at 5Ch and 6Ch.
    g_seen.clear();
    run("SEE a:eins.txt,*.bak");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].fcbs, std::string("\1EINS    TXT", 12) + std::string(4, '\0') +
                                  std::string("\0????????BAK", 12) + std::string(4, '\0'));
}

TEST_F(ProgramPsp, AnFcbProgramInABatchFileSeesItsStartAndCopiesRecordByRecord) {
    programs_["FCBCOPY.COM"] = fcb_copy;
    put("BIN/FCBCOPY.COM", "MZ");
    std::string data;
    for (int i = 0; i < 3000; ++i) data += char('A' + i % 23);
    put("QUELLE.DAT", data);
    put("KOPIE.BAT", "@ECHO OFF\r\nSET ZIEL=ZIEL.DAT\r\nFCBCOPY %1 %ZIEL%\r\n");
    const auto o = run("KOPIE quelle.dat");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(get("ZIEL.DAT"), data);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].tail, " quelle.dat ZIEL.DAT");
    EXPECT_EQ(g_seen[0].path, "C:\\BIN\\FCBCOPY.COM");
    EXPECT_EQ(g_seen[0].variables.back(), "ZIEL=ZIEL.DAT");
    EXPECT_EQ(g_seen[0].fcbs.substr(0, 12), std::string("\0QUELLE  DAT", 12));
}

TEST_F(ProgramPsp, ABatchFilesProgramGetsItsTailAndTheVariablesSetBeforeItInDosOrder) {
    put("GO.BAT", "@ECHO OFF\r\nSET ZEB=C:\\ZEB\r\nSET PATH=C:\\BIN;C:\\DOS\r\nSEE %1  /Q,%2\r\nSET ZEB=\r\nSEE\r\n");
    run("GO eins zwei");
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].tail, " eins  /Q,zwei");
    EXPECT_EQ(g_seen[0].variables,
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "ZEB=C:\\ZEB", "PATH=C:\\BIN;C:\\DOS"}));
    EXPECT_EQ(g_seen[1].variables, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\BIN;C:\\DOS"}));
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

TEST_F(ProgramPsp, SetKeepsTheBlanksOfItsValue) {
    put("B.BAT", "@SET B=  in der  Datei  \r\nSEE\r\n");
    run("", "SET A=  x y  {Enter}B{Enter}EXIT{Enter}", true);
    ASSERT_EQ(g_seen.size(), 1u);
    const auto& v = g_seen[0].variables;
    EXPECT_NE(std::find(v.begin(), v.end(), "A=  x y  "), v.end()) << testing::PrintToString(v);
    EXPECT_NE(std::find(v.begin(), v.end(), "B=  in der  Datei  "), v.end()) << testing::PrintToString(v);
}

}  // namespace
}  // namespace shell_test
