// A PC for tests of panel libraries, action bars and help: drive C: over a fresh
// folder with the files a test writes (TEST.PAN, TEST.HLP, TEST.MSG beside
// C:\TEST.EXE), the panel manager started with that base path, keys typed through
// the keyboard BIOS by the headless runner, and the screen kept at every wait for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "panel/core/panel.h"
#include "platform/bios/video_bios.h"
#include "platform/headless/headless.h"
#include "platform/machine/config.h"
#include "platform/seam/cp437.h"
#include "platform/tools/label_index.h"
#include "pmdemo/pmdemo.h"
#include "support/dos_program.h"
#include "support/screen.h"
#include "support/virtual_pc.h"

namespace panel_library {

using test_screen::Screen;
using test_screen::screen_of;

// A UTF-8 text in code page 437, as the screen shows it.
inline std::string cp(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const long c = cp437::decode_utf8(utf8.data(), utf8.size(), i);
        out += char(c < 0 ? '?' : cp437::from_unicode(char32_t(c)));
    }
    return out;
}

// Lines joined with CR LF, as a DOS editor writes them.
inline std::string dos_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// A library of lines with the label index that the build's converter puts in front.
inline std::string with_index(const std::vector<std::string>& lines) {
    const std::string body = dos_lines(lines);
    std::string index;
    EXPECT_TRUE(msgconv::label_index(body, index));
    return index + body;
}

class LibraryPc : public test_pc::VirtualPc {
public:
    LibraryPc() : VirtualPc("panel_library") {
        fixed('C', "");
        config.start = "C:\\TEST.EXE";
        std::ifstream in(ZB_MESSAGE_FILE, std::ios::binary);
        messages_ = std::string(std::istreambuf_iterator<char>(in), {});
        file("TEST.EXE", "");
        file("TEST.MSG", messages_);
    }

    void file(const std::string& name, const std::string& bytes) { put(name, bytes); }
    void library(const std::vector<std::string>& lines) { file("TEST.PAN", dos_lines(lines)); }
    void help(const std::vector<std::string>& lines) { file("TEST.HLP", dos_lines(lines)); }
    // The installer's message file with records of the test's own after it.
    void messages(const std::vector<std::string>& extra) { file("TEST.MSG", messages_ + dos_lines(extra)); }

    // Runs body between pm_start with base path C:\TEST.EXE and pm_shutdown; returns
    // the exit status. The screen at each wait for a key lands in `waits`.
    int run(std::function<void()> body, const std::string& keys = "") {
        vpc::HeadlessRun run;
        run.config = config;
        if (configure) configure(run.config);
        run.keys = keys;
        run.timeout_s = 60;
        waits.clear();
        run.at_key_wait = [this](vpc::Machine& m, std::size_t) { waits.push_back(screen_of(m)); };
        outcome = vpc::run_headless(run, [&body](int, char**) {
            pm_start(0xFF, nullptr, "C:\\TEST.EXE");
            body();
            pm_shutdown();
            return 0;
        });
        // Faults of the program that the PC noticed (a heap block released twice ...).
        for (const auto& report : outcome.machine->reports()) ADD_FAILURE() << "virtual PC: " << report;
        beeps = 0;
        for (const auto& t : outcome.tones) beeps += t.divisor == 1331000u / 1000;
        return outcome.status;
    }

    // The screen at the n-th wait for a key (from 0), or after the run (-1).
    Screen at(int n) const {
        if (n < 0) return screen_of(*outcome.machine);
        EXPECT_LT(n, int(waits.size()));
        return n < int(waits.size()) ? waits[std::size_t(n)] : Screen{std::vector<uint8_t>(4000, 0)};
    }
    // The last screen before the program went on after its last key.
    Screen last_wait() const { return at(int(waits.size()) - 1); }

    std::function<void(vpc::MachineConfig&)> configure;  // changes to the machine before the run
    std::vector<Screen> waits;
    vpc::HeadlessOutcome outcome;
    int beeps = 0;

private:
    std::string messages_;
};

// Exit status of a fatal end with a message number.
constexpr int status_of(int number) { return number & 0xFF; }

// Attributes of the built-in colour table by colour group and role.
inline uint8_t colour(int group, int role) { return colour_table_colour[group + role]; }

// PMDEMO on its own machine (bin/pmdemo.toml), drive C: over `drive` when one is given:
// the exit status, the screen at every wait for a key, and what the PC noticed.
struct DemoRun {
    int status;
    std::vector<Screen> waits;
    std::vector<std::string> reports;
};

inline DemoRun run_pmdemo(const std::string& keys, const std::filesystem::path& drive = {}) {
    std::string error;
    auto config = vpc::load_machine(std::string(ZB_BINARY_DIR) + "/bin/pmdemo.toml", error);
    EXPECT_TRUE(config) << error;
    vpc::HeadlessRun run;
    run.config = *config;
    if (!drive.empty()) run.config.drives[0].dir = drive;
    run.keys = keys;
    run.timeout_s = 60;
    run.programs = {{"PMDEMO.EXE", pmdemo_main}};
    DemoRun out;
    run.at_key_wait = [&](vpc::Machine& m, std::size_t) { out.waits.push_back(screen_of(m)); };
    auto outcome = vpc::run_headless(run, nullptr);
    out.status = outcome.status;
    out.reports = outcome.machine->reports();
    return out;
}

}  // namespace panel_library
