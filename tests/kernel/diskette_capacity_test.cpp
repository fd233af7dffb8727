// A diskette drive is as big as its medium: INT 21h 36h reports the format's clusters,
// less what the files on it take, and a write stops where the diskette is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;

struct Space {
    uint16_t sectors_per_cluster, free_clusters, bytes_per_sector, total_clusters;
};
Space space_of(int drive) {
    Regs r{};
    r.ah = 0x36;
    r.dl = uint8_t(drive);
    int86(0x21, r);
    return {r.ax, r.bx, r.cx, r.dx};
}

TEST(DisketteCapacity, EachFormatReportsItsClustersLessWhatItsFilesTake) {
    const struct {
        uint16_t kib;
        uint16_t sectors_per_cluster, total_clusters;
    } formats[] = {{360, 2, 354}, {720, 2, 713}, {1200, 1, 2371}, {1440, 1, 2847}};
    for (const auto& f : formats) {
        DosMachine pc;
        pc.diskette('A', {{"a", vpc::DisketteState::Ready}});
        pc.config.drives.back().capacity_kib = f.kib;
        pc.fixed('C', "c");
        pc.put("a/ONE.DAT", std::string(1025, 'x'));  // two clusters of 512, one of 1024 bytes
        pc.folder("a/SUB");
        pc.put("a/SUB/TWO.DAT", "y");
        pc.run([&] {
            const Space s = space_of(1);
            EXPECT_EQ(s.bytes_per_sector, 512);
            EXPECT_EQ(s.sectors_per_cluster, f.sectors_per_cluster) << f.kib;
            EXPECT_EQ(s.total_clusters, f.total_clusters) << f.kib;
            EXPECT_EQ(s.free_clusters, f.total_clusters - (f.sectors_per_cluster == 1 ? 3 : 2) - 2) << f.kib;
            return 0;
        });
    }
}

TEST(DisketteCapacity, AWriteStopsWhereTheDisketteIsFull) {
    DosMachine pc;
    pc.diskette('A', {{"a", vpc::DisketteState::Ready}});
    pc.config.drives.back().capacity_kib = 360;
    pc.fixed('C', "c");
    pc.put("a/FILL.DAT", std::string(353 * 1024, 'f'));  // one cluster of 1024 bytes left
    pc.run([&] {
        vpc::Dos& d = *pc.machine().find<vpc::Dos>();
        uint16_t h = 0, done = 0;
        EXPECT_EQ(d.create("A:\\NEW.DAT", 0, h), 0);
        const std::vector<uint8_t> block(1000, 'n');
        EXPECT_EQ(d.write(h, block.data(), uint16_t(block.size()), done), 0);
        EXPECT_EQ(done, 1000);
        EXPECT_EQ(d.write(h, block.data(), uint16_t(block.size()), done), 0);
        EXPECT_EQ(done, 24);  // the rest of its cluster, then nothing
        EXPECT_EQ(space_of(1).free_clusters, 0);
        d.close(h);
        return 0;
    });
    EXPECT_EQ(pc.get("a/NEW.DAT").size(), 1024u);
}

}  // namespace
