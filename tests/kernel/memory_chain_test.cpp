// DOS's chain of memory control blocks as a registered program leaves it: where its PSP,
// environment, heap and the PC stack lie, and what is left of a program that ended.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"
#include "platform/seam/crt.h"

namespace {

using dos_test::DosMachine;

struct Block {
    uint16_t segment, owner, size;
    uint8_t type;
};

// The chain from 52h's list, as a program walks it; empty where a control block is broken.
std::vector<Block> walk(const vpc::Memory& mem) {
    Regs r{};
    r.ah = 0x52;
    int86(0x21, r);
    std::vector<Block> chain;
    for (uint32_t mcb = mem.read16(vpc::linear(r.es, uint16_t(r.bx - 2))); mcb < 0xA000;) {
        const uint32_t at = mcb << 4;
        const Block b{uint16_t(mcb + 1), mem.read16(at + 1), mem.read16(at + 3), mem.read8(at)};
        if (b.type != 'M' && b.type != 'Z') return {};
        chain.push_back(b);
        if (b.type == 'Z') break;
        mcb += 1 + b.size;
    }
    return chain;
}

// The block that holds a linear address.
const Block* holding(const std::vector<Block>& chain, uint32_t address) {
    for (const Block& b : chain)
        if (address >= uint32_t(b.segment) << 4 && address < (uint32_t(b.segment) + b.size) << 4) return &b;
    return nullptr;
}

uint16_t own_psp() {
    Regs r{};
    r.ah = 0x62;
    int86(0x21, r);
    return r.bx;
}

TEST(MemoryChain, HoldsTheProgramsPspEnvironmentHeapAndThePcStack) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        vpc::Memory& mem = pc.machine().memory;
        void* heap = rt_malloc(100);
        DosLocal<char[64]> local;
        const std::vector<Block> chain = walk(mem);
        EXPECT_FALSE(chain.empty());
        if (chain.empty()) return 1;
        EXPECT_EQ(chain.back().type, 'Z');
        EXPECT_EQ(chain.back().segment + chain.back().size, 0xA000);
        const uint16_t psp = own_psp();
        const uint16_t env = mem.read16((uint32_t(psp) << 4) + 0x2C);
        const struct {
            const char* what;
            uint32_t address;
            uint16_t owner;
        } cases[] = {
            {"PSP", uint32_t(psp) << 4, psp},
            {"environment", uint32_t(env) << 4, psp},
            {"heap", uint32_t(mem.linear_of(heap)), psp},
            {"PC stack", uint32_t(mem.linear_of(local.get())), vpc::kDosOwner},
        };
        for (const auto& c : cases) {
            const Block* b = holding(chain, c.address);
            EXPECT_NE(b, nullptr) << c.what;
            if (b) {
                EXPECT_EQ(b->owner, c.owner) << c.what;
            }
        }
        // The PSP, the environment and a heap block each start a block of their own.
        for (const auto& c : {cases[0], cases[1], cases[2]}) {
            const Block* b = holding(chain, c.address);
            EXPECT_TRUE(b && uint32_t(b->segment) << 4 == c.address) << c.what;
        }
        rt_free(heap);
        return 0;
    });
}

TEST(MemoryChain, ProgramsThatEndLeaveNoBlockOfTheirs) {
    DosMachine pc;
    pc.fixed('C', "c");
    vpc::Machine& m = pc.machine();
    uint16_t child = 0;
    m.programs["CHILD.EXE"] = [&](int, char**) {
        child = own_psp();
        EXPECT_NE(rt_malloc(3000), nullptr);
        Regs a{};
        a.ah = 0x48;
        a.bx = 0x40;
        int86(0x21, a);
        EXPECT_FALSE(a.carry);
        return 0;  // nothing given back
    };
    pc.run([&] {
        const std::size_t free_before = m.arena.free_bytes();
        int status = 0;
        EXPECT_EQ(m.find<vpc::Dos>()->exec("C:\\CHILD.EXE", vpc::ProgramStart{}, status), 0);
        EXPECT_NE(child, 0);
        for (const Block& b : walk(m.memory)) EXPECT_NE(b.owner, child) << std::hex << b.segment;
        EXPECT_EQ(m.arena.free_bytes(), free_before);
        return 0;
    });
}

}  // namespace
