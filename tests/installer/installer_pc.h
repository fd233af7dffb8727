// A PC for whole installations: a diskette drive A: and a fixed drive C: over fresh
// host folders, the demo package, an optional terminal emulator, and the installer
// run headless on it with a key script. Every screen at a wait for a key is kept, so
// a test can look at the dialog that the key answered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/headless/headless.h"
#include "platform/headless/screen_dump.h"
#include "support/host_drives.h"
#include "support/virtual_pc.h"

namespace installer_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) { return host_drives::get(p); }

// A screen as the user saw it: rows of UTF-8 glyphs and of hexadecimal attributes.
struct Screen {
    std::vector<std::string> rows;
    std::vector<std::string> attrs;
    int cursor_row = 0, cursor_col = 0;  // 1-based
    uint32_t allocations = 0;            // heap allocations the program had made so far

    // The glyphs of a row from column `col` (1-based), `count` of them.
    std::u32string at(int row, int col, int count) const;
    // The attribute of one cell (1-based row and column).
    int attr(int row, int col) const {
        return std::stoi(attrs[row - 1].substr(std::size_t(col - 1) * 2, 2), nullptr, 16);
    }
    std::string text() const {
        std::string t;
        for (const auto& r : rows) t += r + "\n";
        return t;
    }
    bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
};

std::u32string u32(const std::string& utf8);

struct Outcome {
    vpc::HeadlessOutcome run;
    std::vector<Screen> waits;  // the screen at each wait for a key, in order
    Screen last() const { return Screen{run.screen, run.attrs}; }
};

class InstallerPc : public ::testing::Test, public test_pc::VirtualPc {
public:
    InstallerPc() : VirtualPc("zb_installer") {}
    void SetUp() override { diskette_a_fixed_c(); }
    // Empties the folder, for a test that starts over with SetUp().
    void TearDown() override { fs::remove_all(root()); }

    // A file of the built demo package (ZBZIP.EXE, ZBZIP1.EXE ...).
    static std::string demo(const std::string& name) { return slurp(fs::path(ZB_DEMO_DIR) / name); }
    static std::string package_source(const std::string& name) {
        return slurp(fs::path(ZB_SOURCE_DIR) / "demo/package" / name);
    }

    // The package diskette: the installer, its message file and ZBZIP.EXE in folder `dir`.
    void package_diskette(const std::string& dir = "a", const std::string& package = "ZBZIP.EXE");
    // The installer in C:\ZEB, as a first installation leaves it.
    void installer_on_c();
    // A terminal emulator with sessions A (ready) and B (no ready prompt) and the
    // package on the host.
    void emulator(vpc::EmulatorInterface kind = vpc::EmulatorInterface::Session7F);

    Outcome run(const std::string& keys, std::vector<std::string> args = {},
                const std::string& start = "A:\\ZBUPDATE.EXE");

    std::function<void(vpc::Machine&)> before_start_;  // after boot, before the installer starts
};

// The start file that the demo template gives for these values (%PGMDIR as replaced).
std::string demo_start_file(const std::string& pgmdir, const std::string& datadir, const std::string& nick);

// The profile as the installer writes it.
struct Profile {
    std::string program_dir, data_dir, nickname, transfer_path;
    int kind;
    std::size_t size;
};
Profile read_profile_file(const std::string& bytes);

}  // namespace installer_test
