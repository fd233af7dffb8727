// zbdos: the command processor's prompt on the virtual PC, for a user who wants to
// look at the drives, run batch files and start the installer by hand.
#include "apps/launcher.h"
#include "platform/shell/command.h"

int main(int argc, char** argv) {
    return vpc::launcher_main(argc, argv, vpc::LauncherProgram{"zbdos", vpc::command_main, "C:\\COMMAND.COM"});
}
