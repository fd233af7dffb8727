// The launcher's programs in a real terminal as a user has them: pastes, split
// sequences, too small a terminal, unusual terminal types.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

class LauncherInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        tmux_.reset();
        fs::remove_all(root_);
    }
    // Runs `program` with `arguments` on a demo machine of the test's own, as TERM `term`.
    const tmux_test::Tmux& start(const std::string& program, const std::string& arguments = "",
                                 const std::string& term = "xterm-256color") {
        const std::string path = (fs::path(ZB_BINARY_DIR) / "bin" / program).string();
        // An empty `term` runs the program without TERM.
        // COLORTERM of the test's own terminal is none of the test's business.
        const std::string environment =
            term.empty() ? "env -u TERM -u COLORTERM " : "env -u COLORTERM TERM=" + term + " ";
        tmux_.emplace(test_name(), "tmux-256color",
                      "cd " + root_.string() + " && " + environment + path + " --root " + (root_ / "pc").string() +
                          " " + arguments);
        return *tmux_;
    }
    static std::string test_name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    fs::path root_ = fs::temp_directory_path() / ("zb-tmux-launcher-" + std::to_string(getpid()) + "-" + test_name());
    std::optional<tmux_test::Tmux> tmux_;
};

// The window's title tells what the PC runs and which diskette is in A:, also right
// after Ctrl+F4; the PC's screen stands in the middle of the taller pane.
TEST_F(LauncherInTmux, TheTitleNamesTheProgramAndTheDisketteInA) {
    const auto& tmux = start("zbupdate");
    const std::string shown = tmux.wait_for("Benutzerunterstützung:");
    EXPECT_EQ(shown.find_first_not_of(" \n"), shown.find("Installation der Zebulatur"));
    EXPECT_EQ(std::count(shown.begin(), shown.begin() + long(shown.find("Installation")), '\n'), 2)
        << "row 0 of 25 in row 2 of 30:\n"
        << shown;
    EXPECT_EQ(tmux.title(), "zbupdate: A:\\ZBUPDATE.EXE, A: a");
    tmux.send("C-F4");
    for (int i = 0; i < 100 && tmux.title().find("disk1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(tmux.title(), "zbupdate: A:\\ZBUPDATE.EXE, A: disk1");
    // The row below the PC's screen tells it too, and then a screenshot.
    const std::string below = tmux.wait_for("Diskette in A: pc/disk1");
    EXPECT_EQ(std::count(below.begin(), below.begin() + long(below.find("Diskette in A:")), '\n'), 27) << below;
    tmux.send("C-F5");
    tmux.wait_for("Screenshot saved: pc/screenshots/screenshot-001.png");
    tmux.send("C-F9");
    tmux.wait_for("DONE 130");
}

// On a 256-colour terminal the PC's colours are the VGA palette's: the title bar's grey
// AAAAAA is the grey ramp's 248, the window's cyan 00AAAA the cube's 37, whatever the
// terminal's theme makes of its own 16 colours.
TEST_F(LauncherInTmux, TheVgaColoursReachA256ColourTerminal) {
    const auto& tmux = start("zbupdate", "", "tmux-256color");
    tmux.wait_for("Benutzerunterstützung:");
    const std::string shown = tmux.screen_with_colours();
    EXPECT_NE(shown.find("48;5;248"), std::string::npos) << shown;
    EXPECT_NE(shown.find("48;5;37"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\033[46m"), std::string::npos) << "the terminal's own cyan";
    tmux.send("C-F9");
    tmux.wait_for("DONE 130");
}

TEST_F(LauncherInTmux, APasteFillsTheFieldAsTyped) {
    for (const bool bracketed : {false, true}) {
        const auto& tmux = start("zbupdate");
        tmux.wait_for("Benutzerunterstützung:");
        tmux.send("Enter");
        tmux.wait_for("Disketten-Laufwerk A:");
        tmux.send("Tab");
        tmux.send("C-End");
        tmux.paste("D:\\PROGRAMME\\ZEB", bracketed);
        const std::string shown = tmux.wait_for("[D:\\PROGRAMME\\ZEB   ");
        EXPECT_NE(shown.find("[D:\\PROGRAMME\\ZEB   "), std::string::npos) << (bracketed ? "bracketed" : "burst");
        tmux.send("C-F9");
        tmux.wait_for("DONE 130");
    }
}

TEST_F(LauncherInTmux, TheDemoIsLaidOutOnlyWhereItDestroysNothing) {
    // A folder of the user's own: refused before anything is shown, the file stays.
    fs::create_directories(root_ / "pc" / "c");
    std::ofstream(root_ / "pc" / "c" / "BRIEF.TXT") << "mine";
    std::string shown = start("zbupdate").wait_for("DONE 126");
    EXPECT_NE(shown.find("did not lay out"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(root_ / "pc" / "c" / "BRIEF.TXT"));
    fs::remove_all(root_ / "pc");

    // --fresh over an installation keeps it in a dated folder and says where.
    start("zbupdate").wait_for("Benutzerunterstützung:");
    tmux_->send("C-F9");
    tmux_->wait_for("DONE 130");
    fs::create_directories(root_ / "pc" / "c" / "ZEB");
    std::ofstream(root_ / "pc" / "c" / "ZEB" / "ZB.EXE") << "installed";
    start("zbupdate", "--fresh").wait_for("Benutzerunterstützung:");
    tmux_->send("C-F9");
    tmux_->wait_for("DONE 130");
    shown = tmux_->screen_and_history();
    EXPECT_NE(shown.find("its earlier files are in " + (root_ / "pc").string() + "/old-"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(root_ / "pc" / "c" / "ZEB"));
    bool kept = false;
    for (const auto& e : fs::directory_iterator(root_ / "pc")) kept |= fs::exists(e.path() / "c" / "ZEB" / "ZB.EXE");
    EXPECT_TRUE(kept);
}

TEST_F(LauncherInTmux, AnyTerminalTypeShowsTheScreenOrSaysWhichToSet) {
    // A type this system's terminfo does not know: drawn as xterm, and said after the run.
    start("zbupdate", "", "xterm-kitty").wait_for("Benutzerunterstützung:");
    tmux_->send("C-F9");
    tmux_->wait_for("DONE 130");
    const std::string after = tmux_->screen_and_history();
    EXPECT_NE(after.find("TERM 'xterm-kitty' is unknown"), std::string::npos) << after;
    // A terminal that cannot show the screen at all: refused with the TERM to set.
    for (const char* term : {"dumb", ""}) {
        start("zbupdate", "", term).wait_for("DONE 126");
        const std::string shown = tmux_->screen_and_history();
        EXPECT_NE(shown.find("TERM=xterm-256color"), std::string::npos) << term << "\n" << shown;
    }
}

// A drive folder the description names but the host lacks: said before the PC starts,
// not after the run behind the terminal's screen.
TEST_F(LauncherInTmux, AMissingDriveFolderIsSaidBeforeThePcStarts) {
    std::ofstream(root_ / "m.toml") << "[drives.C]\ntype = \"fixed\"\ndir = \"" << (root_ / "nowhere").string()
                                    << "\"\n";
    start("zbdos", "--machine " + (root_ / "m.toml").string()).wait_for("DONE 126");
    const std::string shown = tmux_->screen_and_history();
    EXPECT_NE(shown.find("cannot be opened"), std::string::npos) << shown;
    EXPECT_NE(shown.find("the PC cannot start as described"), std::string::npos) << shown;
}

}  // namespace
