// zbdos: the command processor's prompt on the virtual PC, for a user who wants to
// look at the drives, run batch files and start the installer by hand.
#include "apps/launcher.h"
#include "platform/shell/command.h"

int main(int argc, char** argv) {
    vpc::LauncherProgram program{"zbdos", vpc::command_main, "C:\\COMMAND.COM"};
    program.runs =
        "Runs the command processor C:\\COMMAND.COM of the virtual MS-DOS PC that zbupdate installs on: the\n"
        "prompt C:\\>, in this terminal or headless. Without --machine the PC is the demo machine below\n"
        "--root. A:\\ZBUPDATE starts the installer, ZEB the installed application; EXIT ends.\n";
    program.arguments = "  /C LINE            run this command line and end with its result\n";
    program.keys = vpc::ProgramKeys::Line;
    program.tells_application = true;
    return vpc::launcher_main(argc, argv, program);
}
