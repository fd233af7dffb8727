#include "apps/launcher.h"
#include "installer/installer.h"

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
    return vpc::launcher_main(argc, argv, program);
}
