// Which programming interface the host-session layer finds on the PC.
#include <gtest/gtest.h>

#include "host_pc.h"
#include "platform/machine/config.h"

namespace {

using namespace host_test;

struct BackendCase {
    const char* name;
    EmulatorInterface kind;
    bool answers;
    int16_t probe;      // op 0
    bool native_asked;  // whether the native interface was looked at
};

TEST(HostBackend, ProbeReportsTheInterfaceForEveryEmulatorKind) {
    const BackendCase cases[] = {
        {"none", EmulatorInterface::None, true, 0, false},
        {"session-7F", EmulatorInterface::Session7F, true, 3, false},
        {"session-44", EmulatorInterface::Session44, true, 2, false},
        {"native", EmulatorInterface::Native, true, 1, true},
        {"7F wins over native", EmulatorInterface::Session7FNative, true, 3, false},
        {"7F silent", EmulatorInterface::Session7F, false, 0, false},
        {"7F silent, native used", EmulatorInterface::Session7FNative, false, 1, true},
        // 44h is found by its signature alone; the interface is not called to find it.
        {"44 silent", EmulatorInterface::Session44, false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = pc_test::boot(machine(c.kind, {session('A')}, c.answers));
        int16_t probe = -9;
        pc_test::run(*m, [&] { probe = call(HOST_PROBE); });
        EXPECT_EQ(probe, c.probe);
        EXPECT_EQ(!emulator(*m).native_calls.empty(), c.native_asked);
    }
}

TEST(HostBackend, OnlyTheVectorsOfTheInterfaceAreSet) {
    struct {
        EmulatorInterface kind;
        bool v7f, v44, v7a;
    } cases[] = {
        {EmulatorInterface::None, false, false, false},          {EmulatorInterface::Session7F, true, false, false},
        {EmulatorInterface::Session44, false, true, false},      {EmulatorInterface::Native, false, false, true},
        {EmulatorInterface::Session7FNative, true, false, true},
    };
    for (const auto& c : cases) {
        auto m = pc_test::boot(machine(c.kind, {session('A')}));
        auto set = [&](uint8_t n) { return m->vector(n).seg != 0 || m->vector(n).off != 0; };
        EXPECT_EQ(set(0x7F), c.v7f);
        EXPECT_EQ(set(0x44), c.v44);
        EXPECT_EQ(set(0x7A), c.v7a);
    }
}

TEST(HostBackend, TheSessionCallInterfaceOn44hCarriesItsSignatureBehindTheEntry) {
    auto m = pc_test::boot(machine(EmulatorInterface::Session44, {session('A')}));
    const FarPtr v = m->vector(0x44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->memory.at(v.seg, uint16_t(v.off + 3))), 6), "PCIRES");
}

TEST(HostBackend, AHandlerOn44hWithoutTheSignatureIsNotUsed) {
    auto m = pc_test::boot();
    int calls = 0;
    m->install_handler(0x44, [&](Regs& r) {
        ++calls;
        r.ax = 0;
    });
    int16_t probe = -9, connect = -9;
    pc_test::run(*m, [&] {
        probe = call(HOST_PROBE);
        connect = call(HOST_CONNECT, "A");
    });
    EXPECT_EQ(probe, 0);
    EXPECT_EQ(connect, -1);
    EXPECT_EQ(calls, 0);
}

TEST(HostBackend, WithoutAnyEmulatorEveryOperationFails) {
    auto m = pc_test::boot();
    pc_test::run(*m, [&] {
        EXPECT_EQ(call(HOST_PROBE), 0);
        for (uint16_t op = HOST_CONNECT; op <= HOST_CURSOR_COL; ++op) EXPECT_EQ(call(op, "A"), -1) << op;
        EXPECT_STREQ(host_session_letters(), "");
        EXPECT_EQ(host_find_text(0, 1, 6, "Ready;", 10), 2);
    });
}

TEST(HostBackend, NativeInterfaceWithoutTheCopyGateIsNotUsed) {
    std::string error;
    auto config = vpc::parse_machine(
        "[emulator]\ninterface = \"native\"\nmissing_gates = [\"COPY\"]\n"
        "[[emulator.sessions]]\nletter = \"A\"\n",
        "/pc/m.toml", error);
    ASSERT_TRUE(config) << error;
    auto m = pc_test::boot(*config);
    pc_test::run(*m, [&] { EXPECT_EQ(call(HOST_PROBE), 0); });
}

TEST(HostBackend, ATrialDisconnectThatFailsOtherwiseLeaves7FhUnused) {
    // The emulator's disconnect answers 9 (a system error): the interface is not taken.
    auto m = pc_test::boot(machine(EmulatorInterface::Session7FNative, {session('A')}));
    pc_test::intercept(*m, 0x7F, [&](Regs& r) {
        r.ax = 0;
        m->memory.write16(vpc::linear(r.ds, r.si) + 11, 9);
        return true;
    });
    pc_test::run(*m, [&] { EXPECT_EQ(call(HOST_PROBE), 1); });
}

TEST(HostBackend, AnUnknownOperationIsRefused) {
    for (auto kind : {EmulatorInterface::Session7F, EmulatorInterface::Native}) {
        auto m = pc_test::boot(machine(kind, {session('A')}));
        pc_test::run(*m, [&] { EXPECT_EQ(call(9), -3); });
    }
}

}  // namespace
