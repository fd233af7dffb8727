// Host files at DOS's 4 GiB edge, as sparse files on the host's file system: DOS shows a
// file it cannot hold as of the largest size it can, refuses to open it, and never reads
// or writes past its 32-bit position; a copy of a big file meets the timeout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;
namespace err = vpc::dos_error;

constexpr uint64_t kGiB = uint64_t(1) << 30;

// A sparse host file of `size` bytes; false where the file system takes none so large.
bool sparse(DosMachine& pc, const std::string& rel, uint64_t size) {
    pc.put(rel, "");
    return ::truncate(pc.host(rel).c_str(), off_t(size)) == 0;
}

uint32_t found_size(vpc::Dos& d, const std::string& path) {
    uint8_t dta[43] = {};
    EXPECT_EQ(d.find_first(path, 0, dta), 0) << path;
    return uint32_t(dta[26] | dta[27] << 8 | dta[28] << 16 | uint32_t(dta[29]) << 24);
}

TEST(DosBigFiles, FilesDosCannotHoldAreShownAtItsLargestSizeAndNotOpened) {
    DosMachine pc;
    pc.fixed('C', "c");
    struct Case {
        const char* name;
        uint64_t size;
        uint32_t shown;
        uint16_t opened;
    } cases[] = {
        {"c/MAX.DAT", 4 * kGiB - 1, 0xFFFFFFFF, 0},
        {"c/EXACT4G.DAT", 4 * kGiB, 0xFFFFFFFF, err::kAccessDenied},
        {"c/HUGE.DAT", 5 * kGiB, 0xFFFFFFFF, err::kAccessDenied},
        {"c/SMALL.DAT", 7, 7, 0},
    };
    for (const Case& c : cases)
        if (!sparse(pc, c.name, c.size)) GTEST_SKIP() << "no sparse file of 5 GiB here";
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dos = std::string("C:\\") + (c.name + 2);
        EXPECT_EQ(found_size(d, dos), c.shown);
        for (uint8_t mode : {0, 2}) {
            uint16_t h = 0;
            EXPECT_EQ(d.open(dos, mode, h), c.opened);
            if (c.opened == 0) d.close(h);
        }
    }
}

TEST(DosBigFiles, ReadsAndWritesStopAtTheLargestPositionWhenTheFileGrowsBeyondIt) {
    DosMachine pc;
    pc.fixed('C', "c");
    if (!sparse(pc, "c/GROWS.DAT", 4 * kGiB - 17)) GTEST_SKIP() << "no sparse file of 5 GiB here";
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0;
    ASSERT_EQ(d.open("C:\\GROWS.DAT", 2, h), 0);
    ASSERT_EQ(::truncate(pc.host("c/GROWS.DAT").c_str(), off_t(5 * kGiB)), 0);  // on the host, meanwhile
    uint32_t at = 0;
    ASSERT_EQ(d.seek(h, 0, 2, at), 0);
    EXPECT_EQ(at, 0xFFFFFFFFu);
    ASSERT_EQ(d.seek(h, -16, 2, at), 0);
    std::vector<uint8_t> buffer(64, 'x');
    uint16_t done = 0;
    ASSERT_EQ(d.read(h, buffer.data(), 64, done), 0);
    EXPECT_EQ(done, 16);
    ASSERT_EQ(d.read(h, buffer.data(), 64, done), 0);
    EXPECT_EQ(done, 0);  // the end, not the start again
    ASSERT_EQ(d.seek(h, -4, 2, at), 0);
    ASSERT_EQ(d.write(h, buffer.data(), 64, done), 0);
    EXPECT_EQ(done, 4);
    ASSERT_EQ(d.write(h, buffer.data(), 64, done), 0);
    EXPECT_EQ(done, 0);
    d.close(h);
    EXPECT_EQ(std::filesystem::file_size(pc.host("c/GROWS.DAT")), 5 * kGiB);
}

// Reading the largest file DOS holds takes PC time: the run's timeout ends it.
TEST(DosBigFiles, ReadingABigFileMeetsTheTimeout) {
    DosMachine pc;
    pc.fixed('C', "c");
    if (!sparse(pc, "c/MAX.DAT", 4 * kGiB - 1)) GTEST_SKIP() << "no sparse file of 5 GiB here";
    vpc::Machine& m = pc.machine();
    m.timeout_us = 2 * 1000000;
    vpc::Dos& d = *m.find<vpc::Dos>();
    uint64_t read = 0;
    int status = 0;
    try {
        pc.run([&] {
            uint16_t h = 0;
            if (d.open("C:\\MAX.DAT", 0, h) != 0) return 1;
            std::vector<uint8_t> buffer(32768);
            for (uint16_t done = 1; done > 0;) {
                if (d.read(h, buffer.data(), 32768, done) != 0) return 2;
                read += done;
            }
            return 0;
        });
    } catch (const vpc::MachineHalt& halt) {
        status = halt.status;
    }
    EXPECT_EQ(status, 124);
    EXPECT_LT(read, 64 * (uint64_t(1) << 20));  // 2 s of a 16 MB/s disk
}

}  // namespace
