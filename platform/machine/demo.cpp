#include "platform/machine/demo.h"

#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

namespace vpc {

namespace {

const char* const kLaidOutMachine =
    R"toml(# The demo machine of ZBUPDATE: the package diskette in A:, a fixed drive C: with the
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
PROMPT  = '$P$G'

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
// The package's files and the folders the demo copies them into.
const struct {
    const char* name;
    const char* dir;
} kCopied[] = {{"ZBUPDATE.EXE", "a"},     {"ZBUPDATE.MSG", "a"},     {"ZBZIP.EXE", "a"},
               {"ZBUPDATE.EXE", "disk1"}, {"ZBUPDATE.MSG", "disk1"}, {"ZBZIP1.EXE", "disk1"},
               {"ZBZIP2.EXE", "disk2"},   {"RECEIVE.EXE", "c/EMU"},  {"ZBZIP.EXE", "host"}};
// The file that tells a folder the demo laid out, beside machine.toml: its first line (all
// that earlier versions wrote), then a line for each file the demo copied, with its size.
const char* const kMarker = ".zb-demo";
const char* const kMarkerFirst = "This folder holds the demo machine of ZBUPDATE, laid out by its launcher.";
const char* const kMarkerSecond =
    "It copied these files (sizes in bytes); a new layout moves aside only folders that still hold one of them:";

std::string copied_path(const char* dir, const char* name) { return std::string(dir) + "/" + name; }

// The files the marker in `root` records with their sizes (none known: the marker of an
// earlier version, which recorded nothing). False when it is no marker of the demo's.
bool read_marker(const std::filesystem::path& root, std::map<std::string, std::optional<uintmax_t>>& files) {
    for (const auto& f : kCopied) files[copied_path(f.dir, f.name)] = std::nullopt;
    std::ifstream in(root / kMarker, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kMarkerFirst) return false;
    if (!std::getline(in, line)) return true;
    if (line != kMarkerSecond) return false;
    std::size_t recorded = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        uintmax_t size = 0;
        if (!(fields >> path >> size) || !files.count(path)) return false;
        files[path] = size;
        ++recorded;
    }
    return recorded == files.size();
}

// True when each folder the demo laid out that is there still holds one of the files the
// marker records for it, of its size (a user may have removed the others); else `error`
// names the first that does not.
bool holds_demo_files(const std::filesystem::path& root, std::string& error) {
    namespace fs = std::filesystem;
    std::map<std::string, std::optional<uintmax_t>> files;
    if (!read_marker(root, files)) {
        error = (root / kMarker).string() + ": is no record of the demo's layout";
        return false;
    }
    std::map<std::string, bool> held;  // by the folder below the root
    std::error_code ec;
    for (const auto& [path, size] : files) {
        const std::string top = fs::path(path).begin()->string();
        if (!fs::exists(fs::symlink_status(root / top, ec))) continue;
        const fs::path file = root / path;
        held[top] = held[top] ||
                    (fs::is_regular_file(fs::symlink_status(file, ec)) && (!size || fs::file_size(file, ec) == *size));
    }
    for (const auto& [top, holds] : held)
        if (!holds) {
            error = (root / top).string() + ": holds none of the files the demo laid out there";
            return false;
        }
    return true;
}

// True when the demo may lay itself out in `root`: a new or empty folder, or one that
// it laid out before (its marker, or a machine.toml of the demo's from before there
// was a marker).
bool is_demo_folder(const std::filesystem::path& root, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (root.empty()) {
        error = "the demo machine needs a folder to lie in (--root names none)";
        return false;
    }
    const fs::file_status status = fs::status(root, ec);
    if (!fs::exists(status)) return true;
    if (!fs::is_directory(status)) {
        error = root.string() + ": is not a folder";
        return false;
    }
    if (fs::is_empty(root, ec)) return true;
    // The marker proves the demo only together with the files it records.
    if (fs::exists(root / kMarker, ec)) {
        if (holds_demo_files(root, error)) return true;
        error = root.string() + ": " + error +
                "; the demo machine is laid out only into a new or empty folder, or one it laid out "
                "before (choose one with --root)";
        return false;
    }
    std::ifstream machine(root / "machine.toml");
    std::string first_line;
    if (std::getline(machine, first_line) && first_line == std::string(kLaidOutMachine).substr(0, first_line.size()) &&
        !first_line.empty())
        return true;
    error = root.string() +
            ": holds files that the demo did not lay out; the demo machine is laid out only into a new or "
            "empty folder (choose one with --root)";
    return false;
}

// A folder below `root` named after the local time, new.
std::filesystem::path dated_folder(const std::filesystem::path& root) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    std::strftime(name, sizeof name, "old-%Y-%m-%dT%H-%M-%S", &local);
    std::filesystem::path dir = root / name;
    for (int n = 2; std::filesystem::exists(dir); ++n) dir = root / (std::string(name) + "-" + std::to_string(n));
    return dir;
}

// Moves what a new layout would replace into a dated folder; empty when there was nothing.
std::filesystem::path keep_replaced(const std::filesystem::path& root, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path kept;
    for (const char* name : kLaidOut) {
        if (!fs::exists(fs::symlink_status(root / name, ec))) continue;
        if (kept.empty()) {
            kept = dated_folder(root);
            if (!fs::create_directory(kept, ec)) {
                error = kept.string() + ": " + ec.message();
                return {};
            }
        }
        fs::rename(root / name, kept / name, ec);
        if (ec) {
            error = (root / name).string() + ": cannot be moved to " + kept.string() + ": " + ec.message();
            return {};
        }
    }
    return kept;
}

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
                                   const std::filesystem::path& package_dir, std::string& error,
                                   std::filesystem::path* kept_in) {
    namespace fs = std::filesystem;
    const fs::path machine = root / "machine.toml";
    std::error_code ec;
    if (!fresh && fs::exists(machine, ec)) return machine;
    for (const char* name : kDemoPackageFiles)
        if (!fs::is_regular_file(package_dir / name, ec)) {
            error = (package_dir / name).string() + ": missing (build the project first)";
            return {};
        }
    if (!is_demo_folder(root, error)) return {};
    // Nothing is deleted: what the layout replaces (an edited machine.toml, the files of
    // an installation on C:) is kept below the root.
    const fs::path kept = keep_replaced(root, error);
    if (!error.empty()) return {};
    if (kept_in) *kept_in = kept;
    for (const char* dir : {"a", "disk1", "disk2", "c/EMU", "host"}) {
        fs::create_directories(root / dir, ec);
        if (ec) {
            error = (root / dir).string() + ": " + ec.message();
            return {};
        }
    }
    std::ofstream marker(root / kMarker, std::ios::binary);
    marker << kMarkerFirst << '\n' << kMarkerSecond << '\n';
    for (const auto& f : kCopied) {
        if (!copy_in(package_dir, f.name, root / f.dir, error)) return {};
        marker << copied_path(f.dir, f.name) << ' ' << fs::file_size(root / f.dir / f.name, ec) << '\n';
    }
    std::ofstream out(machine, std::ios::binary);
    out << kLaidOutMachine;
    if (!out) {
        error = machine.string() + ": cannot be written";
        return {};
    }
    return machine;
}

}  // namespace vpc
