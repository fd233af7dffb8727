#include "dos/paths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/drives.h"
#include "kernel/dos_machine.h"

namespace {

using dos_test::DosMachine;

class Paths : public ::testing::Test {
protected:
    Paths() {
        pc.fixed('C', "c").fixed('D', "d");
        for (const char* f : {"c/ZEB/ZEB.EXE", "c/ZEB/DATA/b.nam", "c/ZEB/DATA/A.NAM", "c/X.EXE", "c/T41COPY.EXE",
                              "c/B/ZB1.NAM", "c/A/ZB2.NAM", "c/A/SUB/ZB3.NAM", "c/DIR/FILE.TXT"})
            pc.put(f, "");
        pc.folder("d/APP/PGM");
        pc.folder("d/APP/DATA");
    }
    DosMachine pc;
};

TEST_F(Paths, PathCheckCodes) {
    struct Case {
        const char* path;
        int code;
        const char* trimmed;
    } cases[] = {
        {"C:\\ABCDEFGHI\\X.TXT", 3, nullptr},
        {"ABCDEFGHI.TXT", 5, nullptr},
        {"A.TEXT", 6, nullptr},
        {"*.BAT", 1, nullptr},
        {"\\FILE.TXT", 0, nullptr},  // no directory to look up
        {"Q:\\X", 2, nullptr},
        {"C:\\NODIR\\X.TXT", 4, nullptr},
        {"c:\\zeb\\new.txt", 0, nullptr},
        {"C:\\ZEB\\DATA\\*.NAM", 1, nullptr},
        {"C:\\ZEB\\ZEB.EXE   ", 0, "C:\\ZEB\\ZEB.EXE"},
        {"C:\\ZEB\\DATA\\", 0, nullptr},
        {"C:\\ABCDEFGH.TXT", 0, nullptr},
        {"C:\\ABCDEFGH.TXTX", 6, nullptr},
    };
    pc.run([&] {
        for (const auto& c : cases) {
            char path[65];
            std::strcpy(path, c.path);
            EXPECT_EQ(path_check(path), c.code) << c.path;
            EXPECT_STREQ(path, c.trimmed ? c.trimmed : c.path);
        }
        return 0;
    });
}

TEST_F(Paths, FullPathCompletesAndNormalises) {
    struct Case {
        const char* source;
        int keep_name, size;
        const char* result;
        int code;
    } cases[] = {
        {"..\\DATA", 1, 65, "D:\\APP\\DATA", 0},
        {"x.txt", 1, 65, "D:\\APP\\PGM\\X.TXT", 0},
        {"C:\\DIR\\FILE.TXT", 0, 65, "C:\\DIR", 0},
        {"C:\\FILE.TXT", 0, 65, "C:\\", 0},
        // At the root only the parent step itself goes.
        {"c:\\zeb\\..\\..\\x.exe", 1, 65, "C:\\X.EXE", 0},
        {"C:\\..\\..\\ZEB\\*.*", 0, 65, "C:\\ZEB", 1},
        {"..\\..\\..\\X", 1, 65, "D:\\X", 0},
        {"C:\\ZEB\\DATA   ", 1, 65, "C:\\ZEB\\DATA", 0},  // trailing blanks go
        {"C:\\A\\B\\..\\X", 1, 65, "C:\\A\\X", 0},
        {"\\app", 1, 65, "D:\\APP", 0},
        {"C:\\ZEB\\DATA\\A.NAM", 1, 8, "C:\\ZEB\\", 0},
        {"C:\\NODIR\\X", 1, 65, "C:\\NODIR\\X", 4},
        {"C:\\ZEB\\LONGNAMEXX.TXT", 1, 65, "C:\\ZEB\\LONGNAMEXX.TXT", 5},
        // A typed "." where the drive letter goes: no such drive, and the dot that
        // opens the path begins no parent step (nothing is read in front of the path).
        {".:\\..\\X", 1, 65, ".:\\..\\X", 2},
    };
    pc.run([&] {
        EXPECT_EQ(rt_chdir("D:\\APP\\PGM"), 0);
        Regs r{};
        r.ah = 0x0E;
        r.dl = 3;  // D:
        int86(0x21, r);
        for (const auto& c : cases) {
            char dest[65];
            std::memset(dest, '#', sizeof dest);
            EXPECT_EQ(full_path(dest, c.source, c.keep_name, c.size), c.code) << c.source;
            EXPECT_STREQ(dest, c.result) << c.source;
        }
        return 0;
    });
}

TEST_F(Paths, MakeDirsCreatesEveryMissingLevel) {
    struct Case {
        const char* path;
        int result;
        std::vector<const char*> created;  // host folders below c/ afterwards
        std::vector<const char*> absent;
    } cases[] = {
        {"C:\\NEW\\B", 0, {"NEW", "NEW/B"}, {}},
        {"C:\\ABCDEFGHIJ\\X", 1, {}, {"ABCDEFGHIJ", "ABCDEFGH"}},
        {"C:\\ABCDEFGHIJ", 0, {"ABCDEFGH"}, {}},  // DOS cuts the name
        {"C:\\ZEB\\DATA", 0, {"ZEB/DATA"}, {}},
        {"C:\\X.EXE\\SUB", -1, {}, {"X.EXE/SUB"}},  // a file stands where the level should be
        {"\\TOP\\", 0, {"TOP"}, {}},
        {"C:\\Q2\\ABCDEFGHIJ\\X", 1, {"Q2"}, {"Q2/ABCDEFGH"}},
    };
    for (const auto& c : cases) {
        pc.run([&] {
            EXPECT_EQ(make_dirs(c.path), c.result) << c.path;
            return 0;
        });
        for (const char* d : c.created) EXPECT_TRUE(std::filesystem::is_directory(pc.host(std::string("c/") + d))) << d;
        for (const char* d : c.absent) EXPECT_FALSE(pc.exists(std::string("c/") + d)) << d;
    }
}

TEST_F(Paths, FindFilesSearchesDownwardsInOrderWithinTheOutputSize) {
    struct Case {
        const char* pattern;
        int size;
        const char* output;
        int count;
    } cases[] = {
        {"C:\\ZEB\\DATA\\*.NAM", 200, "C:\\ZEB\\DATA\\A.NAM|C:\\ZEB\\DATA\\B.NAM|", 2},
        {"C:\\*.EXE", 200, "C:\\T41COPY.EXE|C:\\X.EXE|C:\\ZEB\\ZEB.EXE|", 3},
        {"\\ZB*.NAM", 200, "C:\\A\\ZB2.NAM|C:\\A\\SUB\\ZB3.NAM|C:\\B\\ZB1.NAM|", 3},
        {"C:\\*.EXE", 17, "C:\\T41COPY.EXE|", 1},  // the next path no longer fits
        {"C:\\*.EXE", 16, "", 0},
        {"C:\\ZEB\\DATA\\*.NAM", 10, "", 0},
        {"C:\\A\\*.NAM", 200, "C:\\A\\ZB2.NAM|C:\\A\\SUB\\ZB3.NAM|", 2},
        {"Q:\\*.*", 200, "", 0},
        {"C:\\*.XYZ", 200, "", 0},
    };
    pc.run([&] {
        for (const auto& c : cases) {
            char output[256];
            std::memset(output, '#', sizeof output);
            EXPECT_EQ(find_files(c.pattern, output, c.size), c.count) << c.pattern << " " << c.size;
            EXPECT_STREQ(output, c.output) << c.pattern << " " << c.size;
        }
        return 0;
    });
}

}  // namespace
