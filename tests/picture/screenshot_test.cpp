// The screenshot key in a real terminal: tmux runs zbupdate on a demo machine of its
// own, types Ctrl+F5 and Shift+F12, and the pictures lie numbered beside the machine.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/picture/png.h"
#include "support/test_folder.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotKey, CtrlF5AndShiftF12SaveNumberedPicturesBesideTheMachine) {
    if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string zbupdate = std::string(ZB_BINARY_DIR) + "/bin/zbupdate";
    if (access(zbupdate.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << zbupdate;
    const fs::path root = test_folder::fresh("screenshot");
    tmux_test::Tmux tmux("screenshot", "tmux-256color",
                         zbupdate + " --root " + (root / "pc").string() + "; echo DONE \\$?");
    tmux.wait_for("Installation der Zebulatur");
    tmux.send("C-F5");
    tmux.send("S-F12");
    for (int i = 0; i < 100 && !fs::exists(root / "pc/screenshots/screenshot-002.png"); ++i) usleep(50000);
    tmux.send("C-F9");
    const std::string shown = tmux.wait_for("DONE 130");
    EXPECT_NE(shown.find("Screenshots saved in "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" screenshot-001.png screenshot-002.png"), std::string::npos) << shown;
    for (const char* name : {"screenshot-001.png", "screenshot-002.png"}) {
        std::ifstream in(root / "pc/screenshots" / name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const vpc::IndexedImage image = vpc::decode_png(bytes);
        EXPECT_EQ(image.width, 720) << name;
        EXPECT_EQ(image.height, 400) << name;
    }
    fs::remove_all(root);
}

// A machine description in a folder the user cannot write (an installed program's own,
// here a file system mounted read-only): the pictures go where the user started.
TEST(ScreenshotKey, GoWhereTheUserStartedWhenTheMachinesFolderIsReadOnly) {
    if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string zbupdate = std::string(ZB_BINARY_DIR) + "/bin/zbupdate";
    const fs::path root = test_folder::fresh("screenshot-ro");
    const fs::path machine = root / "machine", work = root / "work";
    fs::create_directories(machine);
    fs::create_directories(work);
    if (::mount("tmpfs", machine.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root: " << std::strerror(errno);
    // The demo machine laid out on it, then the file system made read-only.
    const std::string lay_out = zbupdate + " --root " + (machine / "pc").string() + " --keys '{Esc}' >/dev/null 2>&1";
    ASSERT_EQ(std::system(lay_out.c_str()), 0);
    ASSERT_EQ(::mount("tmpfs", machine.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m"), 0) << std::strerror(errno);
    {
        tmux_test::Tmux tmux("screenshot-ro", "tmux-256color",
                             "cd " + work.string() + " && " + zbupdate + " --machine " +
                                 (machine / "pc/machine.toml").string() + "; echo DONE \\$?");
        tmux.wait_for("Installation der Zebulatur");
        tmux.send("C-F5");
        for (int i = 0; i < 100 && !fs::exists(work / "screenshots/screenshot-001.png"); ++i) usleep(50000);
        tmux.send("C-F9");
        tmux.wait_for("DONE 130");
        const std::string shown = tmux.screen_and_history();  // the long line joined
        EXPECT_NE(shown.find("Screenshots saved in " + (work / "screenshots").string()), std::string::npos) << shown;
    }
    EXPECT_TRUE(fs::exists(work / "screenshots/screenshot-001.png"));
    ::umount2(machine.c_str(), MNT_DETACH);
    fs::remove_all(root);
}

}  // namespace
