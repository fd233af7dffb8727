#include <cstdio>
#include <string>

#include "apps/launcher.h"
#include "installer/installer.h"

namespace {

// The installer's exit codes: 0 after a normal end, with or without an installation; 1
// when it refuses the PC's DOS; else the low eight bits of a fatal message's number.
std::string exit_meaning(int status, bool installed, const vpc::MachineConfig& config) {
    if (status == 0) return installed ? "the installation is done" : "nothing was installed";
    if (status == 1 && config.dos_major == 2 && config.dos_minor < 20) {
        char version[16];
        std::snprintf(version, sizeof version, "%d.%02d", config.dos_major, config.dos_minor);
        return "the PC's DOS " + std::string(version) +
               " is too old for it (it needs 2.20 or later; 'dos' in the machine description)";
    }
    return "a fatal error of its panel manager (the low eight bits of the message number)";
}

}  // namespace

// The installer, started as the description's start (A:\ZBUPDATE.EXE on the demo machine) or --start.
int main(int argc, char** argv) {
    vpc::LauncherProgram program{"zbupdate", zbupdate_main, nullptr, true};
    program.runs =
        "Runs ZBUPDATE, the installer of ZEB, on a virtual MS-DOS PC: in this terminal (80 x 25 or larger),\n"
        "or headless with a key script. Without --machine the PC is the demo machine below --root, with the\n"
        "package diskette in A:. On the main panel Enter goes to the next field; in the last field, and\n"
        "keypad Enter (\"Eingabe\") in any, it starts the installation. Esc or F3 leaves.\n";
    program.arguments =
        "  /NOT               no host download: diskette sources only\n"
        "  /MONO              monochrome colours (video mode 7)\n";
    program.exit_meaning = exit_meaning;
    program.tells_application = true;
    return vpc::launcher_main(argc, argv, program);
}
