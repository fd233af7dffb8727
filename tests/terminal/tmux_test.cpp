// The terminal in a real terminal: tmux runs the program, types keys and reads the
// screen back.
#include "support/tmux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "logo/logo.h"
#include "platform/headless/headless.h"

namespace {

using tmux_test::have_tmux;
using tmux_test::shell;
using tmux_test::Tmux;

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

std::string self_path() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

TEST(TerminalInTmux, LogoLeavesItsFinalPictureInTheTerminal) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string logo = std::string(ZB_BINARY_DIR) + "/bin/logo";
    if (access(logo.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << logo;

    vpc::HeadlessRun run;
    const vpc::HeadlessOutcome expected = vpc::run_headless(run, logo_main);
    ASSERT_EQ(expected.status, 0);

    const std::string root = "/tmp/zb-tmux-logo-" + std::to_string(getpid());
    Tmux tmux("logo", "tmux-256color", logo + " --root " + root);
    const std::vector<std::string> shown = lines_of(tmux.wait_for("DONE 0"));
    ASSERT_GE(shown.size(), expected.screen.size());
    for (std::size_t r = 0; r < expected.screen.size(); ++r)
        EXPECT_EQ(rtrim(shown[r]), rtrim(expected.screen[r])) << "row " << r;
    // Below the picture: the launcher's closing lines, then the shell's.
    EXPECT_NE(std::find(shown.begin() + long(expected.screen.size()), shown.end(), "DONE 0"), shown.end());
    std::filesystem::remove_all(root);
}

struct SentKey {
    const char* tmux_key;
    const char* word;
    bool literal = false;
};

class KeysInTmux : public testing::TestWithParam<const char*> {};

TEST_P(KeysInTmux, TerminalKeysArriveAsTheEnhancedKeyboardsWords) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const SentKey keys[] = {
        {"KPEnter", "E00D"}, {"BTab", "0F00"},    {"F11", "8500"},  {"S-F1", "5400"},   {"C-End", "7500"},
        {"C-Home", "7700"},  {"F12", "8600"},     {"S-F2", "5500"}, {"Up", "48E0"},     {"Home", "47E0"},
        {"Enter", "1C0D"},   {"Escape", "011B"},  {"Tab", "0F09"},  {"BSpace", "0E08"}, {"C-c", "2E03"},
        {"PPage", "49E0"},   {"ä", "2884", true}, {"F1", "3B00"},
    };
    Tmux tmux(std::string("keys-") + GetParam(), GetParam(), self_path() + " --key-echo");
    tmux.wait_for("READY");
    std::string expected;
    for (const SentKey& k : keys) {
        tmux.send(k.tmux_key, k.literal);
        // Apart far enough that a lone Esc is not taken for the start of the next key.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        expected += std::string(k.word) + " ";
    }
    // Sixteen words a row.
    const std::string first_row = rtrim(expected.substr(0, 16 * 5));
    const std::string second_row = rtrim(expected.substr(16 * 5));
    std::vector<std::string> shown = lines_of(tmux.wait_for(second_row));
    const std::size_t top = (30 - 25) / 2;  // the PC's rows, centred in the pane's
    ASSERT_GE(shown.size(), top + 2);
    EXPECT_EQ(rtrim(shown[top]), first_row);
    EXPECT_EQ(rtrim(shown[top + 1]), second_row);

    tmux.send("q");
    shown = lines_of(tmux.wait_for("DONE 0"));
    // The program's last screen stays in the terminal after it ends.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(rtrim(shown[1]), second_row + " 1071");
}

TEST(TerminalInTmux, CtrlF9AndSigtermEndTheRunAndGiveTheTerminalBack) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    // The pane's shell reports the status and whether the terminal reads lines again.
    const std::string after = "; echo DONE \\$?; stty -a | grep -o ' icanon' ";
    {
        Tmux tmux("ctrl-f9", "tmux-256color", self_path() + " --key-echo" + after);
        tmux.wait_for("READY");
        tmux.send("F11");
        tmux.wait_for("8500");
        tmux.send("C-F9");
        tmux.wait_for("DONE 130");
        const std::string shown = tmux.wait_for(" icanon");
        EXPECT_NE(shown.find("8500"), std::string::npos) << "the last screen stays";
    }
    {
        Tmux tmux("sigterm", "tmux-256color", self_path() + " --key-echo" + after);
        tmux.wait_for("READY");
        const std::string pid = tmux.program_pid();
        ASSERT_FALSE(pid.empty());
        shell("kill -TERM " + pid);
        tmux.wait_for("DONE 143");
        tmux.wait_for(" icanon");
    }
}

