#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/machine/boot.h"
#include "platform/pc/poison.h"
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

// Two PCs in one process, their programs interleaved: each program sees its own
// machine's memory, module state and components, also after the other ran in between.
TEST(Machine, TwoPcsInterleavedKeepTheirOwnState) {
    vpc::MachineConfig colour, mono;
    mono.video = vpc::VideoAdapter::Mono;
    auto a = vpc::boot(colour, true);
    auto b = vpc::boot(mono, true);
    auto mode = [] {
        Regs r{};
        r.ax = 0x0F00;  // get video mode
        int86(0x10, r);
        return r.ax & 0xFF;
    };
    std::vector<std::string> seen;
    const int status = a->run_program(
        [&](int, char**) {
            counter->calls = 10;
            std::strcpy(counter->name, "A");
            const int on_b = b->run_program(
                [&](int, char**) {
                    EXPECT_EQ(counter->calls, 0) << "B's program starts with fresh module state";
                    counter->calls = 20;
                    seen.push_back("B mode " + std::to_string(mode()));
                    EXPECT_EQ(&vpc::current_machine(), b.get());
                    return counter->calls;
                },
                "C:\\B.EXE", {});
            EXPECT_EQ(on_b, 20);
            EXPECT_EQ(&vpc::current_machine(), a.get());
            EXPECT_EQ(counter->calls, 10);
            EXPECT_STREQ(counter->name, "A");
            seen.push_back("A mode " + std::to_string(mode()));
            return counter->calls;
        },
        "A:\\A.EXE", {});
    EXPECT_EQ(status, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"B mode 7", "A mode 3"}));
    EXPECT_NE(a->find<vpc::Video>(), b->find<vpc::Video>());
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

#ifdef ZB_POISON_PC_MEMORY
// Under the sanitizer the PC stack is untouchable around its blocks: a write past a local
// block, into the stack's unused part, or from a nested program into its parent's part
// is reported where it happens.
TEST(MachineDeathTest, OverrunsOnThePcStackAreCaughtUnderTheSanitizer) {
    struct Case {
        const char* what;
        std::function<void(char*)> overrun;  // given the block's start
    } cases[] = {
        {"past the block's end", [](char* p) { p[16] = 'x'; }},
        {"into the unused stack", [](char* p) { p[4096] = 'x'; }},
        {"before a nested program's first block", [](char* p) { p[-1] = 'x'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(
            {
                auto m = vpc::boot(vpc::MachineConfig{}, true);
                m->run_program(
                    [&](int, char**) {
                        DosLocal<char[8]> parent;
                        return m->run_program(
                            [&](int, char**) {
                                DosLocal<char[16]> block;
                                c.overrun(*block);
                                return 0;
                            },
                            "A:\\NESTED.EXE", {});
                    },
                    "A:\\T.EXE", {});
            },
            "use-after-poison");
    }
}
#endif
