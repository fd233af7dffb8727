#include <gtest/gtest.h>

#include "platform/machine/boot.h"
#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"

namespace {

struct Counter {
    int calls;
    char name[12];
};
DosData<Counter> counter;

int count_program(int argc, char** argv) {
    counter->calls++;
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "/X");
    DosLocal<char[64]> local;
    const FarPtr where = local.far();
    EXPECT_EQ(far_ptr(where), reinterpret_cast<uint8_t*>(local.get()));
    return 300 + counter->calls;
}

TEST(Machine, ProgramDataIsFreshForEveryRunAndLivesInPcMemory) {
    vpc::MachineConfig config;
    for (int run = 0; run < 2; ++run) {
        auto m = vpc::boot(config, true);
        EXPECT_EQ(m->run_program(count_program, "A:\\T.EXE", {"/X"}), (301) & 0xFF);
    }
}

TEST(Machine, NullVectorIsReportedOnce) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    vpc::MachineBinding bind(*m);
    Regs r{};
    r.ax = 0x1234;
    int86(0x7F, r);
    int86(0x7F, r);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(m->reports().size(), 1u);
}

TEST(Machine, UnassignedPortReadsFF) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    vpc::MachineBinding bind(*m);
    EXPECT_EQ(port_in(0x2F8), 0xFF);
}

TEST(Cp437, LiteralsConvertAtCompileTime) {
    constexpr const char* text = "Kürzel ß ═"_cp;
    EXPECT_STREQ(text, "K\x81rzel \xE1 \xCD");
    static_assert(cp437::from_unicode(U'▌') == 0xDD);
    static_assert(cp437::from_unicode(U'€') == -1);
}

}  // namespace
