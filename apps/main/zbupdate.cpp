#include "apps/launcher.h"
#include "installer/installer.h"

// The installer, started as the description's start (A:\ZBUPDATE.EXE on the demo machine) or --start.
int main(int argc, char** argv) {
    return vpc::launcher_main(argc, argv, vpc::LauncherProgram{"zbupdate", zbupdate_main, nullptr, true});
}
