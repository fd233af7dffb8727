#include <gtest/gtest.h>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;
using dos_test::PcText;

// INT 21h 60h: the canonical name DOS makes of a path, or the error in AX with carry.
struct Truename {
    uint16_t error;
    std::string name;
};
Truename truename(const std::string& path) {
    PcText in(path), out("(unchanged)");
    Regs r{};
    r.ah = 0x60;
    r.ds = in.far().seg;
    r.si = in.far().off;
    r.es = out.far().seg;
    r.di = out.far().off;
    int86(0x21, r);
    return {uint16_t(r.carry ? r.ax : 0), out.str()};
}

TEST(DosTruename, OneCanonicalNameForEverySpellingOfAPath) {
    DosMachine pc;
    pc.diskette('A', {{"a", vpc::DisketteState::Ready}}).same_as('B', 'A').fixed('C', "c").network('G', "g", true);
    pc.folder("c/SUB");
    pc.run(
        [&] {
            const struct {
                const char* path;
                uint16_t error;
                const char* name;
            } cases[] = {
                {"x.txt", 0, "C:\\SUB\\X.TXT"},
                {"ABCDEFGHIJ.TXT", 0, "C:\\SUB\\ABCDEFGH.TXT"},
                {"abcdefgh.txtx", 0, "C:\\SUB\\ABCDEFGH.TXT"},
                {"m\x81ll.txt", 0, "C:\\SUB\\M\x9ALL.TXT"},
                {"..\\a.b", 0, "C:\\A.B"},
                {".\\.\\x", 0, "C:\\SUB\\X"},
                {"c:/sub/../y", 0, "C:\\Y"},
                {"\\", 0, "C:\\"},
                {"C:", 0, "C:\\SUB"},
                {"nosuch\\dir\\", 0, "C:\\SUB\\NOSUCH\\DIR"},
                {"*.txt", 0, "C:\\SUB\\????????.TXT"},
                {"a?c*", 0, "C:\\SUB\\A?C?????"},
                {"B:\\x.txt", 0, "A:\\X.TXT"},
                {"b:y", 0, "A:\\Y"},
                {"G:\\DIR\\F", 0, "\\\\SERVER\\G\\DIR\\F"},
                {"con", 0, "C:/CON"},
                {"a:prn.txt", 0, "A:/PRN.TXT"},
                {"sub\\con", 0, "C:\\SUB\\SUB\\CON"},
                {"Q:\\X", 0x03, "(unchanged)"},
                {"\\..\\X", 0x03, "(unchanged)"},
                {"a.b.c", 0x03, "(unchanged)"},
                {"*\\x", 0x03, "(unchanged)"},
            };
            for (const auto& c : cases) {
                const Truename t = truename(c.path);
                EXPECT_EQ(t.error, c.error) << c.path;
                EXPECT_EQ(t.name, c.name) << c.path;
            }
            return 0;
        },
        "C:\\SUB\\TEST.EXE");
}

}  // namespace
