// What a user is told when a run is over: how the program ended and why, where the
// installed application lies on this computer and how to start it, which diskette is in
// A:, and where the drives' folders are.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/launcher.h"
#include "platform/pc/machine.h"

namespace vpc {

// The application's start file C:\ZEB.BAT, which an installation writes, as it is now.
struct StartFile {
    std::string host;  // its host path; empty when there is none
    std::filesystem::file_time_type written{};
    std::string text;
};
StartFile find_start_file(Machine& m);

struct RunEnd {
    int status = 0;
    std::string dos_path;             // the path the program was started as
    std::optional<std::string> halt;  // the machine halted: why (empty: no reason given)
    bool ended_by_signal = false;     // 130 from SIGINT rather than Ctrl+F9
    bool with_keys = false;           // a headless run with a key script
    double timeout_s = 600;
    std::string zbdos;         // the command line of zbdos on this machine ("zbdos --root pc")
    bool one_command = false;  // zbdos /C: a command line, not the prompt
    std::string recording;     // the --record file
};

// For 124 and 125 one line on stderr; then the report on `out`.
void print_closing_report(Machine& m, const MachineConfig& config, const LauncherProgram& program, const RunEnd& end,
                          const StartFile& before, std::FILE* out = stdout);

// A host path as a user can type it from here: relative below the current folder, else absolute.
std::string shown_path(const std::filesystem::path& p);

}  // namespace vpc
