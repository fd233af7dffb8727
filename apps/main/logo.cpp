#include "logo/logo.h"

#include "apps/launcher.h"

int main(int argc, char** argv) {
    vpc::LauncherProgram program{"logo", logo_main, "C:\\LOGO.EXE"};
    program.runs =
        "Runs LOGO.EXE, the animated title screen of ZEB, on a virtual MS-DOS PC, in this terminal or\n"
        "headless; it reads no keys and leaves the picture on the screen. Without --machine the PC is the\n"
        "demo machine below --root.\n";
    program.keys = vpc::ProgramKeys::None;
    program.start_option = false;
    return vpc::launcher_main(argc, argv, program);
}
