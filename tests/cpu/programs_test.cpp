// Real DOS programs started by the command processor on the PC: what they write to
// standard output, their exit codes, and why the PC stopped one.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/seam/pc.h"
#include "platform/shell/command.h"
#include "program_cases.h"
#include "support/test_folder.h"

namespace cpu_test {
namespace {

class RealPrograms : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = test_folder::fresh("zb_cpu");
        fs::create_directories(root_ / "a");
        lay_out_drive_c(root_ / "c");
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

// A program's own critical error handler: DOS raises INT 24h when a call meets a diskette
// it cannot write, tells it what and where, and does as it answers.
TEST(CriticalError, DosAsksTheProgramsOwnHandlerAndDoesAsItAnswers) {
    using vpc::DisketteState;
    struct Row {
        DisketteState state;
        const char* line;
        const char* output;
        int status;  // the handler's calls
    } rows[] = {
        {DisketteState::Empty, "CRIT F >OUT.TXT", "INT 24h: AH=1D AL=00 DI=0002 B\r\n3Ch: Fehler 15\r\n", 1},
        {DisketteState::Protected, "CRIT F >OUT.TXT", "INT 24h: AH=1D AL=00 DI=0000 B\r\n3Ch: Fehler 13\r\n", 1},
        {DisketteState::Unreadable, "CRIT F >OUT.TXT", "INT 24h: AH=1D AL=00 DI=000C B\r\n3Ch: Fehler 1F\r\n", 1},
        // Retried twice, then failed: the call was made three times.
        {DisketteState::Empty, "CRIT R >OUT.TXT", "INT 24h: AH=1D AL=00 DI=0002 B\r\n3Ch: Fehler 15\r\n", 3},
        // Ignore is not allowed here: the call fails.
        {DisketteState::Empty, "CRIT I >OUT.TXT", "INT 24h: AH=1D AL=00 DI=0002 B\r\n3Ch: Fehler 15\r\n", 1},
        // Abort ends the program in the call.
        {DisketteState::Empty, "CRIT A >OUT.TXT", "", 0},
        {DisketteState::Ready, "CRIT F >OUT.TXT", "INT 24h: AH=00 AL=00 DI=0000 B\r\n3Ch: angelegt\r\n", 0},
    };
    for (const Row& row : rows) {
        const fs::path root = test_folder::fresh("zb_cpu");
        fs::create_directories(root / "a");
        lay_out_drive_c(root / "c");
        vpc::HeadlessRun r;
        r.config.drives = host_drives::diskette_a_fixed_c(root);
        r.config.drives[0].disks[0].state = row.state;
        r.start = "C:\\COMMAND.COM";
        r.args = {"/C", row.line};
        r.timeout_s = 20;
        const vpc::HeadlessOutcome o = vpc::run_headless(r, vpc::command_main);
        EXPECT_EQ(o.status, row.status) << row.line << " " << int(row.state) << o.halt.value_or("");
        EXPECT_EQ(host_drives::get(root / "c" / "OUT.TXT"), row.output) << row.line << " " << int(row.state);
        fs::remove_all(root);
    }
}

// A registered program's INT 21h calls pass through a resident program's hook: the PC runs
// the hook's machine code for a caller that is no machine code itself, with no real
// program running (the hook's compare leaves carry set as it chains to DOS, which must
// not reach the caller of a function that reports none: 4Dh tells the command processor
// the exit code for ERRORLEVEL and EXIT).
TEST(ResidentHook, ServesTheCallsOfARegisteredProgram) {
    const fs::path root = test_folder::fresh("zb_cpu");
    fs::create_directories(root / "a");
    lay_out_drive_c(root / "c");
    host_drives::put(
        root / "c" / "HOOKED.BAT",
        "@HOOK21\r\n@NATIVE\r\n@IF ERRORLEVEL 3 GOTO ENDE\r\n@IF ERRORLEVEL 2 ECHO zwei>OUT.TXT\r\n:ENDE\r\n");
    host_drives::put(root / "c" / "NATIVE.EXE", "MZ");
    vpc::HeadlessRun r;
    r.config.drives = host_drives::diskette_a_fixed_c(root);
    r.start = "C:\\COMMAND.COM";
    r.keys = "HOOKED{Enter}NATIVE{Enter}EXIT{Enter}";
    r.timeout_s = 20;
    int passed = -1;  // the calls the hook counted between the registered program's questions
    r.before_start = [&passed](vpc::Machine& m) {
        m.programs["NATIVE.EXE"] = [&passed](int, char**) {
            auto count = [] {
                Regs q{};
                q.ah = 0xFE;
                int86(0x21, q);
                return q.al;
            };
            const int before = count();
            for (int i = 0; i < 2; ++i) {
                Regs d{};
                d.ah = 0x19;
                int86(0x21, d);
            }
            passed = count() - before;
            return 2;
        };
    };
    const vpc::HeadlessOutcome o = vpc::run_headless(r, vpc::command_main);
    EXPECT_EQ(passed, 2) << o.halt.value_or("");
    EXPECT_EQ(host_drives::get(root / "c" / "OUT.TXT"), "zwei\r\n");  // IF ERRORLEVEL in the batch file
    EXPECT_EQ(o.status, 2);                                           // EXIT at the prompt
    fs::remove_all(root);
}

}  // namespace
}  // namespace cpu_test
