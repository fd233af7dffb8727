// The package runner: a self-extracting package is an .EXE whose content is a ZIP
// archive, possibly behind a stub. "NAME -o DIR" extracts every entry into DIR
// through the DOS, replacing what is there, one line per file.
//
// The package is read through the DOS in pieces, its central directory one entry at a
// time, and each entry is written as it is inflated, so memory stays nearly the same for
// any size and any number of entries. A new file is written in its place, one that
// replaces a file under a temporary name beside it; only when all of them are complete do
// they replace the files there. A package that cannot be extracted whole (no room, a
// damaged entry, a write that fails, a signal, Ctrl+Break) leaves the drive as it was.
#pragma once

#include <string>
#include <vector>

namespace vpc::shell {

class Shell;

// True when the file holds a ZIP archive (or what is left of one).
bool is_package(const std::string& path);

// Extracts the package file at `path` (DOS path; `name` is its file name); returns its
// exit code: 0 all extracted, 1 some entry was refused or the package could not be
// written, 2 the archive is damaged, 8 not enough memory.
int run_package(Shell& shell, const std::string& name, const std::string& path, const std::vector<std::string>& args);

}  // namespace vpc::shell
