// The timed search on the host screen and the list of session letters.
#include <gtest/gtest.h>

#include "dos/timing.h"
#include "host_pc.h"

namespace {

using namespace host_test;

const EmulatorInterface kBackends[] = {EmulatorInterface::Session7F, EmulatorInterface::Session44,
                                       EmulatorInterface::Native};

TEST(HostFindText, APromptCountsOnlyAtTheVeryStartOfTheScreen) {
    struct {
        std::vector<std::string> screen;
        int16_t found;
    } cases[] = {
        {{"===> "}, 0},
        {{" ===>"}, 2},
        {{"", "===>"}, 2},
        {{"==="}, 2},
    };
    for (auto kind : kBackends)
        for (const auto& c : cases) {
            auto m = pc_test::boot(machine(kind, {session('A', c.screen)}));
            pc_test::run(*m, [&] {
                ASSERT_EQ(call(HOST_CONNECT, "A"), 0);
                EXPECT_EQ(host_find_text(0, 1, 4, "===>", 10), c.found) << c.screen.back();
            });
        }
}

TEST(HostFindText, RowAndColumnZeroSearchTheWholeScreen) {
    std::vector<std::string> screen(24);
    screen[23] = std::string(76, ' ') + "LAST";
    for (auto kind : kBackends) {
        auto m = pc_test::boot(machine(kind, {session('A', screen)}));
        pc_test::run(*m, [&] {
            call(HOST_CONNECT, "A");
            EXPECT_EQ(host_find_text(0, 0, 0, "LAST", 10), 0);
            EXPECT_EQ(host_find_text(24, 77, 4, "LAST", 10), 0);
            EXPECT_EQ(host_find_text(24, 76, 4, "LAST", 10), 2);  // cut after four characters
            EXPECT_EQ(host_find_text(1, 1, 0, "last", 10), 2);    // case counts
        });
    }
}

TEST(HostFindText, ScreenTextFromARowAndColumn) {
    for (auto kind : kBackends) {
        auto m = pc_test::boot(machine(kind, {session('A', {"Ready;", "second row"})}));
        pc_test::run(*m, [&] {
            call(HOST_CONNECT, "A");
            EXPECT_STREQ(host_screen_text(2, 1, 6), "second");
            EXPECT_STREQ(host_screen_text(0, 0, 3), "Rea");
            EXPECT_EQ(std::strlen(host_screen_text(24, 1, 0)), 80u);
            call(HOST_DISCONNECT);
            EXPECT_STREQ(host_screen_text(1, 1, 6), "");
        });
    }
}

// The search against the PC clock: the host paints its screen `ready_after`
// hundredths after boot.
struct TimedCase {
    const char* name;
    uint32_t clock;  // time of day at boot
    uint32_t ready_after;
    int16_t found;
};

TEST(HostFindText, TheTimeLimitRunsOnThePcClock) {
    const TimedCase cases[] = {
        {"ready before the limit", 8 * 360000, 6, 0},
        {"ready after the limit", 8 * 360000, 40, 2},
        {"found across midnight", 8640000 - 5, 8, 0},
        {"time out across midnight", 8640000 - 5, 100, 2},
    };
    for (auto kind : kBackends)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            auto s = session('A', {"Ready;"});
            s.ready_after = c.ready_after;
            auto config = machine(kind, {s});
            config.clock_hundredths = c.clock;
            auto m = pc_test::boot(config);
            uint64_t spent_us = 0;
            pc_test::run(*m, [&] {
                EXPECT_EQ(call(HOST_CONNECT, "A"), 0);
                const uint64_t start = m->clock.elapsed_us();
                EXPECT_EQ(host_find_text(0, 1, 6, "Ready;", 10), c.found);
                spent_us = m->clock.elapsed_us() - start;
            });
            if (c.found == 2) {
                EXPECT_GE(spent_us, 100000u);
                EXPECT_LT(spent_us, 120000u);
            } else {
                EXPECT_LT(spent_us, 100000u);
            }
        }
}

TEST(HostFindText, AnEmptyTextIsFoundAtOnce) {
    auto m = pc_test::boot();
    pc_test::run(*m, [&] { EXPECT_EQ(host_find_text(0, 0, 0, "", 10), 0); });
}

TEST(HostSessionLetters, TheLettersThatConnect) {
    struct {
        const char* name;
        std::string sessions;
        const char* letters;
    } cases[] = {
        {"E alone wins", "AEB", "E"},
        {"prefix of ABCD", "ABD", "AB"},
        {"all four", "DCBA", "ABCD"},
        {"no A", "BC", ""},
    };
    for (auto kind : kBackends)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<vpc::HostSessionConfig> sessions;
            for (char l : c.sessions) sessions.push_back(session(l));
            auto m = pc_test::boot(machine(kind, sessions));
            pc_test::run(*m, [&] {
                EXPECT_STREQ(host_session_letters(), c.letters);
                EXPECT_EQ(host_session_count(), int(std::strlen(c.letters)));
            });
        }
}

}  // namespace
