// A run of a DOS program on a freshly booted PC without a terminal: the clock is
// virtual, the keys come from a key script, and the outcome is what a user would
// have seen. The launcher's headless runs and the tests go through here.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/speaker.h"
#include "platform/machine/config.h"
#include "platform/pc/machine.h"

namespace vpc {

struct HeadlessRun {
    MachineConfig config;
    std::string keys;                  // a key script; empty: a run without keys
    std::string keys_origin = "keys";  // the script's name in error messages (its file)
    std::vector<std::string> args;     // the program's command line after its path
    std::string start;                 // the DOS path it is started as; empty: config.start
    // The programs the machine can start by file name, besides those its own services
    // registered (the emulator's transfer programs).
    std::map<std::string, ProgramMain> programs;
    double timeout_s = 600;  // PC time the program may run without waiting for a key
    // After boot, before the script is read and the program starts (put files, memory,
    // vectors or script actions in place).
    std::function<void(Machine&)> before_start;
    // At each wait for a key, with the number of keys delivered so far.
    std::function<void(Machine&, std::size_t key_index)> at_key_wait;
};

struct HeadlessOutcome {
    // The program's exit code; 124 timeout, 125 the script ran out, 126 a launcher error.
    int status = 0;
    std::string error;                // the launcher error, "FILE:LINE: problem"
    std::vector<std::string> screen;  // rows of 80 UTF-8 glyphs
    std::vector<std::string> attrs;   // rows of 80 hexadecimal attributes
    std::vector<Tone> tones;
    std::vector<std::string> leftover_keys;  // as written in the script, the first 100 of them
    std::size_t leftover_count = 0;          // all of them
    std::optional<std::string> halt;         // the machine halted: why (empty: no reason given)
    std::unique_ptr<Machine> machine;        // as the run left it
};

// Runs `main` (none: the system program that the start path names) and returns the outcome.
HeadlessOutcome run_headless(const HeadlessRun& run, ProgramMain main);
// The same on a machine already booted from run.config with a virtual clock.
HeadlessOutcome run_headless_on(std::unique_ptr<Machine> booted, const HeadlessRun& run, ProgramMain main);

// Runs a program on a booted machine until it ends or the machine halts; returns the status.
// When the machine halted, `halt` (if given) holds the reason, empty for none.
int run_until_end(Machine& m, ProgramMain main, const std::string& dos_path, const std::vector<std::string>& args,
                  std::optional<std::string>* halt = nullptr);

}  // namespace vpc
