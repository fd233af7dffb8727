// Reads a machine description from its TOML file. Every key is optional; the
// defaults are the demo machine's. Paths are absolute once read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine/description.h"

namespace vpc {

// Reads a machine description. On failure returns none and sets `error` to
// "FILE:LINE: problem".
[[nodiscard]] std::optional<MachineConfig> load_machine(const std::filesystem::path& file, std::string& error);
[[nodiscard]] std::optional<MachineConfig> parse_machine(const std::string& text, const std::filesystem::path& file,
                                                         std::string& error);

}  // namespace vpc
