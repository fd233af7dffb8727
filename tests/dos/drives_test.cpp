#include "dos/drives.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/dos_machine.h"
#include "platform/bios/speaker.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;
using vpc::DisketteState;

// Counts the INT 13h calls and the BIOS drive numbers they named.
struct DiskCalls {
    int reads = 0, writes = 0;
    std::vector<int> drives;
};
void watch_int13(vpc::Machine& m, DiskCalls& calls) {
    vpc::Dos* dos = m.find<vpc::Dos>();
    m.install_handler(0x13, [dos, &calls](Regs& r) {
        (r.ah == 0x02 ? calls.reads : calls.writes)++;
        calls.drives.push_back(r.dl);
        dos->interrupt_13(r);
    });
}

TEST(DriveServices, DriveLettersListWhatDosSelectsAndKeepTheCurrentDrive) {
    DosMachine pc;
    pc.diskette('A', {{"a", DisketteState::Empty}}).fixed('C', "c").fixed('D', "d");
    pc.run([] {
        EXPECT_STREQ(drive_letters(), "ACD");
        EXPECT_EQ(current_drive(), 'C');
        EXPECT_EQ(drive_ready('B'), 4);
        return 0;
    });
}

TEST(DriveServices, DisketteCountFollowsTheEquipmentWord) {
    struct Case {
        int physical;
        bool b_same_as_a;
        int count;
    } cases[] = {{0, false, 0}, {1, false, 1}, {1, true, 1}, {2, false, 2}};
    for (const auto& c : cases) {
        DosMachine pc;
        pc.fixed('C', "c");
        if (c.physical >= 1) pc.diskette('A', {{"a", DisketteState::Ready}});
        if (c.physical == 2) pc.diskette('B', {{"b", DisketteState::Ready}});
        if (c.b_same_as_a) pc.same_as('B', 'A');
        pc.run([&] {
            EXPECT_EQ(diskette_count(), c.count) << c.physical << c.b_same_as_a;
            return 0;
        });
    }
}

TEST(DriveServices, OsVersionText) {
    struct Case {
        int major, minor;
        const char* text;
    } cases[] = {{3, 30, "3.30"}, {4, 1, "4.01"}, {5, 0, "5.00"}, {2, 11, "2.11"}, {10, 0, "10.00"}};
    for (const auto& c : cases) {
        DosMachine pc;
        pc.config.dos_major = c.major;
        pc.config.dos_minor = c.minor;
        pc.run([&] {
            EXPECT_STREQ(os_version(), c.text);
            return 0;
        });
    }
}

TEST(DriveServices, DriveKinds) {
    DosMachine pc;
    pc.diskette('A', {{"a", DisketteState::Ready}}).fixed('C', "c").network('G', "g", true);
    pc.run([] {
        EXPECT_EQ(drive_is_fixed('A'), 0);
        EXPECT_EQ(drive_is_fixed('C'), 1);
        EXPECT_EQ(drive_is_fixed('Q'), -1);
        EXPECT_EQ(drive_is_remote('A'), 0);
        EXPECT_EQ(drive_is_remote('G'), 1);
        EXPECT_EQ(drive_is_remote('Q'), -1);
        char dir[64] = "x";
        EXPECT_EQ(rt_chdir("C:\\"), 0);
        EXPECT_EQ(current_dir('C', dir), 0);
        EXPECT_STREQ(dir, "");
        EXPECT_EQ(current_dir('Q', dir), 0x0F);
        return 0;
    });
}

TEST(DriveServices, DriveReadyForEveryDisketteState) {
    struct Case {
        DisketteState state;
        int code, reads, writes;
    } cases[] = {
        {DisketteState::Ready, 0, 1, 1},
        {DisketteState::Protected, 1, 1, 1},
        {DisketteState::Unreadable, 2, 1, 0},  // status 02h: no further attempts
        {DisketteState::Empty, 3, 3, 0},       // status 80h: three attempts
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.diskette('A', {{"a", c.state}}).same_as('B', 'A').fixed('C', "c");
        DiskCalls calls;
        watch_int13(pc.machine(), calls);
        pc.run([&] {
            EXPECT_EQ(drive_ready('a'), c.code) << int(c.state);
            EXPECT_EQ(drive_ready('B'), c.code) << int(c.state);
            return 0;
        });
        EXPECT_EQ(calls.reads, 2 * c.reads) << int(c.state);
        EXPECT_EQ(calls.writes, 2 * c.writes) << int(c.state);
        // With one diskette drive, B: is BIOS drive 0.
        for (int d : calls.drives) EXPECT_EQ(d, 0);
    }
}

