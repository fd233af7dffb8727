// The executables' main(): boots the virtual PC from a machine description and runs
// the DOS program on it, in the terminal or headless, with the options
// --machine, --root, --fresh, --start, --keys, --keys-file, --headless, --screen,
// --attrs, --png, --record, --timeout, --help (-h), --version and "--" before the program's own
// arguments (apps/options.h). Without --machine it runs on the demo machine laid out below
// --root (./zeb-pc).
#pragma once

#include <string>

#include "platform/machine/description.h"
#include "platform/pc/machine.h"

namespace vpc {

// The keys the program itself reads, for its help.
enum class ProgramKeys {
    None,    // none (a picture that paints itself)
    Fields,  // the panel manager's windows, fields and lists
    Line,    // DOS's line input (a command prompt)
};

struct LauncherProgram {
    const char* name;                // the executable's name, for --help and --version
    ProgramMain main = nullptr;      // the program it runs; none: the one the description's start names
    const char* dos_path = nullptr;  // the DOS path it is started as; none: the description's start
    bool start_must_exist = false;   // the start path must name a file on its drive
    // Without --machine: this description, relative to the data folder (data_folder.h),
    // instead of the demo machine; none: the demo machine.
    const char* machine = nullptr;
    // For --help: what the program is and does (lines of at most 100 characters), its
    // arguments after "--" as help lines (none: it takes none), the keys it reads, and
    // whether it is started as a DOS path of the user's choice (--start).
    const char* runs = "";
    const char* arguments = nullptr;
    ProgramKeys keys = ProgramKeys::Fields;
    bool start_option = true;
    // For the report after the run: what the program's exit code means, when this run
    // wrote the application's start file (`installed`) or not; none or empty: nothing
    // beyond the code.
    std::string (*exit_meaning)(int status, bool installed, const MachineConfig& config) = nullptr;
    // The report names the installed application also when this run did not install it:
    // the installer, and the prompt from which it is started.
    bool tells_application = false;
};

int launcher_main(int argc, char** argv, const LauncherProgram& program);

}  // namespace vpc
