// The command processor (COMMAND.COM) of the virtual PC: internal commands,
// redirection, batch files and the start of programs, in German.
#pragma once

#include <string>

#include "platform/pc/machine.h"

namespace vpc {

// Runs one command line as "COMMAND /C line" would, on the program's machine and
// through its DOS. Returns the exit code of the last program it ran (0 after
// internal commands only), or 1 when the line failed without one (no such command).
int run_command(Machine& m, const std::string& line);

// The interactive prompt ("C:\>") until EXIT; returns the exit code of the last
// program it ran, so a second command processor hands it to its caller.
int run_prompt(Machine& m);

// COMMAND.COM as a program on the current machine: "/C line" runs one line and
// returns its code, no arguments open the prompt.
int command_main(int argc, char** argv);

}  // namespace vpc
