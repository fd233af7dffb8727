// An installation in a real terminal: tmux runs zbupdate on the demo machine, a person's
// keys arrive as the terminal sends them (keypad Enter included), and the installed
// files are looked at afterwards in the drive folders.
#include "support/tmux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TmuxInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(program_)) GTEST_SKIP() << program_ << " is not built";
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        tmux_.reset();
        fs::remove_all(root_);
    }
    void start() {
        tmux_.emplace("install", "tmux-256color",
                      "cd " + root_.string() + " && TERM=xterm-256color " + program_.string() + " --root " +
                          (root_ / "pc").string());
    }
    std::string wait_for(const std::string& text) const { return tmux_->wait_for(text, 30); }
    void send(const std::string& key) const { tmux_->send(key); }

    fs::path program_ = fs::path(ZB_BINARY_DIR) / "bin" / "zbupdate";
    fs::path root_ = fs::temp_directory_path() / ("zb-tmux-install-" + std::to_string(getpid()));
    std::optional<tmux_test::Tmux> tmux_;
};

TEST_F(TmuxInstallation, FromThePackageDisketteWithKeypadEnter) {
    start();
    wait_for("Benutzerunterstützung:");
    send("Enter");
    wait_for("Disketten-Laufwerk A:");
    send("KPEnter");  // "Eingabe": the values as proposed
    wait_for("existiert nicht.");
    send("KPEnter");  // "Verzeichnis anlegen"
    wait_for("Die Zebulatur ist installiert.");
    send("Enter");  // the information batch file's PAUSE
    const std::string end = wait_for("DONE");
    EXPECT_NE(end.find("ZBUPDATE ended with exit code 0: the installation is done."), std::string::npos) << end;
    EXPECT_NE(end.find("DONE 0"), std::string::npos) << end;
    // The folders as the user reaches them from where the program was started.
    EXPECT_NE(end.find("ZEB:            C:\\ZEB, on this computer pc/c/ZEB"), std::string::npos) << end;
    EXPECT_NE(tmux_->screen_and_history().find("then ZEB at the C:\\> prompt"), std::string::npos) << end;
    EXPECT_NE(end.find("Drive folders:  A: a disk1 disk2, C: c (in pc)"), std::string::npos) << end;

    const fs::path c = root_ / "pc" / "c";
    EXPECT_TRUE(fs::exists(c / "ZEB" / "ZB.EXE"));
    EXPECT_TRUE(fs::exists(c / "ZEBP.BAT"));
    EXPECT_FALSE(fs::exists(c / "ZEB" / "ZEBSTART.BAT"));
    const std::string start_file = slurp(c / "ZEB.BAT");
    EXPECT_NE(start_file.find("C:\\ZEB\\ZB.EXE A:\\ ABR\r\n"), std::string::npos) << start_file;
}

}  // namespace
