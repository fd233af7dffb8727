// What a program the command processor starts finds in its PSP: the command tail as typed
// (from the prompt and from a batch file) and the environment with what SET changed.
#include "fixture.h"
#include "platform/pc/machine.h"

namespace shell_test {
namespace {

struct Seen {
    std::string tail;
    std::vector<std::string> variables;
    std::string path;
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
    g_seen.push_back(s);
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
    } cases[] = {
        {"SEE  a  b,c", "  a  b,c"},
        {"SEE/X", "/X"},
        {"see;a", ";a"},
        {"C:\\BIN\\SEE \"x  y\"\t", " \"x  y\"\t"},
        {"SEE", ""},
    };
    for (const auto& c : cases) {
        g_seen.clear();
        run(c.line);
        ASSERT_EQ(g_seen.size(), 1u) << c.line;
        EXPECT_EQ(g_seen[0].tail, c.tail) << c.line;
        EXPECT_EQ(g_seen[0].path, "C:\\BIN\\SEE.EXE") << c.line;
    }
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
