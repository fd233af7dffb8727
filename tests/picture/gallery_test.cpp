// The README's pictures: scripts/gallery.sh makes them anew from the programs of this
// build, and each must show what the stored one in docs/screens/ shows, pixel by pixel,
// so that a changed screen shows up as a changed picture (regenerate with the script).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/picture/png.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> pictures_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

TEST(Gallery, RegeneratedPicturesShowWhatTheStoredOnesShow) {
    const fs::path root = test_folder::fresh("gallery");
    const fs::path stored = fs::path(ZB_SOURCE_DIR) / "docs/screens";
    const std::string command = "BIN_DIR='" + std::string(ZB_BINARY_DIR) + "/bin' bash '" + ZB_SOURCE_DIR +
                                "/scripts/gallery.sh' '" + root.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto names = pictures_in(stored);
    EXPECT_EQ(pictures_in(root), names);
    EXPECT_GE(names.size(), 7u);
    for (const auto& name : names) {
        const vpc::IndexedImage made = vpc::decode_png(bytes_of(root / name));
        const vpc::IndexedImage kept = vpc::decode_png(bytes_of(stored / name));
        ASSERT_GT(kept.width, 0) << name;
        EXPECT_EQ(made.width, kept.width) << name;
        EXPECT_EQ(made.height, kept.height) << name;
        EXPECT_TRUE(made.pixels == kept.pixels) << name << " differs from docs/screens/" << name
                                                << "; run scripts/gallery.sh if the screen changed on purpose";
    }
    fs::remove_all(root);
}

}  // namespace
