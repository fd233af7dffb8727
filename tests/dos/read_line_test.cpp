#include <gtest/gtest.h>

#include <cstring>

#include "dos/text.h"
#include "kernel/dos_machine.h"

namespace {

using dos_test::DosMachine;

TEST(ReadLine, ReadsLinesCutsLongOnesAndEndsAtTheFileEnd) {
    struct Step {
        int result;
        const char* text;
    };
    struct Case {
        const char* name;
        std::string content;
        const char* mode;
        int size;
        std::vector<Step> steps;
    };
    const std::string sixty(60, 'x'), first42(42, 'x');
    const Case cases[] = {
        {"long line", sixty + "\r\nnext\r\n", "r", 43, {{42, first42.c_str()}, {4, "next"}, {-1, ""}}},
        {"no final line feed", "one\r\nlast", "r", 20, {{3, "one"}, {-1, "last"}}},
        {"carriage return inside", "abc\rdef\ngh\n", "r", 20, {{3, "abc"}, {2, "gh"}}},
        {"binary mode keeps CR", "ab\r\ncd\r\n", "rb", 20, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        {"Ctrl-Z ends",
         "a\r\nb\x1A"
         "c\r\n",
         "rb",
         20,
         {{1, "a"}, {-1, "b"}}},
        {"empty lines", "\r\n\n", "r", 20, {{0, ""}, {0, ""}, {-1, ""}}},
        {"size one", "abc\ndef\n", "r", 1, {{0, ""}, {0, ""}, {-1, ""}}},
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.fixed('C', "c");
        pc.put("c/t.txt", c.content);
        pc.run([&] {
            DosFile* f = rt_fopen("C:\\T.TXT", c.mode);
            EXPECT_NE(f, nullptr);
            for (const auto& s : c.steps) {
                char buffer[64];
                std::memset(buffer, '#', sizeof buffer);
                EXPECT_EQ(read_line(buffer, c.size, f), s.result) << c.name;
                EXPECT_STREQ(buffer, s.text) << c.name;
                EXPECT_EQ(buffer[c.size - 1], '\0') << c.name;  // the whole buffer was cleared
            }
            rt_fclose(f);
            return 0;
        });
    }
}

}  // namespace
