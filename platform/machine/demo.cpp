#include "platform/machine/demo.h"

#include <fstream>
#include <system_error>

namespace vpc {

namespace {

const char* const kLaidOutMachine = R"toml(# The demo machine of ZBUPDATE: the package diskette in A:, a fixed drive C: with the
# emulator's transfer program, and a terminal emulator with two host sessions, of which
# A shows the host's ready prompt. Folders are relative to this file; change what you
# like (see the README), or start the launcher with --fresh to get this file back.
start    = 'A:\ZBUPDATE.EXE'
dos      = "3.30"
clock    = "08:00:00.00"
video    = "colour"
rows     = 25
keyboard = "enhanced"
model    = 0xFC

[environment]
COMSPEC = 'C:\COMMAND.COM'
PATH    = ''

# The package diskette first; Ctrl+F4 (a key script: {Swap:A}) inserts the next one:
# the two diskettes of the split package (ZBZIP1.EXE, ZBZIP2.EXE).
[drives.A]
type  = "diskette"
disks = ["a", "disk1", "disk2"]

[drives.C]
type = "fixed"
dir  = "c"

[emulator]
interface = "session-7F"

[emulator.files]
"ZBZIP EXEBIN" = "host/ZBZIP.EXE"

[emulator.transfer]
result = "ok"

[[emulator.sessions]]
letter = "A"
screen = ["Ready;", "", " KABIS Hauptmen\u00FC"]

[[emulator.sessions]]
letter = "B"
screen = ["", " VM/ESA ONLINE", "", " Bitte melden Sie sich an."]
)toml";

// The folders and files that the demo lays out below its root.
const char* const kLaidOut[] = {"a", "disk1", "disk2", "c", "host", "machine.toml"};

bool copy_in(const std::filesystem::path& package_dir, const char* name, const std::filesystem::path& to,
             std::string& error) {
    std::error_code ec;
    std::filesystem::copy_file(package_dir / name, to / name, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = (package_dir / name).string() + ": " + ec.message() + " (build the project first)";
    return !ec;
}

}  // namespace

const std::array<const char*, 6> kDemoPackageFiles = {"ZBUPDATE.EXE", "ZBUPDATE.MSG", "ZBZIP.EXE",
                                                      "ZBZIP1.EXE",   "ZBZIP2.EXE",   "RECEIVE.EXE"};

std::filesystem::path lay_out_demo(const std::filesystem::path& root, bool fresh,
                                   const std::filesystem::path& package_dir, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path machine = root / "machine.toml";
    std::error_code ec;
    if (!fresh && fs::exists(machine, ec)) return machine;
    for (const char* name : kDemoPackageFiles)
        if (!fs::is_regular_file(package_dir / name, ec)) {
            error = (package_dir / name).string() + ": missing (build the project first)";
            return {};
        }
    for (const char* name : kLaidOut) fs::remove_all(root / name, ec);
    for (const char* dir : {"a", "disk1", "disk2", "c/EMU", "host"}) {
        fs::create_directories(root / dir, ec);
        if (ec) {
            error = (root / dir).string() + ": " + ec.message();
            return {};
        }
    }
    const struct {
        const char* name;
        const char* dir;
    } files[] = {{"ZBUPDATE.EXE", "a"},     {"ZBUPDATE.MSG", "a"},     {"ZBZIP.EXE", "a"},
                 {"ZBUPDATE.EXE", "disk1"}, {"ZBUPDATE.MSG", "disk1"}, {"ZBZIP1.EXE", "disk1"},
                 {"ZBZIP2.EXE", "disk2"},   {"RECEIVE.EXE", "c/EMU"},  {"ZBZIP.EXE", "host"}};
    for (const auto& f : files)
        if (!copy_in(package_dir, f.name, root / f.dir, error)) return {};
    std::ofstream out(machine, std::ios::binary);
    out << kLaidOutMachine;
    if (!out) {
        error = machine.string() + ": cannot be written";
        return {};
    }
    return machine;
}

}  // namespace vpc
