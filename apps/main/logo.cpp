#include "logo/logo.h"

#include "apps/launcher.h"

int main(int argc, char** argv) {
    return vpc::launcher_main(argc, argv, vpc::LauncherProgram{"logo", logo_main, "C:\\LOGO.EXE"});
}