TEST(DriveServices, DriveReadyOfFixedAndNetworkDrives) {
    struct Case {
        int dos_major;
        char letter;
        int code;
    } cases[] = {
        {3, 'C', 0},  {3, 'G', 0}, {3, 'H', 3},
        {3, 'Q', 4},  {9, 'H', 3}, {2, 'H', 0},  // DOS 2 has no redirection list to ask
        {10, 'H', 0},                            // nor is it asked from major version 10 on
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.diskette('A', {{"a", DisketteState::Ready}})
            .fixed('C', "c")
            .network('G', "g", true)
            .network('H', "h", false);
        pc.config.dos_major = c.dos_major;
        DiskCalls calls;
        watch_int13(pc.machine(), calls);
        pc.run([&] {
            EXPECT_EQ(drive_ready(c.letter), c.code) << c.letter << " DOS " << c.dos_major;
            EXPECT_EQ(current_drive(), 'C');
            return 0;
        });
        EXPECT_EQ(calls.reads + calls.writes, 0);
    }
}

// A heap that has run out does not make a diskette that is there look unreadable.
TEST(DriveServices, DriveReadyNeedsNoHeapForItsSectorBuffer) {
    DosMachine pc;
    pc.diskette('A', {{"a", DisketteState::Ready}});
    pc.config.faults.fail_alloc = {1, 2, 3};
    DiskCalls calls;
    watch_int13(pc.machine(), calls);
    pc.run([] {
        EXPECT_EQ(drive_ready('A'), 0);
        return 0;
    });
    EXPECT_GT(calls.reads, 0);
}

TEST(DriveServices, FileCountCountsNormalFiles) {
    DosMachine pc;
    pc.diskette('A', {{"a", DisketteState::Ready}}).fixed('C', "c");
    pc.put("c/a.txt", "");
    pc.put("c/b.txt", "");
    pc.put("c/c.bat", "");
    pc.folder("c/DIR.TXT");
    pc.run([] {
        EXPECT_EQ(file_count("A:\\*.*"), 0);
        EXPECT_EQ(file_count("C:\\*.TXT"), 2);
        EXPECT_EQ(file_count("C:\\*.*"), 3);
        EXPECT_EQ(file_count("C:\\C.BAT"), 1);
        EXPECT_EQ(file_count("C:\\NODIR\\*.*"), 0);
        return 0;
    });
}

TEST(DriveServices, OpenSharedRetriesABusyFileThreeTimesWithTones) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/ZEB/x.dat", "x");
    pc.put("c/ZEB/free.dat", "free");
    pc.config.faults.locked = {"C:\\ZEB\\X.DAT"};
    pc.run([] {
        EXPECT_EQ(open_shared("C:\\ZEB\\X.DAT", "rb"), nullptr);
        return 0;
    });
    const auto& tones = pc.machine().find<vpc::Speaker>()->tones();
    ASSERT_EQ(tones.size(), 3u);
    uint64_t previous_end = 0;
    for (const auto& t : tones) {
        EXPECT_EQ(t.divisor, 3025);                                 // 440 Hz as the tone service computes it
        EXPECT_NEAR(double(t.end_us - t.start_us), 110000, 15000);  // 60 ms: two tick periods
        EXPECT_GE(t.start_us - previous_end, 440000u);              // the wait of 500 ms before it
        previous_end = t.end_us;
    }

    DosMachine other;
    other.fixed('C', "c");
    other.put("c/free.dat", "free");
    other.run([] {
        EXPECT_EQ(open_shared("C:\\MISSING.DAT", "rb"), nullptr);
        DosFile* f = open_shared("C:\\FREE.DAT", "rb");
        EXPECT_NE(f, nullptr);
        char buf[8] = {};
        if (f) {
            EXPECT_EQ(rt_fread(buf, 1, 4, f), 4u);
        }
        EXPECT_STREQ(buf, "free");
        // A write mode creates the file and opens it shared.
        DosFile* w = open_shared("C:\\NEW.DAT", "wb");
        EXPECT_NE(w, nullptr);
        if (w) rt_fputs("new", w);
        rt_fcloseall();
        return 0;
    });
    EXPECT_TRUE(other.machine().find<vpc::Speaker>()->tones().empty());
    EXPECT_EQ(other.get("c/NEW.DAT"), "new");
}

}  // namespace
