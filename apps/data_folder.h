// Where a program finds its data (the demo package, the pmdemo machine): relative to its
// own executable, so that the programs run wherever they are installed or built.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vpc {

// The folder of the running executable.
std::filesystem::path executable_folder(const char* argv0);

// The folders a program in `exe_folder` looks for its data in, in this order: the data
// folder of an installation (share/zbupdate beside bin/), then the build folder's bin/,
// which holds the programs and their data (the folder itself, or bin/ beside the folder
// of a test or benchmark).
std::vector<std::filesystem::path> data_folders(const std::filesystem::path& exe_folder);

// The first of data_folders(exe_folder) that holds every file of `needed` (paths relative
// to it); else empty, with `error` naming each folder looked in and a file missing there.
std::filesystem::path find_data(const std::filesystem::path& exe_folder, const std::vector<std::string>& needed,
                                std::string& error);

// Where the demo machine lies without --root: ./zeb-pc where it exists, and for the
// programs of a build folder; installed programs (`exe_folder` has the installation's data
// folder beside it) lay out one machine per user, ${XDG_DATA_HOME:-~/.local/share}/zbupdate/zeb-pc.
std::filesystem::path default_root(const std::filesystem::path& exe_folder);

}  // namespace vpc
