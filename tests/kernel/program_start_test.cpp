// What a program finds in its PSP when DOS starts it: the environment block at 2Ch and
// the command tail at 80h, from the start of the first program and from 4B00h.
#include <gtest/gtest.h>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/psp.h"
#include "platform/seam/crt.h"

namespace {

using dos_test::DosMachine;

// The running program's PSP as it reads it: the tail, the environment's variables, and
// the path after the 0001h word.
struct SeenPsp {
    std::string tail;
    std::vector<std::string> variables;
    uint16_t count = 0;
    std::string path;
};

SeenPsp seen_psp(vpc::Machine& m) {
    Regs r{};
    r.ah = 0x62;
    int86(0x21, r);
    const uint32_t psp = uint32_t(r.bx) << 4;
    SeenPsp s;
    const uint8_t n = m.memory.read8(psp + 0x80);
    for (uint8_t i = 0; i < n; ++i) s.tail += char(m.memory.read8(psp + 0x81 + i));
    EXPECT_EQ(m.memory.read8(psp + 0x81 + n), '\r');
    uint32_t at = uint32_t(m.memory.read16(psp + 0x2C)) << 4;
    EXPECT_NE(at, 0u);
    while (m.memory.read8(at)) {
        std::string v;
        while (m.memory.read8(at)) v += char(m.memory.read8(at++));
        s.variables.push_back(v);
        ++at;
    }
    s.count = m.memory.read16(at + 1);
    for (at += 3; m.memory.read8(at); ++at) s.path += char(m.memory.read8(at));
    return s;
}

SeenPsp g_seen;
int seeing_main(int, char**) {
    g_seen = seen_psp(vpc::current_machine());
    return 0;
}

// 4B00h with this environment segment and tail; the error, or 0.
uint16_t exec(const std::string& path, uint16_t environment, const std::string& tail) {
    dos_test::PcText name(path), text(std::string(1, char(tail.size())) + tail + "\r");
    DosLocal<uint16_t[7]> block;
    (*block)[0] = environment;
    (*block)[1] = text.far().off;
    (*block)[2] = text.far().seg;
    Regs r{};
    r.ax = 0x4B00;
    r.ds = name.far().seg;
    r.dx = name.far().off;
    r.es = block.far().seg;
    r.bx = block.far().off;
    int86(0x21, r);
    return r.carry ? r.ax : 0;
}

TEST(ProgramStart, TheFirstProgramHasTheCommandProcessorsEnvironmentAndItsPath) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.config.environment = {{"COMSPEC", "C:\\COMMAND.COM"}, {"ZEB", "C:\\ZEB DATA"}};
    vpc::Machine& m = pc.machine();
    pc.run([&] {
        const SeenPsp s = seen_psp(m);
        EXPECT_EQ(s.variables, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "ZEB=C:\\ZEB DATA"}));
        EXPECT_EQ(s.count, 1);
        EXPECT_EQ(s.path, "C:\\TEST.EXE");
        return 0;
    });
}

TEST(ProgramStart, ExecPassesTheTailVerbatimAndTheEnvironmentItIsGiven) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.config.environment = {{"PATH", "C:\\"}};
    vpc::Machine& m = pc.machine();
    m.programs["SEE.COM"] = seeing_main;
    pc.run([&] {
        // An environment of the parent's own making, in its memory.
        const char own[] = "A=1\0B= two \0\0";
        DosLocal<char[32]> block;
        std::memcpy(*block, own, sizeof own);
        const uint16_t own_segment = block.far().seg;
        EXPECT_EQ(block.far().off, 0);  // a block on the PC stack starts a paragraph
        const struct {
            const char* tail;
            uint16_t environment;
            std::vector<std::string> variables;
        } cases[] = {
            {"  a  b,c", 0, {"PATH=C:\\"}},  // 0: a copy of the parent's
            {"/X", own_segment, {"A=1", "B= two "}},
            {"", own_segment, {"A=1", "B= two "}},
            {" \"q  r\"\t/s ", 0, {"PATH=C:\\"}},
        };
        for (const auto& c : cases) {
            g_seen = {};
            EXPECT_EQ(exec("c:\\see.com", c.environment, c.tail), 0) << c.tail;
            EXPECT_EQ(g_seen.tail, c.tail);
            EXPECT_EQ(g_seen.variables, c.variables) << c.tail;
            EXPECT_EQ(g_seen.path, "C:\\SEE.COM");
        }
        return 0;
    });
}

