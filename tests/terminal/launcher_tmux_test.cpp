// The launcher's programs in a real terminal as a user has them: pastes, split
// sequences, too small a terminal, unusual terminal types.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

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
        tmux_.emplace(test_name(), "tmux-256color",
                      "cd " + root_.string() + " && TERM=" + term + " " + path + " --root " + (root_ / "pc").string() +
                          " " + arguments);
        return *tmux_;
    }
    static std::string test_name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    fs::path root_ = fs::temp_directory_path() / ("zb-tmux-launcher-" + std::to_string(getpid()) + "-" + test_name());
    std::optional<tmux_test::Tmux> tmux_;
};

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

}  // namespace
