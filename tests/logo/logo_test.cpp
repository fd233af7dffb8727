#include "logo/logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace {

std::string blanks(int n) { return std::string(size_t(n), ' '); }
std::string repeat(const std::string& glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

// The title screen as it stands when the program ends.
std::vector<std::string> final_picture() {
    const char* banner[8] = {
        "▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀  ", "          ▀▀▀   ▀▀▀             ▀▀▀        ▀▀",
        "        ▀▀▀     ▀▀▀             ▀▀▀        ▀▀", "      ▀▀▀       ▀▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀▀▀   ",
        "    ▀▀▀         ▀▀▀             ▀▀▀        ▀▀", "  ▀▀▀           ▀▀▀             ▀▀▀        ▀▀",
        "▀▀▀             ▀▀▀             ▀▀▀        ▀▀", "▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀  ",
    };
    const char* lines[6] = {
        "        Z E B        ", "      Zebulatur      ", "═════════════════════",
        " Inland  Version 3.0 ", " Ausland Version 3.0 ", "   Stand  1.4.1992   ",
    };
    std::vector<std::string> screen(25, blanks(80));
    for (int r = 0; r < 8; ++r) screen[2 + r] = blanks(18) + banner[r] + blanks(17);
    screen[11] = blanks(31) + "Personal Computer " + blanks(31);
    screen[13] = blanks(27) + "╔" + repeat("═", 23) + "╗" + blanks(28);
    for (int r = 0; r < 6; ++r) screen[14 + r] = blanks(27) + "║ " + lines[r] + " ║" + blanks(28);
    screen[20] = blanks(27) + "╚" + repeat("═", 23) + "╝" + blanks(28);
    return screen;
}

vpc::HeadlessOutcome run_logo(vpc::VideoAdapter adapter, std::vector<uint8_t>* colour_memory_before = nullptr) {
    vpc::HeadlessRun run;
    run.config.video = adapter;
    run.start = "A:\\LOGO.EXE";
    run.before_start = [colour_memory_before](vpc::Machine& m) {
        if (colour_memory_before) colour_memory_before->assign(m.memory.at(0xB800, 0), m.memory.at(0xB800, 0) + 0x8000);
    };
    return vpc::run_headless(run, logo_main);
}

TEST(Logo, PaintsTheTitleScreenInColourAndEndsWithZero) {
    auto outcome = run_logo(vpc::VideoAdapter::Colour);
    EXPECT_EQ(outcome.status, 0);
    const auto expected = final_picture();
    ASSERT_EQ(outcome.screen.size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(outcome.screen[row], expected[row]) << "row " << row;
    // Only characters were written: everything keeps the attribute of the clear.
    for (const auto& row : outcome.attrs) EXPECT_EQ(row, repeat("1F", 80));
    vpc::Machine& m = *outcome.machine;
    EXPECT_EQ(m.memory.read8(vpc::linear(0xB800, 0x1000)), '_');
    EXPECT_EQ(m.memory.read16(vpc::kBiosData + 0x50), 0);  // cursor at row 0, column 0
    EXPECT_TRUE(outcome.leftover_keys.empty());
}

TEST(Logo, OnAMonoAdapterPaintsMonoMemoryAndLeavesColourMemoryAlone) {
    std::vector<uint8_t> colour_before;
    auto outcome = run_logo(vpc::VideoAdapter::Mono, &colour_before);
    EXPECT_EQ(outcome.status, 0);
    const auto expected = final_picture();
    ASSERT_EQ(outcome.screen.size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(outcome.screen[row], expected[row]) << "row " << row;
    vpc::Machine& m = *outcome.machine;
    EXPECT_EQ(m.memory.read8(vpc::linear(0xB000, 11 * 160 + 31 * 2)), 'P');
    ASSERT_EQ(colour_before.size(), 0x8000u);
    EXPECT_TRUE(std::equal(colour_before.begin(), colour_before.end(), m.memory.at(0xB800, 0)));
}

TEST(Logo, RevealsTheBannerBehindABarThatNeverStays) {
    // Stop the animation halfway through the banner: the bar stands right of the
    // revealed columns, and the rest of the banner is still blank.
    vpc::HeadlessRun run;
    run.start = "A:\\LOGO.EXE";
    std::vector<std::string> halfway;
    int paces = 0;
    run.before_start = [&](vpc::Machine& m) {
        m.map_port(
            0x3DA,
            [&m, &paces, &halfway] {
                if (++paces == 21) {
                    for (int row = 0; row < 25; ++row) {
                        std::string cells;
                        for (int col = 0; col < 80; ++col)
                            cells += char(m.memory.read8(vpc::linear(0xB800, uint16_t((row * 80 + col) * 2))));
                        halfway.push_back(cells);
                    }
                }
                return uint8_t(0x08);
            },
            nullptr);
    };
    const auto outcome = vpc::run_headless(run, logo_main);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_EQ(halfway.size(), 25u);
    // 20 columns revealed (18 to 37), the bar at column 38 of rows 2 to 9.
    for (int row = 2; row <= 9; ++row) {
        EXPECT_EQ(uint8_t(halfway[row][38]), 0xDD) << "row " << row;
        EXPECT_EQ(halfway[row].substr(39), blanks(41)) << "row " << row;
    }
    EXPECT_EQ(uint8_t(halfway[2][18]), 0xDF);
}

}  // namespace
