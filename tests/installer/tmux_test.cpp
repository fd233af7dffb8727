// An installation in a real terminal: tmux runs zbupdate on the demo machine, a person's
// keys arrive as the terminal sends them (keypad Enter included), and the installed
// files are looked at afterwards in the drive folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TmuxInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        if (!fs::exists(program_)) GTEST_SKIP() << program_ << " is not built";
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        shell("tmux -S " + socket_ + " kill-server 2>/dev/null");
        fs::remove(socket_);
        fs::remove_all(root_);
    }
    void start() {
        shell("LANG=C.UTF-8 tmux -u -f /dev/null -S " + socket_ + " new-session -d -x 80 -y 30 \"cd " + root_.string() +
              " && TERM=xterm-256color LANG=C.UTF-8 " + program_.string() + " --root " + (root_ / "pc").string() +
              "; echo DONE \\$?; sleep 60\"");
    }
    std::string screen() const { return shell("tmux -S " + socket_ + " capture-pane -p -t 0 2>/dev/null"); }
    void send(const std::string& key) const { shell("tmux -S " + socket_ + " send-keys -t 0 " + key); }
    std::string wait_for(const std::string& text, int seconds = 30) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string s;
        do {
            s = screen();
            if (s.find(text) != std::string::npos) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        ADD_FAILURE() << "the terminal never showed \"" << text << "\":\n" << s;
        return s;
    }

    fs::path program_ = fs::path(ZB_BINARY_DIR) / "bin" / "zbupdate";
    fs::path root_ = fs::temp_directory_path() / ("zb-tmux-install-" + std::to_string(getpid()));
    std::string socket_ = "/tmp/zb-tmux-install-" + std::to_string(getpid()) + ".sock";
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
    EXPECT_NE(end.find("The program ended with exit code 0"), std::string::npos) << end;
    EXPECT_NE(end.find("DONE 0"), std::string::npos) << end;
    EXPECT_NE(end.find("Drive folders in " + (root_ / "pc").string() + ": A: a disk1 disk2, C: c"), std::string::npos) << end;

    const fs::path c = root_ / "pc" / "c";
    EXPECT_TRUE(fs::exists(c / "ZEB" / "ZB.EXE"));
    EXPECT_TRUE(fs::exists(c / "ZEBP.BAT"));
    EXPECT_FALSE(fs::exists(c / "ZEB" / "ZEBSTART.BAT"));
    const std::string start_file = slurp(c / "ZEB.BAT");
    EXPECT_NE(start_file.find("C:\\ZEB\\ZB.EXE A:\\ ABR\r\n"), std::string::npos) << start_file;
}

}  // namespace
