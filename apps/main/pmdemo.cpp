// pmdemo: the panel manager's sample program, on its own machine (pmdemo.toml in the data
// folder: drive C: over pmdemo-drive beside it, with the program's panel library, help and
// message files).
#include "pmdemo/pmdemo.h"

#include "apps/launcher.h"

int main(int argc, char** argv) {
    vpc::LauncherProgram program{"pmdemo", pmdemo_main, nullptr, true};
    program.machine = "pmdemo.toml";
    return vpc::launcher_main(argc, argv, program);
}
