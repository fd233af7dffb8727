// A resident program's INT 1Ch hook ticks while no machine code runs: the command
// processor's prompt waiting for keys and a registered program waiting on the clock get
// every tick delivered through the hook; a program inside DOS gets its ticks after the call.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/seam/pc.h"
#include "platform/shell/command.h"
#include "program_cases.h"
#include "support/test_folder.h"

namespace cpu_test {
namespace {

// The count of CLOCK.COM's hook (the word at 0102h of the segment INT 1Ch, or with any
// command tail INT 08h, points at).
uint16_t hook_count(vpc::Machine& m) {
    const uint16_t own = m.vector(0x08).seg;
    return m.memory.read16(
        vpc::linear(m.handler_entry(vpc::linear(own, m.vector(0x08).off)) ? m.vector(0x1C).seg : own, 0x0102));
}

struct Sample {
    uint16_t before;  // the hook's count as the program looks at the clock
    uint32_t ticks;   // INT 1Ah 00h's tick count
    uint16_t count;   // the hook's count then (INT 1Ah lets time pass as well)
};
Sample sample(vpc::Machine& m) {
    const uint16_t before = hook_count(m);
    Regs r{};
    r.ah = 0x00;
    int86(0x1A, r);
    return {before, uint32_t(r.cx) << 16 | r.dx, hook_count(m)};
}

TEST(TimerHook, TicksWhileNativeCodeWaits) {
    struct Row {
        const char* what;
        const char* keys;
        // Run as the registered program WAIT; the samples go into the vector.
        std::function<void(vpc::Machine&, std::vector<Sample>&)> wait;
        bool held;  // the hook gets the ticks only as the second sample looks at the clock
    };
    const Row rows[] = {
        {"the prompt waits for keys", "CLOCK{Enter}WAIT{Enter}{Wait:3000}WAIT{Enter}EXIT{Enter}",
         [](vpc::Machine& m, std::vector<Sample>& s) { s.push_back(sample(m)); }, false},
        {"the prompt waits, an INT 08h hook", "CLOCK 8{Enter}WAIT{Enter}{Wait:3000}WAIT{Enter}EXIT{Enter}",
         [](vpc::Machine& m, std::vector<Sample>& s) { s.push_back(sample(m)); }, false},
        {"a registered program polls the tick count", "CLOCK{Enter}WAIT{Enter}EXIT{Enter}",
         [](vpc::Machine& m, std::vector<Sample>& s) {
             s.push_back(sample(m));
             while (sample(m).ticks < s.front().ticks + 60) {
             }
             s.push_back(sample(m));
         },
         false},
        // The key arrives while DOS's 08h waits: the hook runs once DOS has returned.
        {"a registered program waits inside DOS", "CLOCK{Enter}WAIT{Enter}{Wait:3000}xEXIT{Enter}",
         [](vpc::Machine& m, std::vector<Sample>& s) {
             s.push_back(sample(m));
             Regs r{};
             r.ah = 0x08;
             int86(0x21, r);
             s.push_back(sample(m));
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path root = test_folder::fresh("zb_cpu");
        fs::create_directories(root / "a");
        lay_out_drive_c(root / "c");
        host_drives::put(root / "c" / "WAIT.EXE", "MZ");
        vpc::HeadlessRun r;
        r.config.drives = host_drives::diskette_a_fixed_c(root);
        r.start = "C:\\COMMAND.COM";
        r.keys = row.keys;
        r.timeout_s = 20;
        std::vector<Sample> samples;
        r.before_start = [&](vpc::Machine& m) {
            m.programs["WAIT.EXE"] = [&](int, char**) {
                row.wait(m, samples);
                return 0;
            };
        };
        const vpc::HeadlessOutcome o = vpc::run_headless(r, vpc::command_main);
        EXPECT_EQ(o.status, 0) << o.halt.value_or("");
        ASSERT_EQ(samples.size(), 2u);
        const uint32_t passed = samples[1].ticks - samples[0].ticks;
        EXPECT_GE(passed, 54u);  // three seconds of the virtual clock
        EXPECT_EQ(uint16_t(samples[1].count - samples[0].count), passed);
        const uint16_t waited = uint16_t(samples[1].before - samples[0].count);
        if (row.held)
            EXPECT_EQ(waited, 0) << "the hook ran inside DOS";
        else
            EXPECT_GE(waited, 54) << "the ticks waited for a look at the clock";
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace cpu_test
