// Real DOS programs, assembled by nasm from programs/, started by the command processor
// on the PC: what they write to standard output, their exit codes, and why the PC
// stopped one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/headless.h"
#include "platform/shell/command.h"
#include "support/host_drives.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPrograms = fs::path(ZB_BINARY_DIR) / "dos_programs";

struct Case {
    const char* line;    // the command line
    const char* keys;    // typed meanwhile
    const char* output;  // C:\OUT.TXT afterwards, where standard output went
    int status;          // the errorlevel, or 126 when the PC stopped the program
    const char* halt;    // then a part of the reason
};

const Case kCases[] = {
    {"HELLO >OUT.TXT", "", "Hallo, DOS!\r\n", 0, nullptr},
    {"TAIL  Eins  /zwei>OUT.TXT", "", "  Eins  /zwei|\r\n", 13, nullptr},
    {"RELOC >OUT.TXT", "", "Aus dem Datensegment\r\n", 5, nullptr},
    {"HOOK >OUT.TXT", "", "INT 60h\r\nDurch den Haken\r\nDurch den Haken\r\n", 3, nullptr},
    {"MEMORY >OUT.TXT", "", "Speicher stimmt\r\n", 0, nullptr},
    {"FILES >OUT.TXT", "", "Zeile aus der Datei\r\n", 0, nullptr},
    {"EXEC >OUT.TXT", "", " abc|\r\nZurueck\r\n", 4, nullptr},
    {"RESIDENT", "", "Resident\r\n", 0, nullptr},
    {"TICKS >OUT.TXT", "", "Drei Ticks\r\n", 0, nullptr},
    {"CTRLC >OUT.TXT", "{Ctrl+C}x", "x gelesen: x\r\n", 1, nullptr},
    {"KEYS >OUT.TXT", "q", "q\r\n", 0, nullptr},
    {"HALT >OUT.TXT", "", "", 126, "halted the processor (HLT) at "},
    {"INVALID >OUT.TXT", "", "", 126, "invalid opcode (0Fh 0Bh) at "},
};

class RealPrograms : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = test_folder::fresh("zb_cpu");
        fs::create_directories(root_ / "c");
        fs::create_directories(root_ / "a");
        for (const auto& f : fs::directory_iterator(kPrograms))
            fs::copy_file(f.path(), root_ / "c" / f.path().filename());
        host_drives::put(root_ / "c" / "LIESMICH.TXT", "Nur Text\r\n");
        // A resident program's handler serves the next program; 31h's code is the errorlevel.
        host_drives::put(root_ / "c" / "RESIDENT.BAT", "@TSR\r\n@IF ERRORLEVEL 7 USETSR >OUT.TXT\r\n");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(RealPrograms, WriteWhatTheyShouldAndEndAsTheyShould) {
    const Case& c = GetParam();
    vpc::HeadlessRun r;
    r.config.drives = host_drives::diskette_a_fixed_c(root_);
    r.start = "C:\\COMMAND.COM";
    r.args = {"/C", c.line};
    r.keys = c.keys;
    r.timeout_s = 20;
    const vpc::HeadlessOutcome o = vpc::run_headless(r, vpc::command_main);
    EXPECT_EQ(o.status, c.status) << o.halt.value_or("");
    if (c.halt) {
        ASSERT_TRUE(o.halt.has_value());
        EXPECT_NE(o.halt->find(c.halt), std::string::npos) << *o.halt;
    } else {
        EXPECT_EQ(host_drives::get(root_ / "c" / "OUT.TXT"), c.output);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RealPrograms, ::testing::ValuesIn(kCases), [](const auto& info) {
    const std::string line = info.param.line;
    return line.substr(0, line.find(' '));
});

}  // namespace