TEST(TerminalInTmux, CtrlF9CtrlBracket9AndSigintEndAProgramThatNeverWaitsOrWaitsForAKey) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string after = "; echo DONE \\$?; stty -a | grep -o ' icanon' ";
    enum Way { CtrlF9, CtrlBracket9, Sigint };
    for (const char* mode : {"--spin", "--key-echo"})
        for (const Way way : {CtrlF9, CtrlBracket9, Sigint}) {
            Tmux tmux(std::string("end") + std::to_string(way) + mode, "tmux-256color",
                      self_path() + " " + mode + after);
            tmux.wait_for(std::string(mode) == "--spin" ? "SPINNING" : "READY");
            if (way == Sigint) {
                shell("kill -INT " + tmux.program_pid());
            } else if (way == CtrlF9) {
                tmux.send("C-F9");
            } else {
                // The prefix and its key apart, as a person types them.
                tmux.send("C-]");
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                tmux.send("9");
            }
            const std::string shown = tmux.wait_for("DONE 130");
            // Ended by the program's own way out: its last screen stays.
            if (std::string(mode) == "--key-echo") {
                EXPECT_NE(shown.find("READY"), std::string::npos) << shown;
            }
            tmux.wait_for(" icanon");
        }
}

TEST(TerminalInTmux, ASequenceSplitByASlowLinkGivesEscAndNoKeysToThePcOrTheShell) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    // Esc, then the rest of Down 60 ms later: Esc, the tail dropped; with an ESCDELAY
    // longer than the gap, Down.
    for (const char* escdelay : {"", "ESCDELAY=200 "}) {
        Tmux tmux(std::string("split") + (*escdelay ? "-delay" : ""), "tmux-256color",
                  escdelay + self_path() + " --key-echo");
        tmux.wait_for("READY");
        tmux.send_split("Escape", "[B", 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tmux.send("q");
        const std::vector<std::string> shown = lines_of(tmux.wait_for("DONE 0"));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(rtrim(shown[0]), *escdelay ? "50E0 1071" : "011B 1071") << escdelay;
    }
    // The Esc ends the program: the tail is not left for the shell either.
    Tmux tmux("split-end", "tmux-256color",
              self_path() + " --key-echo-esc; echo DONE \\$?; read -r LEFT; echo LEFT[\\$LEFT]");
    tmux.wait_for("READY");
    tmux.send_split("Escape", "[B", 60);
    tmux.wait_for("DONE 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.send("Enter");
    const std::string shown = tmux.wait_for("LEFT[");
    EXPECT_NE(shown.find("LEFT[]"), std::string::npos) << shown;
}

TEST(TerminalInTmux, KeypadModeComesBackAfterAStop) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux("stop", "tmux-256color", self_path() + " --key-echo");
    tmux.wait_for("READY");
    std::string pid = tmux.program_pid();
    pid = pid.substr(0, pid.find('\n'));
    ASSERT_FALSE(pid.empty());
    shell("kill -TSTP " + pid + "; sleep 0.3; kill -CONT " + pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.send("KPEnter");
    tmux.wait_for("E00D");
    tmux.send("q");
    tmux.wait_for("DONE 0");
}

TEST(TerminalInTmux, KeysTypedWhileTheTerminalIsTooSmallNeverReachThePc) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux("small", "tmux-256color", self_path() + " --key-echo");
    tmux.wait_for("READY");
    tmux.resize(70, 20);
    tmux.wait_for("Ctrl+F9 (or Ctrl+] then 9) ends the run");
    tmux.send("KPEnter");
    tmux.send("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.resize(80, 30);
    tmux.wait_for("READY");
    tmux.send("q");
    const std::vector<std::string> shown = lines_of(tmux.wait_for("DONE 0"));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(rtrim(shown[0]), "1071") << "only the key typed after the resize";
}

// Keys typed ahead in a too small terminal, before the program even starts, were typed
// blind as well: the notice is up before the first key is read.
TEST(TerminalInTmux, KeysTypedAheadIntoATooSmallTerminalNeverReachThePc) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux("small-ahead", "tmux-256color", "sleep 1; " + self_path() + " --key-echo");
    tmux.resize(70, 20);
    tmux.send("KPEnter");
    tmux.send("x");
    tmux.wait_for("Ctrl+F9 (or Ctrl+] then 9) ends the run");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.resize(80, 30);
    tmux.wait_for("READY");
    tmux.send("q");
    const std::string shown = tmux.wait_for("DONE 0");
    EXPECT_NE(shown.find("1071"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("E00D"), std::string::npos) << "keypad Enter typed ahead: " << shown;
    EXPECT_EQ(shown.find("2D78"), std::string::npos) << "x typed ahead: " << shown;
}

// "screen" lacks keypad Enter, Ctrl+Home and Ctrl+End in its terminfo.
INSTANTIATE_TEST_SUITE_P(TermTypes, KeysInTmux, testing::Values("screen", "tmux-256color"),
                         [](const auto& info) { return std::string(info.param) == "screen" ? "screen" : "tmux256"; });

}  // namespace
