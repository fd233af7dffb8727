#include "platform/kernel/names.h"

#include <gtest/gtest.h>

namespace {

using vpc::dos_name_of_host;

TEST(DosNames, HostNamesAreSeenIn83UpperCaseOrNotAtAll) {
    struct Case {
        const char* host;
        const char* dos;  // nullptr: invisible
    } cases[] = {
        {"readme.txt", "README.TXT"},
        {"ZEB.BAT", "ZEB.BAT"},
        {"noext", "NOEXT"},
        {"Müll.txt", "M\x9ALL.TXT"},
        {"LongFileName.txt", nullptr},
        {"a.text", nullptr},
        {".hidden", nullptr},
        {"a b.txt", nullptr},
        {"a.b.c", nullptr},
        {"euro€.txt", nullptr},
        {"x.", nullptr},
        {"a+b", nullptr},
        {"12345678.123", "12345678.123"},
        // Devices' names, with any extension, are never a file's.
        {"CON", nullptr},
        {"con.txt", nullptr},
        {"NUL.TXT", nullptr},
        {"Com4.dat", nullptr},
        {"LPT1", nullptr},
        {"CLOCK$", nullptr},
        {"COM5", "COM5"},
        {"CONFIG.SYS", "CONFIG.SYS"},
    };
    for (const auto& c : cases) {
        auto got = dos_name_of_host(c.host);
        if (c.dos)
            EXPECT_EQ(got.value_or("(none)"), c.dos) << c.host;
        else
            EXPECT_FALSE(got) << c.host;
    }
    EXPECT_EQ(vpc::host_name_of_dos("M\x9ALL.TXT"), "MÜLL.TXT");
}

TEST(DosNames, WildcardsMatchThePadded83Fields) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "NOEXT", true},
        {"*.*", "A.B", true},
        {"*", "NOEXT", true},
        {"*", "A.TXT", false},
        {"A?", "A", true},
        {"A?", "AB", true},
        {"A?", "ABC", false},
        {"ZB*.NAM", "ZB1.NAM", true},
        {"ZB*.NAM", "ZB.NAM", true},
        {"ZB*.NAM", "XZB.NAM", false},
        {"*.T??", "ABC.T", true},
        {"?.*", "X.BAT", true},
        {"A*B.TXT", "AXXB.TXT", true},  // everything after '*' in a field is ignored
        {"*.*", "..", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vpc::fcb_match(vpc::fcb_form(c.pattern), vpc::fcb_form(c.name)), c.match)
            << c.pattern << " ~ " << c.name;
}

TEST(DosNames, PathsAreSplitAgainstTheCurrentDirectory) {
    const std::vector<std::string> cwd{"APP", "PGM"};
    struct Case {
        const char* path;
        const char* text;  // nullptr: not a path, with `error`
        uint16_t error;
    } cases[] = {
        {"x.txt", "C:\\APP\\PGM\\X.TXT", 0},
        {"..\\data", "C:\\APP\\DATA", 0},
        {"\\zeb\\.\\zeb.bat", "C:\\ZEB\\ZEB.BAT", 0},
        {"d:/a/b", "D:\\A\\B", 0},
        {"C:\\ABCDEFGHIJ.TEXT", "C:\\ABCDEFGH.TEX", 0},
        {"C:\\..\\X", nullptr, 3},
        {"..\\..\\..\\X", nullptr, 3},
        {"C:\\A\\\\B", nullptr, 3},
        {"C:\\A<B", nullptr, 3},
        {"C:\\*\\X", nullptr, 3},
        {"1:\\X", nullptr, 3},
        {"", nullptr, 3},
    };
    for (const auto& c : cases) {
        uint16_t error = 0xFFFF;
        auto p = vpc::parse_dos_path(c.path, 2, cwd, error);
        if (c.text) {
            ASSERT_TRUE(p) << c.path;
            EXPECT_EQ(p->text(), c.text) << c.path;
        } else {
            EXPECT_FALSE(p) << c.path;
            EXPECT_EQ(error, c.error) << c.path;
        }
    }
}

}  // namespace
