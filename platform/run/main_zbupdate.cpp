#include "platform/run/launcher.h"

// Runs the program that the machine description's start names.
int main(int argc, char** argv) { return vpc::launcher_main(argc, argv, vpc::LauncherSpec{"zbupdate"}); }
