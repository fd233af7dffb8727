// The README's examples as a user copies them: its machine descriptions load and boot,
// and its key script for the two-diskette package installs both parts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine/boot.h"
#include "platform/machine/config.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

std::string readme() {
    std::ifstream in(fs::path(ZB_SOURCE_DIR) / "README.md", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text of every ```toml block.
std::vector<std::string> toml_blocks(const std::string& text) {
    std::vector<std::string> blocks;
    const std::string open = "```toml\n";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find("```", at);
        if (end == std::string::npos) break;
        blocks.push_back(text.substr(at, end - at));
        at = end + 3;
    }
    return blocks;
}

// The section that starts with the heading `title`, up to the next heading of its level.
std::string section(const std::string& text, const std::string& title) {
    const std::size_t start = text.find("\n" + title + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ReadmeExamples, EveryMachineDescriptionLoadsAndTogetherTheyBoot) {
    const auto blocks = toml_blocks(section(readme(), "### Machine descriptions"));
    ASSERT_GE(blocks.size(), 8u) << "one example for the equipment and for each table";
    const fs::path dir = test_folder::fresh("vpc_readme");
    std::string all;
    for (const auto& block : blocks) {
        std::string error;
        EXPECT_TRUE(vpc::parse_machine(block, dir / "example.toml", error)) << error << "\nin\n" << block;
        all += block + "\n";
    }
    // As the README says: with its folders beside it, the whole description boots.
    for (const char* folder : {"disk1", "disk2", "c", "net", "host"}) fs::create_directories(dir / folder);
    std::string error;
    const auto config = vpc::parse_machine(all, dir / "example.toml", error);
    ASSERT_TRUE(config) << error;
    const auto m = vpc::boot(*config, /*virtual_time=*/true);
    EXPECT_TRUE(m->reports().empty()) << m->reports().front();
    fs::remove_all(dir);
}

TEST(ReadmeExamples, TwoDisketteKeyScriptInstallsBothParts) {
    const std::string walk = section(readme(), "## Installing from the two diskettes");
    const std::size_t at = walk.find("--keys '");
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + 8, to = walk.find('\'', from);
    const std::string keys = walk.substr(from, to - from);

    const fs::path dir = test_folder::fresh("vpc_readme");
    const fs::path zbupdate = fs::path(ZB_BINARY_DIR) / "bin" / "zbupdate";
    std::string command;
    for (const std::string& part :
         std::initializer_list<std::string>{"'", zbupdate.string(), "' --root '", (dir / "pc").string(), "' --keys '",
                                            keys, "' >/dev/null 2>'", (dir / "stderr.txt").string(), "'"})
        command += part;
    const int raw = std::system(command.c_str());
    std::ifstream err(dir / "stderr.txt");
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << std::string(std::istreambuf_iterator<char>(err), {});
    EXPECT_TRUE(fs::is_regular_file(dir / "pc/c/ZEB/ZB.EXE")) << "the first part";
    EXPECT_TRUE(fs::is_regular_file(dir / "pc/c/ZEB/ZBUPDATE.MSG")) << "the second part";
    EXPECT_TRUE(fs::is_regular_file(dir / "pc/c/ZEB.BAT"));
    fs::remove_all(dir);
}

}  // namespace
