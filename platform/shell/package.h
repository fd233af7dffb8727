// The package runner: a self-extracting package is an .EXE whose content is a ZIP
// archive, possibly behind a stub. "NAME -o DIR" extracts every entry into DIR
// through the DOS, replacing what is there, one line per file.
#pragma once

#include <string>
#include <vector>

namespace vpc::shell {

class Shell;

// True when the file's content holds a ZIP archive (or what is left of one).
bool is_package(const std::string& content);

// Extracts the package; returns its exit code: 0 all extracted, 1 some entry was
// refused or could not be written, 2 the archive is damaged.
int run_package(Shell& shell, const std::string& name, const std::string& content,
                const std::vector<std::string>& args);

}  // namespace vpc::shell
