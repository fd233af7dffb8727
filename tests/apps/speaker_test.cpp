#include "platform/bios/speaker.h"

#include <gtest/gtest.h>

#include "platform/bios/timer.h"
#include "platform/machine/boot.h"

namespace {

struct CountingDisplay : vpc::Display {
    int bells = 0;
    void refresh(vpc::Machine&, bool) override {}
    void bell() override { ++bells; }
};

TEST(Speaker, RecordsEachToneWithItsDivisorAndDuration) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    CountingDisplay display;
    m->display = &display;
    m->out(0x43, 0xB6);
    m->out(0x42, 0xD1);  // 3025 = 0BD1h
    m->out(0x42, 0x0B);
    const uint8_t gate = m->in(0x61);
    m->out(0x61, gate | 3);
    m->clock.pass_ms(110);
    m->out(0x61, gate | 1);  // one bit cleared stops it
    m->out(0x61, gate | 3);
    m->out(0x61, gate | 3);  // still the same tone
    m->clock.pass_ms(5);
    m->out(0x61, gate);
    m->display = nullptr;

    const auto& tones = m->find<vpc::Speaker>()->tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].divisor, 3025);
    EXPECT_EQ(tones[0].end_us - tones[0].start_us, 110000u);
    EXPECT_EQ(tones[1].end_us - tones[1].start_us, 5000u);
    EXPECT_EQ(display.bells, 2);
}

TEST(Timer, TicksAdvanceWithEachPollAndTheDataAreaFollows) {
    vpc::MachineConfig config;
    config.clock_hundredths = 12 * 360000;
    auto m = vpc::boot(config, true);
    Regs r{};
    m->interrupt(0x1A, r);
    const uint32_t t0 = uint32_t(r.cx) << 16 | r.dx;
    EXPECT_EQ(t0, 786520u);  // noon: half of 1573040
    EXPECT_EQ(m->memory.read16(0x46C) | uint32_t(m->memory.read16(0x46E)) << 16, t0);
    const uint64_t before = m->clock.elapsed_us();
    for (int i = 0; i < 55; ++i) {
        Regs q{};
        m->interrupt(0x1A, q);
    }
    EXPECT_EQ(m->clock.elapsed_us() - before, 55000u);
    EXPECT_EQ(m->memory.read16(0x46C), uint16_t(t0 + 1));
}

TEST(Timer, MidnightFlagIsReportedOnce) {
    vpc::MachineConfig config;
    config.clock_hundredths = vpc::kHundredthsPerDay - 1;  // 23:59:59.99
    auto m = vpc::boot(config, true);
    Regs r{};
    m->interrupt(0x1A, r);
    EXPECT_EQ(r.al, 0);
    EXPECT_EQ(uint32_t(r.cx) << 16 | r.dx, 1573039u);  // the day's last tick: it restarts at midnight
    m->clock.pass_ms(100);
    m->interrupt(0x1A, r);
    EXPECT_EQ(r.al, 1);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 1);  // 0.09 s after midnight
    m->interrupt(0x1A, r);
    EXPECT_EQ(r.al, 0);
}

TEST(Retrace, StatusPortShowsRetraceAboutSeventyTimesASecond) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    int edges = 0;
    bool previous = false;
    for (int i = 0; i < 1000; ++i) {  // one second of polls
        const bool now = m->in(0x3DA) & 0x08;
        edges += now && !previous;
        previous = now;
    }
    EXPECT_NEAR(edges, 70, 2);
}

}  // namespace
