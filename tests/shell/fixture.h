// A PC with a fixed drive C: and a diskette drive A: over fresh host folders, on which
// the command processor runs headless; what it shows is read off the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/shell/command.h"
#include "support/host_drives.h"
#include "support/virtual_pc.h"

namespace shell_test {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test, public test_pc::VirtualPc {
protected:
    ShellTest() : VirtualPc("zb_shell") { diskette_a_fixed_c(); }

    // A host file below the folder of drive C: ("ZEB/X.DAT").
    fs::path host(const std::string& rel) const { return root() / "c" / rel; }
    void put(const std::string& rel, const std::string& content) const { host_drives::put(host(rel), content); }
    std::string get(const std::string& rel) const { return host_drives::get(host(rel)); }

    // C:\SETERR.EXE: "SETERR n" ends with exit code n.
    void add_seterr() {
        programs_["SETERR.EXE"] = [](int argc, char** argv) { return argc > 1 ? std::atoi(argv[1]) : 0; };
        put("SETERR.EXE", "MZ");
    }

    // Runs "COMMAND /C line" (or the prompt, with `prompt`) with these keys.
    vpc::HeadlessOutcome run(const std::string& line, const std::string& keys = "", bool prompt = false) {
        vpc::HeadlessRun r;
        r.config = config;
        r.keys = keys;
        r.start = "C:\\COMMAND.COM";
        if (!prompt) r.args = {"/C", line};
        r.timeout_s = 60;
        r.before_start = [this](vpc::Machine& m) {
            for (const auto& [name, main] : programs_) m.programs[name] = main;
            if (before_start_) before_start_(m);
        };
        return vpc::run_headless(r, vpc::command_main);
    }

    // The screen's rows without trailing blanks, and all of them as one text.
    static std::vector<std::string> rows(const vpc::HeadlessOutcome& o) {
        std::vector<std::string> out;
        for (std::string row : o.screen) {
            while (!row.empty() && row.back() == ' ') row.pop_back();
            out.push_back(row);
        }
        return out;
    }
    static std::string text(const vpc::HeadlessOutcome& o) {
        std::string t;
        for (const auto& row : rows(o)) t += row + "\n";
        return t;
    }
    static bool shows(const vpc::HeadlessOutcome& o, const std::string& s) {
        return text(o).find(s) != std::string::npos;
    }

    std::map<std::string, vpc::ProgramMain> programs_;
    std::function<void(vpc::Machine&)> before_start_;  // after the programs are in place
};

}  // namespace shell_test
