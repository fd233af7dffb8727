// The built-in demo machine: the machine a launcher boots without --machine.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine/config.h"

namespace vpc {

// The files of the demo package that the demo machine is laid out from.
extern const std::array<const char*, 6> kDemoPackageFiles;

// The demo machine laid out in `root`: a host folder per drive (the package diskette
// a, the two diskettes of the split package disk1 and disk2, the fixed drive c), the
// host's files (host) and its own machine.toml, which a user may read and change.
// Laid out when machine.toml is missing, or anew with `fresh`; only into a new or
// empty folder or one the demo laid out before (its marker file .zb-demo, which records
// the files it copied: each of its folders that is there must still hold one of them). Nothing is
// deleted: what a new layout replaces is moved into a dated folder below the root
// (old-2026-12-24T10-00-00), which `kept_in` names (empty when nothing was there).
// The package files come from `package_dir`; when one is missing there, nothing is
// laid out. Returns the path of machine.toml, or empty with `error` set.
std::filesystem::path lay_out_demo(const std::filesystem::path& root, bool fresh,
                                   const std::filesystem::path& package_dir, std::string& error,
                                   std::filesystem::path* kept_in = nullptr);

}  // namespace vpc