TEST(ProgramStart, AChildInheritsWhatItsParentsEnvironmentHoldsNotTheCommandProcessors) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.config.environment = {{"A", "1"}};
    vpc::Machine& m = pc.machine();
    std::vector<std::string> grandchild;
    m.programs["SEE.COM"] = seeing_main;
    m.programs["MID.COM"] = [&](int, char**) {
        EXPECT_EQ(exec("C:\\SEE.COM", 0, ""), 0);
        grandchild = g_seen.variables;
        return 0;
    };
    pc.run([&] {
        // What changes DOS's own copy after a program started reaches no program running.
        m.find<vpc::Dos>()->set_variable("B", "2");
        EXPECT_EQ(exec("C:\\MID.COM", 0, ""), 0);
        EXPECT_EQ(grandchild, (std::vector<std::string>{"A=1"}));
        return 0;
    });
}

// The C runtime's getenv reads the program's own block, not DOS's variables: a child
// given an environment of its parent's making sees that one, and a later change of DOS's
// copy reaches no program already running.
TEST(ProgramStart, GetenvReadsTheEnvironmentTheProgramWasGiven) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.config.environment = {{"PATH", "C:\\"}};
    vpc::Machine& m = pc.machine();
    struct Seen {
        std::string b, path;
        bool has_b = false, has_path = false;
    } seen;
    m.programs["ENV.COM"] = [&](int, char**) {
        m.find<vpc::Dos>()->set_variable("PATH", "D:\\");
        const char* b = rt_getenv("b");
        const char* path = rt_getenv("PATH");
        seen = {b ? b : "", path ? path : "", b != nullptr, path != nullptr};
        return 0;
    };
    pc.run([&] {
        const char own[] = "A=1\0B= two \0\0";
        DosLocal<char[32]> block;
        std::memcpy(*block, own, sizeof own);
        EXPECT_EQ(exec("C:\\ENV.COM", block.far().seg, ""), 0);
        EXPECT_TRUE(seen.has_b);
        EXPECT_EQ(seen.b, " two ");
        EXPECT_FALSE(seen.has_path);
        EXPECT_EQ(exec("C:\\ENV.COM", 0, ""), 0);
        EXPECT_FALSE(seen.has_b);
        EXPECT_EQ(seen.path, "C:\\");
        return 0;
    });
}

TEST(ProgramStart, AnEnvironmentWithoutItsEndIsRefusedAndOneGivenBackIsFree) {
    DosMachine pc;
    pc.fixed('C', "c");
    vpc::Machine& m = pc.machine();
    m.programs["SEE.COM"] = seeing_main;
    pc.run([&] {
        // 32 KiB of text with no empty string: error 0Ah, nothing started.
        const uint32_t bad = m.arena.allocate_bytes(vpc::kMaxEnvironment + 16, vpc::kDosOwner);
        EXPECT_NE(bad, 0u);
        std::memset(m.memory.at(bad), 'x', vpc::kMaxEnvironment + 16);
        g_seen = {};
        EXPECT_EQ(exec("C:\\SEE.COM", uint16_t(bad >> 4), ""), 0x0A);
        EXPECT_TRUE(g_seen.path.empty());
        m.arena.release_at(bad);
        // 49h releases the program's own environment block: its control block says free
        // (and a second 49h still finds it there, as on DOS).
        Regs r{};
        r.ah = 0x62;
        int86(0x21, r);
        const uint16_t env = m.memory.read16((uint32_t(r.bx) << 4) + 0x2C);
        EXPECT_EQ(m.memory.read16((uint32_t(env - 1) << 4) + 1), r.bx);
        for (int twice = 0; twice < 2; ++twice) {
            Regs f{};
            f.ah = 0x49;
            f.es = env;
            int86(0x21, f);
            EXPECT_FALSE(f.carry);
            EXPECT_EQ(m.memory.read16((uint32_t(env - 1) << 4) + 1), 0);
        }
        return 0;
    });
}

}  // namespace
