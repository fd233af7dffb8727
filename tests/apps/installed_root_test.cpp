// Installed programs keep one demo machine per user, wherever they are started; the
// build folder's programs and an existing ./zeb-pc keep theirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_folder.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

TEST(InstalledRoot, TheUsersDataFolderUnlessTheFolderStartedInHasAZebPc) {
    const fs::path dir = test_folder::fresh("zb_installed");
    // An installation as the package lays it out: bin/ and share/zbupdate/ beside it.
    const fs::path bin = fs::path(ZB_BINARY_DIR) / "bin";
    fs::create_directories(dir / "usr/bin");
    fs::create_directories(dir / "usr/share/zbupdate");
    fs::copy_file(bin / "zbdos", dir / "usr/bin/zbdos");
    fs::copy(bin / "demo", dir / "usr/share/zbupdate/demo");
    for (const char* d : {"home", "work", "xdg"}) fs::create_directories(dir / d);
    const auto zbdos = [&](const std::string& env, const std::string& args) {
        return tmux_test::shell("cd " + (dir / "work").string() +
                                " && env -u XDG_DATA_HOME HOME=" + (dir / "home").string() + " " + env + " " +
                                (dir / "usr/bin/zbdos").string() + " " + args + " </dev/null 2>&1");
    };
    const fs::path per_user = dir / "home/.local/share/zbupdate/zeb-pc";
    EXPECT_NE(zbdos("", "--help").find(per_user.string() + ")"), std::string::npos);
    std::string out = zbdos("", "-c VER");
    EXPECT_TRUE(fs::exists(per_user / "machine.toml")) << out;
    EXPECT_NE(out.find("(in " + per_user.string() + ")"), std::string::npos) << out;
    out = zbdos("XDG_DATA_HOME=" + (dir / "xdg").string(), "-c VER");
    EXPECT_TRUE(fs::exists(dir / "xdg/zbupdate/zeb-pc/machine.toml")) << out;
    // A relative XDG_DATA_HOME is no base folder.
    fs::remove_all(per_user);
    zbdos("XDG_DATA_HOME=rel", "-c VER");
    EXPECT_TRUE(fs::exists(per_user / "machine.toml"));
    EXPECT_FALSE(fs::exists(dir / "work/rel"));
    // ./zeb-pc where it exists.
    fs::create_directories(dir / "work/zeb-pc");
    out = zbdos("", "-c VER");
    EXPECT_TRUE(fs::exists(dir / "work/zeb-pc/machine.toml")) << out;
    fs::remove_all(dir);
}

}  // namespace
