// The executables' main(): boots the virtual PC from a machine description and runs
// the DOS program on it, in the terminal or headless, with the options
// --machine, --root, --fresh, --start, --keys, --keys-file, --headless, --screen,
// --attrs, --png, --record, --timeout, --help, --version and "--" before the program's own arguments.
// Without --machine it runs on the demo machine laid out below --root (./zeb-pc).
#pragma once

#include "platform/pc/machine.h"

namespace vpc {

struct LauncherProgram {
    const char* name;                // the executable's name, for --help and --version
    ProgramMain main = nullptr;      // the program it runs; none: the one the description's start names
    const char* dos_path = nullptr;  // the DOS path it is started as; none: the description's start
    bool start_must_exist = false;   // the start path must name a file on its drive
    // Without --machine: this description, relative to the data folder (data_folder.h),
    // instead of the demo machine; none: the demo machine.
    const char* machine = nullptr;
};

int launcher_main(int argc, char** argv, const LauncherProgram& program);

}  // namespace vpc
