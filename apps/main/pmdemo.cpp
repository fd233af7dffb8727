// pmdemo: the panel manager's sample program, on its own machine (pmdemo.toml in the data
// folder: drive C: over pmdemo-drive beside it, with the program's panel library, help and
// message files).
#include "pmdemo/pmdemo.h"

#include <string>

#include "apps/launcher.h"

int main(int argc, char** argv) {
    vpc::LauncherProgram program{"pmdemo", pmdemo_main, nullptr, true};
    program.machine = "pmdemo.toml";
    program.runs =
        "Runs PMDEMO, the sample program of the panel manager that ZBUPDATE draws its windows with, on a\n"
        "virtual MS-DOS PC of its own, in this terminal or headless. F10 reaches the action bar, F1 shows\n"
        "help, Esc on the action bar ends.\n";
    // Beyond 0, the low eight bits of the number of a fatal message of the panel manager.
    program.exit_meaning = [](int status, bool, const vpc::MachineConfig&) {
        return std::string(status ? "a fatal error of its panel manager (the low eight bits of the message number)"
                                  : "");
    };
    return vpc::launcher_main(argc, argv, program);
}
