#include "dos/timing.h"

#include <gtest/gtest.h>

#include "dos/pc.h"
#include "platform/bios/speaker.h"

namespace {

// One BIOS tick: 65536 periods of the timer's 1193180 Hz input.
constexpr double kTickUs = 65536.0 * 1e6 / 1193180.0;
// The virtual clock moves 1 ms per poll, so an edge is seen up to 1 ms late.
constexpr double kPollUs = 1000.0;

vpc::MachineConfig at(uint32_t hundredths) {
    vpc::MachineConfig c;
    c.clock_hundredths = hundredths;
    return c;
}

constexpr uint32_t kMorning = 8 * 360000;
constexpr uint32_t kBeforeMidnight = 23 * 360000 + 59 * 6000 + 59 * 100;  // 15 ticks before the count restarts

struct ToneCase {
    uint16_t hz, ms;
    uint16_t divisor;
    int periods;  // whole tick periods the speaker is on
};

TEST(Tone, DividesTheConstantByTheFrequencyAndSoundsWholeTickPeriods) {
    const ToneCase cases[] = {
        {440, 60, 3025, 2}, {1000, 100, 1331, 2}, {1047, 50, 1271, 1}, {880, 1000, 1512, 19}, {100, 0, 13310, 1},
    };
    for (const ToneCase& c : cases) {
        for (uint32_t clock : {kMorning, kBeforeMidnight}) {
            auto m = pc_test::boot(at(clock));
            m->clock.advance_us(20000);  // somewhere inside a tick
            uint64_t called = 0, returned = 0;
            pc_test::run(*m, [&] {
                called = m->clock.elapsed_us();
                tone(c.hz, c.ms);
                returned = m->clock.elapsed_us();
            });
            const auto& tones = m->find<vpc::Speaker>()->tones();
            ASSERT_EQ(tones.size(), 1u) << c.hz;
            const vpc::Tone& t = tones[0];
            EXPECT_EQ(t.divisor, c.divisor) << c.hz;
            const double length = double(t.end_us - t.start_us);
            EXPECT_NEAR(length, c.periods * kTickUs, kPollUs) << c.hz << " Hz " << c.ms << " ms";
            // It waited for a tick edge before the speaker went on.
            EXPECT_GT(t.start_us, called);
            EXPECT_LE(t.start_us - called, uint64_t(kTickUs + kPollUs));
            EXPECT_LE(returned - t.end_us, uint64_t(kPollUs));
        }
    }
}

TEST(Tone, DoesNotSoundWhenTheSpeakerIsAlreadyDriven) {
    for (uint8_t bits : {0x01, 0x02, 0x03}) {
        auto m = pc_test::boot();
        uint8_t after = 0;
        uint64_t spent = 0;
        pc_test::run(*m, [&] {
            port_out(0x61, bits);
            const size_t before = m->find<vpc::Speaker>()->tones().size();
            const uint64_t start = m->clock.elapsed_us();
            EXPECT_EQ(tone(440, 500), 0);
            spent = m->clock.elapsed_us() - start;
            after = port_in(0x61);
            EXPECT_EQ(m->find<vpc::Speaker>()->tones().size(), before);
        });
        EXPECT_EQ(after, bits);
        EXPECT_LT(spent, 5000u);
    }
}

TEST(Tone, LeavesPort61AsItFoundIt) {
    auto m = pc_test::boot();
    uint8_t after = 0;
    pc_test::run(*m, [&] {
        port_out(0x61, 0x4C);
        tone(1000, 100);
        after = port_in(0x61);
    });
    EXPECT_EQ(after, 0x4C);
    EXPECT_EQ(m->find<vpc::Speaker>()->tones().size(), 1u);
}

TEST(AlertTones, Plays1047Then880HzForTwoPeriodsEach) {
    auto m = pc_test::boot();
    pc_test::run(*m, [] { alert_tones(); });
    const auto& tones = m->find<vpc::Speaker>()->tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].divisor, 1271);
    EXPECT_EQ(tones[1].divisor, 1512);
    for (const auto& t : tones) EXPECT_NEAR(double(t.end_us - t.start_us), 2 * kTickUs, kPollUs);
}

TEST(WaitMs, LastsBetweenTicksAndTicksPlusOnePeriods) {
    struct Case {
        uint16_t ms;
        int ticks;
    };
    for (Case c : {Case{0, 0}, Case{50, 0}, Case{100, 1}, Case{500, 9}, Case{1000, 18}, Case{3000, 54}}) {
        for (uint32_t clock : {kMorning, kBeforeMidnight}) {
            for (uint64_t phase : {0, 30000, 54000}) {
                auto m = pc_test::boot(at(clock));
                m->clock.advance_us(phase);
                uint64_t spent = 0;
                pc_test::run(*m, [&] {
                    const uint64_t start = m->clock.elapsed_us();
                    EXPECT_EQ(wait_ms(c.ms), 0);
                    spent = m->clock.elapsed_us() - start;
                });
                EXPECT_GE(double(spent), c.ticks * kTickUs - kPollUs) << c.ms << " ms at phase " << phase;
                EXPECT_LE(double(spent), (c.ticks + 1) * kTickUs + kPollUs) << c.ms << " ms at phase " << phase;
            }
        }
    }
}

// On a real clock the platform sleeps while a program polls for the next tick or the
// next retrace edge: each poll loop still sees the change it waits for, in whole ticks
// and frames, midnight included.
TEST(RealClock, PollLoopsSeeEveryTickAndRetraceEdgeTheyWaitFor) {
    // The host may wake a sleeper some milliseconds late, at either end of a wait, and
    // tens of milliseconds on a loaded machine (23 ms seen while the suite ran twice at
    // once); a tick missed would still be 55 ms short.
    constexpr double kWakeUs = 45000;
    for (uint32_t clock : {kMorning, kBeforeMidnight}) {
        auto m = vpc::boot(at(clock), false);
        uint64_t tone_start = 0, waited = 0, frames = 0;
        pc_test::run(*m, [&] {
            tone_start = m->clock.elapsed_us();
            tone(1000, 100);
            uint64_t t = m->clock.elapsed_us();
            EXPECT_EQ(wait_ms(200), 0);
            waited = m->clock.elapsed_us() - t;
            t = m->clock.elapsed_us();
            for (int i = 0; i < 10; ++i) {
                while (!(port_in(0x3DA) & 0x08)) {
                }
                while (port_in(0x3DA) & 0x08) {
                }
            }
            frames = m->clock.elapsed_us() - t;
        });
        const auto& tones = m->find<vpc::Speaker>()->tones();
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_GE(double(tones[0].end_us - tones[0].start_us), 2 * kTickUs - kWakeUs);
        EXPECT_GE(double(waited), 3 * kTickUs - kWakeUs);
        EXPECT_GE(double(frames), 9 * 1e6 / 70);  // ten pulses from anywhere in a frame
    }
}

TEST(TimeHundredths, CombinesTheDosTimeOfDay) {
    struct Case {
        uint32_t clock;
        uint32_t expected;
    };
    for (Case c : {Case{12 * 360000 + 34 * 6000 + 56 * 100 + 78, 4529678}, Case{0, 0}, Case{8639999, 8639999}}) {
        auto m = pc_test::boot(at(c.clock));
        uint32_t t = 1;
        pc_test::run(*m, [&] { t = time_hundredths(); });
        EXPECT_EQ(t, c.expected);
    }
}

}  // namespace
